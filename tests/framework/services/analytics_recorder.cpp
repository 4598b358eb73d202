/*
 * Puts recording adapters behind the analytics hub and keeps what they receive as lines of text.
 * UseRecorderSettings installs an SDK config that names the adapters by class string, and the
 * registrations at the end of the file bind those same strings to the classes, so both places must
 * change together. Both adapters append to one process-wide list, which nothing here empties, so a
 * test clears it before the calls it wants to check.
 */
#include "tests/framework/services/analytics_recorder.h"

#include <initializer_list>
#include <memory>

#include <nlohmann/json.hpp>

#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/sdk/core/SDKConfig.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel::testing {

std::vector<std::string>& RecordedEvents() {
    static std::vector<std::string> events;
    return events;
}

namespace {

class ServicesRecorder : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "rec"; }
    void CustomEvent(const std::string& id, const AnalyticsValue& label) override {
        // A label whose text is empty leaves the id alone, with no colon after it.
        std::string text = AnalyticsText(label);
        Note(text.empty() ? id : id + ":" + text);
    }
    void CustomEventDic(const std::string& id, EventDic* dic) override { Note(id + ":" + AnalyticsJson(dic).dump()); }
    void CustomEventDic(const std::string& id, EventObjDic* dic) override {
        Note(id + ":" + AnalyticsJson(dic).dump());
    }
    void Pay(double cash, double coin) override { Note("Pay:" + AnalyticsText(cash) + ":" + AnalyticsText(coin)); }
    void CheckRemoteConfig() override { Note("CheckRemoteConfig"); }

protected:
    // Every override above formats its line and passes it here, so a subclass can change how lines
    // are marked without repeating the formatting.
    virtual void Note(std::string line) { RecordedEvents().push_back(std::move(line)); }
};

// The attribution adapter's place: the hub leaves it out of CustomEvent.
class ServicesAttributionRecorder final : public ServicesRecorder {
public:
    std::string Platform() const override { return "appsflyer"; }

protected:
    void Note(std::string line) override { RecordedEvents().push_back("appsflyer>" + line); }
};

} // namespace

void UseRecorderSettings(bool withAttribution) {
    auto config = std::make_unique<SDKConfig>();
    DataAnalysisConfig& da = config->dataAnalysisConfig;
    // All seven records are switched off first, so the result does not depend on what a new
    // SDKConfig has enabled.
    for (SDKAdapterConfig* r : std::initializer_list<SDKAdapterConfig*>{
             &da.appsflyerConfig, &da.facebookConfig, &da.talkingDataConfig, &da.rangersConfig, &da.embedsdkConfig,
             &da.thinkingDataConfig, &da.firebaseConfig}) {
        r->isEnable = false;
    }
    da.rangersConfig.isEnable = true;
    da.rangersConfig.m_AdapterClassName = "Test.ServicesRecorder";
    if (withAttribution) {
        da.appsflyerConfig.isEnable = true;
        da.appsflyerConfig.m_AdapterClassName = "Test.ServicesAttributionRecorder";
    }
    config->adsConfig.isEnable = false;
    SDKConfig::SetInstance(std::move(config));
}

} // namespace Ostrel::testing

ENGINE_REGISTER_CLASS_AS(Ostrel::testing::ServicesRecorder, Ostrel::IDataAnalysisAdapter, "Test.ServicesRecorder")
ENGINE_REGISTER_CLASS_AS(Ostrel::testing::ServicesAttributionRecorder, Ostrel::IDataAnalysisAdapter,
                         "Test.ServicesAttributionRecorder")
