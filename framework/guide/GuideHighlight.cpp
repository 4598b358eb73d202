#include "framework/guide/GuideHighlight.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/Helper.h"
#include "framework/guide/UINodeFinder.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"

namespace Ostrel {

// ---- HighlightMaskPanel ------------------------------------------------------------
void HighlightMaskPanel::OnPanelOpen(const Args& args) {
    if (!args.empty()) {
        const auto* listener = ArgAs<SortingOrderListener>(args, 0);
        m_OnSortingLayerUpdateListener = listener ? *listener : SortingOrderListener();
    }
    Report();
}

void HighlightMaskPanel::OnSortingLayerUpdate() { Report(); }

void HighlightMaskPanel::Report() {
    if (SortingOrderListener listener = m_OnSortingLayerUpdateListener) listener(sortingOrder());
}

// ---- HighlightUICommand ------------------------------------------------------------
HighlightUICommand::~HighlightUICommand() { CancelTimer(); }

void HighlightUICommand::SetParam(const Args& pv) {
    if (pv.empty()) {
        Log::w("HighlightUICommand Init With Invalid Param.");
        return;
    }
    m_Finder = ParamFinder(pv, 0);
    if (pv.size() > 1) m_NeedClose = Helper::String2Bool(ParamText(pv, 1));
}

void HighlightUICommand::OnStart() {
    Engine::RectTransform* node = m_Finder ? m_Finder->FindNode(false) : nullptr;
    if (!node) return;
    Engine::SceneObject* go = node->sceneObject();
    if (auto* own = go->GetComponent<Engine::Canvas>()) {
        m_Canvas = Engine::Handle<Engine::Canvas>(own);
        m_CanvasPreSortingOrder = own->sortingOrder();
    } else {
        auto* added = go->AddComponent<Engine::Canvas>();
        added->overrideSorting(true);
        m_Canvas = Engine::Handle<Engine::Canvas>(added);
        m_CanvasPreSortingOrder = -1;
    }
    if (!go->GetComponent<Engine::GraphicRaycaster>()) {
        m_GraphicRaycaster = Engine::Handle<Engine::GraphicRaycaster>(go->AddComponent<Engine::GraphicRaycaster>());
        m_IsCreateGraphicRaycaster = true;
        const auto panels = go->GetComponentsInParent<AbstractPanel>(true);
        if (!panels.empty()) {
            if (UIMgr* mgr = UIMgr::S()) mgr->SetPanelStateDirtyByPanelId(panels.back()->panelID());
        }
    }
    if (UIMgr* mgr = UIMgr::S())
        mgr->OpenPanel(EngineUI::HighlightMaskPanel, PanelType::Top, PanelListener(),
                       MakeArgs(SortingOrderListener(this, &HighlightUICommand::OnSortingOrder)));
}

void HighlightUICommand::OnSortingOrder(int order) {
    Engine::Canvas* canvas = m_Canvas.Get();
    if (!canvas) return;
    m_PanelOrder = order;
    canvas->overrideSorting(true);
    canvas->sortingOrder(order + 1);
    // One re-assert chain per highlight, however often the order changes.
    if (m_Timer <= 0) {
        if (Timer* timer = Timer::S())
            m_Timer = timer->Post2Scale(Run<int>(this, &HighlightUICommand::OnReassert), 0.1f, -1);
    }
}

void HighlightUICommand::OnReassert(int) {
    Engine::Canvas* canvas = m_Canvas.Get();
    if (!canvas) {
        CancelTimer(); // the node is gone
        return;
    }
    canvas->overrideSorting(true);
    canvas->sortingOrder(m_PanelOrder + 1);
}

void HighlightUICommand::CancelTimer() {
    if (m_Timer > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_Timer);
    }
    m_Timer = -1;
}

void HighlightUICommand::Restore() {
    if (m_IsCreateGraphicRaycaster) {
        if (Engine::GraphicRaycaster* ray = m_GraphicRaycaster.Get()) Engine::Object::Destroy(ray);
    }
    m_GraphicRaycaster = {};
    m_IsCreateGraphicRaycaster = false;
    if (Engine::Canvas* canvas = m_Canvas.Get()) {
        if (m_CanvasPreSortingOrder < 0) Engine::Object::Destroy(canvas);
        else canvas->sortingOrder(m_CanvasPreSortingOrder);
    }
    m_Canvas = {};
}

void HighlightUICommand::OnFinish(bool forceClean) {
    CancelTimer();
    if (m_NeedClose || forceClean) {
        if (UIMgr* mgr = UIMgr::S()) mgr->ClosePanelAsUIID(EngineUI::HighlightMaskPanel);
    }
    Restore();
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::HighlightMaskPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_CLASS(Ostrel::HighlightUICommand, Ostrel::AbstractGuideCommand)
