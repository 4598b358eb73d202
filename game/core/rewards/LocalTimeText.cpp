/*
 * Converts between local date-times and 19-character texts, and measures spans against the clock
 * in whole milliseconds. SecondsSince and NowPlus both take the current time from NowMilliseconds,
 * which counts the engine's local time, so the dates given to them must be local as well. Parse
 * checks the shape, then the digits, then the calendar before it builds a value.
 */
#include "game/core/rewards/LocalTimeText.h"

#include <cmath>

namespace Corbell::Game::LocalTimeText {

namespace {
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// Needs a month from 1 to 12, which Parse tests earlier in the same condition. February has 29
// days in 2000 and 2024, but 28 in 1900.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

int64_t NowMilliseconds() {
    const Engine::DateTime now = Engine::WallClock::Now();
    return now.ToUnixSeconds() * 1000 + now.millisecond;
}
} // namespace

std::string Now() { return Format(Engine::WallClock::Now()); }

std::string Format(const Engine::DateTime& local) { return local.ToString(); }

std::optional<Engine::DateTime> Parse(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    Engine::DateTime t;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second))
        return std::nullopt;
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return Engine::DateTime::FromUnixSeconds(t.ToUnixSeconds());
}

double SecondsSince(const Engine::DateTime& from) {
    const int64_t fromMs = from.ToUnixSeconds() * 1000 + from.millisecond;
    return static_cast<double>(NowMilliseconds() - fromMs) / 1000.0;
}

Engine::DateTime NowPlus(double seconds) {
    const int64_t ms = NowMilliseconds() + static_cast<int64_t>(std::llround(seconds * 1000.0));
    // Rounds down for negative values too, so the millisecond part stays within 0 to 999: -1 ms
    // gives second -1 and 999 ms.
    const int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return Engine::DateTime::FromUnixSeconds(secs, static_cast<int>(ms - secs * 1000));
}

} // namespace Corbell::Game::LocalTimeText
