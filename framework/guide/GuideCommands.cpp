/*
 * Implements commands that guide steps run. SetParam reads the configured texts, OnStart performs
 * an effect or begins waiting on a timer, sound, button or frame update, and the awaited event can
 * lead to FinishStep. That call may re-enter the command through OnFinish or release it, so
 * callbacks clear their stored state first and leave members alone afterwards. PressThroughCommand
 * reads the pointer itself, because frozen panels do not get normal input.
 */
#include "framework/guide/GuideCommands.h"

#include "framework/foundation/app/AppLoopMgr.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/Helper.h"
#include "framework/guide/GuideEnumNames.h"
#include "framework/guide/UINodeFinder.h"
#include "framework/resources/AudioMgr.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/UIEventSystem.h"

namespace Ostrel {

// PressThroughCommand has no entry here: it is abstract, and ButtonHackCommand is its concrete
// form.
ENGINE_REGISTER_CLASS(DelayCommand, AbstractGuideCommand);
ENGINE_REGISTER_CLASS(ButtonCommand, AbstractGuideCommand);
ENGINE_REGISTER_CLASS(EventPauseCommand, AbstractGuideCommand);
ENGINE_REGISTER_CLASS(PlayAudioCommand, AbstractGuideCommand);
ENGINE_REGISTER_CLASS(OpenPanelCommand, AbstractGuideCommand);
ENGINE_REGISTER_CLASS(ButtonHackCommand, AbstractGuideCommand);

void FreezeAllPanels(bool freeze) {
    if (UIMgr* mgr = UIMgr::S()) mgr->topPanelHideMask(freeze ? PanelHideMask::UnInteractive : PanelHideMask::None);
}

// ---- DelayCommand ----------------------------------------------------------------
DelayCommand::~DelayCommand() { CancelTimer(); }

void DelayCommand::SetParam(const Args& pv) {
    if (pv.empty()) return;
    const std::string text = ParamText(pv, 0);
    try {
        std::size_t used = 0;
        // stof stops at the first character it cannot use, so the length check catches trailing
        // text: "2.5s" uses 3 of 4 characters, is logged and gives 0, not 2.5.
        m_Delay = std::stof(text, &used);
        if (used != text.size()) throw std::invalid_argument(text);
    } catch (const std::exception&) {
        Log::e("DelayCommand: not a number of seconds: " + text);
        m_Delay = 0.0f;
    }
}

void DelayCommand::CancelTimer() {
    if (m_Timer > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_Timer);
    }
    m_Timer = -1;
}

void DelayCommand::OnStart() {
    // A restart replaces a pending timer, so the older one cannot end the step early.
    CancelTimer();
    if (Timer* timer = Timer::S()) m_Timer = timer->Post2Scale(Run<int>(this, &DelayCommand::OnTimer), m_Delay);
}

void DelayCommand::OnTimer(int) {
    // The timer has fired; forgetting its id first keeps the OnFinish that follows from cancelling
    // it.
    m_Timer = -1;
    FinishStep();
}

void DelayCommand::OnFinish(bool) { CancelTimer(); }

} // namespace Ostrel

namespace Ostrel {

// ---- ButtonCommand ---------------------------------------------------------------
ButtonCommand::~ButtonCommand() { Release(); }

void ButtonCommand::SetParam(const Args& pv) { m_Finder = ParamFinder(pv, 0); }

// The node is looked up once, at start. Without a node, or a Button on it, nothing is listened to
// and this command does not end the step.
void ButtonCommand::OnStart() {
    Engine::RectTransform* node = m_Finder ? m_Finder->FindNode(false) : nullptr;
    if (!node) return;
    auto* button = node->sceneObject()->GetComponent<Engine::Button>();
    if (!button) return;
    m_TargetButton = Engine::Handle<Engine::Button>(button);
    // Added last: the button's own action runs first.
    m_ListenerID = button->onClick().AddListener(this, &ButtonCommand::OnClick);
}

// The handle reads null once the button is gone, and no listener is left to remove. Clearing both
// members makes a repeated call do nothing.
void ButtonCommand::Release() {
    if (Engine::Button* button = m_TargetButton.Get(); button && m_ListenerID >= 0)
        button->onClick().RemoveListener(m_ListenerID);
    m_TargetButton = {};
    m_ListenerID = -1;
}

void ButtonCommand::OnClick() {
    // With the listener removed first, further clicks cannot end the step again.
    Release();
    FinishStep();
}

void ButtonCommand::OnFinish(bool) { Release(); }

// ---- PlayAudioCommand --------------------------------------------------------------
PlayAudioCommand::~PlayAudioCommand() { StopSound(); }

void PlayAudioCommand::SetParam(const Args& pv) {
    if (pv.empty()) {
        Log::w("PlayAudioCommand Init With Invalid Param.");
        return;
    }
    m_AudioName = ParamText(pv, 0);
    if (pv.size() > 1) m_FinishStep = Helper::String2Bool(ParamText(pv, 1));
}

void PlayAudioCommand::OnStart() {
    AudioMgr* audio = AudioMgr::S();
    m_AudioID = audio ? audio->PlaySound(m_AudioName, false, Run<int>(this, &PlayAudioCommand::OnSoundEnd), -1) : -1;
}

void PlayAudioCommand::OnSoundEnd(int) {
    // The sound is over, so its id is dropped before FinishStep leads to OnFinish, which would
    // otherwise stop that id.
    m_AudioID = -1;
    if (m_FinishStep) FinishStep();
}

// Sound ids start at 0: a stored id of 0 is a playing sound too.
void PlayAudioCommand::StopSound() {
    if (m_AudioID >= 0) {
        if (AudioMgr* audio = AudioMgr::S()) audio->Stop(m_AudioID);
    }
    m_AudioID = -1;
}

// A sound still playing is cut off when its step ends or is withdrawn.
void PlayAudioCommand::OnFinish(bool) { StopSound(); }

} // namespace Ostrel

namespace Ostrel {

// ---- OpenPanelCommand --------------------------------------------------------------
void OpenPanelCommand::SetParam(const Args& pv) {
    m_TypeName = ParamText(pv, 0);
    m_EnumName = ParamText(pv, 1);
    try {
        // A name that cannot be resolved is logged here, and the -1 makes OnStart skip the
        // opening.
        m_UIID = GuideEnumNames::Resolve32(m_TypeName, m_EnumName);
    } catch (const std::exception& ex) {
        Log::e(ex.what());
        m_UIID = -1;
    }
}

void OpenPanelCommand::OnStart() {
    if (m_UIID >= 0) {
        if (UIMgr* mgr = UIMgr::S()) mgr->OpenPanel(m_UIID, PanelType::Auto, PanelListener(), EmptyArgs);
    }
    // Reached without a valid id too, so a bad name does not hold up the guide. The step ends
    // inside this start, and GuideStep::ActiveSelf then starts none of its later commands.
    FinishStep();
}

} // namespace Ostrel

namespace Ostrel {

// ---- PressThroughCommand -----------------------------------------------------------
PressThroughCommand::~PressThroughCommand() { StopWatching(); }

// The mask is touched on a change only, so a command that froze nothing leaves another's freeze in
// place.
void PressThroughCommand::Freeze(bool freeze) {
    if (m_Frozen == freeze) return;
    FreezeAllPanels(freeze);
    m_Frozen = freeze;
}

void PressThroughCommand::Watch(Engine::SceneObject* target) {
    m_TargetButton = target ? Engine::Handle<Engine::SceneObject>(target) : Engine::Handle<Engine::SceneObject>();
    Freeze(target != nullptr);
    // A second Watch changes the target without adding a second update callback, which would
    // handle input twice a frame.
    if (!m_Watching) {
        if (AppLoopMgr* loop = AppLoopMgr::S()) {
            loop->onUpdate += Run<>(this, &PressThroughCommand::OnUpdate);
            m_Watching = true;
        }
    }
}

void PressThroughCommand::StopWatching() {
    if (m_Frozen) Freeze(false);
    m_HasDown = false;
    m_TargetButton = {};
    if (!m_Watching) return;
    m_Watching = false;
    if (AppLoopMgr* loop = AppLoopMgr::S()) loop->onUpdate -= Run<>(this, &PressThroughCommand::OnUpdate);
}

void PressThroughCommand::OnFinish(bool) { StopWatching(); }

// Climbs from the hit to the root: a label inside the target counts, the target's parent does not.
bool PressThroughCommand::Counts(Engine::SceneObject* hit) {
    Engine::SceneObject* target = m_TargetButton.Get();
    for (Engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->sceneObject() == target) return true;
    return false;
}

bool PressThroughCommand::IsPointerOn(Engine::SceneObject* target, Engine::Vector2 screen) {
    if (!target) return false;
    auto* raycaster = target->GetComponentInParent<Engine::GraphicRaycaster>(true);
    if (!raycaster) return false;
    Engine::PointerEventData data;
    data.position = screen;
    std::vector<Engine::RaycastResult> results;
    // Freezing has turned the raycaster off for normal input; this one cast
    // asks it anyway and leaves it as it was.
    const bool wasEnabled = raycaster->enabled();
    if (!wasEnabled) raycaster->enabled(true);
    raycaster->Raycast(data, results);
    if (!wasEnabled) raycaster->enabled(false);
    // A hit that does not count does not stop the search, so other elements under the pointer
    // cannot block the target.
    for (auto it = results.rbegin(); it != results.rend(); ++it)
        if (Counts(it->sceneObject.Get())) return true;
    return false;
}

void PressThroughCommand::SendClick(Engine::SceneObject* target, Engine::Vector2 screen) {
    if (!target) return;
    Engine::PointerEventData click;
    click.position = screen;
    Engine::UIEventSystem::Execute<Engine::IPointerClickHandler>(target, &Engine::IPointerClickHandler::OnPointerClick,
                                                                 click);
}

void PressThroughCommand::OnUpdate() {
    Engine::SceneObject* target = m_TargetButton.Get();
    // A press noted on the lost target is dropped, so its release cannot count for the
    // replacement. Input on a newly found target is read from the next frame on.
    if (!target) {
        Freeze(false);
        m_HasDown = false;
        target = FindTarget();
        if (!target) return;
        m_TargetButton = Engine::Handle<Engine::SceneObject>(target);
        Freeze(true);
        return;
    }
    const Engine::Vector3 mouse = Engine::Input::mousePosition();
    const Engine::Vector2 screen(mouse.x, mouse.y);
    if (Engine::Input::GetMouseButtonDown(0) && IsPointerOn(target, screen)) {
        m_HasDown = true;
        Engine::PointerEventData down;
        down.position = screen;
        Engine::UIEventSystem::Execute<Engine::IPointerDownHandler>(target, &Engine::IPointerDownHandler::OnPointerDown,
                                                                    down);
    }
    // A separate test, not an else, so a press and release within one frame are both handled. The
    // flag falls first because OnRelease may end the command.
    if (m_HasDown && Engine::Input::GetMouseButtonUp(0)) {
        m_HasDown = false;
        OnRelease(target, screen, IsPointerOn(target, screen));
    }
}

// ---- ButtonHackCommand -------------------------------------------------------------
void ButtonHackCommand::SetParam(const Args& pv) { m_Finder = ParamFinder(pv, 0); }

Engine::SceneObject* ButtonHackCommand::FindTarget() {
    Engine::RectTransform* node = m_Finder ? m_Finder->FindNode(false) : nullptr;
    return node ? node->sceneObject() : nullptr;
}

void ButtonHackCommand::OnStart() {
    if (Engine::SceneObject* target = FindTarget()) Watch(target);
}

void ButtonHackCommand::OnRelease(Engine::SceneObject* target, Engine::Vector2 screen, bool onTarget) {
    // A release elsewhere drops that press only; watching goes on and a new press can succeed.
    if (!onTarget) return;
    // Ending the step may destroy the node; the handle then reads null and SendClick does nothing.
    const Engine::Handle<Engine::SceneObject> keep(target);
    FinishStep(); // unfreezes first: the click runs on live panels
    SendClick(keep.Get(), screen);
}

} // namespace Ostrel
