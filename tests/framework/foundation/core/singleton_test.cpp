/*
 * Tests how a singleton base creates its instance, runs the initialisation hook and replaces the
 * instance on request. Each test has its own type, because the instance and the static counters
 * last for the whole process and would otherwise leak from one test into another. The counters
 * show how often a hook or constructor ran, while compared addresses show whether callers got the
 * same object.
 */
#include "framework/foundation/core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Ostrel::TSingleton;

// The hook lingers after another thread has asked for the instance, so a
// getter that hands out the instance before the hook is done gets caught.
struct Racing : TSingleton<Racing> {
    static inline std::atomic<int> initCount{0};
    static inline std::atomic<int> waiting{0};
    std::atomic<bool> ready{false};
    // The count goes up first because the other threads wait for it, and the hook then waits for
    // one of them. The extra yields give that thread time to get into S() while ready is still
    // false.
    void OnSingletonInit() override {
        ++initCount;
        while (waiting.load() == 0) std::this_thread::yield();
        for (int i = 0; i < 2000; ++i) std::this_thread::yield();
        ready = true;
    }
};

TEST(TSingleton, RacingThreadsShareOneInstanceAndNeverSeeAnUnfinishedHook) {
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<Racing*> seen(kThreads, nullptr);
    std::vector<char> readyWhenSeen(kThreads, 0); // one byte per thread: no shared word
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The latch holds every thread until all eight exist, so thread creation time does not
            // spread out the race.
            start.arrive_and_wait();
            if (t != 0) {
                // let thread 0 win the creation, then pile onto it
                while (Racing::initCount.load() == 0) std::this_thread::yield();
                // This has to come before the call to S(): a thread blocked inside the getter
                // could not raise the count, and the hook would wait for ever.
                ++Racing::waiting;
            }
            Racing& r = Racing::S();
            seen[t] = &r;
            // Read straight after S() returns, so a false value proves that the getter let the
            // instance out early.
            readyWhenSeen[t] = r.ready.load();
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(Racing::initCount.load(), 1);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
        EXPECT_TRUE(readyWhenSeen[t]) << "thread " << t << " got the instance before its hook finished";
    }
}

struct SelfReading : TSingleton<SelfReading> {
    static inline int initCount = 0;
    SelfReading* seenInHook = nullptr;
    void OnSingletonInit() override {
        ++initCount;
        // This nested call must return the object whose hook is running. Starting the hook again
        // would recurse, and waiting for it to end would block the thread on itself.
        seenInHook = &SelfReading::S();
    }
};

TEST(TSingleton, HookThatReadsSGetsTheInstanceUnderConstruction) {
    SelfReading& s = SelfReading::S();
    EXPECT_EQ(s.seenInHook, &s);
    EXPECT_EQ(&SelfReading::S(), &s);
    EXPECT_EQ(SelfReading::initCount, 1);
}

struct ThrowingHook : TSingleton<ThrowingHook> {
    static inline int initCount = 0;
    void OnSingletonInit() override {
        // Counted before the throw, so a failed run still shows up in the total.
        ++initCount;
        throw std::runtime_error("hook failed");
    }
};

// By the time the hook runs the object is already stored, so its exception does not undo the
// creation; later calls return that object with the hook left unfinished.
TEST(TSingleton, HookFailureReachesTheCallerAndTheInstanceStays) {
    EXPECT_THROW(ThrowingHook::S(), std::runtime_error);
    ThrowingHook& kept = ThrowingHook::S();  // no second hook run, no throw
    EXPECT_EQ(&ThrowingHook::S(), &kept);
    EXPECT_EQ(ThrowingHook::initCount, 1);
}

struct ThrowingConstructor : TSingleton<ThrowingConstructor> {
    static inline int attempts = 0;
    ThrowingConstructor() {
        // The static count survives the failed object: attempt 1 throws, attempt 2 succeeds, and
        // the last S() call adds no third.
        if (++attempts == 1) throw std::runtime_error("first construction fails");
    }
};

TEST(TSingleton, ConstructorFailureStoresNothingAndTheNextCallRetries) {
    EXPECT_THROW(ThrowingConstructor::S(), std::runtime_error);
    ThrowingConstructor& made = ThrowingConstructor::S();
    EXPECT_EQ(&ThrowingConstructor::S(), &made);
    EXPECT_EQ(ThrowingConstructor::attempts, 2);
}

struct Resettable : TSingleton<Resettable> {
    static inline int initCount = 0;
    int value = 0;
    Resettable* seenInHook = nullptr;
    void OnSingletonInit() override {
        ++initCount;
        seenInHook = &Resettable::S();
    }
};

TEST(TSingleton, ResetInstanceReplacesTheInstanceAndKeepsTheOldOneUsable) {
    Resettable& first = Resettable::S();
    first.value = 5;
    // The old object is not destroyed here, so first stays valid and the two addresses can be
    // compared. The hook runs again for the replacement, which brings the count to 2.
    Resettable& second = Resettable::ResetInstance();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(&Resettable::S(), &second);
    EXPECT_EQ(second.seenInHook, &second);  // the hook sees the new instance, not the old one
    EXPECT_EQ(second.value, 0);
    EXPECT_EQ(first.value, 5);  // an old reference still points at a live object
    EXPECT_EQ(Resettable::initCount, 2);
}

} // namespace
