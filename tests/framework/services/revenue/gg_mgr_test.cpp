/*
 * Checks which analytics events the tracker sends for levels, rewarded videos, withdrawals and ad
 * revenue, and on which days after installation. A test writes the install date into the
 * preferences, starts the hub and then the tracker, raises game events and reads back what the
 * recording adapter received. The preferences carry the counters and the marks of what was already
 * sent, so tests with several cases wipe them and destroy the tracker between cases.
 */
#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/revenue/GgMgr.h"
#include "framework/tables/I18Mgr.h"
#include "platform/engine/Object.h"
#include "platform/prefs/Prefs.h"
#include "tests/framework/services/revenue/revenue_test_support.h"

namespace Ostrel::testing {
namespace {

using Engine::Prefs;
using Lines = std::vector<std::string>;

class GgTest : public RevenueTest {
protected:
    // The thresholds are listed per country under keys such as "id", and the language picks the
    // entry that applies.
    GgTest() { I18Mgr::S().SetLang("id"); }
    GgMgr& Gg() { return *GgMgr::S(); }
    // Turns each default string into one argument, the form in which Init takes its configuration.
    static Args Defaults() {
        Args args;
        for (const std::string& s : GgMgr::ConfigDefaults()) args.emplace_back(s);
        return args;
    }
    // Installed `installDay` days before today (both dates), hub and tracker started.
    void Start(int installDaysAgo = 0, Args args = Defaults()) {
        Prefs::SetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME, DateText(-installDaysAgo));
        Prefs::SetString(GgMgr::KEY_FIRST_START_DAY, DateText(-installDaysAgo));
        StartHub();
        Gg().Init(args);
    }
    static void RewardSuccess() { EventSystem::S().Send(EngineEventID::OnRewardAdsSuccess, EmptyArgs); }
    static void Withdraw() { EventSystem::S().Send(SDKEventID::OnWithDrawTaskSuccess, EmptyArgs); }
    Lines FirstDay() { return SentStartingWith("FirstDay_"); }
};

// The thresholds are 14, 16 and 18, and reaching one is enough. A jump straight to 18 sends all
// three events in ascending order, and 19 then adds nothing because each was already sent.
TEST_F(GgTest, FirstDayLevelMilestonesAreSentOnceEach) {
    struct Case {
        std::vector<int> levels;
        Lines expected;
    };
    const Case cases[] = {
        {{13}, {}},
        {{14}, {"FirstDay_LevelEvents_FortyPercent"}},
        {{14, 16, 18},
         {"FirstDay_LevelEvents_FortyPercent", "FirstDay_LevelEvents_ThirtyFivePercent",
          "FirstDay_LevelEvents_ThirtyPercent"}},
        {{18, 19},
         {"FirstDay_LevelEvents_FortyPercent", "FirstDay_LevelEvents_ThirtyFivePercent",
          "FirstDay_LevelEvents_ThirtyPercent"}},
    };
    for (const Case& c : cases) {
        // Wiped before Start, which writes the dates anew; otherwise the milestones of the
        // previous case would count as sent.
        Prefs::DeleteAll();
        ClearSent();
        Start();
        for (int level : c.levels) Gg().UpdateLevelCount(level);
        EXPECT_EQ(FirstDay(), c.expected) << c.levels.front() << " x" << c.levels.size();
        EXPECT_EQ(Prefs::GetInt(GgMgr::KEY_LEVEL_FIRSTDAY), c.levels.back());
        // The next call of Gg() then gets a new tracker instead of one that has already been
        // through Init.
        Engine::Object::DestroyImmediate(&Gg());
    }
}

// The milestones lie at 1, 5 and 6 videos. Each snapshot holds all lines sent so far, so the size
// stays at 1 up to the fourth video and at 3 from the sixth on.
TEST_F(GgTest, FirstDayRewardedVideosCountUpToTheirMilestones) {
    Start();
    std::vector<Lines> afterEach;
    for (int i = 0; i < 7; ++i) {
        RewardSuccess();
        afterEach.push_back(FirstDay());
    }
    EXPECT_EQ(afterEach[0], Lines{"FirstDay_RewardVideo_FortyPercent"});
    EXPECT_EQ(afterEach[3].size(), 1u);
    EXPECT_EQ(afterEach[4].back(), "FirstDay_RewardVideo_ThirtyFivePercent");
    EXPECT_EQ(afterEach[5].back(), "FirstDay_RewardVideo_ThirtyPercent");
    EXPECT_EQ(afterEach[6].size(), 3u);
    EXPECT_EQ(Prefs::GetInt(GgMgr::KEY_IPU_FIRSTDAY), 7);
}

// The install date is yesterday, so a level and a video that would reach milestones on day 0 send
// nothing. The video counter does not move either, while the daily withdraw event is not bound to
// the first day and still goes out.
TEST_F(GgTest, FirstDayEventsStopAfterTheFirstDay) {
    Start(1);
    Gg().UpdateLevelCount(18);
    RewardSuccess();
    Withdraw();
    EXPECT_EQ(FirstDay(), Lines{});
    EXPECT_EQ(Prefs::GetInt(GgMgr::KEY_IPU_FIRSTDAY), 0);
    EXPECT_EQ(SentStartingWith("Daily_withdraw_success"), Lines{"Daily_withdraw_success"});
}

TEST_F(GgTest, TheTenthLevelIsSentOncePerInstallationEvenBeforeInit) {
    // Day 0, no thresholds yet: only the first-day part waits for them.
    StartHub();
    Gg().UpdateLevelCount(9);
    EXPECT_TRUE(SentStartingWith("Pass_Level_10").empty());
    EXPECT_EQ(Prefs::GetInt(GgMgr::KEY_ALL_LEVEL_COUNT), 9);
    Gg().UpdateLevelCount(10);
    Gg().UpdateLevelCount(11);
    EXPECT_EQ(SentStartingWith("Pass_Level_10"), Lines{"Pass_Level_10"});
    EXPECT_EQ(Prefs::GetInt(GgMgr::KEY_ALL_LEVEL_COUNT), 11);
    // Without thresholds the first-day part has not run at all, so its key is absent rather than
    // 0.
    EXPECT_FALSE(Prefs::HasKey(GgMgr::KEY_LEVEL_FIRSTDAY));
    EXPECT_TRUE(FirstDay().empty());
    Gg().Init(Defaults());
    Gg().UpdateLevelCount(12);
    // Init does not make the tracker forget the milestone; level 12 is past 10 and sends no second
    // event.
    EXPECT_EQ(SentStartingWith("Pass_Level_10").size(), 1u);
}

TEST_F(GgTest, WithdrawsAreSentOncePerInstallation) {
    Start();
    Withdraw();
    EXPECT_EQ(Sent(), (Lines{"FirstDay_withdraw_success", "Daily_withdraw_success"}));
    // On the next day neither event is repeated, including the one with "Daily" in its name.
    SetClock(1);
    Withdraw();
    EXPECT_EQ(Sent().size(), 2u);
}

// Revenue is the stored eCPM sum divided by 1000: 1234.5 gives "1.2345". In these cases day 0 and
// day 8 send nothing, days 3 and 6 send both events, and day 7 sends the purchase alone.
TEST_F(GgTest, TheFirstWeekReportsTheTotalRevenueOncePerInstallDay) {
    struct Case {
        int day;
        Lines expected;
    };
    const Case cases[] = {
        {0, {}},
        {3, {"af_purchase:{\"purchase\":\"1.2345\"}", "af_app_opened:{\"session\":\"1.2345\"}"}},
        {6, {"af_purchase:{\"purchase\":\"1.2345\"}", "af_app_opened:{\"session\":\"1.2345\"}"}},
        {7, {"af_purchase:{\"purchase\":\"1.2345\"}"}},
        {8, {}},
    };
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        ClearSent();
        Prefs::SetFloat(GgMgr::KEY_ECPM_ALL, 1234.5f);
        Start(c.day);
        // Goes just past the delay after which the tracker reports the total by itself.
        engine.AdvanceSeconds(GgMgr::kDailyEcpmDelay + 0.1);
        // A later eCPM that day sends nothing more.
        EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(0.0f));
        Lines sent = SentStartingWith("af_");
        EXPECT_EQ(sent, c.expected) << "day " << c.day;
        // Hub and tracker both go, since each case starts with a different install date.
        Engine::Object::DestroyImmediate(&Gg());
        Engine::Object::DestroyImmediate(DataAnalysisMgr::S());
    }
}

// Float and double arguments both count: 10 + 2.5 = 12.5. The first eCPM already triggers the
// day's report at 10 / 1000 = 0.01, which is why the single purchase line does not contain the
// later 2.5.
TEST_F(GgTest, EcpmsAddUpSinceInstallation) {
    Start(2);
    EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(10.0f));
    EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(2.5));
    EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(std::string("5"))); // not a number: ignored
    EXPECT_FLOAT_EQ(Prefs::GetFloat(GgMgr::KEY_ECPM_ALL), 12.5f);
    EXPECT_EQ(SentStartingWith("af_purchase"), Lines{"af_purchase:{\"purchase\":\"0.01\"}"});
}

// In a float, 16777216 + 1.5 would round to 16777218 and the following 0.01 would be lost. The
// exact result shows that the sum is added and stored as a double.
TEST_F(GgTest, TheLifetimeSumKeepsItsCentsAsItGrows) {
    Prefs::SetDouble(GgMgr::KEY_ECPM_ALL, 16777216.0); // where a float's step is 2
    Start(9);
    EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(1.5f));
    EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(0.01f));
    EXPECT_EQ(Prefs::GetDouble(GgMgr::KEY_ECPM_ALL), 16777217.51);
}

// The first part of the list holds level thresholds and the rest video thresholds. The cut fits
// half the count rounded down: five strings give two and three.
TEST_F(GgTest, ArgumentsSplitIntoLevelAndRewardStrings) {
    StartHub();
    Gg().Init(MakeArgs("id=14", "id=16", "id=1", "id=5", "id=6"));
    EXPECT_EQ(Gg().configByCountryLevel().at("id").size(), 2u);
    EXPECT_EQ(Gg().configByCountryIPU().at("id").size(), 3u);
    EXPECT_EQ(Gg().configByCountryIPU().at("id")[0], 1);
}

// Only the install date is stored here, not the tracker's own start day. Init takes the start day
// from it, so an update of an app installed two days ago does not get a new first day.
TEST_F(GgTest, TheFirstDayCountsFromTheInstallNotFromTheFirstHandOver) {
    Prefs::SetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME, DateText(-2));
    StartHub();
    Gg().Init(Defaults());
    EXPECT_EQ(Prefs::GetString(GgMgr::KEY_FIRST_START_DAY), DateText(-2));
    EXPECT_EQ(Gg().GetPassDay(), 2);
    Gg().UpdateLevelCount(18);
    EXPECT_TRUE(FirstDay().empty());
}

TEST_F(GgTest, ACountryMissingFromOneKindSendsNothingOfThatKind) {
    // "en" is in neither string, so the tracker uses its fallback country.
    I18Mgr::S().SetLang("en");
    StartHub();
    // The first country met ("id") has no reward-video list.
    Gg().Init(MakeArgs("id=14|br=3", "br=1"));
    EXPECT_EQ(Gg().fallbackCountry(), "id");
    // One video would reach the threshold of "br", but that country is not borrowed for "id". The
    // video is still counted, though no event goes out.
    RewardSuccess();
    EXPECT_TRUE(FirstDay().empty());
    EXPECT_EQ(Prefs::GetInt(GgMgr::KEY_IPU_FIRSTDAY), 1);
    Gg().UpdateLevelCount(14);
    EXPECT_EQ(FirstDay(), Lines{"FirstDay_LevelEvents_FortyPercent"});
}

// After destruction the events must find no handler; a subscription left behind would run on a
// deleted object.
TEST_F(GgTest, ADestroyedTrackerLeavesNoListener) {
    Start();
    Engine::Object::DestroyImmediate(&Gg());
    RewardSuccess();
    Withdraw();
    EXPECT_TRUE(Sent().empty());
}

} // namespace
} // namespace Ostrel::testing
