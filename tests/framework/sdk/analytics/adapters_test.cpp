#include "framework/sdk/analytics/AnalyticsAdapters.h"

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/analytics/RangersAdapter.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/sdk/AnalyticsServices.h"
#include "platform/sdk/Attribution.h"
#include "tests/framework/sdk/analytics/analytics_test_support.h"

namespace Ostrel::testing {
namespace {

using Engine::SdkEntry;
using Engine::SdkRecord;

// StartShipped suits tests about events. Tests about registration itself load their script and
// call InitSupplement on their own, since they need another script or configuration at that
// moment.
class AdaptersTest : public AnalyticsTest {
protected:
    // The shipped settings (every service but Firebase on), the social SDK at once initialised.
    void StartShipped(const std::string& script = R"({"facebook": {"initialised": true, "afterFrames": 0}})") {
        // The script decides how each service starts, so it has to be loaded before
        // InitSupplement.
        Engine::AnalyticsServicesScript::Load(script);
        Engine::AttributionStandIn::Local()->LoadScript("{}");
        // In a helper a failed ASSERT leaves only the helper; the test that called it goes on.
        ASSERT_NE(SDKConfig::S(), nullptr);
        Hub().InitSupplement();
        // Starting the services leaves calls in the record too. Dropping them lets the tests count
        // and index only the calls they cause themselves.
        SdkRecord::ClearMemory();
    }
    // An empty call name selects all calls of the service, in the order they were made.
    static std::vector<SdkEntry> Calls(const std::string& service, const std::string& call = {}) {
        return SdkRecord::Entries("analytics", service, call);
    }
    // The names come in the order the adapters are held by the manager, so comparing the list
    // checks the order of registration as well.
    static std::vector<std::string> Platforms() {
        std::vector<std::string> out;
        for (const auto& a : DataAnalysisMgr::S()->adapters()) out.push_back(a->Platform());
        return out;
    }
};

TEST_F(AdaptersTest, TheShippedRecordsRegisterEveryServiceInOrderAndOneEventReachesEach) {
    StartShipped();
    EXPECT_EQ(Platforms(),
              (std::vector<std::string>{"appsflyer", "facebook", "talkingData", "rangers", "embed", "thinkingdata"}));
    EXPECT_EQ(log.Count("Not Support DataAnalysis:"), 0); // firebase is off in the sample
    Hub().CustomEventWithAppsflyer("af_app_opened", "x");
    auto lines = SdkRecord::ReadFile(SdkRecord::FilePath("analytics"));
    std::vector<std::string> services;
    for (const auto& e : lines) {
        // Filtering by event name keeps calls of other kinds in the file from disturbing the
        // comparison.
        if (e.name == "af_app_opened") services.push_back(e.service);
    }
    // "embed" is registered but missing here: this event does not reach the embedded SDK. The
    // other five get it once each, in the order of registration.
    EXPECT_EQ(services, (std::vector<std::string>{"appsflyer", "facebook", "talkingData", "rangers", "thinkingdata"}));
}

TEST_F(AdaptersTest, ServicesWithoutAnAppIdAreNotRegisteredExceptTalkingData) {
    Engine::AnalyticsServicesScript::Load("{}");
    // The configuration is copied, changed and handed over as the new instance, so the original
    // object is not edited. This must happen before InitSupplement reads it.
    auto config = std::make_unique<SDKConfig>(*SDKConfig::S());
    config->dataAnalysisConfig.thinkingDataConfig.appId = "";
    config->dataAnalysisConfig.talkingDataConfig.appId = "";
    config->dataAnalysisConfig.rangersConfig.appId = "";
    SDKConfig::SetInstance(std::move(config));
    Hub().InitSupplement();
    // TalkingData is registered without one all the same.
    EXPECT_EQ(Platforms(), (std::vector<std::string>{"appsflyer", "facebook", "talkingData", "embed"}));
    // A refused service leaves one failure line under its class name and is skipped; the services
    // after it are still registered.
    EXPECT_EQ(log.Count("Failed Register DataAnalysisAdapter:Ostrel.ThinkingDataAdapter"), 1);
    EXPECT_EQ(log.Count("Failed Register DataAnalysisAdapter:Ostrel.TalkingDataAdapter"), 0);
    EXPECT_EQ(log.Count("Failed Register DataAnalysisAdapter:Ostrel.RangersAdapter"), 1);
}

TEST_F(AdaptersTest, RangersKeepsIntsAndFloatsAndWritesOtherValuesAsText) {
    StartShipped();
    // The last value is a double, not a float. It leaves as the text "1.25" while 0.5f stays a
    // number, so a caller who wants a number must pass an int or a float.
    EventObjDic params{{"i", 3}, {"f", 0.5f}, {"s", std::string("x")}, {"d", 1.25}};
    Hub().CustomEventDic("typed", &params);
    Hub().CustomEvent("bare");
    Hub().CustomEvent("labelled", 7);
    auto sent = Calls("rangers", "onEventV3");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].args["params"].dump(), R"({"i":3,"f":0.5,"s":"x","d":"1.25"})");
    // An event without a label still carries a parameter, the word "null" as both key and value. A
    // label that is an int keeps its type and is sent as 7.
    EXPECT_EQ(sent[1].args["params"].dump(), R"({"null":"null"})");
    EXPECT_EQ(sent[2].args["params"].dump(), R"({"label":7})");
}

TEST_F(AdaptersTest, TheRangersClientSendsNothingBeforeItsStartAndAnswersScriptedAbValues) {
    Engine::AnalyticsServicesScript::Load(R"({"rangers": {"ab": {"coins": 5, "mode": "b", "on": true}, "abVersion": "v9"}})");
    IRangersClient& client = RangersClientMgr::S().GetInstance();
    EventObjDic params{{"a", 1}};
    client.SendEvent("early", &params);
    EXPECT_TRUE(Calls("rangers", "onEventV3").empty());
    // Until InitConf has run, the getters answer the caller's default, here -1, although the
    // script already holds 5.
    EXPECT_EQ(client.GetABIntValue("coins", -1), -1);
    EXPECT_EQ(client.GetABVersion(), "");
    client.InitConf("app", "chan");
    EXPECT_EQ(client.GetABIntValue("coins", -1), 5);
    EXPECT_EQ(client.GetABStringValue("mode", "a"), "b");
    EXPECT_TRUE(client.GetABBoolValue("on", false));
    EXPECT_EQ(client.GetABIntValue("mode", 4), 4); // another type: the default
    EXPECT_EQ(client.GetABVersion(), "v9");
    std::vector<std::string> calls;
    for (const auto& e : Calls("rangers")) calls.push_back(e.call);
    // This is the complete list of calls, so it proves two things: the set-up steps come before
    // "init", and the event sent too early was dropped rather than kept for later.
    EXPECT_EQ(calls, (std::vector<std::string>{"InitConfig", "InitConfig.setUriConfig", "Picker", "InitConfig.setPicker",
                                               "InitConfig.setAbEnable", "InitConfig.setEnablePlay",
                                               "InitConfig.setAutoStart", "init"}));
    client.SetUserId("0b6f2c4e-91aa-4d3e-8c1f-5e2a7d9b3f10");
    auto ids = Calls("rangers", "setUserUniqueID");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].args["args"].dump(), R"(["***3f10"])") << "the record keeps the id masked";
    RangersDummyClient dummy;
    // The dummy client has no values of its own and hands back the default it is given.
    EXPECT_EQ(dummy.GetABIntValue("coins", 2), 2);
}

TEST_F(AdaptersTest, FacebookLevelAndPurchaseLogsGoOutBeforeTheSdkIsReadyEventsDoNot) {
    // The SDK becomes ready only after 60 frames, so the three calls below all come too early.
    StartShipped(R"({"facebook": {"initialised": true, "afterFrames": 60}})");
    Hub().LevelFailed("7", "boss");
    Hub().CustomEvent("early", "x");
    Hub().Pay(1.5, 20);
    auto logs = Calls("facebook", "logAppEvent");
    // One entry, not two: the failed level was logged and the custom event was dropped. The entry
    // itself notes that the SDK was not initialised at that time.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].name, "Event_Dying");
    EXPECT_EQ(logs[0].args["parameters"].dump(), R"({"fb_level":"7","fb_description":"boss"})");
    EXPECT_EQ(logs[0].args["valueToSum"], 1.0);
    EXPECT_EQ(logs[0].args["initialised"], false);
    auto purchase = Calls("facebook", "logPurchase");
    ASSERT_EQ(purchase.size(), 1u);
    // The second argument of Pay arrives as the description, turned into text.
    EXPECT_EQ(purchase[0].args["parameters"].dump(), R"({"fb_description":"20"})");
    // One frame more than the script's 60, so the SDK is ready when the next event is sent.
    engine.RunFrames(61);
    Hub().CustomEvent("later", "x");
    EXPECT_EQ(Calls("facebook", "logAppEvent").back().args["parameters"].dump(), R"({"fb_description":"x"})");
}

TEST_F(AdaptersTest, FacebookValueEventsLetTheMapsDescriptionWin) {
    StartShipped();
    // The map already holds the key under which the label would be stored. The map's "mine" must
    // win over "label", and the clash may not throw.
    EventDic dic{{"fb_description", "mine"}, {"k", "v"}};
    EXPECT_NO_THROW(Hub().CustomValueEvent("value", 2.5f, "label", &dic));
    // This kind of map is written to by the call. A caller who uses it again sends the earlier
    // label along with it.
    EventObjDic objs;
    Hub().CustomValueEvent("objValue", 1.0f, "lbl", &objs);
    EXPECT_EQ(AnalyticsJson(&objs).dump(), R"({"fb_description":"lbl"})"); // the caller's map gets it
    auto logs = Calls("facebook", "logAppEvent");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].args["parameters"].dump(), R"({"fb_description":"mine","k":"v"})");
    EXPECT_EQ(logs[0].args["valueToSum"], 2.5);
}

TEST_F(AdaptersTest, TalkingDataLabelsParameterEventsLabelAndThinkingDataUsesNullForNoLabel) {
    StartShipped();
    EventDic dic{{"k", "v"}};
    Hub().CustomEventDic("withParams", &dic);
    Hub().CustomEvent("bare");
    auto td = Calls("talkingData", "onEvent");
    ASSERT_EQ(td.size(), 2u);
    // An event with parameters but no label gets the fixed label "label"; an event with neither
    // keeps a null label.
    EXPECT_EQ(td[0].args["label"], "label");
    EXPECT_EQ(td[0].args["parameters"].dump(), R"({"k":"v"})");
    EXPECT_TRUE(td[1].args["label"].is_null());
    auto ta = Calls("thinkingdata", "track");
    ASSERT_EQ(ta.size(), 2u);
    EXPECT_EQ(ta[1].args["properties"].dump(), R"({"null":"null"})");
}

TEST_F(AdaptersTest, ThinkingDataTimedEventsUseTheTimerOrSendTheGivenDuration) {
    StartShipped();
    Hub().CustomEventDurationStart("timed");
    engine.AdvanceSeconds(2.0);
    // A running timer wins: the given 2000 is not sent, and the service reports the 2 seconds it
    // measured itself. "untimed" was never started, so its 1500 goes out as a property instead.
    Hub().CustomEventDuration("timed", 2000);
    Hub().CustomEventDuration("untimed", 1500);
    auto ta = Calls("thinkingdata", "track");
    ASSERT_EQ(ta.size(), 2u);
    EXPECT_EQ(ta[0].args["properties"].dump(), "{}");
    EXPECT_NEAR(ta[0].args["elapsedSeconds"].get<double>(), 2.0, 0.05);
    EXPECT_EQ(ta[1].args["properties"].dump(), R"({"duration":1500})");
    // Only the explicit start reaches the service's timer; sending a duration does not start one.
    EXPECT_EQ(Calls("thinkingdata", "timeEvent").size(), 1u);
}

TEST_F(AdaptersTest, AStartTheScriptRefusesIsNotRegistered) {
    // A refused start ends like a missing app id does for other services: the adapter is left out
    // and a failure line is logged.
    Engine::AnalyticsServicesScript::Load(R"({"failStart": ["talkingData"]})");
    Hub().InitSupplement();
    EXPECT_EQ(log.Count("Failed Register DataAnalysisAdapter:Ostrel.TalkingDataAdapter"), 1);
}

TEST_F(AdaptersTest, AnUnreadableScriptStartsEveryServiceInitialised) {
    // Load reports the broken text by its answer, but start-up does not depend on it: all six
    // services register, and the social SDK takes an event at once.
    EXPECT_FALSE(Engine::AnalyticsServicesScript::Load("{nope"));
    Hub().InitSupplement();
    EXPECT_EQ(Platforms().size(), 6u);
    Hub().CustomEvent("ev", "l");
    EXPECT_EQ(Calls("facebook", "logAppEvent").size(), 1u);
}

TEST_F(AdaptersTest, TheEmbeddedSdkStartsWithItsForwardingOffAndTakesTheLoginId) {
    StartShipped();
    EXPECT_TRUE(EmbedSDKMgr::S().hasClient());
    Hub().KestruneEvt_UserLogin("user-1", "guest", KestruneEvtDefine::CommonResultType::Success, "");
    auto ids = Calls("embed", "setUserAppId");
    // One call is required before its arguments are read, because indexing an empty list would be
    // undefined.
    ASSERT_EQ(ids.size(), 1u);
    // The record keeps the id masked; the service got it whole.
    EXPECT_EQ(ids[0].args["args"].dump(), R"(["android.app.Application","***"])");
    // The sample switches the embedded SDK's attribution off, so the attribution SDK gets the id.
    EXPECT_EQ(Calls("appsflyer", "setCustomerUserId").size(), 1u);
}

TEST_F(AdaptersTest, FetchedAbValuesAreTakenOnceAndARepeatedKeyChangesNothing) {
    int fetched = 0;
    auto listener = OnEvent([&fetched](int, const Args&) { ++fetched; });
    EventSystem::S().Register(SDKEventID::OnLibraABAllFetch, listener);
    // The text is split at "=" into names and values in turn, here a=1 and a=2. The repeated name
    // discards the whole answer, including the first pair, and leaves the fetch open for a later
    // callback.
    TTEventSender::abConfsCallback("a=1=a=2");
    EXPECT_EQ(log.Count("abconfs exception:"), 1);
    EXPECT_FALSE(TTEventSender::hasFetchLibraIos());
    EXPECT_TRUE(TTEventSender::abConfDic().empty());
    // Quotes and blanks around a part are removed, and the last name without a value is ignored:
    // a=1 and b=2 remain, and "c" is dropped.
    TTEventSender::abConfsCallback("\"a\"= 1 =b=2=c");
    EXPECT_EQ(TTEventSender::abConfDic(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(fetched, 1);
    // Once an answer has been accepted, later ones change nothing: "z" stays unknown, "b" keeps
    // its 2 and no second event is sent.
    TTEventSender::abConfsCallback("z=9");
    EXPECT_EQ(TTEventSender::GetABTestConf("z", "none"), "none");
    EXPECT_EQ(TTEventSender::GetABTestConf("b", "none"), "2");
    EXPECT_EQ(fetched, 1);
    // The listener refers to a local counter, so it must be removed before the test returns.
    EventSystem::S().UnRegister(SDKEventID::OnLibraABAllFetch, listener);
}

TEST_F(AdaptersTest, TheTeaAdapterIsRegisteredByNameButNoRecordMakesIt) {
    // Being known by name is not enough to run: an adapter is created only for a settings record,
    // and none of the shipped ones leads to "tea".
    EXPECT_TRUE(HasSDKAdapter<IDataAnalysisAdapter>("Ostrel.TTEvtAdapter"));
    EXPECT_EQ(TTEvtConfig().adapterClassName(), "Ostrel.TTEvtAdapter");
    StartShipped();
    for (const auto& p : Platforms()) EXPECT_NE(p, "tea");
}

} // namespace
} // namespace Ostrel::testing
