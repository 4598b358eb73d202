/*
 * Checks that the application manager starts its steps in order on its first frame, turns pause,
 * focus and quit notices into events, and gets saved data onto storage when the program leaves the
 * foreground. The test managers override the steps to append a word to the fixture's call list
 * through a global pointer, and the event listeners append to the same list, so one vector
 * comparison proves the order across both. Frames advance only when a test runs them. The language
 * step, the registered manager and the event system are process-wide, so the fixture swaps them in
 * before a test and puts them back after it.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/app/AppLoader.h"
#include "framework/foundation/app/ApplicationMgr.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/SafeFile.h"
#include "framework/foundation/log_capture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"
#include "tests/platform/prefs/sync_counting_vfs.h"

namespace {

using Ostrel::AbstractApplicationMgr;
using Ostrel::AppLoader;
using Ostrel::ApplicationLanguageStep;
using Ostrel::Args;
using Ostrel::EngineEventID;
using Ostrel::EventSystem;
using Ostrel::MonoSingleton;
using Ostrel::OnEvent;
using Ostrel::TMonoSingleton;

// Points at the running fixture's list, because the managers and the language step have no
// reference to the fixture. Null outside SetUp to TearDown.
std::vector<std::string>* g_Calls = nullptr;

// Does nothing while no test is running, so a late call cannot write into a destroyed vector.
void Record(const std::string& what) {
    if (g_Calls) g_Calls->push_back(what);
}

void RecordLanguage() { Record("language"); }

struct TestAppMgr : AbstractApplicationMgr<TestAppMgr> {
    void InitThirdLibConfig() override { Record("InitThirdLibConfig"); }
    void InitAppEnvironment() override { Record("InitAppEnvironment"); }
    void StartGame() override { Record("StartGame"); }
};

// Throws in the middle of the sequence: "InitThirdLibConfig" is recorded before it, and a recorded
// "StartGame" would show that the exception did not stop the rest.
struct Failing : AbstractApplicationMgr<Failing> {
    void InitThirdLibConfig() override { Record("InitThirdLibConfig"); }
    void InitAppEnvironment() override { throw std::runtime_error("no environment"); }
    void StartGame() override { Record("StartGame"); }
};

// Asked for only once quitting has begun, so S() would have to create it at that point and must
// give null instead.
struct LateComer : TMonoSingleton<LateComer> {};

class ApplicationMgrTest : public ::testing::Test {
protected:
    // The list is connected first, then the previous step and manager are kept for TearDown. The
    // event system is reset so that listeners of an earlier test do not add entries here.
    void SetUp() override {
        g_Calls = &calls;
        m_PreviousStep = ApplicationLanguageStep::Install(&RecordLanguage);
        m_PreviousMgr = AppLoader::UseApplicationMgr<TestAppMgr>();
        EventSystem::ResetInstance();
    }
    // The reset drops listeners that captured this fixture before the fixture goes away. The
    // global is cleared here because calls is destroyed before engine, which is declared ahead of
    // it.
    void TearDown() override {
        ApplicationLanguageStep::Install(m_PreviousStep);
        AppLoader::SetApplicationMgr(m_PreviousMgr);
        EventSystem::ResetInstance();
        g_Calls = nullptr;
    }

    // Records every notice event with its bool argument ("-" when none).
    void ListenToNotices() {
        for (EngineEventID id : {EngineEventID::OnApplicationFocusChange, EngineEventID::OnAfterApplicationFocusChange,
                                 EngineEventID::OnApplicationPauseChange, EngineEventID::OnAfterApplicationPauseChange,
                                 EngineEventID::OnApplicationQuit}) {
            // An entry reads key:value/argument count: a pause gives "1000004:true/1", a quit
            // without arguments "1000007:-/0".
            EventSystem::S().Register(id, OnEvent([this](int key, const Args& args) {
                // Null when there is no bool at index 0, which is what the "-" stands for.
                const bool* value = Ostrel::ArgAs<bool>(args, 0);
                calls.push_back(std::to_string(key) + ":" + (value ? (*value ? "true" : "false") : "-") + "/" +
                                std::to_string(args.size()));
            }));
        }
    }

    // Declared first and so destroyed last: the log capture and the call list live entirely inside
    // the engine scope.
    Engine::EngineTestScope engine;
    Ostrel::testing::LogCapture log;
    std::vector<std::string> calls;

private:
    ApplicationLanguageStep::Step m_PreviousStep = nullptr;
    AppLoader::ApplicationMgrEntry m_PreviousMgr;
};

TEST_F(ApplicationMgrTest, LoaderBringsUpTheManagerWhichStartsInOrderOnItsFirstFrame) {
    Engine::SceneObject* loaderObject = Engine::SceneObject::Create("AppLoader");
    // Adds the loader by its registered name instead of its type; the manager has to exist as soon
    // as this returns, before any frame.
    ASSERT_NE(loaderObject->AddComponent("AppLoader"), nullptr);

    TestAppMgr* mgr = TestAppMgr::S(); // already made by the loader's creation hook
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(Engine::Object::FindAll<TestAppMgr>().size(), 1u);
    EXPECT_EQ(Engine::SceneObject::Find("[App]/ApplicationMgr"), mgr->sceneObject());
    EXPECT_EQ(log.Count("Init[TestAppMgr]"), 1);
    EXPECT_TRUE(calls.empty()); // the sequence waits for the start hook

    engine.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"language", "InitThirdLibConfig", "InitAppEnvironment", "StartGame"}));
    engine.RunFrames(1);
    EXPECT_EQ(calls.size(), 4u); // once
    // The manager must not depend on the loader's object, which is gone after the first frames
    // while S() still gives the same manager.
    EXPECT_EQ(Engine::SceneObject::Find("AppLoader"), nullptr); // the loader removed itself
    EXPECT_EQ(TestAppMgr::S(), mgr);
}

TEST_F(ApplicationMgrTest, NoticesBecomeEventsInPairsWithTheirState) {
    ASSERT_NE(TestAppMgr::S(), nullptr);
    ListenToNotices();
    const std::string focus = std::to_string(int(EngineEventID::OnApplicationFocusChange));
    const std::string afterFocus = std::to_string(int(EngineEventID::OnAfterApplicationFocusChange));
    const std::string pause = std::to_string(int(EngineEventID::OnApplicationPauseChange));
    const std::string afterPause = std::to_string(int(EngineEventID::OnAfterApplicationPauseChange));

    // Each notice sends two events, so these four calls give eight entries. No frame runs in
    // between: the events are sent inside the call.
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    Engine::Application::NotifyFocus(false);
    Engine::Application::NotifyFocus(true);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         pause + ":true/1", afterPause + ":true/1", pause + ":false/1", afterPause + ":false/1",
                         focus + ":false/1", afterFocus + ":false/1", focus + ":true/1", afterFocus + ":true/1"}));
    // Pins the numbers themselves. The pause pair is adjacent, but the focus pair is 1000003 and
    // 1000006, so the second event's number cannot be worked out by adding one.
    EXPECT_EQ(pause, "1000004");
    EXPECT_EQ(afterPause, "1000005");
    EXPECT_EQ(focus, "1000003");
    EXPECT_EQ(afterFocus, "1000006");
}

TEST_F(ApplicationMgrTest, SecondEventOfAPairFollowsEveryListenerOfTheFirst) {
    ASSERT_NE(TestAppMgr::S(), nullptr);
    auto listener = [this](std::string name) {
        return OnEvent([this, name](int, const Args&) { calls.push_back(name); });
    };
    // The "after" listener is registered between the two pause listeners on purpose: if
    // registration order decided, the result would be pause-1, after-1, pause-2.
    EventSystem::S().Register(EngineEventID::OnApplicationPauseChange, listener("pause-1"));
    EventSystem::S().Register(EngineEventID::OnAfterApplicationPauseChange, listener("after-1"));
    EventSystem::S().Register(EngineEventID::OnApplicationPauseChange, listener("pause-2"));
    Engine::Application::NotifyPause(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause-1", "pause-2", "after-1"}));
}

TEST_F(ApplicationMgrTest, QuitSetsTheFlagBeforeAnyListenerSoNoSingletonIsMadeThere) {
    ASSERT_NE(TestAppMgr::S(), nullptr);
    ListenToNotices();
    bool flagSeen = false;
    // A non-null marker that is never dereferenced. Only the listener can turn it into null, so
    // the check below cannot pass just because the listener did not run.
    LateComer* made = reinterpret_cast<LateComer*>(1);
    EventSystem::S().Register(EngineEventID::OnApplicationQuit, OnEvent([&](int, const Args&) {
                                  flagSeen = MonoSingleton::isApplicationQuit();
                                  made = LateComer::S();
                              }));
    Engine::Application::NotifyQuit();
    EXPECT_TRUE(flagSeen);
    EXPECT_EQ(made, nullptr);
    // One entry only: quit has no second event and carries no argument.
    EXPECT_EQ(calls, (std::vector<std::string>{"1000007:-/0"}));
    // The quit flag blocks making new singletons, not reaching one that already exists.
    EXPECT_EQ(TestAppMgr::S()->sceneObject()->name(), "ApplicationMgr"); // the live one is still there
}

TEST_F(ApplicationMgrTest, GoingToTheBackgroundAndQuittingPutWhatWasSavedOnStorage) {
    // Must exist before the store is opened again, and outlive it; hence the Close here and the
    // one at the end of the test.
    Engine::testing::SyncCountingVfs syncs;
    Engine::Prefs::Close(); // opened again through the counting layer
    ASSERT_NE(TestAppMgr::S(), nullptr);
    const std::string record = engine.persistentFolder() + "/record";
    const auto readRecord = [&] {
        std::ifstream in(record, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Engine::Prefs::SetInt("first", 1); // the new log's header: not measured

    // Each case saves during a frame, then the notice comes at the next one.
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*notice)();
        bool flushes;
    };
    const Case cases[] = {
        {"back from the background", [] { Engine::Application::NotifyPause(false); }, false},
        {"to the background", [] { Engine::Application::NotifyPause(true); }, true},
        {"quit", [] { Engine::Application::NotifyQuit(); }, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "round " + std::to_string(++round);
        engine.RunFrames(1);
        // The count is per thread, so syncs done by the background writer do not show up in the
        // differences below.
        const std::size_t mine = syncs.syncsOnThisThread();
        Engine::Prefs::SetString("saved", text);
        ASSERT_TRUE(Ostrel::SafeFile::WriteAtomicInBackground(
            record, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        // Neither the preference write nor the file write may sync on the caller's thread; that
        // cost is left to the background or to the notice.
        EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u) << "a save waited for storage";
        engine.RunFrames(1);
        c.notice();
        if (c.flushes) {
            EXPECT_GE(syncs.syncsOnThisThread() - mine, 1u) << "the preference log was not synced";
            // Read without calling SafeFile::Flush first: the notice itself must have finished the
            // background write by the time it returns.
            EXPECT_EQ(readRecord(), text);
            EXPECT_FALSE(std::filesystem::exists(record + std::string(Ostrel::SafeFile::kPendingSuffix)));
        } else {
            // Coming back to the foreground must not block. Whether the background has written the
            // record by now is open, so only this thread's count is checked.
            EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u);
        }
        // Finishes the work this round left in the background, so that it cannot spill into the
        // next round's counts.
        Ostrel::SafeFile::Flush();
        Engine::Prefs::Store().WaitForBackgroundSync();
        // The first commit after a flush restarts the log and syncs its
        // header on the writer's thread, once (platform/prefs/README.md):
        // not what the next round measures.
        if (c.flushes) Engine::Prefs::SetInt("after a flush", round);
    }
    // Closes the store while the counting layer it was opened through still exists.
    Engine::Prefs::Close();
}

TEST_F(ApplicationMgrTest, UpdateCallbackRunsEachFrameWhenSet) {
    TestAppMgr* mgr = TestAppMgr::S();
    // Lets the start sequence pass first, so the three ticks come from ordinary frames.
    engine.RunFrames(1);
    int ticks = 0;
    mgr->onApplicationUpdate += [&] { ++ticks; };
    engine.RunFrames(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(ApplicationMgrTest, AFailingStepEndsTheSequenceThere) {
    ASSERT_NE(Failing::S(), nullptr);
    engine.RunFrames(1); // the engine reports the start hook's exception
    // The exception does not leave RunFrames; the list just stops at the last step that completed
    // before the throw.
    EXPECT_EQ(calls, (std::vector<std::string>{"language", "InitThirdLibConfig"}));
    EXPECT_GE(log.CountOfType(Engine::LogKind::Exception), 1);
}

TEST_F(ApplicationMgrTest, HeadlessRunFromTheFirstSceneToQuit) {
    // As the program does: the first scene holds the loader, the frame loop
    // runs until the game asks to quit.
    Engine::Scene first = Engine::SceneRegistry::CreateScene("Main", Engine::SceneLoadMode::Single);
    Engine::SceneObject::Create("AppLoader")->AddComponent("AppLoader");
    // Sent after the loader is in place, so the scene is reported as loaded with its contents.
    Engine::SceneRegistry::NotifySceneLoaded(first, Engine::SceneLoadMode::Single);
    ListenToNotices();

    TestAppMgr* mgr = TestAppMgr::S();
    ASSERT_NE(mgr, nullptr);
    int frame = 0;
    mgr->onApplicationUpdate += [&] {
        ++frame;
        // Loading in Single mode replaces the scene the manager was started from, so this shows
        // that the manager outlives it.
        if (frame == 2) Engine::SceneRegistry::CreateScene("Next", Engine::SceneLoadMode::Single);
        if (frame == 3) Engine::Application::NotifyPause(true);
        if (frame == 4) Engine::Application::NotifyFocus(true);
        if (frame == 5) Engine::Application::Quit();
    };
    int64_t frames = Engine::FrameLoop::Run({-1, 100});

    // The callback counted to five as well, so the frame that asks to quit is completed and
    // counted, and no further one begins.
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(MonoSingleton::isApplicationQuit());
    EXPECT_EQ(TestAppMgr::S(), mgr); // survived the scene load
    EXPECT_EQ(calls, (std::vector<std::string>{"language", "InitThirdLibConfig", "InitAppEnvironment", "StartGame",
                                               "1000004:true/1", "1000005:true/1", "1000003:true/1",
                                               "1000006:true/1", "1000007:-/0"}));
    EXPECT_EQ(LateComer::S(), nullptr);
}

TEST_F(ApplicationMgrTest, LoaderWithoutARegisteredManagerLogsAndStartsNothing) {
    // An empty entry means that no manager is registered; TearDown puts the earlier one back.
    AppLoader::SetApplicationMgr({});
    Engine::SceneObject::Create("loader")->AddComponent<AppLoader>();
    // Logged while the component is being added, before any frame. The frame after it shows that
    // nothing starts later either.
    EXPECT_EQ(log.Count("No ApplicationMgr Registered"), 1);
    engine.RunFrames(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ApplicationMgrTest, WithoutALanguageStepTheSequenceWarnsAndGoesOn) {
    ApplicationLanguageStep::Install(nullptr);
    // Called directly, so the sequence runs without waiting for a frame and the list can be
    // compared at once.
    TestAppMgr::S()->StartApp();
    EXPECT_EQ(calls, (std::vector<std::string>{"InitThirdLibConfig", "InitAppEnvironment", "StartGame"}));
    EXPECT_EQ(log.Count("No Language Step Installed"), 1);
}

} // namespace
