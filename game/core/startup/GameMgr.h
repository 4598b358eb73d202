// The game's one root actor. It opens the logo panel when it is created,
// runs the start process from its start hook, and starts gameplay once both
// the logo time and the start process are over.
//
//   GameMgr::S()->InitGameMgr();               // the application manager's StartGame
//   GameMgr::S()->AddCom<TableModule>();       // the start nodes add the game's modules
//   GameMgr::S()->GetCom<UIDataModule>();
//
// S() finds the actor in the loaded scenes or places it on "[Game]/GameMgr"
// (kept across scene loads). Creating it runs its creation hook at once, so
// the logo panel is asked for inside that first S(). Nothing destroys it.
//
// The start gate counts two conditions, the logo's finish callback and the
// start process's finish; the second one to arrive starts gameplay, once per
// run. Main thread only.
#pragma once

#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/foundation/core/Args.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Handle.h"

namespace Corbell::Game {

class GameMgr : public Ostrel::AbstractModuleMgr, public Ostrel::ISingleton {
public:
    static constexpr Ostrel::TMonoSingletonAttribute kSingletonAttribute = Ostrel::SingletonPath::GameMgr;

    GameMgr() = default;

    // The live root actor, created on first use; null while the application
    // quits and none is live.
    static GameMgr* S();

    // Logs "Init[GameMgr]"; the once-per-installation event "new_device"
    // goes out when the SDK layer reports its after-permission step (at once
    // when it already has), on the main thread, once.
    void InitGameMgr();
    void SendNewDevice(int key, const Ostrel::Args& args);
    // Registers the logo's row and opens the logo on top with the finish
    // callback as its one argument.
    void ShowLogoPanel();
    // The two start conditions.
    void OnLogoPanelFinish();
    void OnStartProcessFinish();
    // Starts gameplay once both conditions are met.
    void TryStartGameplay();
    // The gate's call into gameplay; both arguments are ignored.
    void OnGamePrivacyChecked(int key, const Ostrel::Args& args);
    void StartGuide();

    void OnSingletonInit() override {}

    // How many of the two start conditions have been met.
    int gameplayInitSchedule() const { return m_GameplayInitSchedule; }

protected:
    void Awake() override;
    void OnActorAwake() override;
    void OnActorStart() override;

private:
    bool m_NewDeviceOffered = false;
    static inline Engine::Handle<GameMgr> s_Instance{};

    int m_GameplayInitSchedule = 0;
    bool m_SingletonInitDone = false;
};

} // namespace Corbell::Game
