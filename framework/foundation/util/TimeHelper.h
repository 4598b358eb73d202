// Clock ticks, time spans to and from now, and same-day checks.
//
// Ticks are 100 ns units since 0001-01-01 00:00 (the base that stored tick
// texts use). Date-times are local calendar values (Engine::DateTime, read
// from Engine::WallClock::Now()), so a test that sets the wall clock gets
// fixed answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string_view>

#include "platform/engine/Time.h"

namespace Ostrel {

class TimeHelper {
public:
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

    static constexpr std::int64_t kTicksPerSecond = 10000000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

    // Ticks of the local and of the UTC clock now.
    static std::int64_t NowTicks();
    static std::int64_t UtcNowTicks();

    static std::int64_t DateTimeToTicks(const Engine::DateTime& value);
    static Engine::DateTime TicksToDateTime(std::int64_t ticks);

    // The date-time of a stored tick text; 0001-01-01 00:00 for the empty text
    // and (with a logged error) for text that is not a tick count.
    static Engine::DateTime TicksToDateTime(std::string_view target);
    // Whole seconds from a stored local tick text to now (truncated toward
    // zero); 2147483647 for the empty text and (logged) for text that is not
    // a tick count. A count so far away that the difference would overflow
    // gives the largest (or smallest) count of seconds.
    static std::int64_t PassSecond(std::string_view target);

    // targetTime - now (negative once it has passed), and now - targetTime.
    static TimeSpan GetSurplusTime(const Engine::DateTime& targetTime);
    static TimeSpan GetPastTime(const Engine::DateTime& targetTime);

    // Same calendar date as today / as the day before today.
    static bool IsToday(const Engine::DateTime& targetTime);
    static bool IsYesterday(const Engine::DateTime& targetTime);
};

} // namespace Ostrel
