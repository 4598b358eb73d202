/*
 * Checks the conversions between dates, tick counts and stored tick texts, and the comparisons of
 * days. A tick is 100 ns, counted from the start of year 1. Each test sets the engine's wall clock
 * through SetNow, as a UTC date plus an offset, and then asks TimeHelper about it. NowTicks adds
 * the offset, and PassSecond and the day checks work in that local time. As the clock stands
 * still, exact results can be expected.
 */
#include "framework/foundation/util/TimeHelper.h"

#include <string>

#include <gtest/gtest.h>

#include <limits>

#include "framework/foundation/util/Helper.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace Ostrel {
namespace {

Engine::DateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    Engine::DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    // Normalise the derived fields (day of week and of year).
    return Engine::DateTime::FromUnixSeconds(d.ToUnixSeconds());
}

// A clean engine (simulated clock, so the wall clock stands still between
// frames) and a wall clock set per case.
class TimeHelperTest : public ::testing::Test {
protected:
    // The offset goes back to 0 unless it is given, so a case does not inherit the one before.
    static void SetNow(const Engine::DateTime& utc, int offsetSeconds = 0) {
        Engine::WallClock::Set(utc);
        Engine::WallClock::SetUtcOffset(offsetSeconds);
    }
    Engine::EngineTestScope m_Engine;
};

TEST_F(TimeHelperTest, TicksOfTheClock) {
    SetNow(Date(2026, 3, 15, 10, 0, 0));
    EXPECT_EQ(TimeHelper::UtcNowTicks(), 639091656000000000LL);
    // 639091656000000000 ticks / 10000000 per second = 63909165600 seconds.
    EXPECT_EQ(Helper::GetCurrentTimeSecond(), 63909165600LL); // since year 1, not 1970
    SetNow(Date(2026, 3, 15, 10, 0, 0), 3600);
    EXPECT_EQ(TimeHelper::NowTicks(), 639091656000000000LL + 3600LL * TimeHelper::kTicksPerSecond);
}

TEST_F(TimeHelperTest, TicksToDateTime) {
    const Engine::DateTime d = TimeHelper::TicksToDateTime(std::string_view("638000000000000000"));
    EXPECT_EQ(d.year, 2022);
    EXPECT_EQ(d.month, 9);
    EXPECT_EQ(d.day, 28);
    EXPECT_EQ(d.hour, 22);
    EXPECT_EQ(d.minute, 13);
    EXPECT_EQ(d.second, 20);
    // The sample is a whole number of seconds, 63800000000, so nothing below a second is lost on
    // the way back.
    EXPECT_EQ(TimeHelper::DateTimeToTicks(d), 638000000000000000LL);
    const Engine::DateTime earliest = TimeHelper::TicksToDateTime(std::string_view(""));
    EXPECT_EQ(earliest.year, 1);
    EXPECT_EQ(earliest.month, 1);
    EXPECT_EQ(earliest.day, 1);
}

TEST_F(TimeHelperTest, PassSecondFromAStoredTickText) {
    SetNow(Date(2026, 3, 15, 10, 0, 0), 7200);
    // Stored counts are in local time, as NowTicks is; a UTC count would be 7200 seconds off here.
    const std::int64_t now = TimeHelper::NowTicks();
    // 905 * kTicksPerSecond / 10 is 90.5 seconds in integer arithmetic. The half is cut towards
    // zero, which gives 90 and, for a later time, -90 rather than -91.
    EXPECT_EQ(TimeHelper::PassSecond(std::to_string(now - 905 * TimeHelper::kTicksPerSecond / 10)), 90); // 90.5 s
    EXPECT_EQ(TimeHelper::PassSecond(std::to_string(now + 905 * TimeHelper::kTicksPerSecond / 10)), -90);
    // Nothing stored counts as very long ago: the largest signed 32-bit value.
    EXPECT_EQ(TimeHelper::PassSecond(""), 2147483647);
    // Stored counts at the ends of the range saturate instead of wrapping.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Now minus the smallest count lies above the 64-bit maximum, so the difference is held at
    // kMax, which is 922337203685 whole seconds.
    EXPECT_EQ(TimeHelper::PassSecond(std::to_string(std::numeric_limits<std::int64_t>::min())), kMax / TimeHelper::kTicksPerSecond);
    // About 6.39e17 + 9e18 = 9.64e18 also passes the limit of 9.22e18.
    EXPECT_EQ(TimeHelper::PassSecond("-9000000000000000000"), kMax / TimeHelper::kTicksPerSecond);
    EXPECT_LT(TimeHelper::PassSecond(std::to_string(kMax)), 0);

    int errors = 0;
    Engine::LogSink::SetTerminalEnabled(false);
    const int id = Engine::LogSink::AddListener([&](const std::string&, const std::string&, Engine::LogKind t) {
        errors += t == Engine::LogKind::Error;
    });
    // Digits followed by letters are refused as a whole, not read as 12. Each unreadable text logs
    // one error and gives the same result as an empty one.
    EXPECT_EQ(TimeHelper::PassSecond("12ab"), 2147483647);
    EXPECT_EQ(TimeHelper::TicksToDateTime(std::string_view("x")).year, 1);
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(errors, 2);
}

TEST_F(TimeHelperTest, SpansToAndFromNow) {
    SetNow(Date(2026, 3, 15, 10, 0, 0));
    const Engine::DateTime later = Date(2026, 3, 15, 10, 1, 30);
    // Surplus is target minus now and past is now minus target, so the same later date gives 90
    // and -90.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(TimeHelper::GetSurplusTime(later)).count(), 90);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(TimeHelper::GetPastTime(later)).count(), -90);
}

// Same-day checks compare the whole date, across month and year ends.
TEST_F(TimeHelperTest, TodayAndYesterdayCompareTheDate) {
    struct Case {
        Engine::DateTime now;
        Engine::DateTime target;
        bool today;
        bool yesterday;
    };
    const Case cases[] = {
        {Date(2026, 3, 15, 10), Date(2026, 3, 15, 23, 59), true, false},
        {Date(2026, 3, 15, 10), Date(2026, 2, 15, 10), false, false}, // same day of another month
        {Date(2026, 3, 15, 10), Date(2025, 3, 15, 10), false, false}, // of another year
        {Date(2026, 3, 15, 10), Date(2026, 3, 14, 0), false, true},
        {Date(2026, 3, 15, 10), Date(2026, 2, 14, 0), false, false}, // day 14 of the month before
        {Date(2026, 3, 1, 10), Date(2026, 2, 28, 12), false, true},  // over a month end
        {Date(2026, 1, 1, 0), Date(2025, 12, 31, 23), false, true},  // over a year end
        {Date(2024, 3, 1, 8), Date(2024, 2, 29, 8), false, true},    // leap day
    };
    for (const auto& c : cases) {
        SetNow(c.now);
        EXPECT_EQ(TimeHelper::IsToday(c.target), c.today) << c.now.ToString() << " / " << c.target.ToString();
        EXPECT_EQ(TimeHelper::IsYesterday(c.target), c.yesterday) << c.now.ToString() << " / " << c.target.ToString();
    }
}

TEST_F(TimeHelperTest, TodayFollowsTheLocalDate) {
    // 23:30 UTC is already the next day one hour east.
    SetNow(Date(2026, 3, 15, 23, 30), 3600);
    // Local time is 00:30 on 16 March, so the 15th, still the current date in UTC, already counts
    // as yesterday.
    EXPECT_TRUE(TimeHelper::IsToday(Date(2026, 3, 16, 9)));
    EXPECT_TRUE(TimeHelper::IsYesterday(Date(2026, 3, 15, 9)));
}

} // namespace
} // namespace Ostrel
