/*
 * Supplies the analytics tests with adapters that write down what the hub sends them, and with the
 * settings and clock control around them. Each recorded call ends in Note, which applies the
 * platform's entry in Behaviours, appends a journal line and then writes the analytics record.
 * Journal and behaviours are process-wide statics, so the fixture empties both before and after a
 * test. A test installs settings, starts the hub, then reads the journal.
 */
#include "tests/framework/sdk/analytics/analytics_test_support.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Ostrel::testing {

std::vector<std::string>& AdapterJournal() {
    static std::vector<std::string> journal;
    return journal;
}

std::map<std::string, RecordingBehaviour>& Behaviours() {
    static std::map<std::string, RecordingBehaviour> behaviours;
    return behaviours;
}

void RecordingAdapter::Note(const std::string& op, const std::string& id, const std::string& text) {
    auto it = Behaviours().find(m_Platform);
    // The throw comes before the journal line is added, so a call that fails this way appears in
    // neither the journal nor the record.
    if (it != Behaviours().end() && it->second.throwIn == op) throw std::runtime_error("adapter " + m_Platform + " broke");
    std::string line = m_Platform + ":" + op + ":" + id;
    // An empty label drops its colon, but an empty id keeps one: a focus call on platform a reads
    // "a:OnApplicationFocus:".
    if (!text.empty()) line += ":" + text;
    AdapterJournal().push_back(line);
    if (it != Behaviours().end() && it->second.onCall) it->second.onCall(line);
    Engine::SdkRecord::Write("analytics", m_Platform, op, id, {{"label", text}});
}

void RecordingAdapter::CustomEvent(const std::string& id, const AnalyticsValue& label) {
    Note("CustomEvent", id, AnalyticsText(label));
}

void RecordingAdapter::CustomEventDic(const std::string& id, EventDic* dic) {
    Note("CustomEventDic", id, dic ? AnalyticsJson(dic).dump() : "null");
}

void RecordingAdapter::CustomEventDic(const std::string& id, EventObjDic* dic) {
    Note("CustomEventDic", id, dic ? AnalyticsJson(dic).dump() : "null");
}

bool RecordingAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig*) {
    auto it = Behaviours().find(m_Platform);
    return it == Behaviours().end() || it->second.initResult;
}

#define RECORDING_CLASS(Name, platform)                                  \
    class Name final : public RecordingAdapter {                         \
    public:                                                              \
        Name() : RecordingAdapter(platform) {}                           \
    };                                                                   \
    ENGINE_REGISTER_CLASS_AS(Name, IDataAnalysisAdapter, "Test." #Name)

RECORDING_CLASS(RecA, "a")
RECORDING_CLASS(RecB, "b")
RECORDING_CLASS(RecC, "c")
RECORDING_CLASS(RecAF, "appsflyer")

AnalyticsTest::AnalyticsTest() {
    AdapterJournal().clear();
    Behaviours().clear();
}

AnalyticsTest::~AnalyticsTest() {
    // An onCall handler may hold references to locals of the finished test, so none may outlive
    // it.
    AdapterJournal().clear();
    Behaviours().clear();
}

SDKConfig& AnalyticsTest::UseSettings(const std::vector<std::string>& records) {
    auto config = std::make_unique<SDKConfig>();
    DataAnalysisConfig& da = config->dataAnalysisConfig;
    SDKAdapterConfig* order[] = {&da.appsflyerConfig, &da.facebookConfig, &da.talkingDataConfig, &da.rangersConfig,
                                 &da.embedsdkConfig,  &da.thinkingDataConfig, &da.firebaseConfig};
    // All off first, so {"", "Test.RecC"} enables just the facebook record. An entry "*" enables a
    // record but keeps its default class name; entries beyond the seventh are ignored.
    for (SDKAdapterConfig* r : order) r->isEnable = false;
    for (std::size_t i = 0; i < records.size() && i < std::size(order); ++i) {
        if (records[i].empty()) continue;
        order[i]->isEnable = true;
        if (records[i] != "*") order[i]->m_AdapterClassName = records[i];
    }
    SDKConfig& ref = *config;
    // Only the pointer moves, so tests can go on changing the settings through ref.
    SDKConfig::SetInstance(std::move(config));
    return ref;
}

std::vector<std::string> AnalyticsTest::Lines(const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : AdapterJournal()) {
        if (l.find(part) != std::string::npos) out.push_back(l);
    }
    return out;
}

void AnalyticsTest::NewRun(int day) {
    Engine::World::Reset();
    Engine::WallClock::Set(Engine::EngineTestScope::kDefaultWallClock + day * 86400LL);
    Engine::WallClock::SetUtcOffset(0);
}

void AnalyticsTest::StartHub(bool waitForStartEvents) {
    Hub().Init();
    Hub().InitSupplement();
    // The extra 0.1 s carries the clock past the delay instead of stopping right on it.
    if (waitForStartEvents) engine.AdvanceSeconds(DataAnalysisMgr::kStartEventsDelay + 0.1);
}

} // namespace Ostrel::testing
