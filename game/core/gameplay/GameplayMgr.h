// Gameplay after the start-up: the gameplay manager and the game world.
//
//   GameplayMgr::S()->InitGameplay();   // once, by the root actor's gate
//
// InitGameplay loads the player data and starts the chat service, the
// preloader, its listeners, the remote-file checker and the mini-game
// queries, and asks for the bottom banner (not under the test switch). The
// next frame closes the logo, starts the music and the world (ticker) and
// opens the first panel by the player's progress: the chat panel, or the
// mini-game panel when the current level's mini-games are not all passed.
// Then, every frame: the world's step, the video-offer countdown and, on a
// tap, a network check at most once a second (the network panel opens when
// offline). Losing focus ends the play-time durations and saves the data;
// pausing pauses the ticker.
#pragma once

#include <string>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class GameWorldMgr : public Ostrel::TSingleton<GameWorldMgr> {
public:
    virtual void Init();
    virtual void Update();
    virtual void OnReset();
    bool isInited() const { return m_IsInited; }

private:
    bool m_IsInited = false;
};

class GameplayMgr : public Ostrel::TMonoSingleton<GameplayMgr> {
public:
    static constexpr float kDefaultCheatVideoSeconds = 120.0f;

    GameplayMgr() = default;
    GameplayMgr(const GameplayMgr& other);
    static void DeclareFields(Engine::FieldList<GameplayMgr>& f);

    void InitGameplay();
    bool CheckCheatVideoCanShow();
    void CheckNetworkState();
    static int GetSecondsPass(const std::string& oldData, const std::string& newData);
    void PlaySplashAD() {}

    bool IsCheating() const { return m_IsCheating; }
    void SetCheatingForTest(bool value) { m_IsCheating = value; }
    bool isLoadingBarFinished() const { return m_IsLoadingBarFinished; }
    bool isGameStart() const { return m_IsGameStart; }
    float cheatPlayVideoTimer() const { return m_CheatPlayVideoTimer; }
    float cheatPlayVideoInterval() const { return m_CheatPlayVideoInterval; }
    bool isNetworkPanelShowing = false;

    void OnApplicationPause(int key, const Ostrel::Args& args);
    void OnApplicationFocus(int key, const Ostrel::Args& args);
    void OnApplicationQuit(int /*key*/, const Ostrel::Args& /*args*/) {}
    void OnPemissionCallBack(int key, const Ostrel::Args& args);
    void OnFirebaseRemoteFinish(int key, const Ostrel::Args& args);
    void OnLoadSplashADMgrFinished(int key, const Ostrel::Args& args);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine Init();
    void OpenFirstPanel();
    void Unregister();

    bool m_IsLoadingBarFinished = false;
    bool m_IsGameStart = false;
    bool m_IsCheating = false;
    float SplashAD_PlayCD = 0;
    float SplashAD_FirstPlay = 0;
    float SplashAD_IsPlay = 0;
    std::string SplashAD_CD_Timer;
    bool isFocusState = false;
    float m_CheatPlayVideoTimer = kDefaultCheatVideoSeconds;
    float m_CheatPlayVideoInterval = kDefaultCheatVideoSeconds;
    float m_CheckNetworkTimer = 0;
    float m_CheckNetworkInterval = 1;
    bool m_Initialised = false;
    bool m_SplitChannelSent = false;
    bool m_Registered = false;
    bool m_SdkListeners = false;
};

} // namespace Corbell::Game
