/*
 * Prepares a mini-game scene and decides when its play may start. Awake publishes this manager as
 * the current one, links the canvas to the UI camera, shows one scene variant and starts a timer.
 * The timer and the tip event end in the same callback, where a flag lets only the first through.
 * A derived class that overrides Awake or OnDestroy has to call the base version, or the setup or
 * the unregistering is lost.
 */
#include "game/minigames/SmallGameMgrBase.h"

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/minigame/SmallGameManager.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/ui/Canvas.h"

namespace Corbell::Game {

namespace {
// A function-local static is built on first use, so no start-up order matters. It holds a handle
// and not a raw pointer, which lets S() give null once the manager is gone.
Engine::Handle<SmallGameMgrBase>& Current() {
    static Engine::Handle<SmallGameMgrBase> current;
    return current;
}
} // namespace

void SmallGameMgrBase::DeclareFields(Engine::FieldList<SmallGameMgrBase>& f) {
    f.Add("goList", &SmallGameMgrBase::goList)
        .Add("Canvas", &SmallGameMgrBase::Canvas)
        .Add("CanvasCamera", &SmallGameMgrBase::CanvasCamera);
}

SmallGameMgrBase* SmallGameMgrBase::S() { return Current().Get(); }

void SmallGameMgrBase::Awake() {
    Current() = Engine::Handle<SmallGameMgrBase>(this);
    ShowThroughUICamera();
    if (!m_Registered) {
        m_Registered = true;
        Ostrel::EventSystem::S().Register(
            EventID::OnSmallGameTipShowFinished,
            Ostrel::OnEvent(this, &SmallGameMgrBase::OnSmallGameTipsShowFinishedCallBack));
    }
    PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
    // Without player data the variant is chosen as for level 1.
    const int v = SmallGameManager::S().GetRepeatSceneCount(player != nullptr ? player->GetLevel() : 1);
    m_CurrentShowSceneIndex = ScenesIndex = v;
    for (auto& go : goList)
        if (Engine::SceneObject* o = go.Get()) o->SetActive(false);
    if (!goList.empty()) {
        // With three objects, an index of 2 shows the third, while 3 or -1 falls back to the
        // first. ScenesIndex and m_CurrentShowSceneIndex keep the index as it came, so they can
        // differ from the object shown.
        const std::size_t shown = v >= 0 && v < static_cast<int>(goList.size()) ? static_cast<std::size_t>(v) : 0;
        if (Engine::SceneObject* o = goList[shown].Get()) o->SetActive(true);
    }
    StartRoutine(WaitSecChangeData());
}

// The scene's canvas is drawn by the UI camera under the panels (its own
// sorting order, below theirs), so the panel's bar and buttons lie over it.
void SmallGameMgrBase::ShowThroughUICamera() {
    Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
    Engine::Camera* camera = ui != nullptr && ui->uiRoot() != nullptr ? ui->uiRoot()->uiCamera() : nullptr;
    if (camera == nullptr) return;
    // A camera already set for the scene is kept. Drag reads this field to turn screen points into
    // local ones.
    if (CanvasCamera.Get() == nullptr) CanvasCamera = Engine::Handle<Engine::Camera>(camera);
    if (Engine::Canvas* canvas = sceneObject()->GetComponent<Engine::Canvas>()) {
        if (canvas->renderMode() == Engine::RenderMode::ScreenSpaceOverlay) {
            canvas->renderMode(Engine::RenderMode::ScreenSpaceCamera);
            canvas->worldCamera(camera);
            canvas->planeDistance(100);
        }
    }
}

Engine::Routine SmallGameMgrBase::WaitSecChangeData() {
    co_await Engine::WaitGameSeconds{kStartDelay};
    // Called directly and not sent as an event, so other listeners of OnSmallGameTipShowFinished
    // hear nothing from the timer.
    OnSmallGameTipsShowFinishedCallBack(0, Ostrel::Args());
}

void SmallGameMgrBase::OnSmallGameTipsShowFinishedCallBack(int /*key*/, const Ostrel::Args& /*args*/) {
    if (m_IsReceiveSmallGameTipMsg) return;
    m_IsReceiveSmallGameTipMsg = true;
    m_IsStarting = true;
}

void SmallGameMgrBase::OnDestroy() {
    if (m_Registered) {
        m_Registered = false;
        Ostrel::EventSystem::S().UnRegister(
            EventID::OnSmallGameTipShowFinished,
            Ostrel::OnEvent(this, &SmallGameMgrBase::OnSmallGameTipsShowFinishedCallBack));
    }
    // A newer manager may already have taken the place in its own Awake; clearing without this
    // test would make S() null while that one is live.
    if (Current().Get() == this) Current() = {};
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::SmallGameMgrBase, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::SmallGameMgrBase)
