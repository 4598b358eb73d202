// Shared pieces of the analytics tests: recording adapters registered under
// test names, SDK settings that name them, and a fixture with a clean engine.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/log_capture.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/sdk/core/SDKConfig.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/SdkRecord.h"

namespace Ostrel::testing {

// What the recording adapters received: "<platform>:<op>:<id>[:<label>]".
std::vector<std::string>& AdapterJournal();

// Behaviour of the recording adapters, by platform name.
struct RecordingBehaviour {
    bool initResult = true;
    std::string throwIn; // an operation name that throws
    std::function<void(const std::string& line)> onCall; // told each journal line as it is written
};
std::map<std::string, RecordingBehaviour>& Behaviours();

// Records each call to the journal and to "sdk/analytics.jsonl" (service =
// platform). Registered classes: "Test.RecA" .. "Test.RecC" (platforms a, b,
// c) and "Test.RecAF" (platform "appsflyer").
class RecordingAdapter : public AbstractDataAnalysisAdapter {
public:
    explicit RecordingAdapter(std::string platform) : m_Platform(std::move(platform)) {}
    std::string Platform() const override { return m_Platform; }
    void OnApplicationQuit() override { Note("OnApplicationQuit", "", ""); }
    void OnApplicationFocus() override { Note("OnApplicationFocus", "", ""); }
    void LevelBegin(const std::string& id) override { Note("LevelBegin", id, ""); }
    void CustomEvent(const std::string& id, const AnalyticsValue& label) override;
    void CustomEventDic(const std::string& id, EventDic* dic) override;
    void CustomEventDic(const std::string& id, EventObjDic* dic) override;
    void Pay(double cash, double coin) override { Note("Pay", AnalyticsText(cash), AnalyticsText(coin)); }

protected:
    bool DoAdapterInit(SDKConfig*, SDKAdapterConfig*) override;
    void Note(const std::string& op, const std::string& id, const std::string& text);

    std::string m_Platform;
};

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest();
    ~AnalyticsTest() override;

    DataAnalysisMgr& Hub() { return *DataAnalysisMgr::S(); }
    // Settings with every analytics record off; `records` then names
    // recording classes for the records in the hub's order (appsflyer,
    // facebook, talkingData, rangers, embedsdk, thinkingData, firebase).
    static SDKConfig& UseSettings(const std::vector<std::string>& records);
    // The journal lines that contain `part`.
    static std::vector<std::string> Lines(const std::string& part);
    // A new run (a fresh engine world) on install day `day` of the test's
    // wall clock; preferences stay.
    void NewRun(int day = 0);
    // Init, InitSupplement, and the 15 s to the start events.
    void StartHub(bool waitForStartEvents = true);

    Engine::EngineTestScope engine;
    LogCapture log;
};

} // namespace Ostrel::testing
