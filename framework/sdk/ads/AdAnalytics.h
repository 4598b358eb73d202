// The analytics calls of the ad layer, through the analytics hub.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Ostrel::AdAnalytics {

using Params = std::map<std::string, std::string>;
// Text parameters in the order they are sent.
using OrderedParams = std::vector<std::pair<std::string, std::string>>;

// An event with one label (empty: none), skipping the attribution service.
void CustomEvent(const std::string& eventID, const std::string& label);
// The same, the attribution service included.
void CustomEventWithAppsflyer(const std::string& eventID, const std::string& label);
// An event with a value and parameters.
void CustomValueEvent(const std::string& eventID, float value, const std::string& label, const Params& dic);
// An event with text parameters (the attribution service included).
void CustomEventDic(const std::string& eventID, const OrderedParams& params);
// Once per installation.
void CustomEventLifeCircleSingle(const std::string& eventID, const std::string& label);
// Once per install day.
void CustomEventDailySingle(const std::string& eventID, const std::string& label, bool max);
// With the install-day count.
void CustomEventWithDate(const std::string& eventID, const std::string& label, bool max);

} // namespace Ostrel::AdAnalytics
