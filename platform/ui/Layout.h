// Automatic layout: layout elements, layout groups (horizontal, vertical,
// grid) and the content size fitter.
//
// A layout pass over a tree (LayoutRebuilder) runs the horizontal axis and
// then the vertical one (text heights depend on widths). For each axis it
// first computes sizes from the leaves up (each group sums its children),
// then sets sizes and positions from the root down (on each object the
// ContentSizeFitter first, then the layout group). The frame loop runs a
// pass over every root canvas each frame in the Late phase;
// Canvas::ForceUpdateCanvases or ForceRebuildLayoutImmediate run one now.
// The pass ends by settling every rect's transform and updating the
// geometry of the graphics that changed (Graphic::UpdateGeometry).
//
// Sizes of an object (LayoutUtility): among its enabled ILayoutElement
// components (Image, Text, layout groups at priority 0, LayoutElement at
// its layoutPriority, 1 by default) the highest priority that has a value
// (>= 0) wins; preferred is at least min; unset flexible is 0.
//
// Groups place their active children that have a RectTransform and no
// LayoutElement with ignoreLayout, in child order. A child is pinned to the
// group's left / top edge at its computed offset. With childControlWidth /
// Height the group sets the child's size from its min, preferred and
// flexible sizes; otherwise the child keeps its own rect size and the
// alignment places it inside its slot. childForceExpand makes every child
// at least flexible 1, so spare room is shared out.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIDefs.h"

#include <vector>

namespace Engine {

class RectTransform;

class LayoutElement : public Component, public ILayoutElement {
public:
    // Fields: ignoreLayout, minWidth, minHeight, preferredWidth,
    // preferredHeight, flexibleWidth, flexibleHeight, layoutPriority.
    static void DeclareFields(FieldList<LayoutElement>& f);
    bool ignoreLayout() const { return m_IgnoreLayout; }
    void ignoreLayout(bool v) { m_IgnoreLayout = v; }
    float minWidth() const override { return m_MinWidth; }
    void minWidth(float v) { m_MinWidth = v; }
    float minHeight() const override { return m_MinHeight; }
    void minHeight(float v) { m_MinHeight = v; }
    float preferredWidth() const override { return m_PreferredWidth; }
    void preferredWidth(float v) { m_PreferredWidth = v; }
    float preferredHeight() const override { return m_PreferredHeight; }
    void preferredHeight(float v) { m_PreferredHeight = v; }
    float flexibleWidth() const override { return m_FlexibleWidth; }
    void flexibleWidth(float v) { m_FlexibleWidth = v; }
    float flexibleHeight() const override { return m_FlexibleHeight; }
    void flexibleHeight(float v) { m_FlexibleHeight = v; }
    int layoutPriority() const override { return m_Priority; }
    void layoutPriority(int v) { m_Priority = v; }

private:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1, m_MinHeight = -1;
    float m_PreferredWidth = -1, m_PreferredHeight = -1;
    float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
    int m_Priority = 1;
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rt, int axis);
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
};

class LayoutGroup : public Component, public ILayoutElement {
public:
    // Fields: padding, childAlignment.
    static void DeclareFields(FieldList<LayoutGroup>& f);
    RectOffset padding() const { return m_Padding; }
    void padding(RectOffset p) { m_Padding = p; }
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void childAlignment(TextAnchor a) { m_ChildAlignment = a; }

    float minWidth() const override { return m_TotalMin.x; }
    float preferredWidth() const override { return m_TotalPreferred.x; }
    float flexibleWidth() const override { return m_TotalFlexible.x; }
    float minHeight() const override { return m_TotalMin.y; }
    float preferredHeight() const override { return m_TotalPreferred.y; }
    float flexibleHeight() const override { return m_TotalFlexible.y; }

    // The pass (LayoutRebuilder calls these).
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    // The children the group places.
    std::vector<RectTransform*> rectChildren() const;

protected:
    void Awake() override;
    RectTransform* self() const;
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    Vector2 m_TotalMin, m_TotalPreferred, m_TotalFlexible;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    // Fields: the group's, spacing, childForceExpandWidth,
    // childForceExpandHeight, childControlWidth, childControlHeight.
    static void DeclareFields(FieldList<HorizontalOrVerticalLayoutGroup>& f);
    float spacing() const { return m_Spacing; }
    void spacing(float v) { m_Spacing = v; }
    bool childForceExpandWidth() const { return m_ForceExpandWidth; }
    void childForceExpandWidth(bool v) { m_ForceExpandWidth = v; }
    bool childForceExpandHeight() const { return m_ForceExpandHeight; }
    void childForceExpandHeight(bool v) { m_ForceExpandHeight = v; }
    bool childControlWidth() const { return m_ControlWidth; }
    void childControlWidth(bool v) { m_ControlWidth = v; }
    bool childControlHeight() const { return m_ControlHeight; }
    void childControlHeight(bool v) { m_ControlHeight = v; }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;

    bool ForceExpand(int axis) const { return axis == 0 ? m_ForceExpandWidth : m_ForceExpandHeight; }
    bool Control(int axis) const { return axis == 0 ? m_ControlWidth : m_ControlHeight; }

    float m_Spacing = 0;
    bool m_ForceExpandWidth = true;
    bool m_ForceExpandHeight = true;
    bool m_ControlWidth = false;
    bool m_ControlHeight = false;
};

// (Each declares its fields itself: the shared base is abstract.)
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void DeclareFields(FieldList<HorizontalLayoutGroup>& f) { f.Inherit<HorizontalOrVerticalLayoutGroup>(); }
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void DeclareFields(FieldList<VerticalLayoutGroup>& f) { f.Inherit<HorizontalOrVerticalLayoutGroup>(); }
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Cells of one size, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    // Fields: the group's, cellSize, spacing, startCorner, startAxis,
    // constraint, constraintCount.
    static void DeclareFields(FieldList<GridLayoutGroup>& f);

    Vector2 cellSize() const { return m_CellSize; }
    void cellSize(Vector2 v) { m_CellSize = v; }
    Vector2 spacing() const { return m_Spacing; }
    void spacing(Vector2 v) { m_Spacing = v; }
    Corner startCorner() const { return m_StartCorner; }
    void startCorner(Corner c) { m_StartCorner = c; }
    Axis startAxis() const { return m_StartAxis; }
    void startAxis(Axis a) { m_StartAxis = a; }
    Constraint constraint() const { return m_Constraint; }
    void constraint(Constraint c) { m_Constraint = c; }
    // At least 1.
    int constraintCount() const { return m_ConstraintCount; }
    void constraintCount(int v) { m_ConstraintCount = v < 1 ? 1 : v; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    Vector2 m_CellSize{100, 100};
    Vector2 m_Spacing;
    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

// Sizes its own rect to its content's min or preferred size per axis.
class ContentSizeFitter : public Component {
public:
    enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    // Fields: horizontalFit, verticalFit.
    static void DeclareFields(FieldList<ContentSizeFitter>& f);
    FitMode horizontalFit() const { return m_HorizontalFit; }
    void horizontalFit(FitMode m) { m_HorizontalFit = m; }
    FitMode verticalFit() const { return m_VerticalFit; }
    void verticalFit(FitMode m) { m_VerticalFit = m; }
    void SetLayout(int axis);

private:
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
};

class LayoutRebuilder {
public:
    // One full pass over the tree under `root` (see the file comment).
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

} // namespace Engine
