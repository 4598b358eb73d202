/*
 * Checks that AppLoopMgr calls its onUpdate subscribers once per engine frame in the order they
 * were added, and that the list copes with removal, exceptions and several threads. The tests take
 * the manager from S(), add Run<> handlers and drive frames with RunFrames, so the expected call
 * counts are exact. A handler that is to be removed later is kept in a variable, because -= needs
 * the same one again.
 */
#include "framework/foundation/app/AppLoopMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/foundation/log_capture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

using Ostrel::AppLoopMgr;


class AppLoopMgrTest : public ::testing::Test {
protected:
    Engine::EngineTestScope engine;
    Ostrel::testing::LogCapture log;
};

TEST_F(AppLoopMgrTest, LivesOnItsPathAndRunsSubscribersInOrderEachFrame) {
    AppLoopMgr* loop = AppLoopMgr::S();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("[App]/AppLoopMgr"), loop->sceneObject());

    std::vector<std::string> calls;
    Ostrel::Run<> first([&] { calls.push_back("first"); });
    Ostrel::Run<> second([&] { calls.push_back("second"); });
    loop->onUpdate += first;
    loop->onUpdate += second;
    engine.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));

    loop->onUpdate -= first;
    calls.clear();
    engine.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(AppLoopMgrTest, AThrowingSubscriberIsLoggedOnceAFrameAndSkipsOnlyTheRestOfThatFrame) {
    AppLoopMgr* loop = AppLoopMgr::S();
    int frame = 0;
    std::vector<int> laterRuns;
    loop->onUpdate += Ostrel::Run<>([&] {
        ++frame;
        // Frame 1 throws before the second subscriber runs, so 1 is absent from laterRuns; the
        // thrower stays subscribed, and frames 2 and 3 reach both.
        if (frame == 1) throw std::runtime_error("tick failed");
    });
    loop->onUpdate += Ostrel::Run<>([&] { laterRuns.push_back(frame); });
    engine.RunFrames(3);
    EXPECT_EQ(laterRuns, (std::vector<int>{2, 3}));
    EXPECT_EQ(log.Count("tick failed"), 1);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Exception), 1);
}

TEST_F(AppLoopMgrTest, ASubscriberRemovedDuringTheRunStillBelongsToThatRun) {
    AppLoopMgr* loop = AppLoopMgr::S();
    int removedCalls = 0;
    Ostrel::Run<> removed([&] { ++removedCalls; });
    // Frame 1 still calls the removed handler, as the run keeps the list it began with. In the
    // next two frames this removes a handler that is already gone, which must do nothing.
    loop->onUpdate += Ostrel::Run<>([&] { loop->onUpdate -= removed; });
    loop->onUpdate += removed;
    engine.RunFrames(1);
    EXPECT_EQ(removedCalls, 1);
    engine.RunFrames(2);
    EXPECT_EQ(removedCalls, 1);
}

TEST_F(AppLoopMgrTest, ConcurrentSubscriptionsAreNeverLost) {
    AppLoopMgr* loop = AppLoopMgr::S();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // Filled before the threads start, so they only read it; each thread adds and removes handlers
    // from its own list.
    std::vector<std::vector<Ostrel::Run<>>> handlers(kThreads);
    std::atomic<int> calls{0};
    for (auto& list : handlers) {
        for (int i = 0; i < kEach; ++i) list.emplace_back([&] { ++calls; });
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) loop->onUpdate += handlers[t][i];
            // take back every second one
            for (int i = 0; i < kEach; i += 2) loop->onUpdate -= handlers[t][i];
        });
    }
    for (auto& th : threads) th.join();
    // Each thread adds 200 and takes back 100, so 4 * 100 = 400 must remain; a lost addition or
    // removal would change the count.
    EXPECT_EQ(loop->onUpdate.Count(), size_t(kThreads * kEach / 2));
    engine.RunFrames(1);
    EXPECT_EQ(calls.load(), kThreads * kEach / 2);
}

// Other threads reach the manager through S() while the main thread makes
// objects: S() must not read the engine's object table off the main thread
// (the thread sanitizer build reports the race).
TEST_F(AppLoopMgrTest, SFromOtherThreadsWhileTheMainThreadMakesObjects) {
    // Made on the main thread first, so the other threads only look up an existing manager.
    AppLoopMgr* loop = AppLoopMgr::S();
    ASSERT_NE(loop, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                if (AppLoopMgr::S() != loop) ++wrong;
            }
        });
    }
    for (int i = 0; i < 300; ++i) Engine::SceneObject::Create("made " + std::to_string(i));
    stop = true;
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(AppLoopMgr::S(), loop);

    // Destroyed on the main thread: the next S() there makes a new one.
    const Engine::Handle<AppLoopMgr> old(loop);
    // The threads are joined by now, so none can still be using the manager destroyed here.
    Engine::Object::DestroyImmediate(loop->sceneObject());
    EXPECT_FALSE(old);
    AppLoopMgr* again = AppLoopMgr::S();
    ASSERT_NE(again, nullptr);
    // Compared through handles, since the new manager could be given the same memory address as
    // the old one.
    EXPECT_NE(Engine::Handle<AppLoopMgr>(again), old);
}

} // namespace
