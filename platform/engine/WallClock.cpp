// WallClock: the date and time of day, from the system or set by a test,
// and the DateTime values it hands out with their arithmetic. (The frame
// clocks are in Clock.cpp and Time.cpp.)
#include "platform/engine/Time.h"

#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace Engine {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so January and February belong to the year before and the
    // leap day falls at the very end.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to land in the right
    // 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The day of the year counts from 1 March as 0: March maps to month 0, February to 11.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the count so that 1970-01-01 gives 0: year 1969, era 4, yoe 369, doy 306 and doe
    // 135080 make 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras of 146097 days.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February move back into the following calendar year, undoing the shift in
    // DaysFromCivil.
    y = static_cast<int>(yy + (m <= 2));
}

// Rounds towards minus infinity, so moments before 1970 split properly: FloorDiv(-1, 86400) is -1,
// where plain division gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

int64_t DateTime::ToUnixSeconds() const {
    // Reads the fields as UTC and drops the milliseconds; a value from Now() therefore comes out
    // shifted by the UTC offset.
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds, int ms) {
    DateTime t;
    int64_t days = FloorDiv(seconds, 86400);
    // The floor keeps this within 0..86399: seconds = -1 gives day -1 and 86399, that is
    // 1969-12-31 23:59:59.
    int64_t rem = seconds - days * 86400;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    t.millisecond = ms;
    int64_t wd = (days + 4) % 7; // 1970-01-01 was a Thursday
    t.dayOfWeek = static_cast<int>(wd < 0 ? wd + 7 : wd);
    t.dayOfYear = static_cast<int>(days - DaysFromCivil(t.year, 1, 1) + 1);
    return t;
}

DateTime DateTime::Date() const {
    DateTime d = *this;
    d.hour = d.minute = d.second = d.millisecond = 0;
    return d;
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

int64_t WallClock::UnixMilliseconds() {
    WorldState& w = W();
    if (w.wallSet) {
        // A set clock keeps running: the real time elapsed since Set is added to the moment it was
        // given.
        double elapsed = World::Internal::RealNow() - w.wallBaseReal;
        return w.wallBaseMs + static_cast<int64_t>(std::llround(elapsed * 1000.0));
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime WallClock::UtcNow() {
    int64_t ms = UnixMilliseconds();
    // With the floor the millisecond part stays in 0..999 before 1970 too: ms = -1 gives s = -1
    // and 999.
    int64_t s = FloorDiv(ms, 1000);
    return DateTime::FromUnixSeconds(s, static_cast<int>(ms - s * 1000));
}

DateTime WallClock::Now() {
    int64_t ms = UnixMilliseconds() + int64_t(UtcOffset()) * 1000;
    int64_t s = FloorDiv(ms, 1000);
    return DateTime::FromUnixSeconds(s, static_cast<int>(ms - s * 1000));
}

void WallClock::Set(int64_t unixSeconds) {
    WorldState& w = W();
    w.wallSet = true;
    w.wallBaseMs = unixSeconds * 1000;
    w.wallBaseReal = World::Internal::RealNow();
}

void WallClock::SetUtcOffset(int seconds) {
    W().offsetSet = true;
    W().utcOffset = seconds;
}

int WallClock::UtcOffset() {
    WorldState& w = W();
    if (w.offsetSet) return w.utcOffset;
    // The offset is looked up for the wall clock's own moment, which a test may have set, so
    // daylight saving follows that date.
    std::time_t now = static_cast<std::time_t>(FloorDiv(UnixMilliseconds(), 1000));
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

void WallClock::UseSystem() {
    W().wallSet = false;
    W().offsetSet = false;
}

} // namespace Engine
