/*
 * Converts between the wall clock, calendar values and tick counts of 100 nanoseconds, with
 * kUnixEpochTicks as the shift from Unix time. Spans and elapsed seconds are differences of tick
 * counts, while the day tests compare calendar dates. Counts stored as text go through Helper's
 * parser, and bad text gives a fixed fallback.
 */
#include "framework/foundation/util/TimeHelper.h"

#include <limits>

#include <string>

#include "framework/foundation/util/Helper.h"
#include "framework/foundation/core/Log.h"

namespace Ostrel {

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10000;
constexpr std::int64_t kSecondsPerDay = 86400;

// Floor division, so instants before 1970 map to the right second.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Integer division truncates toward zero: -15 / 10 gives -1 with remainder -5, so the result
    // steps down to -2.
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool ParseTicks(std::string_view target, std::int64_t& ticks) {
    if (Helper::TryParseInt64(target, ticks)) return true;
    Log::e("Not a tick count:{0}", std::string(target));
    return false;
}

} // namespace

std::int64_t TimeHelper::UtcNowTicks() {
    return Engine::WallClock::UnixMilliseconds() * kTicksPerMillisecond + kUnixEpochTicks;
}

std::int64_t TimeHelper::NowTicks() {
    // Adds the UTC offset in seconds, so these are local ticks and must not be mixed with
    // UtcNowTicks in a difference.
    return UtcNowTicks() + static_cast<std::int64_t>(Engine::WallClock::UtcOffset()) * kTicksPerSecond;
}

std::int64_t TimeHelper::DateTimeToTicks(const Engine::DateTime& value) {
    return value.ToUnixSeconds() * kTicksPerSecond + value.millisecond * kTicksPerMillisecond + kUnixEpochTicks;
}

Engine::DateTime TimeHelper::TicksToDateTime(std::int64_t ticks) {
    const std::int64_t sinceEpoch = ticks - kUnixEpochTicks;
    const std::int64_t seconds = FloorDiv(sinceEpoch, kTicksPerSecond);
    // Because the seconds were floored, the remainder is never negative: one tick before 1970
    // gives second -1 and millisecond 999. Ticks below a millisecond are dropped.
    const int millisecond = static_cast<int>((sinceEpoch - seconds * kTicksPerSecond) / kTicksPerMillisecond);
    return Engine::DateTime::FromUnixSeconds(seconds, millisecond);
}

Engine::DateTime TimeHelper::TicksToDateTime(std::string_view target) {
    std::int64_t ticks = 0;
    // Empty text falls back to tick 0 without a log entry; unreadable text does so after
    // ParseTicks has logged it.
    if (target.empty() || !ParseTicks(target, ticks)) return TicksToDateTime(std::int64_t{0});
    return TicksToDateTime(ticks);
}

std::int64_t TimeHelper::PassSecond(std::string_view target) {
    std::int64_t ticks = 0;
    // Without a usable count the result is the largest 32-bit integer, so the moment reads as very
    // long past.
    if (target.empty() || !ParseTicks(target, ticks)) return 2147483647;
    // An extreme stored count would overflow the difference: it saturates.
    std::int64_t diff = 0;
    if (__builtin_sub_overflow(NowTicks(), ticks, &diff))
        return ticks < 0 ? std::numeric_limits<std::int64_t>::max() / kTicksPerSecond
                         : std::numeric_limits<std::int64_t>::min() / kTicksPerSecond;
    // Truncates toward zero: a count 1.5 seconds ahead of now gives -1, one half a second ahead
    // gives 0.
    return diff / kTicksPerSecond;
}

TimeHelper::TimeSpan TimeHelper::GetSurplusTime(const Engine::DateTime& targetTime) {
    return TimeSpan(DateTimeToTicks(targetTime) - DateTimeToTicks(Engine::WallClock::Now()));
}

TimeHelper::TimeSpan TimeHelper::GetPastTime(const Engine::DateTime& targetTime) {
    return TimeSpan(DateTimeToTicks(Engine::WallClock::Now()) - DateTimeToTicks(targetTime));
}

bool TimeHelper::IsToday(const Engine::DateTime& targetTime) {
    return targetTime.SameDay(Engine::WallClock::Now());
}

bool TimeHelper::IsYesterday(const Engine::DateTime& targetTime) {
    const Engine::DateTime today = Engine::WallClock::Now().Date();
    // Steps back one calendar day instead of measuring 24 hours, so at 00:10 a time of 23:50 the
    // evening before counts as yesterday.
    const Engine::DateTime yesterday = Engine::DateTime::FromUnixSeconds(today.ToUnixSeconds() - kSecondsPerDay);
    return targetTime.SameDay(yesterday);
}

} // namespace Ostrel
