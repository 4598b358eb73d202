/*
 * Forwards the ad layer's events to the analytics hub, converting labels and parameters to the
 * hub's types where a call needs it. The hub is fetched anew for each call; when there is none,
 * the event is dropped without a log line or a later retry.
 */
#include "framework/sdk/ads/AdAnalytics.h"

#include "framework/sdk/analytics/DataAnalysisMgr.h"

namespace Ostrel::AdAnalytics {

namespace {
// An empty label becomes a default-constructed value instead of an empty text.
AnalyticsValue Label(const std::string& label) { return label.empty() ? AnalyticsValue{} : AnalyticsValue{label}; }
} // namespace

void CustomEvent(const std::string& eventID, const std::string& label) {
    if (auto* hub = DataAnalysisMgr::S()) hub->CustomEvent(eventID, Label(label));
}

void CustomEventWithAppsflyer(const std::string& eventID, const std::string& label) {
    if (auto* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer(eventID, Label(label));
}

void CustomValueEvent(const std::string& eventID, float value, const std::string& label, const Params& dic) {
    auto* hub = DataAnalysisMgr::S();
    if (!hub) return;
    EventDic params;
    // Params is a sorted map, so the entries are set in key order, whatever order the caller
    // filled them in.
    for (const auto& [k, v] : dic) params.Set(k, v);
    hub->CustomValueEvent(eventID, value, label, &params);
}

void CustomEventDic(const std::string& eventID, const OrderedParams& params) {
    auto* hub = DataAnalysisMgr::S();
    if (!hub) return;
    EventDic dic;
    // Set in the caller's order, which the vector of pairs keeps.
    for (const auto& [k, v] : params) dic.Set(k, v);
    hub->CustomEventDic(eventID, &dic);
}

void CustomEventLifeCircleSingle(const std::string& eventID, const std::string& label) {
    if (auto* hub = DataAnalysisMgr::S()) hub->CustomEventLifeCircleSingle(eventID, label);
}

void CustomEventDailySingle(const std::string& eventID, const std::string& label, bool max) {
    if (auto* hub = DataAnalysisMgr::S()) hub->CustomEventDailySingle(eventID, label, max);
}

void CustomEventWithDate(const std::string& eventID, const std::string& label, bool max) {
    if (auto* hub = DataAnalysisMgr::S()) hub->CustomEventWithDate(eventID, label, max);
}

} // namespace Ostrel::AdAnalytics
