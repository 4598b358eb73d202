/*
 * Brings the game up and drives it frame by frame. InitGameplay starts the Init routine, which
 * prepares data, chat and preloading, listens to engine events and then opens the gate that Update
 * waits behind. Once the preloader is done, Update starts the world and opens the first panel, and
 * from the next frame on it ticks the world. Start listens to the SDK events on its own path, so
 * each group of listeners has its own flag for Unregister. The video offer's timer and interval
 * are shared by Update, CheckCheatVideoCanShow and the remote config handler.
 */
#include "game/core/gameplay/GameplayMgr.h"

#include <charconv>
#include <cstdlib>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/resources/AudioMgr.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/remote/RemoteConfigMgr.h"
#include "framework/services/startup/SDKMgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/assets/AssetPreloaderMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/assets/MusicMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/ads/AdEffects.h"
#include "game/core/ads/PopAdMgr.h"
#include "game/core/chat/ChatMgr.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/core/rewards/OfflineRewardMgr.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/net/NetInfo.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Firebase.h"

namespace Corbell::Game {

using Ostrel::EventSystem;
using Ostrel::Log;

// ---- the world ----

void GameWorldMgr::Init() {
    Log::i("--------------World init--------------");
    m_IsInited = true;
    OfflineRewardMgr::S().Init();
    TimeUpdateMgr::S().Start();
    AdEffectHandleMgr::S();
}

void GameWorldMgr::Update() {
    // Pop-up ads get no ticks until Init has run.
    if (m_IsInited) PopAdMgr::S().Update();
}

void GameWorldMgr::OnReset() { GameDataMgr::S().OnReset(); }

// ---- the gameplay manager ----

GameplayMgr::GameplayMgr(const GameplayMgr& other)
    : TMonoSingleton<GameplayMgr>(other), m_IsCheating(other.m_IsCheating), SplashAD_PlayCD(other.SplashAD_PlayCD),
      SplashAD_FirstPlay(other.SplashAD_FirstPlay), SplashAD_IsPlay(other.SplashAD_IsPlay) {}

// These are the same four fields that the copy constructor carries over; a new setting that should
// survive copying belongs in both places. Run state, such as the listener flags, is left out of
// the copy, because the listeners are registered for the original object.
void GameplayMgr::DeclareFields(Engine::FieldList<GameplayMgr>& f) {
    f.Add("m_IsCheating", &GameplayMgr::m_IsCheating)
        .Add("SplashAD_PlayCD", &GameplayMgr::SplashAD_PlayCD)
        .Add("SplashAD_FirstPlay", &GameplayMgr::SplashAD_FirstPlay)
        .Add("SplashAD_IsPlay", &GameplayMgr::SplashAD_IsPlay);
}

void GameplayMgr::InitGameplay() {
    if (m_Initialised) {
        Log::w("GameplayMgr.InitGameplay runs once");
        return;
    }
    // Set before the routine starts, so a repeated call is refused even while Init is still under
    // way. A second run would register the listeners again.
    m_Initialised = true;
    StartRoutine(Init());
}

// The only suspension point is at the end, so once the body begins, its steps run in one go with
// no frame in between.
Engine::Routine GameplayMgr::Init() {
    GameDataMgr::S().Init();
    ChatMgr::S().Init();
    AssetPreloaderMgr::S().Init();
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->OnSingletonInit();
    EventSystem& events = EventSystem::S();
    events.Register(Ostrel::EngineEventID::OnApplicationQuit, Ostrel::OnEvent(this, &GameplayMgr::OnApplicationQuit));
    events.Register(Ostrel::EngineEventID::OnApplicationPauseChange,
                    Ostrel::OnEvent(this, &GameplayMgr::OnApplicationPause));
    events.Register(Ostrel::EngineEventID::OnApplicationFocusChange,
                    Ostrel::OnEvent(this, &GameplayMgr::OnApplicationFocus));
    // This flag also covers the splash ad listener registered further down; a suspension put
    // between the two would let Unregister run with only part of the group in place.
    m_Registered = true;
    Ostrel::RemoteConfigMgr::S().StartChecker(Ostrel::Run<>());
    SmallGameManager::S().Init();
    Log::i("回传2");
    // Opens the gate in Update, which must stay shut until the managers above are initialised.
    m_IsLoadingBarFinished = true;
    events.Register(EventID::OnLoadSplashADMgrFinished, Ostrel::OnEvent(this, &GameplayMgr::OnLoadSplashADMgrFinished));
    isFocusState = false;
    if (!m_IsCheating)
        Ostrel::AdsMgr::S().ShowBannerAd("MainBanner", Ostrel::AdSize::SmartBanner, Ostrel::AdPosition::Bottom, 0, 0,
                                         false);
    // Makes this function a coroutine; nothing is left to do after the wait.
    co_await Engine::NextFrame{};
}

void GameplayMgr::Start() {
    Log::i("OnPemissionCallBack事件注册");
    EventSystem::S().Register(Ostrel::SDKEventID::OnPemissionCallBack,
                              Ostrel::OnEvent(this, &GameplayMgr::OnPemissionCallBack));
    EventSystem::S().Register(Ostrel::SDKEventID::OnFirebaseRemoteFinish,
                              Ostrel::OnEvent(this, &GameplayMgr::OnFirebaseRemoteFinish));
    m_SdkListeners = true;
    // A permission answer that came before this point is still reported.
    if (Ostrel::SDKMgr* sdk = Ostrel::SDKMgr::S(); sdk != nullptr && sdk->permissionChecked())
        OnPemissionCallBack(0, Ostrel::EmptyArgs);
}

void GameplayMgr::Update() {
    // The timers below stand still too until loading has finished.
    if (!m_IsLoadingBarFinished) return;
    if (m_IsGameStart) {
        GameWorldMgr::S().Update();
    } else if (AssetPreloaderMgr::S().IsPreloaderDone()) {
        // Set first, so this branch runs a single time; the world's own Update begins on the
        // following frame.
        m_IsGameStart = true;
        if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->ClosePanelAsUIID(UIID::LogoPanel);
        MusicMgr::S().PlayBgMusic();
        GameWorldMgr::S().Init();
        OpenFirstPanel();
    }
    const float dt = Engine::Time::deltaTime();
    // Both timers run on below zero, and a negative value means "ready".
    m_CheatPlayVideoTimer -= dt;
    m_CheckNetworkTimer -= dt;
    // The network is looked at only on a press, and at most once per interval: after a check,
    // presses are ignored until the timer is negative again.
    if (Engine::Input::GetMouseButtonDown(0) && m_CheckNetworkTimer < 0) {
        m_CheckNetworkTimer = m_CheckNetworkInterval;
        CheckNetworkState();
    }
    // A test shortcut, live only with m_IsCheating: L sets the level to 29 and swaps the main
    // panel for the small game panel.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::L) && m_IsCheating) {
        if (PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData()) player->UpdateLevel(29);
        if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) {
            ui->ClosePanelAsUIID(UIID::MainGamePanel);
            ui->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
        }
    }
}

// Picks the main panel unless small games are still open. Without a player record, done stays true
// and the main panel is chosen.
void GameplayMgr::OpenFirstPanel() {
    PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
    bool done = true;
    if (player != nullptr) {
        SmallGameManager& games = SmallGameManager::S();
        // While the current level's chat is not passed, the level before it decides: at level 5
        // the games of "4" are checked. Once it is passed, the current level's own games count.
        done = player->UserIsPassCurrentLevelChat()
                   ? games.IsFinishedCurrentLevelAllSmalllGame()
                   : games.IsFinishedSmallGameByLevelNumber(std::to_string(player->GetLevel() - 1));
    }
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenPanel(done ? UIID::MainGamePanel : UIID::SmallGamePanel);
}

// Asking has a side effect: a yes restarts the wait. With an interval of 60, the next yes comes
// only after more than 60 seconds of frame time, so call this just when the offer will really be
// made.
bool GameplayMgr::CheckCheatVideoCanShow() {
    if (m_CheatPlayVideoTimer < 0) {
        m_CheatPlayVideoTimer = m_CheatPlayVideoInterval;
        return true;
    }
    return false;
}

void GameplayMgr::CheckNetworkState() {
    // The flag keeps a second panel from being opened over one already showing; it is only read
    // here.
    if (Engine::NetInfo::internetReachability() == Engine::NetworkReachability::NotReachable &&
        !isNetworkPanelShowing) {
        if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenTopPanel(UIID::CheckNetWorkPanel, Ostrel::PanelListener());
    }
}

// Returns the first time minus the second, so the later one goes first for a positive result:
// 10:01:00 and 10:00:00 on the same day give 60. A text that doesn't parse gives 0, which looks
// the same as two equal times.
int GameplayMgr::GetSecondsPass(const std::string& oldData, const std::string& newData) {
    auto parse = [](const std::string& text) -> std::optional<std::int64_t> {
        Engine::DateTime d;
        // All six numbers must be read; a date without a time is refused.
        if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second) !=
            6)
            return std::nullopt;
        return d.ToUnixSeconds();
    };
    auto a = parse(oldData), b = parse(newData);
    if (!a || !b) return 0;
    return static_cast<int>(*a - *b);
}

void GameplayMgr::OnApplicationPause(int /*key*/, const Ostrel::Args& args) {
    // A missing argument counts as "not paused" and resumes the time updates.
    if (Ostrel::ArgOr<bool>(args, 0, false)) {
        TimeUpdateMgr::S().Pause();
    } else {
        TimeUpdateMgr::S().Resume();
    }
}

void GameplayMgr::OnApplicationFocus(int /*key*/, const Ostrel::Args& args) {
    isFocusState = Ostrel::ArgOr<bool>(args, 0, false);
    Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S();
    if (isFocusState) {
        if (hub != nullptr) {
            // The two durations opened here are closed under the same names when focus is lost, so
            // the names must match in both branches.
            hub->CustomEventDurationStart("ta_app_start");
            hub->CustomEventDurationStart("ta_app_end");
        }
        const std::string now = Engine::WallClock::Now().ToString();
        // The stamp is empty until focus has been lost once, and 0 is logged then. Now is passed
        // first because GetSecondsPass subtracts the second time from the first.
        Log::i("倒计时" + std::to_string(SplashAD_CD_Timer.empty() ? 0 : GetSecondsPass(now, SplashAD_CD_Timer)));
        Log::i("总计时" + std::to_string(SplashAD_PlayCD));
    } else {
        if (hub != nullptr) {
            hub->CustomEventDuration("ta_app_start", 0);
            hub->CustomEventDuration("ta_app_end", 0);
        }
        SplashAD_CD_Timer = Engine::WallClock::Now().ToString();
        // A mobile system may end an app in the background without further notice, so progress is
        // saved as soon as focus goes.
        GameDataMgr::S().Save();
    }
}

void GameplayMgr::OnPemissionCallBack(int /*key*/, const Ostrel::Args& /*args*/) {
    // The SDK layer reports once a run; this keeps it once whoever calls.
    if (m_SplitChannelSent) return;
    // Both the event and the catch-up call in Start can arrive here; whichever is first sends the
    // channel.
    m_SplitChannelSent = true;
    Log::i("回传1");
    const std::string channel = Ostrel::CustomExtensions::GetSDKChannel();
    Log::e("split channel:" + channel);
    if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S()) {
        Ostrel::EventObjDic params;
        params.Set("channel", channel);
        hub->CustomEventDic("split_channel", &params);
    }
}

void GameplayMgr::OnFirebaseRemoteFinish(int /*key*/, const Ostrel::Args& /*args*/) {
    const std::string text = Engine::RemoteValues::Text("RewardVideo_special");
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "30" is taken, while "30s" stops early and is refused,
    // leaving the timer and the interval as they were.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        Log::w("RewardVideo_special is no number (\"" + text + "\"); the video offer keeps " +
               std::to_string(static_cast<int>(m_CheatPlayVideoInterval)) + " s");
        return;
    }
    // The running wait is replaced as well, so the new interval counts from now and not from the
    // last offer.
    m_CheatPlayVideoTimer = value;
    m_CheatPlayVideoInterval = value;
}

void GameplayMgr::OnLoadSplashADMgrFinished(int /*key*/, const Ostrel::Args& /*args*/) {
    if (SplashAD_IsPlay == 1 && SplashAD_FirstPlay != 1) (void)Engine::Prefs::GetInt("SplashADFirstPlayed", -1);
    Engine::Prefs::SetInt("SplashADFirstPlayed", 0);
}

// The event system holds handlers bound to this object, so they have to go before it does. Each
// group is removed only if its flag is set, and the flag is then cleared, which makes a second
// call do nothing. A listener added in Init or Start needs its counterpart here, with the same
// event and method.
void GameplayMgr::Unregister() {
    EventSystem& events = EventSystem::S();
    if (m_Registered) {
        events.UnRegister(Ostrel::EngineEventID::OnApplicationQuit,
                          Ostrel::OnEvent(this, &GameplayMgr::OnApplicationQuit));
        events.UnRegister(Ostrel::EngineEventID::OnApplicationPauseChange,
                          Ostrel::OnEvent(this, &GameplayMgr::OnApplicationPause));
        events.UnRegister(Ostrel::EngineEventID::OnApplicationFocusChange,
                          Ostrel::OnEvent(this, &GameplayMgr::OnApplicationFocus));
        events.UnRegister(EventID::OnLoadSplashADMgrFinished,
                          Ostrel::OnEvent(this, &GameplayMgr::OnLoadSplashADMgrFinished));
        m_Registered = false;
    }
    if (m_SdkListeners) {
        events.UnRegister(Ostrel::SDKEventID::OnPemissionCallBack,
                          Ostrel::OnEvent(this, &GameplayMgr::OnPemissionCallBack));
        events.UnRegister(Ostrel::SDKEventID::OnFirebaseRemoteFinish,
                          Ostrel::OnEvent(this, &GameplayMgr::OnFirebaseRemoteFinish));
        m_SdkListeners = false;
    }
}

void GameplayMgr::OnDestroy() { Unregister(); }

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::GameplayMgr)
ENGINE_REGISTER_FIELDS(Corbell::Game::GameplayMgr)
