#include "framework/sdk/ads/AdAnalytics.h"

#include "framework/sdk/ads/AdAnalyticsSink.h"

namespace Ostrel::AdAnalytics {

void CustomEvent(const std::string& eventID, const std::string& label) { Sink::Emit({"CustomEvent", eventID, label, 0.0f, {}, false}); }
void CustomEventWithAppsflyer(const std::string& eventID, const std::string& label) {
    Sink::Emit({"CustomEventWithAppsflyer", eventID, label, 0.0f, {}, false});
}
void CustomValueEvent(const std::string& eventID, float value, const std::string& label, Params& dic) {
    Sink::Emit({"CustomValueEvent", eventID, label, value, dic, false});
}
void CustomEventDailySingle(const std::string& eventID, const std::string& label, bool max) {
    Sink::Emit({"CustomEventDailySingle", eventID, label, 0.0f, {}, max});
}
void CustomEventWithDate(const std::string& eventID, const std::string& label, bool max) {
    Sink::Emit({"CustomEventWithDate", eventID, label, 0.0f, {}, max});
}

} // namespace Ostrel::AdAnalytics

namespace Ostrel::AdAnalytics {
namespace {
std::function<void(const Call&)>& Current() {
    static std::function<void(const Call&)> sink;
    return sink;
}
} // namespace
void Sink::Emit(const Call& call) {
    if (Current()) Current()(call);
}
void Sink::Set(std::function<void(const Call&)> sink) { Current() = std::move(sink); }
} // namespace Ostrel::AdAnalytics
