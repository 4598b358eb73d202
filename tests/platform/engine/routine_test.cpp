// Frame-stepped routines: each wait kind, nesting, and the ways they stop.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class Host : public Component {
public:
    // Null means no logging. The vector belongs to the test and must outlive any frame that
    // updates this component.
    std::vector<std::string>* log = nullptr;

protected:
    void Update() override {
        if (log) log->push_back("Update" + std::to_string(Time::frameCount()));
    }
    void LateUpdate() override {
        if (log) log->push_back("Late" + std::to_string(Time::frameCount()));
    }
};

struct Tracker {
    std::vector<int64_t> resumedAt; // frame numbers
    bool ended = false;
    bool destroyed = false;
};

// Sets `destroyed` when the coroutine frame is destroyed.
struct FrameGuard {
    // Shared with the test, so the guard can still write to the tracker however late the coroutine
    // frame dies.
    std::shared_ptr<Tracker> t;
    ~FrameGuard() { t->destroyed = true; }
};

// The tracker is taken by value because a coroutine copies its parameters into its frame; a
// reference could dangle after the first wait.
Routine Frames(std::shared_ptr<Tracker> t, int n) {
    // A local of the coroutine, so it is destroyed both when the body ends and when the frame is
    // destroyed at a wait. Stopped early, a routine therefore leaves destroyed true and ended
    // false.
    FrameGuard guard{t};
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
        t->resumedAt.push_back(Time::frameCount());
    }
    t->ended = true;
}

class Routines : public ::testing::Test {
protected:
    // Each frame advances time by 0.1 s. Members are built in the order of declaration, so the
    // engine has to come before the object and component created in its world.
    EngineTestScope engine{0.1};
    SceneObject* go = SceneObject::Create("host");
    Host* host = go->AddComponent<Host>();
    std::shared_ptr<Tracker> t = std::make_shared<Tracker>();
};

TEST_F(Routines, RunsAtOnceToTheFirstWaitThenResumesAfterUpdateEachFrame) {
    std::vector<std::string> log;
    host->log = &log;
    // The log is a parameter and not a capture: captures live in the lambda object, not in the
    // coroutine frame, and are lost if that object goes before the resume.
    auto r = [](std::vector<std::string>* log) -> Routine {
        log->push_back("begin");
        co_await NextFrame{};
        log->push_back("resumed" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log->push_back("resumed" + std::to_string(Time::frameCount()));
    };
    RoutineHandle h = host->StartRoutine(r(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(h.IsRunning());
    engine.RunFrames(3);
    // Each resume falls between Update and LateUpdate of its frame. The second one runs to the
    // end, so frame 3 has none.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "Update1", "resumed1", "Late1", "Update2", "resumed2", "Late2", "Update3", "Late3"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StartedDuringAFrameWaitsAtLeastUntilTheNextOne) {
    engine.RunFrames(1);
    // Started between frames 1 and 2: NextFrame resumes in frame 2.
    host->StartRoutine(Frames(t, 2));
    engine.RunFrames(3);
    EXPECT_EQ(t->resumedAt, (std::vector<int64_t>{2, 3}));
    EXPECT_TRUE(t->ended);
    EXPECT_TRUE(t->destroyed);
}

TEST_F(Routines, WaitGameSecondsFollowsGameTimeAndRealtimeFollowsRealTime) {
    double gameDone = -1, realDone = -1;
    auto game = [](double* out) -> Routine {
        co_await WaitGameSeconds{1.0f};
        *out = Time::realtimeSinceStartup();
    };
    auto real = [](double* out) -> Routine {
        co_await WaitRealSeconds{1.0f};
        *out = Time::realtimeSinceStartup();
    };
    host->StartRoutine(game(&gameDone));
    host->StartRoutine(real(&realDone));
    engine.RunFrames(5); // 0.5 s at normal speed
    Time::timeScale(0);  // game time frozen from here
    // Real time goes on from 0.5 s and passes 1.0 s after five of these frames, while game time
    // stays at 0.5 s.
    engine.RunFrames(10);
    EXPECT_NEAR(realDone, 1.0, 1e-9);
    EXPECT_LT(gameDone, 0);
    Time::timeScale(1);
    engine.RunFrames(5);
    // Game time gets its missing 0.5 s from the last five frames. By then 5 + 10 + 5 = 20 frames
    // have passed, which is 2.0 s of real time.
    EXPECT_NEAR(gameDone, 2.0, 1e-9);
}

TEST_F(Routines, WaitForAndWaitAsLongAsAreCheckedEachFrame) {
    bool flag = false;
    int64_t untilAt = -1, whileAt = -1;
    auto until = [](bool* f, int64_t* at) -> Routine {
        co_await WaitFor{[f] { return *f; }};
        *at = Time::frameCount();
    };
    auto whilst = [](bool* f, int64_t* at) -> Routine {
        // The condition is negated, so both routines wait for the same flag. They hold a pointer
        // to it and see the change made between frames 3 and 4.
        co_await WaitAsLongAs{[f] { return !*f; }};
        *at = Time::frameCount();
    };
    host->StartRoutine(until(&flag, &untilAt));
    host->StartRoutine(whilst(&flag, &whileAt));
    engine.RunFrames(3);
    EXPECT_EQ(untilAt, -1);
    flag = true;
    engine.RunFrames(1);
    EXPECT_EQ(untilAt, 4);
    EXPECT_EQ(whileAt, 4);
}

TEST_F(Routines, AwaitingALoadOperationResumesAfterItCompletes) {
    auto op = std::make_shared<LoadOperation>();
    int64_t doneAt = -1;
    auto r = [](std::shared_ptr<LoadOperation> op, int64_t* at) -> Routine {
        co_await op;
        *at = Time::frameCount();
    };
    host->StartRoutine(r(op, &doneAt));
    engine.RunFrames(2);
    EXPECT_EQ(doneAt, -1);
    int completions = 0;
    // Adds 1 only if the operation already reads as done inside the callback, and 100 otherwise. A
    // total of 1 after two Complete calls thus proves one call, made in the right state.
    op->OnCompleted([&](LoadOperation& o) { completions += o.isDone() ? 1 : 100; });
    op->Complete();
    op->Complete();
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    engine.RunFrames(1);
    // Had Complete resumed the routine on the spot, this would be 2. The waiting routine is picked
    // up by the next frame instead.
    EXPECT_EQ(doneAt, 3);
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheCallerContinues) {
    std::vector<std::string> log;
    struct R {
        static Routine Inner(std::vector<std::string>* log) {
            log->push_back("inner-a");
            co_await NextFrame{};
            log->push_back("inner-b" + std::to_string(Time::frameCount()));
        }
        static Routine Outer(std::vector<std::string>* log) {
            log->push_back("outer-a");
            co_await Inner(log);
            log->push_back("outer-b" + std::to_string(Time::frameCount()));
            co_await Inner(log);
            log->push_back("outer-c" + std::to_string(Time::frameCount()));
        }
    };
    RoutineHandle h = host->StartRoutine(R::Outer(&log));
    engine.RunFrames(3);
    // Returning from the inner routine costs no frame: in frame 1 it ends, the outer one goes on
    // and starts the second inner one, which runs up to its own wait.
    EXPECT_EQ(log, (std::vector<std::string>{"outer-a", "inner-a", "inner-b1", "outer-b1", "inner-a", "inner-b2", "outer-c2"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StopByHandleDestroysTheFrame) {
    RoutineHandle h = host->StartRoutine(Frames(t, 100));
    engine.RunFrames(2);
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    // Checked before another frame runs, so StopRoutine itself must have destroyed the coroutine
    // frame.
    EXPECT_TRUE(t->destroyed);
    engine.RunFrames(2);
    EXPECT_EQ(t->resumedAt.size(), 2u);
    EXPECT_FALSE(t->ended);
}

TEST_F(Routines, StopWhenTheComponentIsDestroyedOrTheObjectDeactivated) {
    // A deferred destroy lets the routine run in the frame of the call
    // (the object lives to the end of it); deactivation stops it at once.
    struct Case {
        const char* how;
        void (*act)(SceneObject*, Host*);
        // Every case resumes once in the frame before the action. Deferred destroys allow one more
        // in the frame after it, giving 2; the others stay at 1.
        size_t resumes;
    };
    const Case cases[] = {
        {"destroy component", [](SceneObject*, Host* h) { Object::Destroy(h); }, 2},
        {"destroy object", [](SceneObject* g, Host*) { Object::Destroy(g); }, 2},
        {"destroy immediate", [](SceneObject* g, Host*) { Object::DestroyImmediate(g); }, 1},
        {"deactivate object", [](SceneObject* g, Host*) { g->SetActive(false); }, 1},
        {"deactivate parent", [](SceneObject* g, Host*) { g->transform()->parent()->sceneObject()->SetActive(false); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto* parent = SceneObject::Create("parent");
        auto* g = SceneObject::Create("g", parent->transform());
        auto* h = g->AddComponent<Host>();
        auto tr = std::make_shared<Tracker>();
        RoutineHandle rh = h->StartRoutine(Frames(tr, 100));
        engine.RunFrames(1);
        c.act(g, h);
        engine.RunFrames(1);
        EXPECT_FALSE(rh.IsRunning());
        EXPECT_TRUE(tr->destroyed);
        EXPECT_EQ(tr->resumedAt.size(), c.resumes);
        // One more frame shows that the count has really stopped and was not just delayed.
        engine.RunFrames(1);
        EXPECT_EQ(tr->resumedAt.size(), c.resumes);
        Object::DestroyImmediate(parent);
    }
}

TEST_F(Routines, DisablingTheComponentAloneDoesNotStopIt) {
    RoutineHandle h = host->StartRoutine(Frames(t, 3));
    // Only the component's own flag changes; the object stays active, and that is what the routine
    // depends on.
    host->enabled(false);
    engine.RunFrames(3);
    EXPECT_TRUE(t->ended);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, RefusedOnAnInactiveObject) {
    go->SetActive(false);
    LogSink::SetTerminalEnabled(false);
    RoutineHandle h = host->StartRoutine(Frames(t, 1));
    LogSink::SetTerminalEnabled(true);
    // A refused start still returns a handle, and it simply reads as not running.
    EXPECT_FALSE(h.IsRunning());
    engine.RunFrames(2);
    EXPECT_TRUE(t->resumedAt.empty());
}

TEST_F(Routines, ARoutineMayStopItselfOrDestroyItsObject) {
    struct R {
        // The handle is passed by pointer because it does not exist until StartRoutine returns.
        // The routine reads it only after its first wait, when the caller has assigned it.
        static Routine SelfStop(Host* h, RoutineHandle* self, std::shared_ptr<Tracker> t) {
            FrameGuard guard{t};
            co_await NextFrame{};
            // The routine is executing, so its frame cannot go yet. The stop takes effect at the
            // next wait, which is why 1 is recorded but ended stays false.
            h->StopRoutine(*self);
            t->resumedAt.push_back(Time::frameCount()); // runs on to the next wait
            co_await NextFrame{};
            t->ended = true;
        }
        static Routine SelfDestroy(Host* h, std::shared_ptr<Tracker> t) {
            FrameGuard guard{t};
            co_await NextFrame{};
            // h dangles after this call. The tracker is still usable, since the coroutine frame
            // holds its own copy and lasts until the next wait.
            Object::DestroyImmediate(h->sceneObject());
            t->resumedAt.push_back(1);
            co_await NextFrame{};
            t->ended = true;
        }
    };
    RoutineHandle self;
    self = host->StartRoutine(R::SelfStop(host, &self, t));
    engine.RunFrames(3);
    EXPECT_EQ(t->resumedAt, (std::vector<int64_t>{1}));
    EXPECT_TRUE(t->destroyed);
    EXPECT_FALSE(t->ended);

    // A fresh tracker, because the first one already has destroyed set and would make the check
    // below pass by itself.
    auto t2 = std::make_shared<Tracker>();
    Handle<SceneObject> hg(go);
    host->StartRoutine(R::SelfDestroy(host, t2));
    engine.RunFrames(3);
    EXPECT_FALSE(hg);
    EXPECT_TRUE(t2->destroyed);
    EXPECT_FALSE(t2->ended);
}

TEST_F(Routines, ExceptionIsLoggedAndEndsTheRoutine) {
    std::vector<std::string> seen;
    LogSink::SetTerminalEnabled(false);
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind type) {
        if (type == LogKind::Exception) seen.push_back(m);
    });
    auto r = [](std::shared_ptr<Tracker> t) -> Routine {
        FrameGuard guard{t};
        co_await NextFrame{};
        throw std::runtime_error("bad frame");
    };
    RoutineHandle h = host->StartRoutine(r(t));
    // The throw comes in frame 1. The second frame shows that the routine is not resumed or
    // reported again, so exactly one message is expected.
    engine.RunFrames(2);
    LogSink::RemoveListener(id);
    LogSink::SetTerminalEnabled(true);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(t->destroyed);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("bad frame"), std::string::npos);
}

} // namespace
