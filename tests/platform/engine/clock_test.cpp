// The simulated clock, time scale, and the settable wall clock.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// 50 frames of 0.02 s make 1 s on all three clocks, since the time scale is 1 and nothing skips
// time.
TEST(Clock, SimulatedFramesAdvanceByTheFixedStep) {
    EngineTestScope engine(0.02);
    EXPECT_EQ(Time::frameCount(), 0);
    engine.RunFrames(50);
    EXPECT_EQ(Time::frameCount(), 50);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
}

TEST(Clock, AdvanceSecondsIsExactWithAShortLastFrame) {
    EngineTestScope engine; // 1/60
    // 3.5 s is exactly 210 frames of 1/60 s. The extra 0.01 s is shorter than a frame, so it
    // becomes one short frame, number 211, instead of being rounded up.
    engine.AdvanceSeconds(3.5);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 3.5);
    EXPECT_EQ(Time::frameCount(), 210);
    engine.AdvanceSeconds(0.01);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 3.51);
    EXPECT_EQ(Time::frameCount(), 211);
}

TEST(Clock, TimeScaleZeroFreezesGameTimeNotRealTime) {
    EngineTestScope engine(0.1);
    engine.RunFrames(10);
    // Ten frames at scale 0 leave game time at 1.0 while real time goes on to 2.0. At scale 2,
    // five frames of 0.1 s then add 1.0 of game time.
    Time::timeScale(0);
    engine.RunFrames(10);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
    Time::timeScale(2);
    engine.RunFrames(5);
    EXPECT_NEAR(Time::time(), 2.0, 1e-9);
}

// A refused value leaves the earlier scale of 1 in place.
TEST(Clock, NegativeTimeScaleIsRefused) {
    EngineTestScope engine;
    LogSink::SetTerminalEnabled(false);
    Time::timeScale(-1);
    LogSink::SetTerminalEnabled(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST(Clock, SkipRealTimeMovesRealAndWallTimeOnly) {
    EngineTestScope engine;
    int64_t before = WallClock::UnixMilliseconds();
    // Runs no frame, so game time stays at 0 while the wall clock gains 600 s, or 600000 ms.
    Clock::SkipRealTime(600);
    EXPECT_DOUBLE_EQ(Time::time(), 0.0);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 600.0);
    EXPECT_EQ(WallClock::UnixMilliseconds() - before, 600000);
}

TEST(WallClock, SetValueMovesWithSimulatedTimeAcrossMidnight) {
    EngineTestScope engine;
    WallClock::Set(DateTime{2024, 3, 31, 23, 59, 50}.ToUnixSeconds());
    // The offset is in seconds and changes only local time: two hours past 23:59:50 is already the
    // next day, while UTC is not there yet.
    WallClock::SetUtcOffset(2 * 3600);
    EXPECT_EQ(WallClock::UtcNow().ToString(), "2024-03-31 23:59:50");
    EXPECT_EQ(WallClock::Now().ToString(), "2024-04-01 01:59:50");
    DateTime day = WallClock::UtcNow();
    engine.AdvanceSeconds(15);
    DateTime later = WallClock::UtcNow();
    EXPECT_EQ(later.ToString(), "2024-04-01 00:00:05");
    EXPECT_FALSE(day.SameDay(later));
    EXPECT_EQ(later.dayOfWeek, 1); // a Monday
    // 2024 is a leap year: 31 + 29 + 31 = 91 days come before the first of April, and counting
    // starts at 1.
    EXPECT_EQ(later.dayOfYear, 92);
}

TEST(DateTime, RoundTripsThroughUnixSeconds) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // The cases are the epoch, the leap day of a century year, the second before the epoch and the
    // last second of 2099. For -1 the day must be rounded down: plain integer division would give
    // day 0 and a negative time of day.
    for (Case c : {Case{0, "1970-01-01 00:00:00"}, Case{951782400, "2000-02-29 00:00:00"},
                   Case{-1, "1969-12-31 23:59:59"}, Case{4102444799, "2099-12-31 23:59:59"}}) {
        DateTime t = DateTime::FromUnixSeconds(c.seconds);
        EXPECT_EQ(t.ToString(), c.text);
        EXPECT_EQ(t.ToUnixSeconds(), c.seconds);
    }
}

} // namespace
