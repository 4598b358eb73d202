/*
 * Loads SDK settings from JSON and checks which values survive absent, mistyped or unusable input,
 * then follows adapter class names from the settings records to the factory that creates adapters.
 * The fixture points the streaming assets path at a temporary package, and a test must write its
 * SDKConfig.json before asking SDKConfig::S() for it. The later tests stand apart from the
 * fixture: one loads the shipped asset, the others cover adapter creation, priority and the
 * numeric ids.
 */
#include "framework/sdk/core/SDKConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/foundation/log_capture.h"
#include "framework/sdk/core/SDKAdapter.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKUI.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace Ostrel {
namespace {

class SDKConfigTest : public ::testing::Test {
protected:
    // The package lies below the engine's persistent folder, so the engine scope must already
    // exist. Only the directories are made here; the settings file stays absent until a test calls
    // Write.
    void SetUp() override {
        m_Package = std::filesystem::path(engine.persistentFolder()) / "package";
        std::filesystem::create_directories(m_Package / "Resources" / "Config");
        Engine::Application::SetStreamingAssetsPath(m_Package.string());
    }
    // The path is cleared while the engine member is still alive, since members are destroyed
    // after TearDown. A path left behind would point later tests at this package.
    void TearDown() override { Engine::Application::SetStreamingAssetsPath({}); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next SDKConfig::S(). Opening truncates, which lets one test write the file several times.
    void Write(const std::string& text) {
        std::ofstream(m_Package / "Resources" / "Config" / "SDKConfig.json") << text;
    }

    // Declared first, the engine scope is built before the log capture and destroyed after it.
    Engine::EngineTestScope engine;
    testing::LogCapture log;
    std::filesystem::path m_Package;
};

// An empty object is valid settings: each absent member keeps the value its record was constructed
// with, and nothing is logged as an error.
TEST_F(SDKConfigTest, MissingMembersKeepTheDefaultsOfTheirRecords) {
    Write("{}");
    SDKConfig* c = SDKConfig::S();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->dataAnalysisConfig.isEnable);
    EXPECT_TRUE(c->dataAnalysisConfig.appsflyerConfig.isEnable);
    EXPECT_FALSE(c->dataAnalysisConfig.appsflyerConfig.isDebugMode);
    EXPECT_EQ(c->dataAnalysisConfig.appsflyerConfig.priority, 1);
    EXPECT_TRUE(c->adsConfig.isEnable);
    EXPECT_FLOAT_EQ(c->adsConfig.interstitialAdCoolingTime, 30);
    EXPECT_FLOAT_EQ(c->adsConfig.rewardedVideoAdCoolingTime, 30);
    EXPECT_EQ(c->firebaseConfig.description, "Ecpm_bonus_events");
    EXPECT_EQ(c->firebaseConfig.remoteName, "Ecpm_bonus");
    EXPECT_EQ(c->firebaseConfig.remoteInter, "-1|22|-1|-1");
    EXPECT_TRUE(c->accountConfig.payConfig.isEnable);
    // A successful load is kept, so a repeated call returns the same object and pointers into it
    // stay comparable.
    EXPECT_EQ(SDKConfig::S(), c);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 0);
}

TEST_F(SDKConfigTest, EachRecordNamesItsAdapterClass) {
    SDKConfig c;
    // The pointers are of the base type, so each name comes from the record's own override. The
    // names follow no single pattern: facebookConfig leads to FacebookDataAdapter but
    // rangersConfig to RangersAdapter, which is why each pair is spelled out.
    const std::pair<const SDKAdapterConfig*, const char*> cases[] = {
        {&c.dataAnalysisConfig.appsflyerConfig, "Ostrel.AppsflyerDataAdapter"},
        {&c.dataAnalysisConfig.facebookConfig, "Ostrel.FacebookDataAdapter"},
        {&c.dataAnalysisConfig.firebaseConfig, "Ostrel.FirebaseDataAdapter"},
        {&c.dataAnalysisConfig.talkingDataConfig, "Ostrel.TalkingDataAdapter"},
        {&c.dataAnalysisConfig.rangersConfig, "Ostrel.RangersAdapter"},
        {&c.dataAnalysisConfig.embedsdkConfig, "Ostrel.EmbedSDKAdapter"},
        {&c.dataAnalysisConfig.thinkingDataConfig, "Ostrel.ThinkingDataAdapter"},
        {&c.adsConfig.torvaneAdAdsConfig, "Ostrel.TorvaneAdsAdapter"},
    };
    for (const auto& [record, name] : cases) EXPECT_EQ(record->adapterClassName(), name);
    EXPECT_EQ(SDKAdapterConfig().adapterClassName(), "");
}

TEST_F(SDKConfigTest, ReadsNestedRecordsAndLogsMistypedMembers) {
    // Three members have the wrong type: a number for channelID, a string for isEnable and an
    // array for firebaseConfig. Each is passed over on its own, so appsflyerConfig, a sibling of
    // the bad isEnable, is still read.
    Write(R"({"bundleIDAndroid": "org.x", "channelID": 5,
              "dataAnalysisConfig": {"isEnable": "yes",
                  "appsflyerConfig": {"isDebugMode": true, "priority": 4, "appKey": "k1"},
                  "rangersConfig": {"appId": "r", "channel": "c"},
                  "embedsdkConfig": {"enableAF": true, "afAppKey": "e"},
                  "thinkingDataConfig": {"appId": "t", "serverUrl": "https://t"},
                  "facebookConfig": {"isEnable": false}},
              "adsConfig": {"interstitialAdCoolingTime": 12.5, "torvaneAdAdsConfig": {"appIDAndroid": "sample-app"}},
              "socialConfig": {"fbConfig": {"shareLink": "https://s"}},
              "accountConfig": {"payConfig": {"app_id": "p"}},
              "firebaseConfig": []})");
    SDKConfig* c = SDKConfig::S();
    ASSERT_NE(c, nullptr);
    // bundleID() is answered from bundleIDAndroid, the one bundle member in the text.
    EXPECT_EQ(c->bundleID(), "org.x");
    EXPECT_EQ(c->channelID, "");
    EXPECT_TRUE(c->dataAnalysisConfig.isEnable);
    const auto& af = c->dataAnalysisConfig.appsflyerConfig;
    EXPECT_TRUE(af.isDebugMode);
    EXPECT_EQ(af.priority, 4);
    EXPECT_EQ(af.appKey, "k1");
    EXPECT_EQ(c->dataAnalysisConfig.rangersConfig.channel, "c");
    EXPECT_TRUE(c->dataAnalysisConfig.embedsdkConfig.enableAF);
    EXPECT_EQ(c->dataAnalysisConfig.thinkingDataConfig.serverUrl, "https://t");
    EXPECT_FALSE(c->dataAnalysisConfig.facebookConfig.isEnable);
    EXPECT_FLOAT_EQ(c->adsConfig.interstitialAdCoolingTime, 12.5f);
    EXPECT_EQ(c->adsConfig.torvaneAdAdsConfig.appIDAndroid, "sample-app");
    EXPECT_EQ(c->socialConfig.fbConfig.shareLink, "https://s");
    EXPECT_EQ(c->accountConfig.payConfig.app_id, "p");
    // Because the array is refused as a whole, the nested record keeps all its defaults and counts
    // as one logged member, not one per field.
    EXPECT_EQ(c->firebaseConfig.remoteName, "Ecpm_bonus");
    EXPECT_EQ(log.Count("the default is kept"), 3); // channelID, isEnable, firebaseConfig
}

// A failed load is not remembered, unlike a successful one. The three stages use one process
// state: no file, then valid JSON of the wrong kind, then an object that loads without a restart.
TEST_F(SDKConfigTest, AMissingOrMalformedAssetAnswersNullAndTriesAgain) {
    EXPECT_EQ(SDKConfig::S(), nullptr);
    EXPECT_EQ(log.Count("no settings asset"), 1);
    Write("[1]");
    EXPECT_EQ(SDKConfig::S(), nullptr);
    EXPECT_EQ(log.Count("not a JSON object"), 1);
    Write(R"({"iosAppID": "9"})");
    ASSERT_NE(SDKConfig::S(), nullptr);
    EXPECT_EQ(SDKConfig::S()->iosAppID, "9");
}

// No streaming assets path is set here, so the settings come from the packaged asset and not from
// text written by a test. A change to that asset can therefore fail this test with no change in
// code.
TEST(SDKConfigPackaged, TheShippedAssetLoadsWithAnalyticsAndAdsOn) {
    Engine::EngineTestScope engine;
    testing::LogCapture log;
    SDKConfig* c = SDKConfig::S();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 0);
    const auto& da = c->dataAnalysisConfig;
    EXPECT_TRUE(da.isEnable);
    // A failure of this joined condition does not say which adapter is off. Firebase is left out
    // because the shipped settings disable it, as the next check requires.
    EXPECT_TRUE(da.appsflyerConfig.isEnable && da.facebookConfig.isEnable && da.talkingDataConfig.isEnable &&
                da.rangersConfig.isEnable && da.embedsdkConfig.isEnable && da.thinkingDataConfig.isEnable);
    EXPECT_FALSE(da.firebaseConfig.isEnable);
    EXPECT_TRUE(c->adsConfig.isEnable);
    EXPECT_EQ(c->adsConfig.torvaneAdAdsConfig.appIDAndroid, "sample-app");
    EXPECT_EQ(c->firebaseConfig.remoteInter, "-1|22|-1|-1");
}

// An adapter of the base, registered under both names.
class ProbeAdapter : public AbstractSDKAdapter {
public:
    bool started = false;

protected:
    // The base calls this hook from InitWithConfig. Both arguments are ignored, so the priority
    // test may pass a null SDKConfig.
    bool DoAdapterInit(SDKConfig*, SDKAdapterConfig*) override {
        started = true;
        return true;
    }
};
OSTREL_REGISTER_SDK_ADAPTER(ProbeAdapter, ISDKAdapter)

TEST(SDKAdapter, CreationTriesTheQualifiedNameThenTheBareOne) {
    // The factory answers null for a name it cannot resolve and does not throw, so callers have to
    // test the result. The bare fallback means that a wrong prefix still finds a class whose last
    // part is registered.
    EXPECT_NE(CreateSDKAdapter<ISDKAdapter>("Ostrel.ProbeAdapter"), nullptr);
    EXPECT_NE(CreateSDKAdapter<ISDKAdapter>("Other.ProbeAdapter"), nullptr); // bare fallback
    EXPECT_EQ(CreateSDKAdapter<ISDKAdapter>("Ostrel.NoSuchAdapter"), nullptr);
    EXPECT_EQ(CreateSDKAdapter<ISDKAdapter>(""), nullptr);
}

TEST(SDKAdapter, TheBaseKeepsItsRecordAndReportsItsPriority) {
    auto adapter = CreateSDKAdapter<ISDKAdapter>("ProbeAdapter");
    ASSERT_NE(adapter, nullptr);
    // Before a record arrives the score is 0; after InitWithConfig it is the record's priority,
    // here 7.
    EXPECT_EQ(adapter->GetPriorityScore(), 0);
    TalkingDataConfig record;
    record.priority = 7;
    EXPECT_TRUE(adapter->InitWithConfig(nullptr, &record));
    // The factory returns the interface, so the cast is needed to reach started and show that the
    // base really ran the hook.
    EXPECT_TRUE(dynamic_cast<ProbeAdapter*>(adapter.get())->started);
    EXPECT_EQ(adapter->GetPriorityScore(), 7);
}

// Ids are pinned as numbers because an enumerator inserted or moved could shift those after it
// without a compile error. The names are checked too, as EnumName must give the exact spelling.
TEST(SDKIds, EventAndPanelIdsKeepTheirValuesAndNames) {
    EXPECT_EQ(static_cast<int>(SDKEventID::OnPurchaseSuccess), 2000013);
    EXPECT_EQ(static_cast<int>(SDKEventID::OnPurchaseProgressing), 2000016);
    EXPECT_EQ(static_cast<int>(SDKEventID::OnRefreshPemvickData), 2000036);
    EXPECT_EQ(EnumName(SDKEventID::OnAdECPM), "OnAdECPM");
    EXPECT_EQ(EnumName(SDKEventID::OnRefreshPemvickData), "OnRefreshPemvickData");
    EXPECT_EQ(static_cast<int>(SDKUI::AdDisplayer), 200004);
    EXPECT_EQ(static_cast<int>(SDKUI::CrossExtensionPanel), 200010);
    EXPECT_EQ(EnumName(SDKUI::NativeBannerTestPanel), "NativeBannerTestPanel");
}

} // namespace
} // namespace Ostrel
