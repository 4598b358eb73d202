#include "game/core/startup/GameMgr.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"
#include "framework/foundation/data/DeviceID.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKThread.h"
#include "framework/services/startup/SDKMgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/startup/StartProcessModule.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/guide/GuideModule.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"

namespace Corbell::Game {

using Ostrel::Log;

GameMgr* GameMgr::S() {
    if (GameMgr* live = s_Instance.Get()) return live;
    if (Ostrel::MonoSingleton::isApplicationQuit()) return nullptr;
    GameMgr* mgr = Engine::Object::FindFirst<GameMgr>();
    if (mgr == nullptr) {
        // Its creation hook publishes it before it opens the logo.
        mgr = Ostrel::MonoSingleton::CreateComponentOnSceneObject<GameMgr>(kSingletonAttribute.AbsolutePath(), true);
    }
    s_Instance = mgr;
    if (!mgr->m_SingletonInitDone) {
        mgr->m_SingletonInitDone = true;
        mgr->OnSingletonInit();
    }
    return mgr;
}

void GameMgr::Awake() {
    // Published first, so that whatever the creation hooks reach through
    // S() finds this actor rather than making a second one.
    if (!s_Instance.IsValid()) s_Instance = this;
    AbstractModuleMgr::Awake();
}

void GameMgr::InitGameMgr() {
    Log::i("Init[GameMgr]");
    // "new_device" is offered once the SDK layer has registered its analytics
    // adapters (its after-permission step), so the event is not offered to
    // nobody while its once-only mark is stored.
    Ostrel::SDKMgr* sdk = Ostrel::SDKMgr::S();
    if (sdk != nullptr && sdk->permissionChecked()) {
        SendNewDevice(0, Ostrel::EmptyArgs);
    } else {
        // By handle: the listener stays registered and outlives no root.
        Ostrel::EventSystem::S().Register(
            Ostrel::SDKEventID::OnPemissionCallBack,
            Ostrel::OnEvent([self = Engine::Handle<GameMgr>(this)](int key, const Ostrel::Args& args) {
                if (GameMgr* root = self.Get()) root->SendNewDevice(key, args);
            }));
    }
}

void GameMgr::SendNewDevice(int /*key*/, const Ostrel::Args& /*args*/) {
    Ostrel::RunOnMainThread([self = Engine::Handle<GameMgr>(this)] {
        GameMgr* root = self.Get();
        if (root == nullptr || root->m_NewDeviceOffered) return;
        root->m_NewDeviceOffered = true;
        if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S()) {
            Ostrel::EventDic dic;
            dic.Set("#device_id", Ostrel::DeviceID::Get());
            hub->CustomEventDicLifeCircleSingle("new_device", &dic);
        }
        Log::i("事件埋点：new_device");
    });
}

void GameMgr::OnActorAwake() { ShowLogoPanel(); }

void GameMgr::ShowLogoPanel() {
    UIDataModule::RegisterStaticPanel();
    Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
    if (ui == nullptr) return;
    // The callback holds a handle, not the actor itself: the logo's timer
    // may outlive anything.
    Ostrel::Run<> onFinish([self = Engine::Handle<GameMgr>(this)] {
        if (GameMgr* mgr = self.Get()) mgr->OnLogoPanelFinish();
    });
    ui->OpenTopPanel(UIID::LogoPanel, Ostrel::PanelListener(), Ostrel::MakeArgs(onFinish));
}

void GameMgr::OnActorStart() {
    StartProcessModule* process = AddMonoCom<StartProcessModule>();
    process->SetFinishListener(Ostrel::Run<>(this, &GameMgr::OnStartProcessFinish));
}

void GameMgr::OnLogoPanelFinish() {
    ++m_GameplayInitSchedule;
    TryStartGameplay();
}

void GameMgr::OnStartProcessFinish() {
    Log::i("Start process finished");
    ++m_GameplayInitSchedule;
    TryStartGameplay();
}

void GameMgr::TryStartGameplay() {
    if (m_GameplayInitSchedule >= 2) OnGamePrivacyChecked(0, Ostrel::EmptyArgs);
}

void GameMgr::OnGamePrivacyChecked(int /*key*/, const Ostrel::Args& /*args*/) {
    // Gameplay starts here; the gameplay manager closes the logo on its
    // next frame; the guides start after it.
    if (GameplayMgr* gameplay = GameplayMgr::S()) gameplay->InitGameplay();
    StartGuide();
}

void GameMgr::StartGuide() {
    if (GuideModule* guide = GetCom<GuideModule>()) guide->StartGuide();
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::GameMgr)
