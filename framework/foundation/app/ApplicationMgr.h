// The application manager: the first framework object of a run.
//
//   class ApplicationMgr : public Ostrel::AbstractApplicationMgr<ApplicationMgr> {
//   public:
//       void InitThirdLibConfig() override { ... }   // outside libraries
//       void InitAppEnvironment() override { ... }   // screen, environment
//       void StartGame() override { ... }            // the game's root actor
//   };
//   OSTREL_REGISTER_APPLICATION_MGR(ApplicationMgr)  // what the first scene's AppLoader reaches
//
// A component singleton on "[App]/ApplicationMgr". Its start hook runs the
// start sequence once, synchronously: the language step (I18Mgr.Init, which
// the localisation library installs), then InitThirdLibConfig,
// InitAppEnvironment and StartGame. Nothing guards the steps: an exception
// ends the sequence there and reaches the engine.
//
// For the rest of the run it turns the engine's application notices into
// events of EventSystem::S(), so nothing else needs an engine hook for them:
//   quit:  MonoSingleton::isApplicationQuit(true), then OnApplicationQuit (no arguments);
//   pause: OnApplicationPauseChange, then OnAfterApplicationPauseChange, each with {pauseStatus};
//   focus: OnApplicationFocusChange, then OnAfterApplicationFocusChange, each with {focusStatus}.
// The second event of a pair goes out only after every listener of the
// first has returned. After the quit event, and after the pause events when
// the application goes to the background, what was saved is flushed to
// storage (SafeFile::Flush, Engine::Prefs::Flush) before the notice returns. Each frame it calls `onApplicationUpdate` when that
// holds a target (unguarded).
#pragma once

#include <atomic>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"

namespace Ostrel {

// The step that opens every start sequence: fixing the run's language. The
// localisation layer sits above this library and installs it when it loads;
// without one the step is skipped with a warning.
class ApplicationLanguageStep {
public:
    using Step = void (*)();
    // Installs `step` (null removes it) and returns the one it replaces.
    static Step Install(Step step) { return s_Step.exchange(step, std::memory_order_acq_rel); }
    static Step Installed() { return s_Step.load(std::memory_order_acquire); }
    static void Run();

private:
    static inline std::atomic<Step> s_Step{nullptr};
};

// Switches on the debug tools the packaged debug settings ask for (all off
// without a settings file); run by the start sequence after its language step.
class ApplicationDebugStep {
public:
    static void Run();
};

// The events of the engine's notices (shared by every application manager).
class ApplicationNotices {
public:
    static void Quit();
    static void Pause(bool pauseStatus);
    static void Focus(bool focusStatus);
};

template <class T>
class AbstractApplicationMgr : public TMonoSingleton<T> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::ApplicationMgr;

    // Called each frame when it holds a target.
    Ostrel::Run<> onApplicationUpdate;

    // The start sequence (run by the start hook, once).
    void StartApp() {
        ApplicationLanguageStep::Run();
        ApplicationDebugStep::Run();
        InitThirdLibConfig();
        InitAppEnvironment();
        StartGame();
    }

    virtual void InitThirdLibConfig() {}
    virtual void InitAppEnvironment() {}
    virtual void StartGame() {}

protected:
    AbstractApplicationMgr() = default;

    void Start() override { StartApp(); }
    void Update() override {
        if (onApplicationUpdate) onApplicationUpdate();
    }
    void OnApplicationQuit() override { ApplicationNotices::Quit(); }
    void OnApplicationPause(bool pauseStatus) override { ApplicationNotices::Pause(pauseStatus); }
    void OnApplicationFocus(bool focusStatus) override { ApplicationNotices::Focus(focusStatus); }
};

} // namespace Ostrel
