// Durations and day counts as localised text, from fixed keys of the
// language table ("One".."Ten", "UI_Summon_Today", "UI_Summon_Tomorrow",
// "UI_Summon_Days", "Day", "Hours", "HoursEx", "Minute", "Second").
// Durations are whole seconds; division and remainder truncate towards zero,
// so negative durations give negative numbers in the same patterns.
#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

class DateFormatHelper {
public:
    static std::string FormatCaseOneToTen(int dayNum);
    static std::string FormatCaseDayNum(int dayNum);
    static std::string FormatDateDayNum(int dayNum);
    static std::string FormatMaxUnitDayOutOne(std::int64_t t);
    static std::string FormatMaxUnitDayOutTwo(std::int64_t t);
    static std::string FormatColorMaxUnitDayOutTwo(std::int64_t t);
    static std::string FormatColorMaxUnitDayOutTwoEx(std::int64_t t);
    static std::string FormatMaxUnitTimeOutTwo(std::int64_t t);
    static std::string FormatRemainTime(std::int64_t t);
    static std::string FormatTime(int seconds, bool showHour);
};

} // namespace Ostrel
