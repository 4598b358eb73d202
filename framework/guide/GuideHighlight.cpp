/*
 * Lifts a UI node above a mask panel while a guide step runs, and separately feeds a mask material
 * with the place of an opening around a target. HighlightUICommand prepares the node's canvas,
 * then opens HighlightMaskPanel with a delegate to itself; the panel reports its sorting order
 * through it, on opening and at each sorting update. The command answers by sorting the node one
 * above and keeping it there with a timer until OnFinish undoes the changes. GuideHighlightMask
 * takes no part in that exchange: Awake obtains its material and Update writes the target's
 * geometry into it.
 */
#include "framework/guide/GuideHighlight.h"

#include <algorithm>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/Helper.h"
#include "framework/guide/UINodeFinder.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/widgets/RectTransformHelper.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"

namespace Ostrel {

// ---- HighlightMaskPanel ------------------------------------------------------------
void HighlightMaskPanel::OnPanelOpen(const Args& args) {
    // Opening without arguments keeps the listener already held, while a first argument of another
    // type clears it.
    if (!args.empty()) {
        const auto* listener = ArgAs<SortingOrderListener>(args, 0);
        m_OnSortingLayerUpdateListener = listener ? *listener : SortingOrderListener();
    }
    Report();
}

void HighlightMaskPanel::OnSortingLayerUpdate() { Report(); }

void HighlightMaskPanel::Report() {
    // Calls a local copy, so a listener that leads to the member being replaced does not destroy
    // the delegate still running.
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
        // The canvas is recorded before the mask opens, since OnSortingOrder gives up when
        // m_Canvas is empty.
        m_Canvas = Engine::Handle<Engine::Canvas>(added);
        // Marks the canvas as added here, which makes Restore destroy it instead of resetting its
        // order.
        m_CanvasPreSortingOrder = -1;
    }
    if (!go->GetComponent<Engine::GraphicRaycaster>()) {
        m_GraphicRaycaster = Engine::Handle<Engine::GraphicRaycaster>(go->AddComponent<Engine::GraphicRaycaster>());
        // Restore removes a raycaster only under this flag, so one the node already had stays.
        m_IsCreateGraphicRaycaster = true;
        const auto panels = go->GetComponentsInParent<AbstractPanel>(true);
        if (!panels.empty()) {
            if (UIMgr* mgr = UIMgr::S()) mgr->SetPanelStateDirtyByPanelId(panels.back()->panelID());
        }
    }
    // Opened last because the panel reports its order while opening, and by then the canvas must
    // be ready for it.
    if (UIMgr* mgr = UIMgr::S())
        mgr->OpenPanel(EngineUI::HighlightMaskPanel, PanelType::Top, PanelListener(),
                       MakeArgs(SortingOrderListener(this, &HighlightUICommand::OnSortingOrder)));
}

void HighlightUICommand::OnSortingOrder(int order) {
    Engine::Canvas* canvas = m_Canvas.Get();
    if (!canvas) return;
    // Kept for OnReassert, so a running timer picks up a new order without being restarted. With
    // the mask at 500 the node sorts at 501; if the mask moves to 520, the next ticks write 521.
    m_PanelOrder = order;
    canvas->overrideSorting(true);
    canvas->sortingOrder(order + 1);
    // One re-assert chain per highlight, however often the order changes.
    if (m_Timer <= 0) {
        if (Timer* timer = Timer::S())
            m_Timer = timer->Post2Scale(Run<int>(this, &HighlightUICommand::OnReassert), 0.1f, -1);
    }
}

// Writes the last reported order again, so a change made to the canvas elsewhere lasts about one
// tick of 0.1 s.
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
    // Resetting the id makes repeated calls harmless, as when OnFinish is followed by the
    // destructor, and lets OnSortingOrder start a new timer.
    m_Timer = -1;
}

// Works through handles, so a node destroyed during the step leaves nothing to undo. Both handles
// are emptied, and a second call changes nothing. A canvas that sorted at 10 before the highlight
// goes back to 10.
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
    // The timer goes first; a tick after Restore must not lift the node again.
    CancelTimer();
    if (m_NeedClose || forceClean) {
        if (UIMgr* mgr = UIMgr::S()) mgr->ClosePanelAsUIID(EngineUI::HighlightMaskPanel);
    }
    Restore();
}

// ---- GuideHighlightMask ------------------------------------------------------------
void GuideHighlightMask::DeclareFields(Engine::FieldList<GuideHighlightMask>& f) {
    // A target filled in through these fields does not pass through target(), but m_IsDirty starts
    // true, so the first Update with a target still looks for its scroll view.
    f.Add("m_Shape", &GuideHighlightMask::m_Shape)
        .Add("m_Target", &GuideHighlightMask::m_Target)
        .Add("m_RawImage", &GuideHighlightMask::m_RawImage)
        .Add("m_RadiumRadio", &GuideHighlightMask::m_RadiumRadio);
}

void GuideHighlightMask::target(Engine::RectTransform* value) {
    m_Target = value ? Engine::Handle<Engine::RectTransform>(value) : Engine::Handle<Engine::RectTransform>();
    // The scroll view and its edge are worked out once per target; this flag makes Update do it
    // again.
    m_IsDirty = true;
}

void GuideHighlightMask::Awake() {
    UIMgr* mgr = UIMgr::S();
    UIRoot* root = mgr ? mgr->uiRoot() : nullptr;
    Engine::Camera* camera = root ? root->uiCamera() : nullptr;
    const float aspect = camera ? camera->aspect()
                                : static_cast<float>(Engine::Screen::width()) /
                                      static_cast<float>(std::max(1, Engine::Screen::height()));
    // Height over width, the inverse of the aspect: a 1920 by 1080 view gives 0.5625. A zero
    // aspect falls back to 1 instead of dividing by zero.
    m_Radio = aspect > 0 ? 1.0f / aspect : 1.0f;
    if (!m_RawImage) m_RawImage = GetComponent<Engine::RawImage>();
    Engine::RawImage* image = m_RawImage.Get();
    // Without an image m_Material stays null, and Update then returns each time.
    if (image == nullptr) return;
    // An image set up without its material gets one of the mask's own shader.
    if (!image->material() || !image->material()->shader() || image->material()->shader()->program().empty()) {
        if (auto shader = Engine::Shader::Find(kShaderName))
            image->material(std::make_shared<Engine::Material>(shader));
        else Log::e(std::string("GuideHighlightMask: no shader ") + kShaderName);
    }
    // Shared with the image, so the values Update sets show in what the image draws.
    m_Material = image->material();
    image->color(Engine::Color::black());
}

void GuideHighlightMask::Update() {
    Engine::RectTransform* target = m_Target.Get();
    if (target == nullptr || !m_Material) return;
    if (m_IsDirty) {
        Engine::ScrollRect* scroll = nullptr;
        // Starts at the parent, so a scroll view on the target itself does not count, and stops at
        // the nearest one above.
        for (Engine::Transform* t = target->transform()->parent(); t != nullptr && scroll == nullptr; t = t->parent())
            scroll = t->sceneObject()->GetComponent<Engine::ScrollRect>();
        m_NeedCheckEdge = scroll != nullptr;
        if (scroll != nullptr) {
            auto view = RectTransformHelper::GetRectTransformViewPort(Engine::RectTransform::Of(scroll->sceneObject()));
            m_Edge = {view[0].x, view[0].y, view[1].x, view[1].y};
        }
        // Cleared only here, past the early return, so a change of target waits until both target
        // and material exist.
        m_IsDirty = false;
    }
    // Measured anew each frame, so the opening follows a moving target.
    const auto corners = RectTransformHelper::GetRectTransformViewPort(target);
    // Slightly less than half of each side. Corners (0.4, 0.4) and (0.6, 0.5) give a width of
    // 0.098 and a height of 0.049 around the centre (0.5, 0.45).
    const float width = (corners[1].x - corners[0].x) * 0.49f, height = (corners[1].y - corners[0].y) * 0.49f;
    Engine::Material& m = *m_Material;
    m.SetFloat("_CenterX", (corners[0].x + corners[1].x) * 0.5f);
    m.SetFloat("_CenterY", (corners[0].y + corners[1].y) * 0.5f);
    m.SetFloat("_Width", width);
    m.SetFloat("_Height", height);
    m.SetFloat("_Radio", m_Radio);
    m.SetInt("_Shape", static_cast<int>(m_Shape));
    // Scales from the shorter side: with 0.098 and 0.049 and a ratio of 0.5 the value is 0.0245.
    if (m_Shape == Shape::CircleSquare) m.SetFloat("_Radium", std::min(width, height) * m_RadiumRadio);
    // The sign carries the flag. When it is negative m_Edge is not sent, as it may still hold the
    // scroll view of an earlier target.
    m.SetFloat("_CheckEdge", m_NeedCheckEdge ? 1.0f : -1.0f);
    if (m_NeedCheckEdge) m.SetVector("_Edge", m_Edge);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::GuideHighlightMask)
ENGINE_REGISTER_FIELDS(Ostrel::GuideHighlightMask)
ENGINE_REGISTER_CLASS(Ostrel::HighlightMaskPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_CLASS(Ostrel::HighlightUICommand, Ostrel::AbstractGuideCommand)
