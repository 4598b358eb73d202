// What the game's code calls of the SDK layer, after the real start-up: a
// rewarded video through the mediation stand-in answering on its own thread,
// the guide's analytics event, a passed level and a withdraw, each seen where
// it arrives.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/UpEventMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKThread.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/services/revenue/GgMgr.h"
#include "framework/services/startup/SDKMgr.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/sdk/PermissionService.h"
#include "platform/sdk/StandInQueue.h"
#include "tests/framework/services/analytics_recorder.h"

namespace Ostrel::testing {
namespace {

// Reads the whole table from the source tree's config folder. A file that cannot be opened gives
// an empty string, not an error.
std::string SampleTable(const std::string& name) {
    std::ifstream in(std::string(CORBELL_SOURCE_DIR) + "/config/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets up settings, tables, panels and the mediation script before the real start-up runs, and
// takes them down again, since most of them are shared state that outlives one test. The engine
// scope is the first member, so it is destroyed last.
class GameCallsTest : public ::testing::Test {
protected:
    GameCallsTest() {
        Engine::LogSink::SetTerminalEnabled(false);
        RecordedEvents().clear();
        I18Mgr::S().SetLang("id");
        // Must come before the two ads switches, which change the settings object it installs.
        UseRecorderSettings();
        SDKConfig::S()->adsConfig.isEnable = true;
        SDKConfig::S()->adsConfig.torvaneAdAdsConfig.isEnable = true;
        TDAdConfigTable::ParseText(SampleTable("ad_config"));
        TDAdPlacementTable::ParseText(SampleTable("ad_placement"));
        TDRemoteConfigTable::ParseText(SampleTable("remote_config"));
        // Drops a manager left from before, so the next use builds one after the settings and
        // tables above are in place.
        AdsMgr::ResetInstance();
        UIDataTable::Clear();
        PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
        UIDataTable::AddPanelData(SDKUI::AdDisplayer, "AdDisplayer", "Common/AdDisplayer", false, 1);
        UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "FloatMessagePanel", "Common/FloatMessagePanel1", true,
                                  1);
        standIn.Reset();
        // A constructor cannot use the fatal ASSERT form, so a script that fails to load is
        // reported here and the test goes on. "worker" makes the answers come from another thread,
        // which is what the main-thread check in the test relies on.
        EXPECT_TRUE(standIn.LoadScript(
            R"({"thread": "worker", "units": {"*": {"frames": 1, "showFrames": 3, "reward": true, "ecpm": 2.0}}})"));
        m_Log = Engine::LogSink::AddListener([this](const std::string& message, const std::string&, Engine::LogKind) {
            // Lines from other threads are dropped, so echoed is touched by the main thread alone
            // and needs no lock.
            if (IsMainThread()) echoed.push_back(message);
        });
    }
    ~GameCallsTest() override {
        Engine::LogSink::RemoveListener(m_Log);
        standIn.WaitIdle();
        Engine::WaitPermissionServiceIdle();
        Engine::StandInQueue::WaitIdle();
        standIn.LoadScript("{}");
        UIDataTable::Clear();
        PanelData::PREFIX_PATH.clear();
        TDAdConfigTable::Clear();
        TDAdPlacementTable::Clear();
        TDRemoteConfigTable::Clear();
        SDKConfig::SetInstance(nullptr);
        AdsMgr::ResetInstance();
        Engine::LogSink::SetTerminalEnabled(true);
    }
    // Frames, letting the stand-ins' threads answer in between.
    template <class Done>
    bool RunUntil(Done done, int frames = 600) {
        // The condition is checked before each frame and once more at the end, so an answer
        // brought by the last frame still counts and the condition must be harmless to repeat. The
        // frame limit turns an answer that does not come into a failed test instead of a hang.
        for (int i = 0; i < frames && !done(); ++i) {
            engine.RunFrames(1);
            standIn.WaitIdle();
            Engine::WaitPermissionServiceIdle();
        }
        return done();
    }
    // Compares whole lines: an event with a value is "name:value", one without is the bare name.
    bool Sent(const std::string& line) const {
        return std::find(RecordedEvents().begin(), RecordedEvents().end(), line) != RecordedEvents().end();
    }

    Engine::EngineTestScope engine;
    Engine::MediationStandIn& standIn = Engine::MediationStandIn::S();
    std::vector<std::string> echoed;
    int m_Log = 0;
};

TEST_F(GameCallsTest, TheGamesCallsReachTheirServicesAfterTheStart) {
    SDKMgr::S()->Init();
    // Start-up continues over several frames, so both the permission step and the ads data have to
    // be there before an ad interface is asked for.
    ASSERT_TRUE(RunUntil([] { return SDKMgr::S()->permissionChecked() && AdsMgr::S().isDataInit(); }));
    // Initialised by hand just when the start-up has not done so already.
    if (!GgMgr::S()->isInit()) GgMgr::S()->Init(MakeArgs("id=14", "id=16", "id=18", "id=1", "id=5", "id=6"));
    AdInterface* reward = AdsMgr::S().GetAdInterface("Reward0");
    ASSERT_NE(reward, nullptr);
    ASSERT_TRUE(RunUntil([reward] { return reward->isAdReady(); }));

    // A rewarded video: the SDK answers on its thread, the game hears on the main thread.
    std::vector<std::string> calls;
    AdsMgr::S().PlayRewardAd("FaildPanel_JumpLevel", Ostrel::Run<bool>([&](bool) {
                                 calls.push_back(IsMainThread() ? "success on main" : "success elsewhere");
                             }),
                             Ostrel::Run<>([&] { calls.push_back("failed"); }), "Reward0");
    // Either callback ends the wait, so a failed video shows up in the comparison below and not as
    // a timeout. That comparison also catches a callback on the wrong thread and a second one.
    ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"success on main"});
    EXPECT_TRUE(Sent("c_ads_reward_succeed:FaildPanel_JumpLevel"));
    // The rewarded video counts for the first day's value events.
    EXPECT_TRUE(Sent("FirstDay_RewardVideo_FortyPercent"));

    // The guide's event, echoed to the console.
    echoed.clear();
    UpEventMgr::S().w_guide_trig(3);
    EXPECT_TRUE(Sent("w_guide_trig:{\"item\":\"3\"}"));
    EXPECT_NE(std::find(echoed.begin(), echoed.end(), "上传事件埋点：w_guide_trig"), echoed.end());

    // A passed level and a withdraw.
    GgMgr::S()->UpdateLevelCount(10);
    // The level number becomes part of the event's name, not its value.
    EXPECT_TRUE(Sent("Pass_Level_10"));
    // No withdraw takes place: the success event alone must lead to both the first-day and the
    // daily record.
    EventSystem::S().Send(SDKEventID::OnWithDrawTaskSuccess);
    EXPECT_TRUE(Sent("FirstDay_withdraw_success"));
    EXPECT_TRUE(Sent("Daily_withdraw_success"));
}

} // namespace
} // namespace Ostrel::testing
