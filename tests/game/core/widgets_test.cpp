/*
 * Tests a countdown timer and a once-per-day check on a simulated clock, so seconds and days pass
 * without waiting. The fixture hooks all three timer actions and records the ticks and counts, and
 * each timer test then moves the clock and compares the record. The day check keeps its last day
 * in the preferences and compares it with the wall clock.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/Timer.h"
#include "game/core/time/CustomTimer.h"
#include "game/core/time/DayCheckHelper.h"
#include "game_test_support.h"
#include "platform/prefs/Prefs.h"

namespace {

using namespace Corbell::Game;
using Corbell::Game::testing::GameLogCapture;

struct CustomTimerTest : ::testing::Test {
    Engine::EngineTestScope engine;
    GameLogCapture log;
    std::vector<float> ticks;
    int reached = 0;
    int started = 0;

    // The engine member is built before this body runs, so the Timer singleton is first used with
    // an engine in place.
    CustomTimerTest() { Ostrel::Timer::S(); }
    void Watch(CustomTimer& t) {
        t.timerTickAction = [this](float s) { ticks.push_back(s); };
        t.timerReachAction = [this] { ++reached; };
        t.timerStartAction = [this] { ++started; };
    }
    // Whole seconds of real time, plus a frame so the last due tick runs.
    void Seconds(double s) { engine.AdvanceSeconds(s); }
};

TEST_F(CustomTimerTest, CountsDownAndReachesOnce) {
    CustomTimer t(3, 1);
    Watch(t);
    t.StartTimer();
    Seconds(5.1);
    // A tick reports the seconds left after it, so a 3 s timer gives 2, 1 and 0. The clock runs on
    // to 5.1 s to show that nothing follows the end.
    EXPECT_EQ(ticks, (std::vector<float>{2, 1, 0}));
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(log.Count("timer reached"), 1);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(t.CurrentSeconds(), 0);
}

TEST_F(CustomTimerTest, AReachActionMayDestroyTheTimer) {
    auto t = std::make_unique<CustomTimer>(2, 1);
    Watch(*t);
    // Replaces the action that Watch set. The timer is destroyed inside its own callback, so it
    // must not touch its members once the action has been called.
    t->timerReachAction = [&] {
        ++reached;
        t.reset(); // its owner lets it go once it ran out
    };
    t->StartTimer();
    Seconds(3.1);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(ticks, (std::vector<float>{1})) << "no tick of the destroyed timer";
}

TEST_F(CustomTimerTest, PauseKeepsSecondsAndResumeContinues) {
    CustomTimer t(3, 1);
    Watch(t);
    t.StartTimer();
    // The extra 0.05 s carries the clock just past the tick at 1 s, well short of the next.
    Seconds(1.05);
    t.PauseTimer();
    Seconds(4);
    EXPECT_EQ(ticks, (std::vector<float>{2}));
    EXPECT_EQ(t.CurrentSeconds(), 2);
    t.ResumeTimer();
    Seconds(2.1);
    EXPECT_EQ(ticks, (std::vector<float>{2, 1, 0}));
    EXPECT_EQ(reached, 1);
}

TEST_F(CustomTimerTest, UpdateOnAStoppedTimerRestartsFromItsTotal) {
    CustomTimer t(3, 1);
    Watch(t);
    // On a stopped timer the 5 is not added: the count starts at the total of 3 and the start
    // action fires.
    t.UpdateTimer(5, 0);
    EXPECT_TRUE(t.isRunning());
    EXPECT_EQ(t.CurrentSeconds(), 3);
    EXPECT_EQ(started, 1);
    // 3 - 1 leaves 2, and a new total does not refill the count.
    t.UpdateTimer(-1, 10);  // running: only the seconds and total change
    EXPECT_EQ(t.TotalSeconds(), 10);
    EXPECT_EQ(t.CurrentSeconds(), 2);
    EXPECT_EQ(started, 1);
    t.ForceStop();
}

TEST_F(CustomTimerTest, SwitchedOffStopsAndUpdateStartsAgain) {
    CustomTimer t(3, 1);
    Watch(t);
    t.StartTimer();
    Seconds(1.05);
    t.OnDisable();
    EXPECT_FALSE(t.isRunning());
    Seconds(3);
    EXPECT_EQ(ticks.size(), 1u);
    t.UpdateTimer(0, 0);
    EXPECT_EQ(started, 2);
    Seconds(1.05);
    // The second 2 comes from the restart, which counts from 3 again and not from where the timer
    // was switched off.
    EXPECT_EQ(ticks, (std::vector<float>{2, 2}));
    t.ResetTimer();  // cancels the running schedule first
    Seconds(3);
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_EQ(t.CurrentSeconds(), 0);
}

TEST(DayCheckHelperTest, NewDayOnlyOncePerDay) {
    Engine::EngineTestScope engine;
    DayCheckHelper helper;
    EXPECT_TRUE(helper.Check());
    EXPECT_FALSE(helper.Check());
    EXPECT_EQ(Engine::Prefs::GetString(DayCheckHelper::m_LastSignDayKey, ""), "2024-01-01");
    Engine::WallClock::Set(1704110400 + 43200);  // the next midday
    EXPECT_TRUE(helper.Check());
    // Text that is no valid day counts as a new day and is overwritten, so the check after it says
    // no.
    Engine::Prefs::SetString(DayCheckHelper::m_LastSignDayKey, "garbage");
    EXPECT_TRUE(helper.Check());
    EXPECT_FALSE(helper.Check());
}

} // namespace
