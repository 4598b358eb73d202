/*
 * Checks delayed and repeating callbacks on two clocks, real time and scaled game time, first on
 * the bare scheduler and then on the service driven by the engine. A post returns an id, and
 * advancing the clocks fires items whose due time is strictly past, then queues repeating ones
 * again from the current time. Cancelling by id only marks an item, which is removed when it
 * reaches the top of its queue. Wall-clock times and the periodic check for a new day build on the
 * same mechanism.
 */
#include "framework/foundation/runtime/Timer.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

// The scheduler on its own, driven frame by frame with explicit clock steps.
class TimerSchedulerTest : public ::testing::Test {
protected:
    // Both clocks start at zero, so the due times worked out in the tests are plain sums.
    TimerSchedulerTest() { m_Timer.SetCurrentTime(0.0f, 0.0f); }

    // One frame of `real` seconds; game time follows at `scale`.
    void Frame(float real = 1.0f / 60.0f, float scale = 1.0f) { m_Timer.Advance(real, real * scale); }
    void Frames(int n, float real = 1.0f / 60.0f, float scale = 1.0f) {
        for (int i = 0; i < n; ++i) Frame(real, scale);
    }

    Ostrel::Run<int> Recorder() {
        return Ostrel::Run<int>([this](int tick) { m_Ticks.push_back(tick); });
    }

    TimerScheduler m_Timer;
    std::vector<int> m_Ticks;
};

TEST_F(TimerSchedulerTest, ZeroDelayFiresAtTheNextUpdateWithTickOne) {
    m_Timer.Post2Really(Recorder(), 0.0f);
    EXPECT_TRUE(m_Ticks.empty()) << "never inside the posting call";
    m_Timer.Update();  // same current time: the due test is strict
    EXPECT_TRUE(m_Ticks.empty());
    Frame();
    EXPECT_EQ(m_Ticks, std::vector<int>{1});
    Frames(5);
    EXPECT_EQ(m_Ticks.size(), 1u);
}

TEST_F(TimerSchedulerTest, RepeatCountsGiveTheirNumberOfTicks) {
    struct Case {
        int repeat;
        std::vector<int> ticks;
    };
    // The cases share one scheduler whose clock runs on. Repeat 0 and 1 both mean a single tick,
    // and a negative count means no limit.
    const Case cases[] = {
        {0, {1}},
        {1, {1}},
        {3, {1, 2, 3}},
        {-1, {1, 2, 3, 4}},  // until cancelled (below)
    };
    for (const Case& c : cases) {
        m_Ticks.clear();
        const int id = m_Timer.Post2Really(Recorder(), 1.0f, c.repeat);
        // Frames of 0.25 s: due after 1.25 s, then every 1.25 s (re-posted at
        // the frame's time + 1).
        Frames(21, 0.25f);
        // Ticks land on frames 5, 10, 15 and 20, so 21 frames give the unlimited case four. Steps
        // of 0.25 are exact in binary, so the strict comparison at 1.0 isn't blurred by rounding.
        EXPECT_EQ(m_Ticks, c.ticks) << "repeat " << c.repeat;
        if (c.repeat >= 0) {
            EXPECT_FALSE(m_Timer.Cancel(id)) << "finished items are pooled, their id inactive";
        } else {
            EXPECT_TRUE(m_Timer.Cancel(id));
            // Twelve frames would hold two more ticks if the item were still running.
            Frames(12, 0.25f);
            EXPECT_EQ(m_Ticks.size(), c.ticks.size()) << "cancelled: no more ticks";
            EXPECT_FALSE(m_Timer.Cancel(id));
        }
    }
}

TEST_F(TimerSchedulerTest, RepeatingZeroDelayFiresOncePerFrame) {
    m_Timer.Post2Really(Recorder(), 0.0f, -1);
    // Each re-post is due at the current time, which the strict test holds back until the next
    // frame. Otherwise a zero delay would fire endlessly within one update.
    Frames(4);
    EXPECT_EQ(m_Ticks, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TimerSchedulerTest, IdsGrowAndAreNeverReused) {
    const int first = m_Timer.Post2Really(Recorder(), 0.0f);
    Frame();  // the item is pooled and will be handed out again
    const int second = m_Timer.Post2Scale(Recorder(), 0.0f);
    const int third = m_Timer.Post2Really(Recorder(), 5.0f);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    // The pooled object may already serve a newer post, so looking up the old id has to give null
    // rather than that object.
    EXPECT_EQ(TimeItem::GetTimeItemByID(first), nullptr);
    ASSERT_NE(TimeItem::GetTimeItemByID(third), nullptr);
    EXPECT_EQ(TimeItem::GetTimeItemByID(third)->id(), third);
}

TEST_F(TimerSchedulerTest, CancelStaysActiveUntilTheItemSurfaces) {
    const int id = m_Timer.Post2Really(Recorder(), 0.5f);
    EXPECT_TRUE(m_Timer.Cancel(id));
    EXPECT_TRUE(m_Timer.Cancel(id)) << "still in its queue";
    Frame(0.1f);  // the cancelled item is on top: popped and pooled although not due
    EXPECT_FALSE(m_Timer.Cancel(id));
    // One more second, well past the original due time of 0.5 s.
    Frames(10, 0.1f);
    EXPECT_TRUE(m_Ticks.empty());
    EXPECT_FALSE(m_Timer.Cancel(123456789)) << "never issued";
}

TEST_F(TimerSchedulerTest, CallbackCancellingItsOwnIdStopsAfterThatTick) {
    int id = 0;
    // The lambda takes id by reference because the id is known only once the post returns. That
    // works since a callback never runs inside the posting call.
    id = m_Timer.Post2Really(Ostrel::Run<int>([&](int tick) {
                                 m_Ticks.push_back(tick);
                                 if (tick == 2) m_Timer.Cancel(id);
                             }),
                             1.0f, -1);
    // Ticks come at 1.5 s and 3 s; a third would come at 4.5 s, inside these 5 s, so the cancel is
    // what stops it.
    Frames(10, 0.5f);
    EXPECT_EQ(m_Ticks, (std::vector<int>{1, 2}));
    EXPECT_FALSE(m_Timer.Cancel(id));
}

TEST_F(TimerSchedulerTest, DueItemsFireInDueOrderAcrossPosts) {
    std::vector<char> order;
    m_Timer.Post2Really(Ostrel::Run<int>([&](int) { order.push_back('c'); }), 0.3f);
    m_Timer.Post2Really(Ostrel::Run<int>([&](int) { order.push_back('a'); }), 0.1f);
    m_Timer.Post2Really(Ostrel::Run<int>([&](int) { order.push_back('b'); }), 0.2f);
    // One long frame makes all three due at once, so the order comes from their due times and not
    // from posting or separate frames.
    Frame(1.0f);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c'}));
}

TEST_F(TimerSchedulerTest, TiesFireInOneFrameAndACallbackMayCancelAnotherDueItem) {
    std::vector<char> fired;
    int victim = 0;
    for (char c : std::string("pqrs")) {
        const int id = m_Timer.Post2Really(Ostrel::Run<int>([&, c](int) {
                                               fired.push_back(c);
                                               // Only the first callback to run cancels, as victim
                                               // is zeroed right after. If s itself comes first,
                                               // its cancel is too late to stop its own tick and
                                               // all four fire; otherwise s is dropped and three
                                               // fire.
                                               if (victim != 0) m_Timer.Cancel(victim);
                                               victim = 0;
                                           }),
                                           0.5f);
        if (c == 's') victim = id;  // whichever of p, q, r runs first cancels s (unless s is first)
    }
    Frame(1.0f);
    const bool sFirst = !fired.empty() && fired.front() == 's';
    EXPECT_EQ(fired.size(), sFirst ? 4u : 3u) << "equal due times all fire in the same frame, in heap order";
    Frames(3, 1.0f);
    EXPECT_EQ(fired.size(), sFirst ? 4u : 3u);
}

TEST_F(TimerSchedulerTest, GameTimeStandsStillAtScaleZero) {
    std::vector<int> real, game;
    m_Timer.Post2Really(Ostrel::Run<int>([&](int t) { real.push_back(t); }), 1.0f);
    m_Timer.Post2Scale(Ostrel::Run<int>([&](int t) { game.push_back(t); }), 1.0f);
    // 2.5 s of real time and none of game time, so only the real item can come due.
    Frames(10, 0.25f, 0.0f);
    EXPECT_EQ(real.size(), 1u);
    EXPECT_TRUE(game.empty());
    // Game time reaches 1 s in the fourth of these frames, which isn't strictly past the due time,
    // so the fifth one fires.
    Frames(5, 0.25f, 1.0f);
    EXPECT_EQ(game.size(), 1u);
}

// A throwing callback used to end the frame's timer work and lose the item,
// so a repeating timer stopped for good while Cancel still called it active.
TEST_F(TimerSchedulerTest, ThrowingCallbackIsLoggedAndKeepsItsSchedule) {
    testing::LogCapture log;
    std::vector<int> other;
    const int id = m_Timer.Post2Really(Ostrel::Run<int>([&](int tick) {
                                           m_Ticks.push_back(tick);
                                           throw std::runtime_error("tick failed");
                                       }),
                                       1.0f, -1);
    m_Timer.Post2Really(Ostrel::Run<int>([&](int t) { other.push_back(t); }), 1.0f, -1);
    Frames(6, 0.5f);  // 3 s
    // Due at 1 s, the first tick falls in the 1.5 s frame; re-posted for 2.5 s, the second falls
    // in the 3 s frame. Throwing doesn't shift this schedule.
    EXPECT_EQ(m_Ticks, (std::vector<int>{1, 2}));
    EXPECT_EQ(other, (std::vector<int>{1, 2})) << "items due with a throwing one still run";
    EXPECT_EQ(log.Count("tick failed"), 2);
    EXPECT_TRUE(m_Timer.Cancel(id));
    // Two more seconds, enough for the tick that would have come at 4.5 s.
    Frames(4, 0.5f);
    EXPECT_EQ(m_Ticks.size(), 2u);
}

TEST_F(TimerSchedulerTest, ResetDropsQueuedItems) {
    const int id = m_Timer.Post2Really(Recorder(), 1.0f);
    m_Timer.Post2Scale(Recorder(), 1.0f);
    m_Timer.ResetMgr();
    // One item was posted to each queue, so both have to be emptied.
    EXPECT_EQ(m_Timer.unScaleQueueCount() + m_Timer.scaleQueueCount(), 0);
    EXPECT_FALSE(m_Timer.Cancel(id));
    Frames(5, 1.0f);
    EXPECT_TRUE(m_Ticks.empty());
}

// Items are found by id in a window that moves on as items finish; an item
// that outlives many thousands of later ones must stay reachable (and
// cancellable) when the window leaves it behind.
TEST_F(TimerSchedulerTest, LongLivedItemStaysReachableAcrossManyLaterPosts) {
    const int keeper = m_Timer.Post2Really(Recorder(), 0.5f, -1);
    int fired = 0;
    for (int round = 0; round < 6; ++round) {
        // With zero delay all 5000 come due in the next frame, so each round uses up that many ids
        // while the keeper stays queued.
        for (int i = 0; i < 5000; ++i) m_Timer.Post2Scale(Ostrel::Run<int>([&fired](int) { ++fired; }), 0.0f);
        Frame();
        ASSERT_NE(TimeItem::GetTimeItemByID(keeper), nullptr) << "round " << round;
        EXPECT_EQ(TimeItem::GetTimeItemByID(keeper)->id(), keeper);
    }
    EXPECT_EQ(fired, 30000);
    EXPECT_EQ(m_Timer.scaleQueueCount(), 0);
    Frames(40);
    // 6 + 40 frames of 1/60 s are about 0.77 s: past the first due time at 0.5 s, short of the
    // second at about 1 s.
    EXPECT_EQ(m_Ticks.size(), 1u) << "fired after 0.5 s, re-posted each 0.5 s";
    EXPECT_TRUE(m_Timer.Cancel(keeper));
    // Cancel only marks the keeper; this frame takes it off the queue and retires its id.
    Frame();
    EXPECT_FALSE(m_Timer.Cancel(keeper));
    EXPECT_EQ(m_Timer.unScaleQueueCount(), 0);
    const int later = m_Timer.Post2Really(Recorder(), 1.0f);
    EXPECT_GT(later, keeper);
    EXPECT_TRUE(m_Timer.Cancel(later));
}

TEST_F(TimerSchedulerTest, ClockTimeFormWaitsWholeSecondsAndFiresPastTimesNow) {
    Engine::EngineTestScope engine;  // fixed wall clock
    testing::LogCapture log;
    Engine::DateTime now = Engine::WallClock::Now();
    m_Timer.Post2Really(Recorder(), Engine::DateTime::FromUnixSeconds(now.ToUnixSeconds() + 3, 500));
    Frames(2, 1.0f);  // three whole seconds: due after t = 3
    EXPECT_TRUE(m_Ticks.empty());
    Frames(2, 1.0f);
    // At t = 3 the strict test still holds the item back; t = 4 is the first frame past it.
    EXPECT_EQ(m_Ticks.size(), 1u);

    m_Ticks.clear();
    // A time already gone is logged and treated as due at once, which means the next frame, not
    // inside this call.
    m_Timer.Post2Really(Recorder(), Engine::DateTime::FromUnixSeconds(now.ToUnixSeconds() - 5));
    EXPECT_EQ(log.Count("Timer Set Pass Time..."), 1);
    Frame();
    EXPECT_EQ(m_Ticks.size(), 1u);
}

TEST_F(TimerSchedulerTest, DateCheckReportsADayChangeOnce) {
    Engine::EngineTestScope engine;  // 2024-01-01 12:00 UTC, offset 0
    int updates = 0;
    OnEvent listener([&](int, const Args&) { ++updates; });
    EventSystem::S().Register(EngineEventID::OnDateUpdate, listener);
    m_Timer.StartDateCheck();
    // The current day of the year is taken at the start, so the first day isn't reported as a
    // change.
    EXPECT_EQ(m_Timer.lastDay4Year(), 1);
    // The check falls in the frame at 90 s, the first one strictly past 60 s, and finds the same
    // day.
    Frames(3, 30.0f);  // 90 s, same day
    EXPECT_EQ(updates, 0);
    Engine::WallClock::Set(Engine::EngineTestScope::kDefaultWallClock + 86400);
    Frames(3, 30.0f);  // the next 60 s check sees 2 January
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(m_Timer.lastDay4Year(), 2);
    // Three more minutes with further checks: the new day was stored when it was reported, so it
    // isn't sent again.
    Frames(6, 30.0f);
    EXPECT_EQ(updates, 1);
    // The listener is a local, so it has to leave the shared event system before the test returns.
    EventSystem::S().UnRegister(EngineEventID::OnDateUpdate, listener);
}

// ---- the Timer service on the engine clocks -------------------------------------------

class TimerServiceTest : public ::testing::Test {
protected:
    Engine::EngineTestScope m_Engine;
};

TEST_F(TimerServiceTest, LivesOnItsPathAndFollowsRealAndGameTime) {
    Timer* timer = Timer::S();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("[Tools]/Timer"), timer->sceneObject());

    // A logo-like wait in real time while the game is frozen.
    Engine::Time::timeScale(0.0f);
    bool logoDone = false;
    int gameTicks = 0;
    timer->Post2Really(Ostrel::Run<int>([&](int) { logoDone = true; }), 2.0f);
    timer->Post2Scale(Ostrel::Run<int>([&](int) { ++gameTicks; }), 1.0f, -1);
    // Advances by real seconds, so the frozen game doesn't slow it; 1.9 s stays just short of the
    // 2 s wait.
    m_Engine.AdvanceSeconds(1.9);
    EXPECT_FALSE(logoDone);
    m_Engine.AdvanceSeconds(0.2);
    EXPECT_TRUE(logoDone);
    EXPECT_EQ(gameTicks, 0);
    // The scaled clock hasn't moved at all, so the game item's full second still lies ahead.
    EXPECT_FLOAT_EQ(timer->currentScaleTime(), 0.0f);

    Engine::Time::timeScale(1.0f);
    // Just past one second of game time: enough for the first tick and too short for a second.
    m_Engine.AdvanceSeconds(1.05);
    EXPECT_EQ(gameTicks, 1);
}

TEST_F(TimerServiceTest, SendsDateUpdateWhenTheDayChanges) {
    // 2024-01-01 23:59:30 UTC: the first check, 60 s on, lands on 2 January.
    Engine::WallClock::Set(Engine::EngineTestScope::kDefaultWallClock + 12 * 3600 - 30);
    int updates = 0;
    OnEvent listener([&](int key, const Args& args) {
        EXPECT_EQ(key, static_cast<int>(EngineEventID::OnDateUpdate));
        EXPECT_TRUE(args.empty());
        ++updates;
    });
    EventSystem::S().Register(EngineEventID::OnDateUpdate, listener);
    // The 60 s count to the first check starts from here, so the wall clock has to be set before
    // this call.
    ASSERT_NE(Timer::S(), nullptr);
    m_Engine.AdvanceSeconds(59.0);
    // After 59 s the wall clock already reads 00:00:29 on 2 January, but no check has run yet: the
    // change is noticed by polling, up to a minute late.
    EXPECT_EQ(updates, 0);
    m_Engine.AdvanceSeconds(2.0);
    EXPECT_EQ(updates, 1);
    m_Engine.AdvanceSeconds(300.0);
    EXPECT_EQ(updates, 1) << "same day: nothing more";
    EventSystem::S().UnRegister(EngineEventID::OnDateUpdate, listener);
}

TEST_F(TimerServiceTest, TimerHelperCancelsWhatItCollected) {
    Timer* timer = Timer::S();
    int ticks = 0;
    TimerHelper helper;
    helper.Add(timer->Post2Really(Ostrel::Run<int>([&](int) { ++ticks; }), 0.5f, -1));
    helper.Add(timer->Post2Scale(Ostrel::Run<int>([&](int) { ++ticks; }), 0.5f, -1));
    // Each of the two repeating items has ticked once, one on each clock.
    m_Engine.AdvanceSeconds(0.6);
    EXPECT_EQ(ticks, 2);
    helper.Clear();
    // Clear cancels the collected ids and also forgets them, so the helper can collect anew.
    EXPECT_EQ(helper.count(), 0);
    m_Engine.AdvanceSeconds(3.0);
    EXPECT_EQ(ticks, 2);
}

} // namespace
} // namespace Ostrel
