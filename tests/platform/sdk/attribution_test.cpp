#include "platform/sdk/Attribution.h"

#include <gtest/gtest.h>

#include "framework/foundation/log_capture.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/InstallReferrer.h"
#include "platform/sdk/SdkRecord.h"

namespace {

using namespace Engine;

// Flattens each callback to its kind, a space and the payload, so one vector comparison checks
// kinds, payloads and order together.
class Receiver final : public AttributionReceiver {
public:
    std::vector<std::string> calls;
    void onConversionDataSuccess(const std::string& d) override { calls.push_back("success " + d); }
    void onConversionDataFail(const std::string& e) override { calls.push_back("fail " + e); }
    void onAppOpenAttribution(const std::string& d) override { calls.push_back("open " + d); }
    void onAppOpenAttributionFailure(const std::string& e) override { calls.push_back("openFail " + e); }
    void onOpenStoreLinkGenerated(const std::string& l) override { calls.push_back("link " + l); }
};

TEST(AttributionStandIn, AnswersFromItsScriptAfterStartOnTheMainThread) {
    EngineTestScope engine;
    auto* sdk = AttributionStandIn::Local();
    ASSERT_NE(sdk, nullptr);
    ASSERT_TRUE(sdk->LoadScript(R"({"conversionData": {"afterFrames": 3, "failure": "timeout"},
                                     "appOpenAttribution": {"afterFrames": 1, "data": {"k": 1}},
                                     "storeLink": {"afterFrames": 2, "link": "https://s"}})"));
    auto receiver = std::make_shared<Receiver>();
    sdk->Init("key", "app", receiver);
    // Five frames exceed the longest delay, 3, so a delay counted from Init would show up here.
    engine.RunFrames(5);
    EXPECT_TRUE(receiver->calls.empty()); // nothing before Start
    sdk->Start();
    engine.RunFrames(3);
    // The order follows afterFrames (1, 2, 3), not the order in the script, and the data arrives
    // without the script's space after the colon.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"open {\"k\":1}", "link https://s", "fail timeout"}));
    EXPECT_EQ(SdkRecord::Entries("analytics", "appsflyer", "startSDK").size(), 1u);
}

// The record is a file on the device: the customer id given to the service is
// written masked, on disk as in memory.
TEST(AttributionStandIn, TheCustomerIdIsRecordedMasked) {
    EngineTestScope engine;
    AttributionSdk::Current().SetCustomerUserId("8f14e45fceea167a5a36dedd");
    AttributionSdk::Current().SetCustomerUserId("user-1");
    auto calls = SdkRecord::Entries("analytics", "appsflyer", "setCustomerUserId");
    ASSERT_EQ(calls.size(), 2u);
    // The long id keeps its last four characters; the six-character "user-1" is masked whole.
    EXPECT_EQ(calls[0].name, "***dedd");
    EXPECT_EQ(calls[1].name, "***");
    for (const SdkEntry& e : SdkRecord::ReadFile(SdkRecord::FilePath("analytics")))
        EXPECT_EQ(e.ToLine().find("8f14e45fceea"), std::string::npos) << e.ToLine();
}

TEST(AttributionStandIn, AMalformedScriptIsLoggedAndAnswersNothing) {
    EngineTestScope engine;
    Ostrel::testing::LogCapture log;
    auto* sdk = AttributionStandIn::Local();
    EXPECT_FALSE(sdk->LoadScript("[1,2"));
    EXPECT_EQ(log.Count("the script is not a JSON object"), 1);
    auto receiver = std::make_shared<Receiver>();
    sdk->Init("", "app", receiver);
    sdk->Start();
    engine.RunFrames(200);
    EXPECT_TRUE(receiver->calls.empty());
}

TEST(AttributionStandIn, ThePackagedScriptAnswersNonOrganicAfterTwoSeconds) {
    EngineTestScope engine;
    auto receiver = std::make_shared<Receiver>();
    AttributionSdk::Current().Init("", "app", receiver);
    AttributionSdk::Current().Start();
    // 1.9 s and then 2.1 s in total bracket the two-second delay.
    engine.AdvanceSeconds(1.9);
    EXPECT_TRUE(receiver->calls.empty());
    engine.AdvanceSeconds(0.2);
    ASSERT_EQ(receiver->calls.size(), 1u);
    // "success " is 8 characters long, so substr(8) leaves just the payload to parse.
    auto data = AttributionSdk::CallbackStringToDictionary(receiver->calls[0].substr(8));
    EXPECT_EQ(data["af_status"], "Non-organic");
}

TEST(InstallReferrerStandIn, ACallWithoutAProxyIsRefused) {
    EngineTestScope engine;
    Ostrel::testing::LogCapture log;
    JavaBridge::CallStatic(kInstallReferrerHelperClass, "initInstallReferer", {});
    EXPECT_EQ(log.Count("no result proxy given"), 1);
}

} // namespace
