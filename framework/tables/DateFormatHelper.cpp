/*
 * Splits a number of seconds into days, hours, minutes and seconds, chooses the units to show by
 * the size of the value, and joins the numbers with words from TDLanguageTable or with colons. Day
 * counts are spelled with number words instead. No state is kept, and words are looked up on each
 * call.
 */
#include "framework/tables/DateFormatHelper.h"

#include <fmt/format.h>

#include "framework/foundation/core/Args.h"
#include "framework/tables/TDLanguageTable.h"

namespace Ostrel {

namespace {

std::string T(const char* key) { return TDLanguageTable::Get(key); }

// The two largest units: (a, wordA, b, wordB).
struct TwoUnits {
    std::int64_t a;
    const char* wordA;
    std::int64_t b;
    const char* wordB;
};

// The size of t picks the first unit, and the next smaller one follows even when it is 0: 90000
// gives 1 Day and 1 hour, 3600 gives 1 hour and 0 Minute. The words are still keys, which the
// callers look up.
TwoUnits PickTwo(std::int64_t t, const char* hourWord) {
    const std::int64_t hours = (t % 86400) / 3600;
    const std::int64_t minutes = (t % 3600) / 60;
    const std::int64_t seconds = t % 60;
    if (t > 86399) return {t / 86400, "Day", hours, hourWord};
    if (t % 86400 > 3599) return {hours, hourWord, minutes, "Minute"};
    return {minutes, "Minute", seconds, "Second"};
}

// "D2": at least two digits, the sign in front.
std::string D2(std::int64_t v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }

} // namespace

std::string DateFormatHelper::FormatCaseOneToTen(int dayNum) {
    static const char* const keys[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
    // Guards the array index; a number outside 1 to 10 gives empty text without a lookup.
    if (dayNum < 1 || dayNum > 10) return {};
    return T(keys[dayNum - 1]);
}

std::string DateFormatHelper::FormatCaseDayNum(int dayNum) {
    if (dayNum <= 10) return fmt::format("{0}", FormatCaseOneToTen(dayNum));
    const int tens = dayNum / 10;
    const int units = dayNum % 10;
    // 11 to 19 are the word for ten followed by the units, so 15 joins "Ten" and "Five".
    if (dayNum < 20) return fmt::format("{0}{1}", T("Ten"), FormatCaseOneToTen(units));
    const std::string first = tens > 10 ? std::string() : FormatCaseOneToTen(tens);
    return fmt::format("{0}{1}", first, units == 0 ? T("Ten") : FormatCaseOneToTen(units));
}

std::string DateFormatHelper::FormatDateDayNum(int dayNum) {
    if (dayNum == 1) return T("UI_Summon_Today");
    if (dayNum == 2) return T("UI_Summon_Tomorrow");
    // Day 1 is today, so the number shown is the distance from today: day 3 is spelled with the
    // word for 2.
    return TDLanguageTable::GetFormat("UI_Summon_Days", MakeArgs(FormatCaseDayNum(dayNum - 1)));
}

// Shows one unit and drops the rest without rounding: 7199 gives 1 and the word for "Hours".
std::string DateFormatHelper::FormatMaxUnitDayOutOne(std::int64_t t) {
    if (t > 86399) return fmt::format("{0}{1}", t / 86400, T("Day"));
    if (t % 86400 >= 3600) return fmt::format("{0}{1}", (t % 86400) / 3600, T("Hours"));
    if (t % 3600 >= 60) return fmt::format("{0}{1}", (t % 3600) / 60, T("Minute"));
    return fmt::format("{0}{1}", t % 60, T("Second"));
}

std::string DateFormatHelper::FormatMaxUnitDayOutTwo(std::int64_t t) {
    const TwoUnits u = PickTwo(t, "Hours");
    return fmt::format("{0}{1}{2}{3}", u.a, T(u.wordA), u.b, T(u.wordB));
}

std::string DateFormatHelper::FormatColorMaxUnitDayOutTwo(std::int64_t t) {
    const TwoUnits u = PickTwo(t, "Hours");
    // The tag pairs enclose the numbers only and leave the words outside; the Ex form puts one
    // pair around the whole text.
    return fmt::format("[a1ee3e]{0}[-]{1}[a1ee3e]{2}[-]{3}", u.a, T(u.wordA), u.b, T(u.wordB));
}

std::string DateFormatHelper::FormatColorMaxUnitDayOutTwoEx(std::int64_t t) {
    const TwoUnits u = PickTwo(t, "HoursEx");
    return fmt::format("[a1ee3e]{0}{1}{2}{3}[-]", u.a, T(u.wordA), u.b, T(u.wordB));
}

std::string DateFormatHelper::FormatMaxUnitTimeOutTwo(std::int64_t t) {
    // Days are not padded, the other parts are: 90000 gives 1:01. Below a day the units are not
    // visible in the text, as 3660 and 61 both give 01:01.
    if (t > 86399) return fmt::format("{0}:{1}", t / 86400, D2((t % 86400) / 3600));
    if (t % 86400 >= 3600) return fmt::format("{0}:{1}", D2((t % 86400) / 3600), D2((t % 3600) / 60));
    return fmt::format("{0}:{1}", D2((t % 3600) / 60), D2(t % 60));
}

std::string DateFormatHelper::FormatRemainTime(std::int64_t t) {
    const std::int64_t days = t / 86400;
    const std::int64_t hours = (t % 86400) / 3600;
    const std::int64_t minutes = (t % 3600) / 60;
    const std::int64_t seconds = t % 60;
    if (t > 86399)
        return fmt::format("{0}{1}{2}{3}{4}{5}{6}{7}", days, T("Day"), hours, T("HoursEx"), minutes, T("Minute"), seconds, T("Second"));
    if (t % 86400 >= 3600)
        return fmt::format("{0}{1}{2}{3}{4}{5}", hours, T("HoursEx"), minutes, T("Minute"), seconds, T("Second"));
    // Units above the first one shown are left out, but zeros after it stay: 45 shows seconds
    // alone, 60 shows 1 minute and 0 seconds.
    if (t % 3600 < 60) return fmt::format("{0}{1}", seconds, T("Second"));
    return fmt::format("{0}{1}{2}{3}", minutes, T("Minute"), seconds, T("Second"));
}

std::string DateFormatHelper::FormatTime(int seconds, bool showHour) {
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    // An hour or more in either direction shows the hours even without showHour: 3599 gives 59:59,
    // 3600 gives 01:00:00.
    if (showHour || seconds >= 3600 || seconds < -3599) return fmt::format("{0}:{1}:{2}", D2(hours), D2(minutes), D2(secs));
    return fmt::format("{0}:{1}", D2(minutes), D2(secs));
}

} // namespace Ostrel
