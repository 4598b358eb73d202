// What the ad-revenue and value trackers share: the per-country threshold
// strings of the remote configuration, and the day index of a stored first
// start date.
//
//   ThresholdMap map;
//   std::string fallback;
//   ParseThresholds({"id=32|br=20", "id=46"}, map, fallback, "TaichiMgr");
//   // map["id"] = {32, 46}, map["br"] = {20, none}, fallback "id"
//
// A threshold string is a list of pairs joined by "|", each a country key and
// a decimal integer joined by "="; a piece with fewer than two parts is
// skipped, and a later pair for the same country and index wins. A pair whose
// number does not read is skipped with a warning (the rest still count).
// A country missing from a string has no threshold at that index: such an
// entry is never crossed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/sdk/core/SDKThread.h"
#include "platform/engine/Handle.h"

namespace Ostrel {

// One entry per threshold string, in argument order; empty where the
// country has no pair in that string.
using ThresholdList = std::vector<std::optional<int>>;
using ThresholdMap = std::map<std::string, ThresholdList, std::less<>>;

// Adds the thresholds of `strings` to `map` (a new country gets a list as
// long as `strings`); the first country met becomes `fallback` while that is
// empty. `owner` names the caller in warnings.
void ParseThresholds(const std::vector<std::string>& strings, ThresholdMap& map, std::string& fallback,
                     std::string_view owner);

// The list of the current language prefix when the map has one, else that of
// `fallback`; null when neither has a list.
const ThresholdList* ThresholdsForLanguage(const ThresholdMap& map, const std::string& fallback);

// The arguments as texts; an argument that is not text counts as "".
std::vector<std::string> ThresholdStrings(const Args& args, std::string_view owner);
// An eCPM argument (float, double or int) at index 0; none when missing.
// Money is counted in double from here on; a float is read as the shortest
// decimal that prints it (2.85f counts as 2.85), the value the SDK meant.
std::optional<double> EcpmArgument(const Args& args);

// Runs `count(*owner, ecpm)` now on the main thread; from another thread
// (the mediation SDK's) it is posted to the main thread and skipped if the
// owner is gone by then.
template <class T, class F>
void RunEcpmOnMainThread(Engine::Handle<T> owner, double ecpm, F count) {
    if (IsMainThread()) {
        if (T* live = owner.Get()) count(*live, ecpm);
        return;
    }
    RunOnMainThread([owner, ecpm, count] {
        if (T* live = owner.Get()) count(*live, ecpm);
    });
}

// ---- dates ----
// Today's local date as "yyyy-MM-dd".
std::string TodayDateText();
// Whether `dateText` reads as a date ("yyyy-MM-dd", or the older long form).
bool IsDateText(const std::string& dateText);
// Whole local days from midnight of `dateText` to now (negative when the
// clock went back); 0 when the text is empty or does not read as a date.
int DaysSinceDateText(const std::string& dateText);
// Makes the preference `key` hold a readable first start date: an empty one
// takes `firstDate`; one that does not read is logged and replaced by it.
void KeepFirstStartDate(std::string_view key, const std::string& firstDate, std::string_view owner);

} // namespace Ostrel
