// Sections: fields | LayoutGroup | Horizontal / vertical | Grid |
// ContentSizeFitter | LayoutRebuilder
#include "platform/ui/Layout.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace Engine {
namespace {

// Axis 0 means x or width and 1 means y or height, which lets one routine serve both passes.
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vector2& v, int axis, float f) { (axis == 0 ? v.x : v.y) = f; }

// The value of the highest-priority element that has one (>= 0).
float LayoutProperty(const RectTransform* rt, float defaultValue, float (*pick)(const ILayoutElement&, int), int axis) {
    // A null rect has no elements to ask, so the caller's default is returned.
    if (!rt) return defaultValue;
    float value = defaultValue;
    int bestPriority = INT_MIN;
    for (Component* c : rt->sceneObject()->components()) {
        auto* e = detail::CachedCast<ILayoutElement>(c);
        if (!e || !c->enabled()) continue;
        float v = pick(*e, axis);
        // A negative value means unset and leaves the choice to lower priorities: an element at
        // priority 1 with -1 does not hide a 40 at priority 0.
        if (v < 0) continue;
        int p = e->layoutPriority();
        // On equal priority the larger value wins, so the result does not depend on component
        // order.
        if (p > bestPriority) {
            bestPriority = p;
            value = v;
        } else if (p == bestPriority && v > value) {
            value = v;
        }
    }
    return value;
}

float PickMin(const ILayoutElement& e, int axis) { return axis == 0 ? e.minWidth() : e.minHeight(); }
float PickPreferred(const ILayoutElement& e, int axis) { return axis == 0 ? e.preferredWidth() : e.preferredHeight(); }
float PickFlexible(const ILayoutElement& e, int axis) { return axis == 0 ? e.flexibleWidth() : e.flexibleHeight(); }

// Initialised for its side effect: static initialisation registers the per-frame hook, so no setup
// call is needed.
const bool g_Installed = [] {
    FrameLoop::AddSystemHook(FramePhase::Late, [] { Canvas::ForceUpdateCanvases(); });
    return true;
}();

} // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) { return LayoutProperty(rt, 0, &PickMin, axis); }
float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    // With a minimum of 50 and no preferred value, the lookup gives 0 and the result is 50.
    return std::max(GetMinSize(rt, axis), LayoutProperty(rt, 0, &PickPreferred, axis));
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) { return LayoutProperty(rt, 0, &PickFlexible, axis); }

// ---- fields -------------------------------------------------------------------------

ENGINE_ENUM_NAMES(GridLayoutGroup::Corner, {GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
                  {GridLayoutGroup::Corner::UpperRight, "UpperRight"}, {GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
                  {GridLayoutGroup::Corner::LowerRight, "LowerRight"})
ENGINE_ENUM_NAMES(GridLayoutGroup::Axis, {GridLayoutGroup::Axis::Horizontal, "Horizontal"},
                  {GridLayoutGroup::Axis::Vertical, "Vertical"})
ENGINE_ENUM_NAMES(GridLayoutGroup::Constraint, {GridLayoutGroup::Constraint::Flexible, "Flexible"},
                  {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
                  {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"})
ENGINE_ENUM_NAMES(ContentSizeFitter::FitMode, {ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                  {ContentSizeFitter::FitMode::MinSize, "MinSize"},
                  {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"})

void LayoutElement::DeclareFields(FieldList<LayoutElement>& f) {
    f.Add("ignoreLayout", &LayoutElement::m_IgnoreLayout)
        .Add("minWidth", &LayoutElement::m_MinWidth)
        .Add("minHeight", &LayoutElement::m_MinHeight)
        .Add("preferredWidth", &LayoutElement::m_PreferredWidth)
        .Add("preferredHeight", &LayoutElement::m_PreferredHeight)
        .Add("flexibleWidth", &LayoutElement::m_FlexibleWidth)
        .Add("flexibleHeight", &LayoutElement::m_FlexibleHeight)
        .Add("layoutPriority", &LayoutElement::m_Priority);
}

// The computed totals are not declared as fields, since each layout pass works them out again.
void LayoutGroup::DeclareFields(FieldList<LayoutGroup>& f) {
    f.Add("padding", &LayoutGroup::m_Padding).Add("childAlignment", &LayoutGroup::m_ChildAlignment);
}

void HorizontalOrVerticalLayoutGroup::DeclareFields(FieldList<HorizontalOrVerticalLayoutGroup>& f) {
    f.Inherit<LayoutGroup>()
        .Add("spacing", &HorizontalOrVerticalLayoutGroup::m_Spacing)
        .Add("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::m_ForceExpandWidth)
        .Add("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::m_ForceExpandHeight)
        .Add("childControlWidth", &HorizontalOrVerticalLayoutGroup::m_ControlWidth)
        .Add("childControlHeight", &HorizontalOrVerticalLayoutGroup::m_ControlHeight);
}

void GridLayoutGroup::DeclareFields(FieldList<GridLayoutGroup>& f) {
    f.Inherit<LayoutGroup>()
        .Add("cellSize", &GridLayoutGroup::m_CellSize)
        .Add("spacing", &GridLayoutGroup::m_Spacing)
        .Add("startCorner", &GridLayoutGroup::m_StartCorner)
        .Add("startAxis", &GridLayoutGroup::m_StartAxis)
        .Add("constraint", &GridLayoutGroup::m_Constraint)
        .Add("constraintCount", &GridLayoutGroup::m_ConstraintCount);
}

void ContentSizeFitter::DeclareFields(FieldList<ContentSizeFitter>& f) {
    f.Add("horizontalFit", &ContentSizeFitter::m_HorizontalFit).Add("verticalFit", &ContentSizeFitter::m_VerticalFit);
}

// ---- LayoutGroup ------------------------------------------------------------------

void LayoutGroup::Awake() { RectTransform::Ensure(sceneObject()); }

RectTransform* LayoutGroup::self() const { return RectTransform::Of(sceneObject()); }

// Builds a new list on every call. The calculate and set steps each ask for it, so children must
// not be added, removed or toggled between the two, or the stored totals no longer match what is
// placed.
std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        SceneObject* go = t->GetChild(i)->sceneObject();
        if (!go->activeInTree()) continue;
        RectTransform* rt = RectTransform::Of(go);
        if (!rt) continue;
        LayoutElement* le = go->GetComponent<LayoutElement>();
        // A disabled LayoutElement loses its say, so its ignoreLayout flag does not exclude the
        // child.
        if (le && le->enabled() && le->ignoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(m_ChildAlignment);
    // Reads the anchor's number as a 3 by 3 grid: the remainder is the column and the quotient the
    // row. Number 5 gives 1.0 across and 0.5 down. The division by 3 has to stay an integer one to
    // yield a whole row.
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    float available = Get(self()->rect().size(), axis);
    float surplus = available - required;
    // With a width of 300, padding 10 left and 20 right, and content of 170, the surplus is 100;
    // centred, the content starts at 10 + 50 = 60. A negative surplus with centre or far alignment
    // moves the start back past the padding.
    return (axis == 0 ? m_Padding.left : m_Padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Parent groups read these totals through the ILayoutElement getters, and the set step of the same
// axis reads them again.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    Set(m_TotalMin, axis, totalMin);
    Set(m_TotalPreferred, axis, totalPreferred);
    Set(m_TotalFlexible, axis, totalFlexible);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    // Pinned to the parent's left (x) or top (y) edge, `pos` inside it.
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    // Only this axis is changed here and below, so the horizontal pass leaves the vertical
    // placement alone. On y the anchor is 1 because y grows upwards and the top edge is the
    // reference.
    Set(amin, axis, axis == 0 ? 0.0f : 1.0f);
    Set(amax, axis, axis == 0 ? 0.0f : 1.0f);
    child->SetAnchors(amin, amax);
    Vector2 sd = child->sizeDelta();
    // Both anchors now meet on this axis, so the size delta is the size itself.
    Set(sd, axis, size);
    child->sizeDelta(sd);
    Vector2 ap = child->anchoredPosition();
    float pivot = Get(child->pivot(), axis);
    // The anchored position refers to the pivot, not the edge. With pos 20, size 100 and pivot
    // 0.5, x becomes 70 and y becomes -70.
    Set(ap, axis, axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot));
    child->anchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    // The current size is read before the anchors move and then written back; without that, a
    // stretched child would change size when its anchors are brought together.
    SetChildAlongAxis(child, axis, pos, Get(child->rect().size(), axis));
}

// ---- Horizontal / vertical ------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size is not controlled counts as rigid: its current size is both minimum and
    // preferred.
    if (!Control(axis)) {
        min = Get(child->rect().size(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too. Their slot grows while they keep their own size inside
    // it.
    if (ForceExpand(axis)) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float pad = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    // True when the axis runs across the stacking direction: width for a vertical group, height
    // for a horizontal one.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    std::vector<RectTransform*> children = rectChildren();
    for (RectTransform* child : children) {
        float mn, pf, fx;
        GetChildSizes(child, axis, mn, pf, fx);
        if (alongOtherAxis) {
            // Across the stack the group has to hold its largest child; along it, the children add
            // up.
            totalMin = std::max(mn + pad, totalMin);
            totalPreferred = std::max(pf + pad, totalPreferred);
            totalFlexible = std::max(fx, totalFlexible);
        } else {
            totalMin += mn + m_Spacing;
            totalPreferred += pf + m_Spacing;
            totalFlexible += fx;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        // The loop added one spacing per child, but there is one gap fewer. Children of 50 and 70
        // with spacing 10 and padding 20 give 20 + 60 + 80 - 10 = 150.
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred at or above minimum, which the interpolation in SetChildrenAlongAxis relies
    // on.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = Get(self()->rect().size(), axis);
    float pad = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    std::vector<RectTransform*> children = rectChildren();
    if (alongOtherAxis) {
        float inner = size - pad;
        for (RectTransform* child : children) {
            float mn, pf, fx;
            GetChildSizes(child, axis, mn, pf, fx);
            // A flexible child fills the inner space, a rigid one stops at its preferred size.
            // With size 200, padding 20, minimum 50 and preferred 120, they get 180 and 120.
            float required = MathF::Clamp(inner, mn, fx > 0 ? size : pf);
            float start = GetStartOffset(axis, required);
            if (Control(axis)) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its size and is aligned in its slot: 100 wide in a slot of 180,
                // centred, it moves in by 40.
                float offsetInCell = (required - Get(child->rect().size(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
    // These totals come from CalcAlongAxis for the same axis, which has to run before this step.
    float totalMin = Get(m_TotalMin, axis), totalPreferred = Get(m_TotalPreferred, axis);
    float totalFlexible = Get(m_TotalFlexible, axis);
    float itemFlexibleMultiplier = 0;
    float surplus = size - totalPreferred;
    if (surplus > 0) {
        // With nobody to take the spare room, the children are aligned as one block. The stored
        // total includes padding and GetStartOffset adds it again, so it is taken off here.
        if (totalFlexible == 0) pos = GetStartOffset(axis, totalPreferred - pad);
        else if (totalFlexible > 0) itemFlexibleMultiplier = surplus / totalFlexible;
    }
    float minMaxLerp = 0;
    // Below the preferred total, each child shrinks by the same fraction: totals of 100 and 200 in
    // a size of 150 give 0.5, halfway between its two sizes. Below the minimum total the fraction
    // stays 0 and the children overflow. Equal totals are skipped to avoid dividing by zero.
    if (totalMin != totalPreferred) minMaxLerp = MathF::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    for (RectTransform* child : children) {
        float mn, pf, fx;
        GetChildSizes(child, axis, mn, pf, fx);
        // With size 260, preferred total 200 and flexible total 3, each flexible unit is worth 20,
        // so a child preferring 80 with flexible 2 gets 120.
        float childSize = MathF::LerpUnclamped(mn, pf, minMaxLerp) + fx * itemFlexibleMultiplier;
        if (Control(axis)) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float own = Get(child->rect().size(), axis);
            SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment);
        }
        // Advances by the slot, not by the child's own size, so uncontrolled children stay spaced
        // by their slots.
        pos += childSize + m_Spacing;
    }
}

// ---- Grid --------------------------------------------------------------------------

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    int count = static_cast<int>(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    switch (m_Constraint) {
    case Constraint::FixedColumnCount: minColumns = preferredColumns = m_ConstraintCount; break;
    case Constraint::FixedRowCount:
        // Integer division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        minColumns = preferredColumns = (count + m_ConstraintCount - 1) / m_ConstraintCount;
        break;
    case Constraint::Flexible:
        minColumns = 1;
        // Prefers a roughly square grid: 10 children give a root of 3.16 and so 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        break;
    }
    float pad = static_cast<float>(m_Padding.horizontal());
    // One spacing is taken off because n cells have n - 1 gaps: padding 20 and three cells of 100
    // spaced by 10 give 340. The -1 marks flexible size as unset.
    SetLayoutInputForAxis(pad + (m_CellSize.x + m_Spacing.x) * minColumns - m_Spacing.x,
                          pad + (m_CellSize.x + m_Spacing.x) * preferredColumns - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren().size());
    int minRows = 0;
    switch (m_Constraint) {
    case Constraint::FixedColumnCount: minRows = (count + m_ConstraintCount - 1) / m_ConstraintCount; break;
    case Constraint::FixedRowCount: minRows = m_ConstraintCount; break;
    case Constraint::Flexible: {
        // The row count depends on the width, so this is valid only once the horizontal pass has
        // set it.
        float width = self()->rect().width;
        // One spacing is added to the space because the last cell needs no gap after it: width 350
        // less padding 20 plus 10, over a step of 110, gives 3 columns. The extra 0.001 keeps an
        // exact fit from being lost to rounding.
        float step = m_CellSize.x + m_Spacing.x;
        // Cells without width all fit on one row.
        int cellCountX = step <= 0 ? std::max(1, count)
                                   : static_cast<int>(std::clamp(std::floor((width - m_Padding.horizontal() + m_Spacing.x + 0.001f) / step),
                                                                 1.0f, 1e6f));
        minRows = (count + cellCountX - 1) / cellCountX;
        break;
    }
    }
    float space = static_cast<float>(m_Padding.vertical()) + (m_CellSize.y + m_Spacing.y) * minRows - m_Spacing.y;
    // Minimum and preferred are the same, since the number of rows is already settled.
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Sizes only; the vertical step places the cells.
    for (RectTransform* child : rectChildren()) {
        // Both anchors sit on the top left corner, so the size delta is the cell size. Nested
        // groups can then read their final width when they calculate heights.
        child->SetAnchors({0, 1}, {0, 1});
        child->sizeDelta(m_CellSize);
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    std::vector<RectTransform*> children = rectChildren();
    int count = static_cast<int>(children.size());
    // Needed before the clamps below: with no children their upper bound would be 0, under the
    // lower bound of 1, which std::clamp does not allow.
    if (count == 0) return;
    Rect r = self()->rect();
    int cellCountX = 1, cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount) {
        cellCountX = m_ConstraintCount;
        if (count > cellCountX) cellCountY = (count + cellCountX - 1) / cellCountX;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        cellCountY = m_ConstraintCount;
        if (count > cellCountY) cellCountX = (count + cellCountY - 1) / cellCountY;
    } else {
        // Counts are kept within 1..1e6 so that huge rects or tiny cells never
        // overflow the conversion to int.
        auto fit = [](float space, float step) {
            // A step of zero or less would make the division meaningless, so the count goes
            // straight to the cap and is cut to the number of children later.
            return step <= 0 ? 1000000 : static_cast<int>(std::clamp(std::floor(space / step), 1.0f, 1e6f));
        };
        cellCountX = fit(r.width - m_Padding.horizontal() + m_Spacing.x + 0.001f, m_CellSize.x + m_Spacing.x);
        cellCountY = fit(r.height - m_Padding.vertical() + m_Spacing.y + 0.001f, m_CellSize.y + m_Spacing.y);
    }
    // Splits the corner into two flags: the remainder says right, the quotient says bottom.
    // LowerRight is 3, so both are 1.
    int cornerX = static_cast<int>(m_StartCorner) % 2;
    int cornerY = static_cast<int>(m_StartCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (m_StartAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts only the columns in use, so that alignment works on the occupied block: room for
        // 10 columns with 3 children gives 3.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
    }
    Vector2 required{actualX * m_CellSize.x + (actualX - 1) * m_Spacing.x, actualY * m_CellSize.y + (actualY - 1) * m_Spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        // The cell index runs along the start axis first: with three per row, child 4 lands in
        // column 1 of row 1, counted from 0.
        if (m_StartAxis == Axis::Horizontal) { px = i % cellsPerMainAxis; py = i / cellsPerMainAxis; }
        else { px = i / cellsPerMainAxis; py = i % cellsPerMainAxis; }
        // A start at the right or bottom mirrors the index: in 3 columns, column 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (m_CellSize.x + m_Spacing.x) * px, m_CellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (m_CellSize.y + m_Spacing.y) * py, m_CellSize.y);
    }
}

// ---- ContentSizeFitter -------------------------------------------------------------

void ContentSizeFitter::SetLayout(int axis) {
    FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = RectTransform::Ensure(sceneObject());
    // Reads the object's own layout elements, including a group on the same object, whose totals
    // have to be calculated beforehand.
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
}

// ---- LayoutRebuilder ---------------------------------------------------------------

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->sceneObject()->activeInTree()) return;
    // Parents come before their children here, so walking it backwards reaches children first. It
    // holds plain pointers for the whole pass, so its objects must stay alive until the end.
    std::vector<SceneObject*> preOrder;
    std::function<void(Transform*)> collect = [&](Transform* t) {
        // An inactive object ends the descent, which leaves out everything below it.
        if (!t->sceneObject()->activeInTree()) return;
        preOrder.push_back(t->sceneObject());
        for (int i = 0; i < t->childCount(); ++i) collect(t->GetChild(i));
    };
    collect(root->transform());
    auto syncAll = [&] {
        for (SceneObject* go : preOrder) {
            if (RectTransform* rt = RectTransform::Of(go)) rt->Sync();
        }
    };
    syncAll();
    for (int axis = 0; axis < 2; ++axis) {
        // Backwards, so a nested group has its totals ready when its parent group adds them up.
        for (auto it = preOrder.rbegin(); it != preOrder.rend(); ++it) {
            for (LayoutGroup* g : (*it)->GetComponents<LayoutGroup>()) {
                if (!g->enabled()) continue;
                if (axis == 0) g->CalculateLayoutInputHorizontal();
                else g->CalculateLayoutInputVertical();
            }
        }
        for (SceneObject* go : preOrder) {
            // The fitter goes first because the group on the same object divides the size the
            // fitter has just set.
            for (ContentSizeFitter* f : go->GetComponents<ContentSizeFitter>()) {
                if (f->enabled()) f->SetLayout(axis);
            }
            for (LayoutGroup* g : go->GetComponents<LayoutGroup>()) {
                if (!g->enabled()) continue;
                if (axis == 0) g->SetLayoutHorizontal();
                else g->SetLayoutVertical();
            }
        }
    }
    // Rects that moved with their parents bring their transforms along.
    syncAll();
    // Graphics that changed build their geometry.
    for (SceneObject* go : preOrder) {
        for (Graphic* g : go->GetComponents<Graphic>()) {
            if (g->enabled() && g->IsGeometryDirty()) g->UpdateGeometry();
        }
    }
}

} // namespace Engine

// Only the concrete classes are registered. The abstract group bases contribute their fields
// through Inherit.
ENGINE_REGISTER_COMPONENT(Engine::LayoutElement)
ENGINE_REGISTER_COMPONENT(Engine::HorizontalLayoutGroup)
ENGINE_REGISTER_COMPONENT(Engine::VerticalLayoutGroup)
ENGINE_REGISTER_COMPONENT(Engine::GridLayoutGroup)
ENGINE_REGISTER_COMPONENT(Engine::ContentSizeFitter)
ENGINE_REGISTER_FIELDS(Engine::LayoutElement)
ENGINE_REGISTER_FIELDS(Engine::HorizontalLayoutGroup)
ENGINE_REGISTER_FIELDS(Engine::VerticalLayoutGroup)
ENGINE_REGISTER_FIELDS(Engine::GridLayoutGroup)
ENGINE_REGISTER_FIELDS(Engine::ContentSizeFitter)
