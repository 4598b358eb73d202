/*
 * Holds the threshold, eCPM and date helpers that the revenue trackers share. Argument texts
 * become per-country lists in which a position stands for one milestone, so the helpers keep
 * positions intact even when an input is bad. Dates pass through the hub's parser, and day indices
 * are differences between calendar dates. The functions keep no state of their own; maps and the
 * fallback belong to the caller, and the first start date lives in preferences.
 */
#include "framework/services/revenue/RevenueThresholds.h"

#include <charconv>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/Helper.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/tables/I18Mgr.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

void ParseThresholds(const std::vector<std::string>& strings, ThresholdMap& map, std::string& fallback,
                     std::string_view owner) {
    for (std::size_t index = 0; index < strings.size(); ++index) {
        for (const std::string& piece : Helper::String2ListString(strings[index], "|")) {
            std::vector<std::string> parts = Helper::String2ListString(piece, "=");
            // Parts after the second are ignored.
            if (parts.size() < 2) continue;
            int threshold = 0;
            // Checked before the country is looked up, so a bad number can neither create an empty
            // list nor claim the fallback.
            if (!Helper::TryParseInt(parts[1], threshold)) {
                Log::w("{0}: the threshold \"{1}\" of \"{2}\" is not a whole number; that pair is skipped", owner,
                       parts[1], piece);
                continue;
            }
            const std::string& country = parts[0];
            auto it = map.find(country);
            if (it == map.end()) {
                // A country first met in the second of five strings gets five entries with the
                // first left empty. A country already in the map keeps its list length, so a
                // reused map must come from a call with at least as many strings.
                it = map.emplace(country, ThresholdList(strings.size())).first;
                if (fallback.empty()) fallback = country;
            }
            it->second[index] = threshold;
        }
    }
}

const ThresholdList* ThresholdsForLanguage(const ThresholdMap& map, const std::string& fallback) {
    auto it = map.find(I18Mgr::S().langugePrefix());
    if (it == map.end()) it = map.find(fallback);
    return it == map.end() ? nullptr : &it->second;
}

std::vector<std::string> ThresholdStrings(const Args& args, std::string_view owner) {
    std::vector<std::string> strings;
    strings.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const std::string* text = ArgAs<std::string>(args, i)) {
            strings.push_back(*text);
        } else {
            Log::w("{0}: threshold argument {1} is not text; it counts as empty", owner, i);
            // The empty placeholder holds the position; dropping it would shift every later
            // threshold to the wrong milestone.
            strings.emplace_back();
        }
    }
    return strings;
}

namespace {

double ShortestDecimal(float value) {
    char text[64];
    // Widening 2.85f directly would give about 2.8499999, and such errors would add up in the
    // totals. If printing fails, the plainly widened value is returned.
    const auto printed = std::to_chars(std::begin(text), std::end(text), value);
    double wide = static_cast<double>(value);
    if (printed.ec == std::errc()) std::from_chars(std::begin(text), printed.ptr, wide);
    return wide;
}

} // namespace

std::optional<double> EcpmArgument(const Args& args) {
    if (const float* f = ArgAs<float>(args, 0)) return ShortestDecimal(*f);
    if (const double* d = ArgAs<double>(args, 0)) return *d;
    // A whole-number eCPM is accepted too, so it is not mistaken for a missing one.
    if (const int* n = ArgAs<int>(args, 0)) return static_cast<double>(*n);
    return std::nullopt;
}

std::string TodayDateText() {
    Engine::DateTime now = Engine::WallClock::Now();
    return fmt::format("{:04}-{:02}-{:02}", now.year, now.month, now.day);
}

bool IsDateText(const std::string& dateText) { return DataAnalysisMgr::ParseInstallDate(dateText).has_value(); }

int DaysSinceDateText(const std::string& dateText) {
    std::optional<Engine::DateTime> first = DataAnalysisMgr::ParseInstallDate(dateText);
    // An unreadable date therefore counts as the first day.
    if (!first) return 0;
    std::int64_t today = Engine::WallClock::Now().Date().ToUnixSeconds();
    // Both sides are cut to midnight, so a start at 23:50 is already day 1 twenty minutes later.
    return static_cast<int>((today - first->Date().ToUnixSeconds()) / 86400);
}

} // namespace Ostrel

namespace Ostrel {

void KeepFirstStartDate(std::string_view key, const std::string& firstDate, std::string_view owner) {
    std::string stored = Engine::Prefs::GetString(key, "");
    // A readable date is never overwritten, since moving it would shift every later day index.
    if (!stored.empty() && IsDateText(stored)) return;
    if (!stored.empty()) {
        Log::w("{0}: the first start date \"{1}\" does not read as a date; it becomes {2}", owner, stored, firstDate);
    }
    Engine::Prefs::SetString(key, firstDate);
    Engine::Prefs::Save();
}

} // namespace Ostrel
