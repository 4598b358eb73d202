/*
 * Shows a long list through a few recycled cells inside a scroll rect. SetDataCount initialises on
 * first use, frees the cells and calls RefreshListView, which binds cells to the indices in view
 * and calls the renderer for newly bound ones; scroll events reach it through OnValueChanged. A
 * cell's dataIndex carries the state: negative means free, otherwise it is the item shown. The
 * drag handlers stop or start a snap to an item step, and OnPointerClick maps a click back to an
 * index. lstItems is a separate pool, addressed directly by index.
 */
#include "framework/ui/widgets/IUListView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/ui/widgets/TweenHelper.h"

namespace Ostrel {

using Engine::RectTransform;
using Engine::Vector2;

// ---- IUListItemView ----------------------------------------------------------

Engine::RectTransform* IUListItemView::rectTransform() {
    if (!m_RectTransform) m_RectTransform = RectTransform::Of(this);
    return m_RectTransform.Get();
}

Vector2 IUListItemView::GetItemSize(int) {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect().size() : Vector2::zero();
}

// ---- CellHandler ---------------------------------------------------------------

CellHandler::CellHandler(Engine::SceneObject* obj) { handlerObjcet(obj); }

void CellHandler::handlerObjcet(Engine::SceneObject* obj) {
    m_HandlerObject = obj;
    m_Root = obj ? RectTransform::Of(obj) : nullptr;
}

void CellHandler::UpdatePosition(Vector2 pos) {
    RectTransform* rt = m_Root.Get();
    if (!rt) return;
    // Centre anchors make pos an offset from the middle of the content, which OnPointerClick
    // relies on when it compares positions.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->pivot({0.5f, 0.5f});
    rt->anchoredPosition(pos);
    rt->transform()->localScale({1, 1, 1});
}

// ---- IUListView ----------------------------------------------------------------

void IUListView::DeclareFields(Engine::FieldList<IUListView>& f) {
    f.Add("itemTemplate", &IUListView::itemTemplate)
        .Add("layout", &IUListView::layout)
        .Add("padding", &IUListView::padding)
        .Add("spacing", &IUListView::spacing)
        .Add("needMask", &IUListView::needMask)
        .Add("m_ScrollRect", &IUListView::m_ScrollRect)
        .Add("content", &IUListView::content)
        .Add("viewPort", &IUListView::viewPort)
        .Add("m_IsAutoAdjustPosition", &IUListView::m_IsAutoAdjustPosition);
}

// Truncates toward zero, and gives 0 for NaN and infinity, whose cast to int is undefined.
int IUListView::WholePart(float v) {
    // Bounded well inside int, so the counts built from it cannot overflow.
    constexpr float kLimit = 1.0e8f;
    if (!std::isfinite(v)) return 0;
    if (v >= kLimit) return static_cast<int>(kLimit);
    if (v <= -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

void IUListView::Init() {
    if (!m_ScrollRect) m_ScrollRect = GetComponent<Engine::ScrollRect>();
    m_CellHandlerList.clear();
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (scroll) {
        // The handle makes a scroll event that arrives after the list is destroyed do nothing.
        m_ListenerId = scroll->onValueChanged().AddListener([self = Engine::Handle<IUListView>(this)](Vector2 v) {
            if (IUListView* p = self.Get()) p->OnValueChanged(v);
        });
        scroll->horizontal(layout == Layout::Horizontal);
        scroll->vertical(layout == Layout::Vertical);
    }
    if (!content) {
        RectTransform* rt = RectTransform::Create("content", transform());
        rt->sceneObject()->layer(5);
        content = rt;
    }
    RectTransform* c = content.Get();
    // Top left pivot and anchors make anchoredPosition the offset from the view's top left corner,
    // the point OnPointerClick measures from.
    c->pivot({0, 1});
    c->SetAnchors({0, 1}, {0, 1});
    c->anchoredPosition({0, 0});
    Engine::Vector3 lp = c->transform()->localPosition();
    c->transform()->localPosition({lp.x, lp.y, 0});
    c->transform()->localScale({1, 1, 1});
    if (scroll) scroll->content(c);
    RectTransform* viewRect = scroll ? RectTransform::Of(scroll) : RectTransform::Of(this);
    scrollRectSize = viewRect ? viewRect->rect().size() : Vector2::zero();
    if (needMask) {
        Engine::Image* img = GetComponent<Engine::Image>();
        // A Mask cuts to the shape of a graphic on the same object, so an Image is ensured first.
        if (!img) img = sceneObject()->AddComponent<Engine::Image>();
        img->color({0, 0, 0, 5.0f / 255.0f});
        if (!GetComponent<Engine::Mask>()) sceneObject()->AddComponent<Engine::Mask>();
    }
}

void IUListView::OnDestroy() {
    if (Engine::ScrollRect* scroll = m_ScrollRect.Get(); scroll && m_ListenerId) {
        scroll->onValueChanged().RemoveListener(m_ListenerId);
    }
    m_ListenerId = 0;
}

void IUListView::SetDataCount(int count) {
    if (!initialized) {
        Init();
        initialized = true;
    }
    // The scroll step between neighbouring items: 5 items give 0.25. A single item would divide by
    // zero, so it gets infinity, which Move2Target never uses because it returns for fewer than
    // two items.
    m_CellPrecent = count == 1 ? std::numeric_limits<float>::infinity() : 1.0f / static_cast<float>(count - 1);
    // Freeing the cells and emptying the previous range makes the refresh below render the visible
    // items again, even those whose index has not changed.
    ResetCellHandle();
    lastStartInex = -1;
    lstCount = count;
    RefreshListView();
}

void IUListView::ResetCellHandle() {
    for (CellHandler& cell : m_CellHandlerList) cell.dataIndex(-1);
    // Inverted bounds, so that no index counts as already shown.
    m_PreDataIndexMin = INT_MAX;
    m_PreDataIndexMax = INT_MIN;
}

// Recomputes the window without waiting for a scroll event. Items that stay in view are not
// rendered again; SetDataCount is the call that does that.
void IUListView::ForceUpdateList() {
    if (!initialized) return;
    int start = GetStartIndex();
    RefreshListView();
    lastStartInex = start;
}

// Takes a free cell before cloning the template, so the pool grows only when all cells are in use.
// Returns null without a template or content. Use the pointer before the next call, which may grow
// the list.
CellHandler* IUListView::GetUnUseCell() {
    for (CellHandler& cell : m_CellHandlerList) {
        if (cell.dataIndex() < 0) return &cell;
    }
    Engine::SceneObject* tpl = itemTemplate.Get();
    RectTransform* parent = content.Get();
    if (!tpl || !parent) return nullptr;
    Engine::SceneObject* obj = Engine::Object::Instantiate(tpl, parent->transform(), false);
    m_CellHandlerList.emplace_back(obj);
    return &m_CellHandlerList.back();
}

Vector2 IUListView::ContentRectSize() const {
    RectTransform* c = content.Get();
    return c ? c->rect().size() : Vector2::zero();
}

void IUListView::RefreshListView() {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 size = GetContentSize();
    AdjustViewportSize(size);
    c->sizeDelta(size);

    int start = std::max(GetStartIndex(), 0);
    int n = std::min(GetMaxShowItemNum(), lstCount - start);
    int end = start + n;
    // Cells that left the window are freed first, so the loop below can reuse them. Going from
    // items 3-7 to 4-8, the cell of 3 is freed and bound to 8, while 4-7 are skipped as already
    // shown.
    for (CellHandler& cell : m_CellHandlerList) {
        if (!IsIntInRange(cell.dataIndex(), start, end)) cell.dataIndex(-1);
    }
    for (int i = 0; i < n; ++i) {
        int index = start + i;
        if (index >= lstCount) break;
        if (index >= m_PreDataIndexMin && index <= m_PreDataIndexMax) continue;
        CellHandler* cell = GetUnUseCell();
        if (!cell) break;
        cell->dataIndex(index);
        cell->UpdatePosition(GetItemAnchorPos(index));
        if (m_CellRenderer) m_CellRenderer(cell->root(), index);
    }
    m_PreDataIndexMin = start;
    m_PreDataIndexMax = end - 1;
    // Activation is settled after binding, so a cell freed and reused in the same refresh is not
    // switched off and on.
    for (CellHandler& cell : m_CellHandlerList) {
        Engine::SceneObject* obj = cell.handlerObject();
        if (!obj) continue;
        bool want = cell.dataIndex() >= 0;
        if (obj->activeOwn() != want) obj->SetActive(want);
    }
    // With 20 items and at most 6 shown the divisor is 16, so start 0 reports 0.0625 and start 15
    // reports 1. The lower bound of 1 keeps a short list from dividing by zero.
    float progress = static_cast<float>(start + 1) /
                     static_cast<float>(std::max(1, GetDataCount() - GetMaxShowItemNum() + 2));
    OnProgress(std::clamp(progress, 0.0f, 1.0f));
}

void IUListView::OnValueChanged(Vector2) {
    if (!initialized) return;
    int s = GetStartIndex();
    // Scrolling within the same first item changes no binding, so the refresh is skipped.
    if (s >= 0 && s != lastStartInex) {
        RefreshListView();
        lastStartInex = s;
    }
}

void IUListView::Jump2Index(int index) {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    int count = GetDataCount();
    if (!scroll || count <= 0) return;
    // Index 5 of 20 gives 0.25; the result is held just inside 0 and 1.
    float pos = std::clamp(static_cast<float>(index) / static_cast<float>(count), 0.001f, 0.999f);
    if (layout == Layout::Horizontal) scroll->horizontalNormalizedPosition(pos);
    else scroll->verticalNormalizedPosition(pos);
}

Engine::RectTransform* IUListView::GetCellRootByIndex(int index) const {
    if (!initialized) return nullptr;
    for (const CellHandler& cell : m_CellHandlerList) {
        if (cell.dataIndex() == index) return cell.root();
    }
    return nullptr;
}

int IUListView::GetCurrentShowItemNum() { return std::min(GetMaxShowItemNum(), lstCount - GetStartIndex()); }

Vector2 IUListView::normalizedPosition() const {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    return scroll ? scroll->normalizedPosition() : Vector2::zero();
}

float IUListView::CurrentAxisPosition() const {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (!scroll) return 0;
    if (layout == Layout::Vertical) return scroll->verticalNormalizedPosition();
    if (layout == Layout::Horizontal) return scroll->horizontalNormalizedPosition();
    return 0;
}

void IUListView::Move2Target(float precent) {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    // With fewer than two items there is no cell step to snap to.
    if (!scroll || lstCount < 2) return;
    // Rounds to the nearest item: with 5 items, 0.6 becomes 2.4 and then 2, and the target is 0.25
    // x 2 = 0.5.
    float k = std::nearbyint(std::clamp(precent, 0.0f, 1.0f) * static_cast<float>(lstCount - 1));
    float target = m_CellPrecent * k;
    if (m_AdjustTween.IsActive()) m_AdjustTween.Kill();
    if (layout == Layout::Vertical) m_AdjustTween = TweenExtend::DoScrollVertical(scroll, target, 0.25f);
    else if (layout == Layout::Horizontal) m_AdjustTween = TweenExtend::DoScrollHorizontal(scroll, target, 0.25f);
}

void IUListView::OnBeginDrag(Engine::PointerEventData&) {
    // The drag takes over from a snap still running, as both would move the same scroll position.
    if (m_AdjustTween.IsActive()) m_AdjustTween.Kill();
    m_AdjustTween = Engine::Tween();
}

void IUListView::OnEndDrag(Engine::PointerEventData&) {
    if (!m_IsAutoAdjustPosition) return;
    // The glide the drag left would pull the content off the cell again.
    if (Engine::ScrollRect* scroll = m_ScrollRect.Get()) scroll->StopMovement();
    Move2Target(CurrentAxisPosition());
}

Vector2 IUListView::GetTopLeftCornerScreenPoint() {
    if (leftTopCornerInit) return leftTopCorner;
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    RectTransform* rt = scroll ? RectTransform::Of(scroll) : RectTransform::Of(this);
    if (!rt) return leftTopCorner;
    Engine::Vector3 corner = rt->GetWorldCorners()[1];
    leftTopCorner = {corner.x, corner.y};
    Engine::Canvas* canvas = GetComponentInParent<Engine::Canvas>();
    // On an overlay canvas the world corner is already in screen pixels; the other modes need the
    // camera to convert it.
    if (canvas && canvas->worldCamera() && canvas->renderMode() != Engine::RenderMode::ScreenSpaceOverlay) {
        leftTopCorner = Engine::RectTransformUtility::WorldToScreenPoint(canvas->worldCamera(), corner);
    }
    return leftTopCorner;
}

void IUListView::OnPointerClick(Engine::PointerEventData& e) {
    if (!initialized || !content) return;
    Vector2 corner = GetTopLeftCornerScreenPoint();
    Vector2 p = e.position - corner - content->anchoredPosition();
    Vector2 wh = ContentRectSize();
    int s = GetStartIndex();
    int n = std::min(GetMaxShowItemNum(), lstCount - s);
    for (int i = 0; i < n; ++i) {
        int index = s < 0 ? i : s + i;
        Vector2 pos = GetItemAnchorPos(index);
        Vector2 size = GetItemSize(index);
        // p is measured from the content's top left with y upwards, item positions from its
        // centre. In a 400 x 1000 content, p = (250, -100) becomes (50, 400) before it is compared
        // with an item's centre and half size.
        if (std::fabs(p.x - wh.x / 2 - pos.x) <= size.x / 2 && std::fabs(p.y + wh.y / 2 - pos.y) <= size.y / 2) {
            OnClick(index);
            return;
        }
    }
}

IUListItemView* IUListView::TemplateItemView() const {
    Engine::SceneObject* tpl = itemTemplate.Get();
    return tpl ? tpl->GetComponent<IUListItemView>() : nullptr;
}

Vector2 IUListView::TemplateItemSize(int index) {
    // The template's item view is asked first, as its size may depend on the index; the plain rect
    // is the fallback.
    if (IUListItemView* view = TemplateItemView()) return view->GetItemSize(index);
    Engine::SceneObject* tpl = itemTemplate.Get();
    RectTransform* rt = tpl ? RectTransform::Of(tpl) : nullptr;
    return rt ? rt->rect().size() : Vector2::zero();
}

Engine::SceneObject* IUListView::GetItemSceneObject(RectTransform* parent, int index) {
    if (index < 0) return nullptr;
    // An index past the end appends one object, however large the gap, so indices must be asked
    // for in order from 0. With 3 objects, index 3 fills slot 3. The parent must not be null here.
    if (index >= static_cast<int>(lstItems.size())) {
        Engine::SceneObject* tpl = itemTemplate.Get();
        if (!tpl) return nullptr;
        Engine::SceneObject* obj = Engine::Object::Instantiate(tpl, parent->transform(), false);
        lstItems.emplace_back(obj);
        return obj;
    }
    Engine::SceneObject* obj = lstItems[static_cast<size_t>(index)].Get();
    if (obj && !obj->activeOwn()) obj->SetActive(true);
    return obj;
}

void IUListView::HideNonuseableItems() {
    // Objects beyond the count are hidden but kept for reuse: with 10 objects and a count of 6,
    // slots 6 to 9 go inactive. The lower bound of 0 stops a negative count from becoming a huge
    // size_t, which would hide nothing.
    for (size_t i = static_cast<size_t>(std::max(lstCount, 0)); i < lstItems.size(); ++i) {
        if (Engine::SceneObject* obj = lstItems[i].Get(); obj && obj->activeOwn()) obj->SetActive(false);
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::IUListItemView)
ENGINE_REGISTER_COMPONENT(Ostrel::UListItemView)
ENGINE_REGISTER_FIELDS(Ostrel::IUListView)
