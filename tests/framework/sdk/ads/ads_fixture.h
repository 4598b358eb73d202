// Test fixture of the ad layer: an adapter of its own class name, scripted
// handlers on the three handler bases (their notices can come from any
// thread), the analytics calls of the ad layer,
// and a fresh facade over fixture tables.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/ThreadMgr.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/ads/AdEventLogger.h"
#include "framework/sdk/ads/AdHandler.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsAnalysisMgr.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/ads/IAdAdapter.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDAdNativeViewTable.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/tables/TDAdSceneConfigTable.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "framework/tables/table_test_support.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace Ostrel::adtest {

// ---- scripted handlers --------------------------------------------------------

// What a scripted handler was asked to do, and what it answers.
struct Script {
    bool preloadAnswer = true;
    bool showAnswer = true;
    int preloads = 0;
    int shows = 0;
    int hides = 0;
    int refreshes = 0;
    int cleans = 0;
    int syncs = 0;
};

// A notice reported from a thread of its own, joined before returning, so
// the notice is posted from off the main thread.
template <class F>
void FromOtherThread(F f) {
    std::thread t(f);
    t.join();
}

class ScriptedFullScreenHandler : public AdFullScreenHandler {
public:
    Script script;
    bool isAdReady() const override { return m_AdState == AdState::Loaded || m_AdState == AdState::Showing; }
    bool DoPreLoadAd() override {
        ++script.preloads;
        return script.preloadAnswer;
    }
    bool DoShowAd() override {
        ++script.shows;
        return script.showAnswer;
    }
    void DoCleanAd() override { ++script.cleans; }
};

class ScriptedBannerHandler : public AdBannerHandler {
public:
    Script script;
    bool isAdReady() const override { return m_AdState != AdState::Failed; }
    bool DoPreLoadAd() override {
        ++script.preloads;
        m_AdState = AdState::Loading;
        return script.preloadAnswer;
    }
    bool DoShowAd() override {
        ++script.shows;
        return script.showAnswer;
    }
    void DoHideAd() override { ++script.hides; }
    bool DoRefreshAd() override {
        ++script.refreshes;
        return true;
    }
    void SyncAdPosition() override { ++script.syncs; }
};

class ScriptedMixHandler : public AdMixHandler {
public:
    Script script;
    bool isAdReady() const override { return m_AdState == AdState::Loaded; }
    bool DoPreLoadAd() override {
        ++script.preloads;
        return script.preloadAnswer;
    }
    bool DoShowAd() override {
        ++script.shows;
        m_IsShowing = true;
        return script.showAnswer;
    }
    void DoHideAd() override {
        ++script.hides;
        m_IsShowing = false;
    }
};

// ---- the adapter --------------------------------------------------------------------

// Registered as "Ostrel.TestAdsAdapter"; its settings say the platform,
// score and start result, so tests can make two of them.
class TestAdsAdapter : public AbstractAdsAdapter {
public:
    std::string adPlatform() const override;
    int adPlatformScore() const override;
    std::shared_ptr<AdHandler> CreateBannerHandler() override { return std::make_shared<ScriptedBannerHandler>(); }
    std::shared_ptr<AdHandler> CreateInterstitialHandler() override { return std::make_shared<ScriptedFullScreenHandler>(); }
    std::shared_ptr<AdHandler> CreateRewardVideoHandler() override { return std::make_shared<ScriptedFullScreenHandler>(); }
    std::shared_ptr<AdHandler> CreateMixViewHandler() override { return std::make_shared<ScriptedMixHandler>(); }
    std::shared_ptr<AdHandler> CreateMixFullScreenHandler() override { return std::make_shared<ScriptedMixHandler>(); }
    std::shared_ptr<AdHandler> CreateSplashAdHandler() override { return std::make_shared<ScriptedFullScreenHandler>(); }
    void InitWithData() override { ++initWithDataCalls; }
    int initWithDataCalls = 0;

protected:
    bool DoAdapterInit(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;
};

struct TestAdsConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return className; }
    std::string className = "Ostrel.TestAdsAdapter";
    std::string platform = "ravsdk";
    int score = 0;
    bool initResult = true;
};

// ---- analytics calls -----------------------------------------------------------------------

// One call an analytics adapter received.
struct AnalyticsCall {
    std::string form; // the adapter operation: CustomEvent, CustomValueEvent, CustomEventDic
    std::string eventID;
    std::string label;
    float value = 0.0f;
    std::string params; // "key=value,key=value" of CustomEventDic
};

// An adapter on the analytics hub that writes down what reaches it.
class RecordingAnalytics : public AbstractDataAnalysisAdapter {
public:
    explicit RecordingAnalytics(std::vector<AnalyticsCall>* calls) : m_Calls(calls) {}
    std::string Platform() const override { return "adtest"; }
    void CustomEvent(const std::string& id, const AnalyticsValue& label) override {
        m_Calls->push_back({"CustomEvent", id, AnalyticsText(label), 0.0f, {}});
        if (onCustomEvent) onCustomEvent(m_Calls->back());
    }
    // Called as each custom event arrives (a test looks at storage then).
    std::function<void(const AnalyticsCall&)> onCustomEvent;
    void CustomValueEvent(const std::string& id, float value, const std::string& label, EventDic*) override {
        m_Calls->push_back({"CustomValueEvent", id, label, value, {}});
    }
    void CustomEventDic(const std::string& id, EventDic* dic) override {
        std::string params;
        if (dic) {
            for (const auto& [k, v] : *dic) params += (params.empty() ? "" : ",") + k + "=" + v;
        }
        m_Calls->push_back({"CustomEventDic", id, "", 0.0f, params});
    }

private:
    std::vector<AnalyticsCall>* m_Calls;
};

// Starts the analytics hub with its own adapters switched off and one
// recording adapter added (main thread; the hub posts calls from other
// threads there).
class AnalyticsCapture {
public:
    void Start() {
        SDKConfig::SetInstance(nullptr);
        if (SDKConfig* config = SDKConfig::S()) config->dataAnalysisConfig.isEnable = false;
        DataAnalysisMgr* hub = DataAnalysisMgr::S();
        hub->InitSupplement();
        auto adapter = std::make_unique<RecordingAnalytics>(&m_Calls);
        m_Adapter = adapter.get();
        hub->AddAdapter(std::move(adapter), "adtest");
    }
    // The recording adapter (after Start).
    RecordingAnalytics* adapter() const { return m_Adapter; }
    ~AnalyticsCapture() { SDKConfig::SetInstance(nullptr); }
    // "form:event:label" of every call, in order.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& c : m_Calls) out.push_back(c.form + ":" + c.eventID + ":" + c.label);
        return out;
    }
    // The lines of the events whose name begins with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : m_Calls) {
            if (c.eventID.rfind(prefix, 0) == 0) out.push_back(c.form + ":" + c.eventID + ":" + c.label);
        }
        return out;
    }
    // "event:params" of the CustomEventDic calls, in order.
    std::vector<std::string> DicLines() const {
        std::vector<std::string> out;
        for (const auto& c : m_Calls) {
            if (c.form == "CustomEventDic") out.push_back(c.eventID + ":" + c.params);
        }
        return out;
    }
    int Count(const std::string& eventID) const {
        return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(), [&](const auto& c) { return c.eventID == eventID; }));
    }
    const std::vector<AnalyticsCall>& Calls() const { return m_Calls; }
    void Clear() { m_Calls.clear(); }

private:
    std::vector<AnalyticsCall> m_Calls;
    RecordingAnalytics* m_Adapter = nullptr;
};

// ---- tables ------------------------------------------------------------------------------------

inline const std::string kAdConfigHeader =
    "Id\tAdType\tAdInterface\tAdPlatform\tEcpm\tKeyword\tGender\tBirthday\tForFamilies\tForChild\tUnitIDAndroid\tUnitIDIos\n"
    "string\tint\tstring\tstring\tint\tstring\tint\tstring\tbool\tbool\tstring\tstring\n"
    "Id\tAdType\tAdInterface\tAdPlatform\tEcpm\tKeyword\tGender\tBirthday\tForFamilies\tForChild\tUnitIDAndroid\tUnitIDIos\n";
inline const std::string kPlacementHeader =
    "Id\tAdInterface0\tAdInterface1\tIsEnable\tRewardWhenDisable\tDisplayPrecent\tTimeInterval\tTimeIntervalGroup\tMaxWaitTime\n"
    "string\tstring\tstring\tbool\tbool\tint\tint\tint\tint\n"
    "Id\tAdInterface0\tAdInterface1\tIsEnable\tRewardWhenDisable\tDisplayPrecent\tTimeInterval\tTimeIntervalGroup\tMaxWaitTime\n";
inline const std::string kRemoteHeader = "Id\tValue\nstring\tstring\nId\tValue\n";

// One ad_config row: id, type, interface, platform, ecpm, unit.
inline std::string AdRow(const std::string& id, int type, const std::string& iface, const std::string& platform, int ecpm,
                         const std::string& unit) {
    return id + "\t" + std::to_string(type) + "\t" + iface + "\t" + platform + "\t" + std::to_string(ecpm) + "\t\t0\t\t0\t0\t" + unit +
           "\t" + unit + "\n";
}

// One ad_placement row.
inline std::string PlacementRow(const std::string& id, const std::string& i0, const std::string& i1, int interval, int group,
                                int wait = 0, bool enable = true) {
    return id + "\t" + i0 + "\t" + i1 + "\t" + (enable ? "1" : "0") + "\t0\t100\t" + std::to_string(interval) + "\t" +
           std::to_string(group) + "\t" + std::to_string(wait) + "\n";
}

// The ad rows the fixture uses unless a test gives its own.
inline std::string DefaultAdRows() {
    return AdRow("rv_a", 2, "Reward0", "ravsdk", 300, "rv-300") + AdRow("rv_b", 2, "Reward0", "ravsdk", 200, "rv-200") +
           AdRow("int_a", 1, "Inter0", "ravsdk", 150, "int-150") + AdRow("ban_a", 0, "Banner0", "ravsdk", 50, "ban-50") +
           AdRow("ban_b", 0, "Banner0", "ravsdk", 40, "ban-40") + AdRow("mix_a", 6, "MixFull0", "ravsdk", 80, "mxf-80");
}

inline std::string DefaultPlacementRows() {
    return PlacementRow("MainReward", "Reward0", "", 0, -1, 5) + PlacementRow("MainInter", "Inter0", "Inter0", 30, 1) +
           PlacementRow("MainBanner", "Banner0", "", 0, -1) + PlacementRow("MainMixfull", "MixFull0", "", 60, 1);
}

// ---- the fixture ---------------------------------------------------------------------------------

class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        ThreadMgr::S().Init();
        Timer::S();
        analytics.Start();
        AdInterface::ResetTuning();
        AdHandler::PlatformAdHandlerState::ClearAll();
        AdPlacement::ClearGroupTimes();
        TDRemoteConfigTable::ParseText(kRemoteHeader);
        TDAdSceneConfigTable::Clear();
        TDAdNativeViewTable::Clear();
        AdAnalysisMgr::ResetInstance();
        AdsAnalysisMgr::ResetInstance();
        analytics.Clear();
    }
    ~AdsTest() override {
        TDAdConfigTable::Clear();
        TDAdPlacementTable::Clear();
        TDRemoteConfigTable::Clear();
        AdInterface::ResetTuning();
    }

    // A fresh facade with the test adapter registered and the ad data built
    // from the given rows.
    AdsMgr& StartAds(const std::string& adRows = DefaultAdRows(),
                     const std::string& placementRows = DefaultPlacementRows(),
                     std::vector<SDKAdapterConfig*> adapters = {}) {
        TDAdConfigTable::ParseText(kAdConfigHeader + adRows);
        TDAdPlacementTable::ParseText(kPlacementHeader + placementRows);
        AdsMgr& ads = AdsMgr::ResetInstance();
        SDKConfig none;
        none.adsConfig.isEnable = false;
        ads.InitSupportedAdapter(&none);
        if (adapters.empty()) adapters.push_back(&m_Record);
        for (auto* record : adapters) ads.RegisterAdapter(&none, record);
        ads.InitAllAdData();
        return ads;
    }

    template <class H = ScriptedFullScreenHandler>
    std::shared_ptr<H> Handler(const std::string& iface, int index = 0) {
        AdInterface* i = AdsMgr::S().GetAdInterface(iface);
        if (!i || index >= static_cast<int>(i->GetHandlerList().size())) return nullptr;
        return std::dynamic_pointer_cast<H>(i->GetHandlerList()[static_cast<std::size_t>(index)]);
    }

    // A handler's load notice, applied on the next frame.
    void Loaded(const std::shared_ptr<AdHandler>& h) {
        h->HandleOnAdLoaded();
        engine.RunFrames(1);
    }

    Engine::EngineTestScope engine;
    testing::TableLogCapture log;
    AnalyticsCapture analytics;
    TestAdsConfig m_Record;
};

} // namespace Ostrel::adtest
