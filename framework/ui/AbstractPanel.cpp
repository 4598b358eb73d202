/*
 * Links a root panel to the UI manager and spreads its sorting order over its canvases. Opening
 * and closing go out as view events that reach the panel and its pages alike, and requests to
 * show, hide or close come back as events on which only the root acts. A new order is written to
 * the canvases, then announced to pages and observers.
 */
#include "framework/ui/AbstractPanel.h"

#include "framework/foundation/core/ERunner.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"

namespace Ostrel {

AbstractPanel::AbstractPanel(const AbstractPanel& other)
    : AbstractPage(other), m_HideMask(other.m_HideMask), m_CustomVisibleFlag(other.m_CustomVisibleFlag) {}

void AbstractPanel::DeclareFields(Engine::FieldList<AbstractPanel>& f) {
    f.Inherit<AbstractPage>();
    f.Add("m_HideMask", &AbstractPanel::m_HideMask).Add("m_CustomVisibleFlag", &AbstractPanel::m_CustomVisibleFlag);
}

void AbstractPanel::hideMask(PanelHideMask value) {
    if (value == m_HideMask) return;
    m_HideMask = value;
    if (isRootPage()) {
        if (UIMgr* mgr = UIMgr::Existing()) mgr->SetPanelSortingOrderDirty();
    }
}

void AbstractPanel::customVisibleFlag(bool value) {
    if (value == m_CustomVisibleFlag) return;
    m_CustomVisibleFlag = value;
    if (isRootPage()) {
        if (UIMgr* mgr = UIMgr::Existing()) {
            mgr->SetPanelVisible(this, value);
            mgr->SetPanelSortingOrderDirty();
        }
    }
}

void AbstractPanel::OnValidate() {
    if (!m_HasStart || !isRootPage()) return;
    if (UIMgr* mgr = UIMgr::Existing()) {
        // The field already holds the new value here, so customVisibleFlag would see no change and
        // return; the manager is told directly.
        mgr->SetPanelVisible(this, m_CustomVisibleFlag);
        mgr->SetPanelSortingOrderDirty();
    }
}

void AbstractPanel::OnPanelOpen(bool /*firstOpen*/, const Args& args) {
    m_LastOpenFrame = Engine::Time::frameCount();
    // Sent first so that OnOpen has run before OnPanelOpen(args). Without a positive panel id both
    // events are dropped and only the hook between them runs.
    SendViewEvent(ViewEvent::OnPanelOpen);
    ERunner::Run(Run<>([this, &args] { OnPanelOpen(args); }));
    SendViewEvent(ViewEvent::OnParamUpdate);
}

void AbstractPanel::OnPanelClose(bool /*destroy*/) { SendViewEvent(ViewEvent::OnPanelClose); }

void AbstractPanel::OnViewEvent(ViewEvent e, const Args& /*args*/) {
    // A panel embedded as a page hears the root's events too and must not apply them to itself.
    if (!isRootPage()) return;
    switch (e) {
        case ViewEvent::Action_ShowPanel:
            customVisibleFlag(true);
            break;
        case ViewEvent::Action_HidePanel:
            customVisibleFlag(false);
            break;
        case ViewEvent::Action_ClosePanel:
            if (UIMgr* mgr = UIMgr::Existing()) mgr->ClosePanel(this);
            break;
        default:
            break;
    }
}

void AbstractPanel::Start() {
    if (!isRootPage()) return;
    m_HasStart = true;
    SetSortingOrderDirty();
    if (UIMgr* mgr = UIMgr::Existing()) mgr->SetPanelSortingOrderDirty();
}

void AbstractPanel::BeforDestroy() {
    // Overrides have to call this version, as AbstractAnimPanel does, or the manager is not told
    // that a root panel is going.
    if (!isRootPage()) return;
    if (UIMgr* mgr = UIMgr::Existing()) mgr->OnPanelForceDestroy(this);
}

void AbstractPanel::SetSiblingIndexAndSortingOrder(int siblingIndex, int sortingOrder) {
    // The dirty flag forces a write even for an unchanged number; on a clean panel a new
    // siblingIndex alone has no effect.
    if (!m_IsOrderDirty && sortingOrder == m_SortingOrder) return;
    m_SortingOrder = sortingOrder;
    transform()->SetSiblingIndex(siblingIndex);
    UpdateCanvasSortingOrder();
}

void AbstractPanel::UpdateCanvasSortingOrder() {
    std::vector<Engine::Canvas*> canvases = GetComponentsInChildren<Engine::Canvas>(true);
    int k = 0;
    for (Engine::Canvas* canvas : canvases) {
        canvas->overrideSorting(true);
        canvas->pixelPerfect(false);
        canvas->sortingOrder(m_SortingOrder + k * UIMgr::CANVAS_OFFSET);
        ++k;
    }
    // One step past the last canvas: with order 100 and two canvases they get 100 and 100 +
    // CANVAS_OFFSET, and the maximum is 100 + 2 * CANVAS_OFFSET.
    m_MaxSortingOrder = m_SortingOrder + UIMgr::CANVAS_OFFSET * static_cast<int>(canvases.size());
    SendViewEvent(ViewEvent::OnSortingLayerUpdate);
    // Observers read their canvas's order, so they run after the loop has written it.
    for (SortingOrderObserver* observer : GetComponentsInChildren<SortingOrderObserver>(false))
        observer->OnSortingOrderUpdate();
    m_IsOrderDirty = false;
}

// ---- SortingOrderObserver -----------------------------------------------------------------

void SortingOrderObserver::DeclareFields(Engine::FieldList<SortingOrderObserver>& f) {
    f.Add("m_TargetCanvas", &SortingOrderObserver::m_TargetCanvas)
        .Add("m_OrderOffset", &SortingOrderObserver::m_OrderOffset)
        .Add("m_Renderer", &SortingOrderObserver::m_Renderer);
}

void SortingOrderObserver::OnSortingOrderUpdate() {
    Engine::Canvas* canvas = m_TargetCanvas.Get();
    Engine::WorldRenderer* target = m_Renderer.Get();
    if (canvas == nullptr || target == nullptr) return;
    // A canvas at 120 with an offset of 5 puts the renderer at 125.
    target->sortingOrder(canvas->sortingOrder() + m_OrderOffset);
}

} // namespace Ostrel

ENGINE_REGISTER_FIELDS(Ostrel::AbstractPanel)
ENGINE_REGISTER_COMPONENT(Ostrel::SortingOrderObserver)
ENGINE_REGISTER_FIELDS(Ostrel::SortingOrderObserver)
// The bases themselves serve templates that need no code of their own.
ENGINE_REGISTER_CLASS(Ostrel::AbstractPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_CLASS(Ostrel::AbstractPage, Ostrel::AbstractPage)
