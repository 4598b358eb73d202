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

class ServicesRecorder final : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "rec"; }
    void CustomEvent(const std::string& id, const AnalyticsValue& label) override {
        std::string text = AnalyticsText(label);
        RecordedEvents().push_back(text.empty() ? id : id + ":" + text);
    }
    void CustomEventDic(const std::string& id, EventDic* dic) override {
        RecordedEvents().push_back(id + ":" + AnalyticsJson(dic).dump());
    }
    void CustomEventDic(const std::string& id, EventObjDic* dic) override {
        RecordedEvents().push_back(id + ":" + AnalyticsJson(dic).dump());
    }
};

} // namespace

void UseRecorderSettings() {
    auto config = std::make_unique<SDKConfig>();
    DataAnalysisConfig& da = config->dataAnalysisConfig;
    for (SDKAdapterConfig* r : std::initializer_list<SDKAdapterConfig*>{
             &da.appsflyerConfig, &da.facebookConfig, &da.talkingDataConfig, &da.rangersConfig, &da.embedsdkConfig,
             &da.thinkingDataConfig, &da.firebaseConfig}) {
        r->isEnable = false;
    }
    da.rangersConfig.isEnable = true;
    da.rangersConfig.m_AdapterClassName = "Test.ServicesRecorder";
    config->adsConfig.isEnable = false;
    SDKConfig::SetInstance(std::move(config));
}

} // namespace Ostrel::testing

ENGINE_REGISTER_CLASS_AS(Ostrel::testing::ServicesRecorder, Ostrel::IDataAnalysisAdapter, "Test.ServicesRecorder")
