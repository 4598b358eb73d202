// Application folders, notices, the quit request and the system hooks.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace Engine;

namespace {

// Writes each notice as label, kind and value, such as "a.pause1". The hooks use the log pointer
// without a null check, so it must be set before the first notice goes out.
class Listener : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string label;

protected:
    void OnApplicationFocus(bool f) override { log->push_back(label + ".focus" + (f ? "1" : "0")); }
    void OnApplicationPause(bool p) override { log->push_back(label + ".pause" + (p ? "1" : "0")); }
    void OnApplicationQuit() override { log->push_back(label + ".quit"); }
};

// Covers who hears a notice and in which order. The disabled component and the one on the inactive
// object stay silent. The kept object was made before "late" but is told after it, because keeping
// it moves it to a scene that is visited after the loaded ones.
TEST(Application, NoticesReachEnabledComponentsOnActiveObjectsInOrder) {
    EngineTestScope engine;
    std::vector<std::string> log;
    auto add = [&](const char* name, SceneObject* go) {
        auto* l = go->AddComponent<Listener>();
        l->log = &log;
        l->label = name;
        return l;
    };
    auto* a = SceneObject::Create("a");
    add("a", a);
    auto* off = add("off", SceneObject::Create("b"));
    off->enabled(false);
    auto* hidden = SceneObject::Create("hidden");
    add("hidden", hidden);
    hidden->SetActive(false);
    auto* kept = SceneObject::Create("kept");
    add("kept", kept);
    Object::KeepAcrossSceneLoads(kept);
    add("late", SceneObject::Create("late"));

    std::vector<std::string> plain;
    // Records the notice's number and its value, so pause(true) gives "11", focus(false) gives
    // "00" and quit gives "21". The lambda refers to the local vector, so the listener has to be
    // removed by its id before that vector goes away.
    int id = Application::AddNoticeListener([&](AppNotice n, bool v) { plain.push_back(std::to_string(int(n)) + (v ? "1" : "0")); });
    Application::NotifyPause(true);
    Application::NotifyFocus(false);
    Application::NotifyQuit();
    Application::NotifyQuit(); // once per run
    Application::RemoveNoticeListener(id);
    EXPECT_EQ(log, (std::vector<std::string>{"a.pause1", "late.pause1", "kept.pause1", "a.focus0", "late.focus0", "kept.focus0",
                                             "a.quit", "late.quit", "kept.quit"}));
    EXPECT_EQ(plain, (std::vector<std::string>{"11", "00", "21"}));
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());
}

// At 0.1 s a frame, the loop can end by a quit request, a time limit or a frame limit, and Run
// returns the number of frames it ran.
TEST(Application, RunStopsOnQuitOrLimitAndDeliversQuit) {
    EngineTestScope engine(0.1);
    struct Quitter : Component {
        int updates = 0;
        bool quitSeen = false;
        void Update() override {
            // Only asks for the end: the third frame still counts, so Run returns 3, and
            // OnApplicationQuit has been delivered by the time it returns.
            if (++updates == 3) Application::Quit();
        }
        void OnApplicationQuit() override { quitSeen = true; }
    };
    auto* q = SceneObject::Create("q")->AddComponent<Quitter>();
    EXPECT_EQ(FrameLoop::Run({}), 3);
    EXPECT_TRUE(q->quitSeen);
    EXPECT_TRUE(Application::quitRequested());

    World::Reset(); // a new run: the quit flags are cleared
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_FALSE(Application::isQuitting());
    // 2.0 s at 0.1 s a frame is 20 frames. Hitting the limit also counts as quitting, yet that
    // state does not stop the next Run from doing its four frames.
    EXPECT_EQ(FrameLoop::Run({.seconds = 2.0}), 20);
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(FrameLoop::Run({.frames = 4}), 4);
}

// Walks down the order of precedence by clearing one source at a time: a path set by option or
// call, then the environment variable, then the default.
TEST(Application, FoldersFollowOptionThenEnvironmentThenDefault) {
    EngineTestScope engine;
    std::string tmp = engine.persistentFolder();
    EXPECT_EQ(Application::persistentDataPath(), tmp);
    // ctest sets both variables; put them back afterwards.
    struct SavedEnv {
        // The flag tells a variable that was unset from one that was set but empty, so the
        // destructor can unset it again instead of leaving an empty value behind.
        std::string name, value;
        bool had;
        explicit SavedEnv(const char* n) : name(n), had(std::getenv(n) != nullptr) { if (had) value = std::getenv(n); }
        ~SavedEnv() { had ? ::setenv(name.c_str(), value.c_str(), 1) : ::unsetenv(name.c_str()); }
    } savedData("CORBELL_DATA_DIR"), savedPackage("CORBELL_PACKAGE_DIR");

    // An empty path withdraws the folder set by the test scope; while it is set, the environment
    // would not be looked at. The trailing slash of the variable is dropped from the result.
    Application::SetPersistentDataPath({});
    ::setenv("CORBELL_DATA_DIR", (tmp + "/env/").c_str(), 1);
    EXPECT_EQ(Application::persistentDataPath(), tmp + "/env");
    EXPECT_TRUE(std::filesystem::is_directory(tmp + "/env")); // made on first use

    std::string opt = tmp + "/opt";
    // Uses both spellings, a value as the next argument and a value after "=". The parser takes
    // out the program name and the options it knows, leaving two of the six arguments in their old
    // order.
    const char* argv[] = {"corbell", "--headless", "--data-dir", opt.c_str(), "--package-dir=/pkg/", "x"};
    auto rest = Application::ApplyCommandLine(6, argv);
    EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "x"}));
    EXPECT_EQ(Application::persistentDataPath(), opt); // the option beats the environment
    EXPECT_EQ(Application::streamingAssetsPath(), "/pkg");
    ::unsetenv("CORBELL_DATA_DIR");

    Application::SetStreamingAssetsPath({});
    ::setenv("CORBELL_PACKAGE_DIR", "/from-env", 1);
    EXPECT_EQ(Application::streamingAssetsPath(), "/from-env");
    ::unsetenv("CORBELL_PACKAGE_DIR");
    // With neither a set path nor a variable left, the folder falls back to the source directory
    // fixed at build time.
    EXPECT_EQ(Application::streamingAssetsPath(), CORBELL_SOURCE_DIR);
    EXPECT_TRUE(std::filesystem::exists(Application::streamingAssetsPath() + "/Resources"));
    EXPECT_EQ(Application::platform(), PlatformKind::Android);
}

// Checks the order of a whole frame: posted hooks, component updates, routines, destruction and
// the end of the frame, all written to one log.
TEST(FrameLoop, SystemHooksRunInTheirPhases) {
    EngineTestScope engine;
    std::vector<std::string> log;
    struct Probe : Component {
        std::vector<std::string>* log = nullptr;
        void Update() override { log->push_back("Update"); }
        void LateUpdate() override { log->push_back("LateUpdate"); }
        void OnDestroy() override { log->push_back("OnDestroy"); }
    };
    auto* p = SceneObject::Create("p")->AddComponent<Probe>();
    p->log = &log;
    // The log comes in as a parameter because a coroutine copies its parameters into its own
    // frame, while captures would stay in the lambda object and have to outlive the routine.
    auto r = [](std::vector<std::string>* log) -> Routine {
        co_await NextFrame{};
        log->push_back("routine");
    };
    p->StartRoutine(r(&log));
    std::vector<int> ids;
    // The hooks are added in the reverse of their running order, so the expected log can only come
    // from the phases and not from the order of registration.
    for (auto [phase, name] : {std::pair{FramePhase::EndOfFrame, "end"}, std::pair{FramePhase::Late, "late"},
                               std::pair{FramePhase::AfterUpdate, "after"}, std::pair{FramePhase::BeforeUpdate, "before"}}) {
        ids.push_back(FrameLoop::AddSystemHook(phase, [&log, name = std::string(name)] { log.push_back(name); }));
    }
    // Destroy only marks the object: it still gets Update, its routine and LateUpdate in the
    // coming frame, and OnDestroy follows after the Late hooks and before the EndOfFrame ones.
    Object::Destroy(p->sceneObject());
    engine.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "Update", "routine", "after", "LateUpdate", "late", "OnDestroy", "end"}));
    for (int id : ids) FrameLoop::RemoveSystemHook(id);
    log.clear();
    engine.RunFrames(1);
    EXPECT_TRUE(log.empty());
}

// Two frames must count as two. If the nested Step were let through, it would run the same
// BeforeUpdate hook again and recurse without end.
TEST(FrameLoop, StepInsideAFrameIsRefused) {
    EngineTestScope engine;
    LogSink::SetTerminalEnabled(false);
    int id = FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] { FrameLoop::Step(); });
    engine.RunFrames(2);
    FrameLoop::RemoveSystemHook(id);
    LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST(FrameLoop, DelayedDestroyWaitsForGameTime) {
    EngineTestScope engine(0.1);
    // The handle turns false once its object is gone, where a plain pointer would be left
    // dangling.
    Handle<SceneObject> h(SceneObject::Create("x"));
    Object::Destroy(h.Get(), 0.5f);
    // Four frames of 0.1 s reach 0.4 s, short of the 0.5 s delay; the fifth reaches it.
    engine.RunFrames(4);
    EXPECT_TRUE(h);
    engine.RunFrames(1);
    EXPECT_FALSE(h);
}

} // namespace

namespace {

TEST(FrameLoop, WorkPostedFromOtherThreadsRunsAtTheStartOfTheNextFrame) {
    EngineTestScope engine;
    std::vector<std::string> log;
    int hook = FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [&] { log.push_back("hook"); });
    std::vector<std::thread> threads;
    std::atomic<int> count{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k) FrameLoop::PostToMainThread([&] { ++count; });
        });
    }
    // Joining first makes sure all 400 posts are queued before a frame runs, so the counts below
    // do not depend on thread timing.
    for (auto& t : threads) t.join();
    // Posted work runs ahead of the BeforeUpdate hooks, when the frame count is already 1. Work
    // posted from inside it waits for frame 2, so a job that keeps posting itself cannot hold up a
    // frame.
    FrameLoop::PostToMainThread([&] {
        log.push_back("posted@" + std::to_string(Time::frameCount()));
        FrameLoop::PostToMainThread([&] { log.push_back("again@" + std::to_string(Time::frameCount())); });
    });
    // Still zero: posting only queues the work and does not run it on the calling thread.
    EXPECT_EQ(count.load(), 0);
    engine.RunFrames(2);
    FrameLoop::RemoveSystemHook(hook);
    EXPECT_EQ(count.load(), 400);
    EXPECT_EQ(log, (std::vector<std::string>{"posted@1", "hook", "again@2", "hook"}));
}

// The address is kept in a list that tests can read, and a world reset empties that list.
TEST(Application, OpenUrlIsRecordedAndFlagsAreKept) {
    EngineTestScope engine;
    LogSink::SetTerminalEnabled(false);
    Application::OpenURL("market://details?id=x");
    LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"market://details?id=x"}));
    Application::SetScreenNeverSleeps(true);
    EXPECT_TRUE(Application::screenNeverSleeps());
    EXPECT_EQ(Application::systemLanguage(), "English");
    World::Reset();
    EXPECT_TRUE(Application::openedUrls().empty());
}

} // namespace
