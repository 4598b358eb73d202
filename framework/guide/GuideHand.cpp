/*
 * Shows a hand over a UI node during a guide step and ends that step on a click event.
 * GuideHandCommand takes its node finder from SetParam, so that must run before OnStart, which
 * looks the node up, subscribes to OnWorldHandBeClick and opens the panel with the node's
 * transform and an offset. The panel keeps both and re-places the hand from its own Update.
 * Command and panel hold no pointer to each other: the open arguments go one way, the event comes
 * back through EventSystem.
 */
#include "framework/guide/GuideHand.h"

#include <exception>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/Helper.h"
#include "framework/guide/UINodeFinder.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Ostrel {

// ---- GuideHandPanel ----------------------------------------------------------------
void GuideHandPanel::DeclareFields(Engine::FieldList<GuideHandPanel>& f) {
    // Only the two handles are declared, the same two the copy constructor takes over; target,
    // offset and placement belong to one opening.
    f.Inherit<AbstractPanel>();
    f.Add("m_HandImage", &GuideHandPanel::m_HandImage).Add("m_Button", &GuideHandPanel::m_Button);
}

void GuideHandPanel::OnUIInit() {
    if (Engine::Button* button = m_Button.Get()) button->onClick().AddListener(this, &GuideHandPanel::OnClick);
}

void GuideHandPanel::OnPanelOpen(const Args& args) {
    // Forces a placement in the UpdateHand call below, even if the new target stands exactly where
    // the last one did.
    m_Placed = false;
    if (!args.empty()) {
        if (Engine::Button* button = m_Button.Get()) button->sceneObject()->SetActive(false);
        Engine::Transform* target = nullptr;
        // The argument is matched by its stored type, so a Transform and a RectTransform pointer
        // are tried separately; anything else leaves the target null and the hand unmoved.
        if (auto* t = ArgAs<Engine::Transform*>(args, 0)) target = *t;
        else if (auto* r = ArgAs<Engine::RectTransform*>(args, 0); r && *r) target = (*r)->transform();
        m_Target = Engine::Handle<Engine::Transform>(target);
        if (args.size() > 1) {
            if (auto* offset = ArgAs<Engine::Vector3>(args, 1)) m_OffsetPos = *offset;
        }
    } else {
        // The panel's own transform as target marks the mode without a node: OnClick then sends
        // the event and NudgeOnMissedPress ignores presses.
        m_Target = Engine::Handle<Engine::Transform>(transform());
        if (Engine::Button* button = m_Button.Get()) button->sceneObject()->SetActive(true);
        m_OffsetPos = Engine::Vector3(0, -150, 0);
    }
    UpdateHand();
}

void GuideHandPanel::Update() {
    UpdateHand();
    NudgeOnMissedPress();
}

void GuideHandPanel::NudgeOnMissedPress() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    Engine::Transform* target = m_Target.Get();
    Engine::RectTransform* hand = m_HandImage.Get();
    if (target == nullptr || hand == nullptr || target == transform()) return;
    Engine::RectTransform* rect = Engine::RectTransform::Of(target->sceneObject());
    if (rect == nullptr) return;
    const Engine::Vector3 mouse = Engine::Input::mousePosition();
    const Engine::Canvas* canvas = rect->sceneObject()->GetComponentInParent<Engine::Canvas>();
    const Engine::Canvas* root = canvas != nullptr ? canvas->rootCanvas() : nullptr;
    // An overlay canvas is tested with a null camera, since its rects are already in screen space;
    // other modes need the root canvas's camera.
    const Engine::Camera* cam =
        root != nullptr && root->renderMode() != Engine::RenderMode::ScreenSpaceOverlay ? root->worldCamera() : nullptr;
    if (Engine::RectTransformUtility::RectangleContainsScreenPoint(rect, {mouse.x, mouse.y}, cam)) return;
    // Counted before the check for a running bounce: three misses within 0.45 s add 3 but start
    // one bounce.
    ++m_Nudges;
    if (m_Nudge.IsActive()) return; // still bouncing
    m_Nudge = Engine::Tweens::PunchScale(hand->transform(), {0.35f, 0.35f, 0}, 0.45f, 6);
}

Engine::Vector3 GuideHandPanel::GetHandPos() const {
    Engine::Transform* target = m_Target.Get();
    return target ? target->position() : Engine::Vector3(0, 0, 0);
}

void GuideHandPanel::UpdateHand() {
    Engine::Transform* target = m_Target.Get();
    Engine::RectTransform* hand = m_HandImage.Get();
    if (!target || !hand) return;
    const Engine::Vector3 pos = target->position();
    // Compares the target's position, not the hand's, which is offset and moving; a change in z
    // alone does not re-place the hand.
    if (m_Placed && pos.x == m_OldPos.x && pos.y == m_OldPos.y) return;
    Engine::Transform* handT = hand->transform();
    handT->position(pos);
    // The offset is added in the hand's parent space, after the world position is set. Local (100,
    // 200, 0) with offset (0, -150, 0) gives (100, 50, 0), and the loop then runs up to (100, 65,
    // 0).
    const Engine::Vector3 local = handT->localPosition() + m_OffsetPos;
    handT->localPosition(local);
    // The endless loop from the previous placement would otherwise keep pulling the hand back to
    // its old spot.
    Engine::Tweens::Kill(handT);
    if (!(m_MoveToPos.x == 0 && m_MoveToPos.y == 0 && m_MoveToPos.z == 0)) {
        Engine::Tweens::LocalMove(handT, local + m_MoveToPos, 1.0f)
            .SetEase(Engine::Ease::Linear)
            .SetLoops(-1, Engine::LoopType::Restart);
    }
    m_OldPos = pos;
    m_Placed = true;
}

void GuideHandPanel::OnClick() {
    Engine::Transform* target = m_Target.Get();
    if (!target || target == transform()) EventSystem::S().Send(EngineEventID::OnWorldHandBeClick);
}

// ---- GuideHandCommand --------------------------------------------------------------
GuideHandCommand::~GuideHandCommand() { StopListening(); }

void GuideHandCommand::SetParam(const Args& pv) {
    if (pv.empty()) {
        Log::w("GuideHandCommand Init With Invalid Param.");
        return;
    }
    // Vector parts are split at "|" because "," already separates the parameters:
    // "#0,false,0|-50|0" arrives as finder, "false" and "0|-50|0".
    m_Finder = ParamFinder(pv, 0);
    if (pv.size() > 1) m_NeedClose = Helper::String2Bool(ParamText(pv, 1));
    if (pv.size() > 2) m_Offset = Helper::String2Vector3(ParamText(pv, 2), '|');
}

void GuideHandCommand::OnStart() {
    Engine::RectTransform* node = m_Finder ? m_Finder->FindNode(false) : nullptr;
    // Without a node nothing is subscribed or opened, and the command stays running until its step
    // is ended elsewhere.
    if (!node) return;
    if (!m_Listening) {
        m_Listening = true;
        EventSystem::S().Register(EngineEventID::OnWorldHandBeClick, OnEvent(this, &GuideHandCommand::OnHandClick));
    }
    if (UIMgr* mgr = UIMgr::S())
        mgr->OpenPanel(EngineUI::GuideHandPanel, PanelType::Top, PanelListener(), MakeArgs(node->transform(), m_Offset));
}

// Reached from the click, the finish and the destructor; the flag lets only the first call after a
// registration unregister.
void GuideHandCommand::StopListening() {
    if (!m_Listening) return;
    m_Listening = false;
    EventSystem::S().UnRegister(EngineEventID::OnWorldHandBeClick, OnEvent(this, &GuideHandCommand::OnHandClick));
}

void GuideHandCommand::OnHandClick(int, const Args&) {
    // Unsubscribes first, so a repeated event cannot end the step twice; FinishStep comes last
    // because the command may be torn down under it.
    StopListening();
    FinishStep();
}

void GuideHandCommand::OnFinish(bool forceClean) {
    if (m_NeedClose || forceClean) {
        if (UIMgr* mgr = UIMgr::S()) mgr->ClosePanelAsUIID(EngineUI::GuideHandPanel);
    }
    StopListening();
}

// ---- SkeletalHandCommand -----------------------------------------------------------
void SkeletalHandCommand::SetParam(const Args& pv) {
    if (pv.empty()) {
        Log::w("GuideHandCommand Init With Invalid Param.");
        return;
    }
    // Values are stored one by one, so an exception at the fourth keeps the first three and leaves
    // the rest at their defaults.
    try {
        m_Finder = ParamFinder(pv, 0);
        if (pv.size() > 1) m_NeedClose = Helper::String2Bool(ParamText(pv, 1));
        if (pv.size() > 2) m_Offset = Helper::String2Vector3(ParamText(pv, 2), '|');
        if (pv.size() > 3) m_MoveToPos = Helper::String2Vector3(ParamText(pv, 3), '|');
        if (pv.size() > 4) m_SkeletalAnimName = ParamText(pv, 4);
        if (pv.size() > 5) m_ShowGuideBtn = Helper::String2Bool(ParamText(pv, 5));
    } catch (const std::exception& e) {
        Log::e(e.what());
    }
}

void SkeletalHandCommand::OnStart() {
    if (!m_Finder || !m_Finder->FindNode(false)) Log::w("======transform is null=======");
}

} // namespace Ostrel

// The base named here must match the one a guide factory creates through, AbstractGuideCommand for
// commands, as GuideFactory::Register relies on it.
ENGINE_REGISTER_CLASS(Ostrel::GuideHandPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::GuideHandPanel)
ENGINE_REGISTER_CLASS(Ostrel::GuideHandCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Ostrel::SkeletalHandCommand, Ostrel::AbstractGuideCommand)
