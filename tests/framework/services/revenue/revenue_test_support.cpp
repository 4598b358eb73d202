#include "tests/framework/services/revenue/revenue_test_support.h"

#include <memory>

#include <fmt/format.h>

#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/sdk/core/SDKConfig.h"
#include "platform/sdk/SdkRecord.h"

namespace Ostrel::testing {

namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class RecordingAdapter final : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "rec"; }
    void CustomEvent(const std::string& id, const AnalyticsValue& label) override {
        std::string text = AnalyticsText(label);
        Journal().push_back(text.empty() ? id : id + ":" + text);
    }
    void CustomEventDic(const std::string& id, EventDic* dic) override {
        Journal().push_back(id + ":" + AnalyticsJson(dic).dump());
    }
    void CustomEventDic(const std::string& id, EventObjDic* dic) override {
        Journal().push_back(id + ":" + AnalyticsJson(dic).dump());
    }
};

} // namespace

RevenueTest::RevenueTest() {
    Journal().clear();
    Engine::SdkRecord::ClearMemory();
    SetClock(0);
}

RevenueTest::~RevenueTest() {
    Journal().clear();
    SDKConfig::SetInstance(nullptr);
}

std::vector<std::string>& RevenueTest::Sent() { return Journal(); }

std::vector<std::string> RevenueTest::SentStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : Journal()) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

std::vector<std::string> RevenueTest::FirebaseLines() {
    std::vector<std::string> out;
    for (const Engine::SdkEntry& e : Engine::SdkRecord::Entries("firebase", "analytics", "logEvent")) {
        out.push_back(fmt::format("{}:{}:{}", e.name, AnalyticsText(e.args.value("value", 0.0f)),
                                  e.args.value("currency", std::string())));
    }
    return out;
}

void RevenueTest::ClearSent() {
    Journal().clear();
    Engine::SdkRecord::ClearMemory();
}

void RevenueTest::SetClock(int day, int hh, int mm, int ss) {
    const std::int64_t midnight = Engine::EngineTestScope::kDefaultWallClock - 12 * 3600;
    Engine::WallClock::Set(midnight + day * 86400LL + hh * 3600 + mm * 60 + ss);
    Engine::WallClock::SetUtcOffset(0);
}

std::string RevenueTest::DateText(int day) {
    Engine::DateTime d = Engine::DateTime::FromUnixSeconds(Engine::EngineTestScope::kDefaultWallClock + day * 86400LL);
    return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

void RevenueTest::StartHub() {
    auto config = std::make_unique<SDKConfig>();
    DataAnalysisConfig& da = config->dataAnalysisConfig;
    for (SDKAdapterConfig* r : std::initializer_list<SDKAdapterConfig*>{
             &da.appsflyerConfig, &da.facebookConfig, &da.talkingDataConfig, &da.rangersConfig, &da.embedsdkConfig,
             &da.thinkingDataConfig, &da.firebaseConfig}) {
        r->isEnable = false;
    }
    SDKConfig::SetInstance(std::move(config));
    DataAnalysisMgr* hub = DataAnalysisMgr::S();
    hub->Init();
    hub->InitSupplement();
    hub->AddAdapter(std::make_unique<RecordingAdapter>(), "rec");
}

} // namespace Ostrel::testing
