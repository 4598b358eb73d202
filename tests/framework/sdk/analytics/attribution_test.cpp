#include "framework/sdk/analytics/AppsflyerDataAdapter.h"

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/analytics/InstallReferrerMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/engine/Application.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/InstallReferrer.h"
#include "tests/framework/sdk/analytics/analytics_test_support.h"

namespace Ostrel::testing {
namespace {

using Engine::Prefs;
using Engine::SdkRecord;
using Lines_t = std::vector<std::string>;

class AttributionTest : public AnalyticsTest {
protected:
    // The attribution adapter first, a recording adapter after it.
    void Start(const std::string& script = "{}") {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(Engine::AttributionStandIn::Local(), nullptr);
        Engine::AttributionStandIn::Local()->LoadScript(script);
        // "*" keeps the default class of the appsflyer config, while Test.RecA sits in the
        // facebook config and so comes second. The key is set through the returned reference,
        // before Init reads the settings.
        UseSettings({"*", "Test.RecA"}).dataAnalysisConfig.appsflyerConfig.appKey = "secret-key";
        Hub().Init();
        Hub().InitSupplement();
    }
    static std::vector<Engine::SdkEntry> Sent() { return SdkRecord::Entries("analytics", "appsflyer", "sendEvent"); }
};

TEST_F(AttributionTest, TheStartCallsReachTheSdkAndTheKeyIsNotWritten) {
    Start();
    std::vector<std::string> calls;
    for (const auto& e : SdkRecord::Entries("analytics", "appsflyer")) calls.push_back(e.call);
    // The comparison covers the order as well as the set of calls: the four setters come before
    // initSDK, and startSDK is last.
    EXPECT_EQ(calls, (Lines_t{"setCollectIMEI", "setCollectOaid", "setCollectAndroidID", "setMinTimeBetweenSessions",
                              "initSDK", "getConversionData", "startSDK"}));
    auto init = SdkRecord::Entries("analytics", "appsflyer", "initSDK");
    ASSERT_EQ(init.size(), 1u);
    // The record says only that a key was set (devKeySet); the key text must not appear anywhere
    // in the arguments.
    EXPECT_EQ(init[0].args.dump().find("secret-key"), std::string::npos);
    EXPECT_EQ(init[0].args["devKeySet"], true);
    ASSERT_EQ(Hub().adapters().size(), 2u);
    EXPECT_EQ(Hub().adapters()[0]->Platform(), "appsflyer");
    EXPECT_EQ(Hub().adapters()[0]->GetPriorityScore(), 0);
}

TEST_F(AttributionTest, OnlyWhiteListedEventsAndPaymentsGoOut) {
    Start();
    // AppStart is offered through the form that includes this adapter, so it is the white list
    // that stops it.
    Hub().CustomEventWithAppsflyer("AppStart", "coldLa");
    EXPECT_TRUE(Sent().empty());
    Hub().CustomEvent("af_app_opened", "plain");     // the plain form skips the adapter
    EXPECT_TRUE(Sent().empty());
    Hub().CustomEventWithAppsflyer("af_app_opened", "x");
    Hub().CustomEventWithAppsflyer("af_app_opened");
    Hub().Pay(2.99, 100);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].name, "af_app_opened");
    EXPECT_EQ(sent[0].args.dump(), R"({"description":"x"})");
    // Without a label the description key is left out instead of being sent empty.
    EXPECT_EQ(sent[1].args.dump(), "{}");
    EXPECT_EQ(sent[2].name, "af_purchase");
    // Pay(2.99, 100) becomes one af_purchase event whose cash and coin amounts are sent as text,
    // "2.99" and "100".
    EXPECT_EQ(sent[2].args.dump(), R"({"af_revenue":"2.99","af_content_id":"100","af_currency":"USD"})");
}

TEST_F(AttributionTest, ValueEventsChooseTheirValueKeyAndFillTheCallersMap) {
    Start();
    // The map already holds the value key for w_ad_imp, so the caller's "9" stays and 0.5 is not
    // written; only the label is added, as description.
    EventDic imp{{"af_revenue", "9"}};
    Hub().CustomValueEvent("w_ad_imp", 0.5f, "lbl", &imp);
    EXPECT_EQ(AnalyticsJson(&imp).dump(), R"({"af_revenue":"9","description":"lbl"})");
    EventDic other;
    // This event takes its value under "revenue" instead of "af_revenue". The empty label adds no
    // description, so the caller's map ends up with the single entry "0.5".
    Hub().CustomValueEvent("Total_Ads_Revenue_001", 0.5f, "", &other);
    EXPECT_EQ(AnalyticsJson(&other).dump(), R"({"revenue":"0.5"})");
    EventObjDic objs{{"revenue", 3}, {"extra", true}};
    // An existing "revenue" also wins over the 1.25 here. The object values go out as text: 3
    // becomes "3" and true becomes "True".
    Hub().CustomValueEvent("af_purchase", 1.25f, "d", &objs);
    // An event off the white list is not sent, which is why the four calls leave three entries.
    Hub().CustomValueEvent("not_listed", 1.0f, "", &other);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].args.dump(), R"({"revenue":"3","description":"d","extra":"True"})");
    // The recording adapter after it saw the additions.
    EXPECT_EQ(Lines("w_ad_imp").size(), 0u); // it takes no value events
}

TEST_F(AttributionTest, UnsupportedListOperationsAreLoggedNoOps) {
    Start();
    EXPECT_NO_THROW(Hub().AddIgnoreEvent("Ostrel.AppsflyerDataAdapter", {"x"}));
    EXPECT_NO_THROW(Hub().AddWhiteListEvent("Ostrel.AppsflyerDataAdapter", {"x"}));
    // One message for each of the two calls, the ignore list and the white list.
    EXPECT_EQ(log.Count("is not supported; nothing changes"), 2);
}

TEST_F(AttributionTest, FirstConversionDataFixTheAttributionAndReportTheReturnTime) {
    int fetched = 0;
    auto listener = OnEvent([&fetched](int, const Args&) { ++fetched; });
    EventSystem::S().Register(SDKEventID::OnSDKConfSuccFetched, listener);
    Start(R"({"conversionData": {"afterFrames": 30, "data": {"af_status": "  Non-Organic "}}})");
    // The answer is due at frame 30, so after 29 frames nothing may be stored yet.
    engine.RunFrames(29);
    EXPECT_EQ(Prefs::GetString("AppsFlyerAttr"), "");
    engine.AdvanceSeconds(1.0);
    // The status is trimmed and put in lower case before it is stored: "  Non-Organic " becomes
    // "non-organic".
    EXPECT_EQ(Prefs::GetString("AppsFlyerAttr"), "non-organic");
    EXPECT_EQ(Lines("AppsFlyerAttribute"), (Lines_t{"a:CustomEvent:AppsFlyerAttribute:non-organic"}));
    auto ret = Lines("c_appflyer_return_time");
    ASSERT_EQ(ret.size(), 1u);
    EXPECT_EQ(ret[0], "a:CustomEvent:c_appflyer_return_time:nonOrganic_0");
    EXPECT_EQ(fetched, 1);
    EXPECT_TRUE(AppsFlyerInstance::S()->IsNonOrganicUser());
    // The listener holds a reference to the local `fetched`, so it must be unregistered before the
    // test returns.
    EventSystem::S().UnRegister(SDKEventID::OnSDKConfSuccFetched, listener);

    // A later run with another status: reported as an exception, nothing stored changes.
    AdapterJournal().clear();
    // Preferences survive a new run, so the second start meets the "non-organic" stored by the
    // first.
    NewRun();
    // "text" hands over the raw string, where "data" above gave an object; both forms must lead to
    // the same reading.
    Start(R"({"conversionData": {"afterFrames": 1, "text": "{\"af_status\": \"Organic\"}"}})");
    engine.RunFrames(3);
    EXPECT_EQ(Prefs::GetString("AppsFlyerAttr"), "non-organic");
    EXPECT_EQ(Lines("AppsFlyerTrackerExpection"), (Lines_t{"a:CustomEvent:AppsFlyerTrackerExpection:organic"}));
    EXPECT_EQ(log.Count("AppsFlyerTrackerCallbacks SaveAttr:non-organic   CurrentAttr:organic"), 1);
    // The return time belongs to the first attribution only, so a conflicting later status does
    // not report it again.
    EXPECT_TRUE(Lines("c_appflyer_return_time").empty());
}

TEST_F(AttributionTest, ConversionDataThatDoNotReadAreIgnored) {
    struct Case {
        std::string text;
        const char* logPart;
    };
    // The first case is valid JSON that lacks af_status, and no message is checked for it. The
    // others each expect one message; the last text holds 70 * 1024 = 71680 filler characters,
    // above the limit of 65536 bytes.
    const Case cases[] = {
        {"{\"media_source\": \"x\"}", nullptr},
        {"not json", "not valid JSON"},
        {"[1]", "not a JSON object"},
        {"{\"af_status\": \"" + std::string(70 * 1024, 'x') + "\"}", "larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        NewRun();
        log.Clear();
        AdapterJournal().clear();
        // Building the script as JSON escapes the text, so a broken payload such as "not json"
        // still travels inside a script that parses.
        nlohmann::json script = {{"conversionData", {{"afterFrames", 1}, {"text", c.text}}}};
        Start(script.dump());
        engine.RunFrames(3);
        EXPECT_EQ(Prefs::GetString("AppsFlyerAttr"), "");
        // No event may reach the recording adapter either, neither the attribute nor the exception
        // event.
        EXPECT_TRUE(Lines("AppsFlyer").empty());
        if (c.logPart) {
            EXPECT_EQ(log.Count(c.logPart), 1) << c.logPart;
        }
    }
}

TEST_F(AttributionTest, TheConversionEchoMasksIdentifiersAndKeepsTheRest) {
    Start(R"({"conversionData": {"afterFrames": 1, "data": {"af_status": "Non-organic", "media_source": "net",
                "advertising_id": "38400000-8cf0-11bd-b23e-10b96e40000d", "customer_user_id": "player-0042-x",
                "appsflyer_id": "1700000000000-1234567890123456789"}},
              "appOpenAttribution": {"afterFrames": 1, "data": {"link": "https://x.test/a", "idfa": "ABCDEF-99"}}})");
    engine.RunFrames(3);
    EXPECT_EQ(Prefs::GetString("AppsFlyerAttr"), "non-organic");
    std::vector<std::string> echoed;
    for (const auto& e : SdkRecord::Entries("analytics", "appsflyer", "log"))
        echoed.push_back(e.name + ": " + e.args.value("message", ""));
    // Identifiers keep their last four characters behind "***", so "player-0042-x" reads
    // "***42-x". The status, the media source and the link pass unchanged.
    EXPECT_EQ(echoed, (Lines_t{R"(didReceiveConversionData: {"advertising_id":"***000d","af_status":"Non-organic",)"
                               R"("appsflyer_id":"***6789","customer_user_id":"***42-x","media_source":"net"})",
                               R"(onAppOpenAttribution: {"idfa":"***F-99","link":"https://x.test/a"})"}));
    std::string all;
    for (const auto& line : echoed) all += line;
    // The leading parts of the identifiers are searched for in the recorded echo and in the log,
    // since the message is written to both.
    for (const char* secret : {"38400000", "player-0042", "1700000000000", "ABCDEF"}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
        EXPECT_EQ(log.Count(secret), 0) << secret;
    }
    EXPECT_EQ(log.Count("didReceiveConversionData: {"), 1);
}

TEST_F(AttributionTest, OnlyWebAndStoreLinksOpen) {
    // The first link comes through the script and the rest through direct calls, so both ways into
    // the handler meet the same scheme check.
    Start(R"({"storeLink": {"afterFrames": 1, "link": "market://details?id=org.corbell"}})");
    engine.RunFrames(2);
    AppsFlyerInstance::S()->onOpenStoreLinkGenerated("https://store.example/app");
    AppsFlyerInstance::S()->onOpenStoreLinkGenerated("javascript:alert(1)");
    AppsFlyerInstance::S()->onOpenStoreLinkGenerated("file:///etc/passwd");
    EXPECT_EQ(Engine::Application::openedUrls(),
              (Lines_t{"market://details?id=org.corbell", "https://store.example/app"}));
    // The javascript and file links are refused with one message each and do not appear among the
    // opened URLs.
    EXPECT_EQ(log.Count("store link refused"), 2);
}

TEST_F(AttributionTest, TheInstallReferrerAnswerFromTheJavaThreadLandsOnTheMainThread) {
    int fetched = 0;
    auto listener = OnEvent([&fetched](int, const Args&) { ++fetched; });
    EventSystem::S().Register(SDKEventID::OnAFStatusFetched, listener);
    // The script is loaded directly instead of through Start, as the referrer manager works here
    // without the hub.
    Engine::AttributionStandIn::Local()->LoadScript(
        R"({"installReferrer": {"organic": false, "afterFrames": 5, "fromOwnThread": true}})");
    InstallReferrerMgr& mgr = InstallReferrerMgr::S();
    mgr.GetInstallReferer();
    engine.RunFrames(5);
    // Waiting for the other thread makes the next check deterministic: the answer has been posted
    // by now, but no frame has run to apply it.
    Engine::WaitInstallReferrerIdle();
    EXPECT_FALSE(mgr.isInit()); // posted, not yet applied
    engine.RunFrames(1);
    EXPECT_TRUE(mgr.isInit());
    EXPECT_TRUE(mgr.isNonOrganicUser());
    EXPECT_EQ(fetched, 1);
    // The message joins the organic flag and its name without a space, hence "Falsenon-organic".
    EXPECT_EQ(log.Count("install referer geted => Falsenon-organic"), 1);
    EventSystem::S().UnRegister(SDKEventID::OnAFStatusFetched, listener);
}

TEST_F(AttributionTest, WithoutAScriptTheReferrerAnswersOrganicOnTheMainThread) {
    // An empty script names no referrer, and the default answer is organic, available after a
    // single frame.
    Engine::AttributionStandIn::Local()->LoadScript("{}");
    InstallReferrerMgr::S().GetInstallReferer();
    engine.RunFrames(1);
    EXPECT_TRUE(InstallReferrerMgr::S().isInit());
    EXPECT_FALSE(InstallReferrerMgr::S().isNonOrganicUser());
    EXPECT_EQ(log.Count("install referer geted => Trueorganic"), 1);
}

} // namespace
} // namespace Ostrel::testing
