// Recycling list views inside a scroll view.
//
// The caller gives a cell renderer and a data count; the view sizes its
// content, works out the visible window of indices from the scroll offset,
// reuses the cells that scrolled out for the indices that scrolled in and
// renders only indices that were not already shown:
//
//   auto* list = scrollObject->GetComponent<Ostrel::UGridListView>();
//   list->SetCellRenderer([](Engine::RectTransform* cell, int index) { ... });
//   list->SetDataCount(100);
//
// Derived views decide the geometry (grid, one line of equal items, one line
// of items sized per index). Item positions are measured from the centre of
// the content; the content is anchored at the view's top-left corner.
#pragma once

#include <climits>
#include <functional>
#include <vector>

#include "framework/foundation/kit/LayoutAxis.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Ostrel {

// Cross-axis alignment of the simple list views.
enum class Alignment : int { Left = 0, Mid = 1, Right = 2, Top = 3, Bottom = 4 };
ENGINE_ENUM_NAMES(Alignment, {Alignment::Left, "Left"}, {Alignment::Mid, "Mid"}, {Alignment::Right, "Right"},
                  {Alignment::Top, "Top"}, {Alignment::Bottom, "Bottom"})

// The component on an item template that reports an item's size; derived
// item views may answer a size per index.
class IUListItemView : public Engine::Component {
public:
    Engine::RectTransform* rectTransform();
    // The size of its rectangle; the index is not used here.
    virtual Engine::Vector2 GetItemSize(int index);

private:
    Engine::Handle<Engine::RectTransform> m_RectTransform;
};

// The plain list item: adds nothing to the base and keeps its item size.
class UListItemView : public IUListItemView {};

// One recycled cell: the item object and the data index it shows (-1: free).
class CellHandler {
public:
    explicit CellHandler(Engine::SceneObject* obj);

    int dataIndex() const { return m_DataIndex; }
    void dataIndex(int v) { m_DataIndex = v; }
    Engine::RectTransform* root() const { return m_Root.Get(); }
    Engine::SceneObject* handlerObject() const { return m_HandlerObject.Get(); }
    void handlerObjcet(Engine::SceneObject* obj);

    // Centre anchors and pivot, the anchored position, scale 1.
    void UpdatePosition(Engine::Vector2 pos);

private:
    Engine::Handle<Engine::SceneObject> m_HandlerObject;
    Engine::Handle<Engine::RectTransform> m_Root;
    int m_DataIndex = -1;
};

class IUListView : public Engine::Component,
                   public Engine::IPointerClickHandler,
                   public Engine::IBeginDragHandler,
                   public Engine::IEndDragHandler {
public:
    using CellRenderer = std::function<void(Engine::RectTransform* root, int index)>;

    static void DeclareFields(Engine::FieldList<IUListView>& f);

    void OnPointerClick(Engine::PointerEventData& e) override;

    void SetCellRenderer(CellRenderer renderer) { m_CellRenderer = std::move(renderer); }
    // Initialises once, forgets every rendered index and renders the
    // visible window for `count` items.
    void SetDataCount(int count);
    // Refreshes without re-rendering the indices already shown.
    void ForceUpdateList();
    // Scrolls the list's own axis to index / count (clamped to 0.001..0.999).
    // An empty list does not move.
    void Jump2Index(int index);
    Engine::RectTransform* GetCellRootByIndex(int index) const;
    int GetCurrentShowItemNum();
    static bool IsIntInRange(int v, int start, int end) { return start <= v && v < end; }
    Engine::Vector2 normalizedPosition() const;

    // Snaps to the item nearest `precent` of the list over 0.25 s.
    void Move2Target(float precent);
    void MoveToTarget(float precent) { Move2Target(precent); }
    void MoveByIndex(int index) { Move2Target(m_CellPrecent * static_cast<float>(index)); }
    void Move2Next() { Move2Target(CurrentAxisPosition() + m_CellPrecent); }
    void Move2Pre() { Move2Target(CurrentAxisPosition() - m_CellPrecent); }

    // Drag begin and end on the scroll view's object (the view sits next to
    // its scroll view, so the UI event system hands it the same drags); a
    // template may also wire them by hand. After a drag, with
    // autoAdjustPosition, the list stops gliding and snaps to a cell.
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    bool autoAdjustPosition() const { return m_IsAutoAdjustPosition; }
    void autoAdjustPosition(bool v) { m_IsAutoAdjustPosition = v; }
    float cellPrecent() const { return m_CellPrecent; }
    bool isSnapping() const { return m_AdjustTween.IsActive(); }
    int cellCount() const { return static_cast<int>(m_CellHandlerList.size()); }

    Engine::Handle<Engine::SceneObject> itemTemplate;
    Layout layout = Layout::Vertical;
    Engine::Vector2 padding;
    Engine::Vector2 spacing;
    bool needMask = false;
    Engine::Handle<Engine::ScrollRect> m_ScrollRect;
    bool initialized = false;
    Engine::Handle<Engine::RectTransform> content;
    Engine::Handle<Engine::RectTransform> viewPort;
    Engine::Vector2 scrollRectSize;
    int lastStartInex = -1;
    int lstCount = 0;
    Engine::Vector2 leftTopCorner;
    bool leftTopCornerInit = false;
    CellRenderer m_CellRenderer;

protected:
    void OnDestroy() override;

    virtual void Init();
    virtual void AdjustViewportSize(Engine::Vector2 /*contentSize*/) {}
    virtual void OnClick(int /*index*/) {}
    virtual void OnProgress(float /*progress*/) {}
    virtual int GetDataCount() { return lstCount; }
    virtual int GetMaxShowItemNum() = 0;
    virtual Engine::Vector2 GetContentSize() = 0;
    virtual Engine::Vector2 GetItemAnchorPos(int index) = 0;
    virtual int GetStartIndex() = 0;
    // Item objects by index outside the recycled cells (lstItems).
    virtual Engine::SceneObject* GetItemSceneObject(Engine::RectTransform* parent, int index);
    virtual void HideNonuseableItems();
    virtual Engine::Vector2 GetItemSize(int index) = 0;

    void RefreshListView();
    Engine::Vector2 GetTopLeftCornerScreenPoint();
    Engine::Vector2 ContentRectSize() const;
    // The size the template's item view reports (its rect when it has none).
    Engine::Vector2 TemplateItemSize(int index);
    IUListItemView* TemplateItemView() const;
    // The whole part of a float as an int, bounded to +-1e8; 0 for NaN and infinities.
    static int WholePart(float v);

    std::vector<Engine::Handle<Engine::SceneObject>> lstItems;

private:
    void ResetCellHandle();
    CellHandler* GetUnUseCell();
    void OnValueChanged(Engine::Vector2 value);
    float CurrentAxisPosition() const;

    std::vector<CellHandler> m_CellHandlerList;
    int m_PreDataIndexMin = INT_MAX;
    int m_PreDataIndexMax = INT_MIN;
    Engine::Tween m_AdjustTween;
    bool m_IsAutoAdjustPosition = false;
    float m_CellPrecent = 0;
    int m_ListenerId = 0;
};

} // namespace Ostrel
