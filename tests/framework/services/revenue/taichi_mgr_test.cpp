/*
 * Checks the tracker that turns ad eCPMs into daily milestones and revenue events. An eCPM arrives
 * as an event, is added to the day's sum, which is compared with the thresholds of the current
 * country, and is also added as revenue to a carry-over that goes out at each full cent. Both sums
 * and the last milestone are kept in the preferences. The fixture starts the hub in its
 * constructor, and each test then initialises the tracker itself, because nothing counts before
 * that.
 */
#include <thread>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/revenue/TaichiMgr.h"
#include "framework/tables/I18Mgr.h"
#include "platform/engine/Object.h"
#include "platform/prefs/Prefs.h"
#include "tests/framework/services/revenue/revenue_test_support.h"

namespace Ostrel::testing {
namespace {

using Engine::Prefs;
using Lines = std::vector<std::string>;

class TaichiTest : public RevenueTest {
protected:
    TaichiTest() {
        I18Mgr::S().SetLang("id");
        StartHub();
    }
    TaichiMgr& Taichi() { return *TaichiMgr::S(); }
    void InitDefaults() { Taichi().Init25(Defaults()); }
    static Args Defaults() {
        Args args;
        for (const std::string& s : TaichiMgr::ConfigDefaults()) args.emplace_back(s);
        return args;
    }
    // Sent through the event system, as an ad adapter would do it, so the tracker's subscription
    // is tested along with its arithmetic.
    static void Ecpm(float e) { EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(e)); }
    Lines Milestones() { return SentStartingWith("AdLTV_OneDay_"); }
    // A new tracker on fresh preferences.
    void FreshTracker() {
        Engine::Object::DestroyImmediate(&Taichi());
        Prefs::DeleteAll();
        ClearSent();
    }
};

// The first default threshold for "id" is 32: a sum of 20 stays below it and 40 crosses it. The
// third eCPM brings the sum to 50 and sends the second milestone.
TEST_F(TaichiTest, MilestonesFollowTheDaysSumOnePerEcpm) {
    InitDefaults();
    Ecpm(20.0f);
    EXPECT_TRUE(Milestones().empty());
    Ecpm(20.0f);
    EXPECT_EQ(Milestones(), Lines{"AdLTV_OneDay_Top50Percent"});
    // The value sent is the threshold, 32, not the sum of 40 that crossed it.
    EXPECT_EQ(FirebaseLines().back(), "AdLTV_OneDay_Top50Percent:32:USD");
    Ecpm(10.0f);
    EXPECT_EQ(Milestones(), (Lines{"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent"}));
    EXPECT_FLOAT_EQ(Prefs::GetFloat(TaichiMgr::KEY_ECPM_TODAY), 50.0f);
    // The index counts from 0 and names the last milestone sent, so 1 stands for Top40Percent.
    EXPECT_EQ(Prefs::GetInt(TaichiMgr::KEY_ECPM_INDEX), 1);
}

TEST_F(TaichiTest, ABigEcpmSendsOneMilestoneAndTheSkippedOnesFollowOnePerEcpm) {
    InitDefaults();
    // Each eCPM moves the index forward by at most one. The five milestones therefore need five
    // eCPMs, and the sixth sends nothing.
    for (int i = 0; i < 6; ++i) Ecpm(200.0f);
    EXPECT_EQ(Milestones(),
              (Lines{"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent", "AdLTV_OneDay_Top30Percent",
                     "AdLTV_OneDay_Top20Percent", "AdLTV_OneDay_Top10Percent"}));
}

// An eCPM of 4 is worth 0.004. Two make 0.008, short of a cent; the third makes 0.012, which is
// sent whole, and the carry-over starts again at zero instead of keeping 0.002.
TEST_F(TaichiTest, RevenueGoesOutAtEachFullCentAndTheCarryOverReturnsToZero) {
    InitDefaults();
    Ecpm(4.0f);
    Ecpm(4.0f);
    EXPECT_TRUE(SentStartingWith("Total_Ads_Revenue_001").empty());
    EXPECT_NEAR(Prefs::GetFloat(TaichiMgr::KEY_REVENUE_TOTAL), 0.008f, 1e-6);
    Ecpm(4.0f);
    EXPECT_EQ(SentStartingWith("Total_Ads_Revenue_001"), Lines{"Total_Ads_Revenue_001"});
    ASSERT_EQ(FirebaseLines().size(), 1u);
    EXPECT_EQ(FirebaseLines()[0], "Total_Ads_Revenue_001:0.012:USD");
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_EQ(Prefs::GetFloat(TaichiMgr::KEY_REVENUE_TOTAL, -1.0f), 0.0f);
}

TEST_F(TaichiTest, RevenueIsCountedInDoubleFromTheEcpmToTheRecord) {
    struct Case {
        std::vector<float> ecpms;
        std::string line;
    };
    const Case cases[] = {
        {{12.0f}, "Total_Ads_Revenue_001:0.012:USD"},
        {{2.85f, 2.85f, 2.85f, 2.85f}, "Total_Ads_Revenue_001:0.0114:USD"}, // as the SDK's decimal
        {std::vector<float>(5, 2.0f), "Total_Ads_Revenue_001:0.01:USD"},
    };
    for (const Case& c : cases) {
        FreshTracker();
        InitDefaults();
        for (float e : c.ecpms) Ecpm(e);
        EXPECT_EQ(FirebaseLines(), Lines{c.line});
    }
    // The carry-over and the day's sum keep every digit.
    FreshTracker();
    InitDefaults();
    Ecpm(2.85f);
    // The float 2.85f widened directly to double would be about 2.8499999, so these exact
    // comparisons need the value taken as its short decimal first.
    EXPECT_EQ(Prefs::GetDouble(TaichiMgr::KEY_REVENUE_TOTAL), 0.00285);
    EXPECT_EQ(Prefs::GetDouble(TaichiMgr::KEY_ECPM_TODAY), 2.85);
}

TEST_F(TaichiTest, CountriesAndTheirMissingEntries) {
    struct Case {
        const char* language;
        std::vector<float> ecpms;
        Lines expected;
    };
    // "br" has only a top-50 threshold: its other entries are no milestone
    // (a zero there would be crossed by the first eCPM). "en" is in no
    // string: the first country met ("br") serves.
    const Case cases[] = {
        {"br", {10.0f}, {}},
        {"br", {10.0f, 45.0f, 100.0f}, {"AdLTV_OneDay_Top50Percent"}},
        {"id", {40.0f}, {"AdLTV_OneDay_Top50Percent"}},
        {"en", {60.0f}, {"AdLTV_OneDay_Top50Percent"}},
    };
    for (const Case& c : cases) {
        FreshTracker();
        I18Mgr::S().SetLang(c.language);
        Taichi().Init25(MakeArgs("br=50|id=32", "id=46", "id=65", "id=96", "id=162"));
        for (float e : c.ecpms) Ecpm(e);
        EXPECT_EQ(Milestones(), c.expected) << c.language << " " << c.ecpms.size();
    }
    const ThresholdList& br = Taichi().configByCountry().at("br");
    // The list has one place for each argument, so an entry keeps its position when its country is
    // absent from other strings.
    ASSERT_EQ(br.size(), 5u);
    EXPECT_EQ(br[0], 50);
    EXPECT_FALSE(br[1].has_value());
    EXPECT_EQ(Taichi().fallbackCountry(), "br");
}

// Positions survive damage: "3x" leaves the first place of "id" empty while 46 still lands in the
// second. The fallback is "br" because "id" had no valid pair in the first string.
TEST_F(TaichiTest, AMalformedThresholdSkipsOnlyItsPair) {
    Taichi().Init25(MakeArgs("id=3x|br=5", "id=46|br", "", "id=96", "id=162"));
    EXPECT_EQ(log.Count("the threshold \"3x\" of \"id=3x\" is not a whole number"), 1);
    const ThresholdMap& map = Taichi().configByCountry();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_FALSE(map.at("id")[0].has_value());
    EXPECT_EQ(map.at("id")[1], 46);
    EXPECT_FALSE(map.at("id")[2].has_value());
    EXPECT_EQ(map.at("br")[0], 5);
    EXPECT_EQ(Taichi().fallbackCountry(), "br");
    EXPECT_TRUE(Taichi().isInit());
    EXPECT_EQ(log.Count("pelko  taichi config id=46|br"), 1);
}

TEST_F(TaichiTest, NothingCountsBeforeInitAndASecondInitChangesNothing) {
    Ecpm(500.0f);
    // The key was not even written, as the default of -1 comes back. An eCPM before Init25 is
    // dropped, not saved up for later.
    EXPECT_EQ(Prefs::GetFloat(TaichiMgr::KEY_ECPM_TODAY, -1.0f), -1.0f);
    InitDefaults();
    Taichi().Init25(MakeArgs("id=1"));
    // The first configuration stays, with its five entries; the single "id=1" of the second call
    // is ignored.
    EXPECT_EQ(Taichi().configByCountry().at("id").size(), 5u);
    EXPECT_EQ(Prefs::GetString(TaichiMgr::KEY_FIRST_START_DAY), DateText(0));
    Ecpm(40.0f);
    EXPECT_EQ(Milestones().size(), 1u); // one listener, though Init25 ran twice
}

TEST_F(TaichiTest, TheDayResetsWithinAMinuteOfMidnight) {
    SetClock(0, 23, 58, 50);
    InitDefaults();
    Ecpm(40.0f);
    EXPECT_EQ(Milestones().size(), 1u);
    engine.AdvanceSeconds(61.0);
    EXPECT_EQ(Prefs::GetInt(TaichiMgr::KEY_PASS_DAY), 0); // the first check, at 23:59:50
    engine.AdvanceSeconds(60.0);
    EXPECT_EQ(Prefs::GetInt(TaichiMgr::KEY_PASS_DAY), 1); // the next, at 00:00:50
    EXPECT_EQ(Prefs::GetFloat(TaichiMgr::KEY_ECPM_TODAY, -1.0f), 0.0f);
    // -1 means that no milestone has been sent on this day, so the first one can go out again.
    EXPECT_EQ(Prefs::GetInt(TaichiMgr::KEY_ECPM_INDEX), -1);
    Ecpm(40.0f);
    EXPECT_EQ(Milestones(), (Lines{"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top50Percent"}));
}

// The day must change with the eCPM itself, without waiting for the timer. Joined to the old sum,
// 20 + 20 = 40 would cross 32 and send a milestone for the wrong day.
TEST_F(TaichiTest, AnEcpmJustAfterMidnightCountsForTheNewDay) {
    SetClock(0, 23, 59, 30);
    InitDefaults();
    Ecpm(20.0f);
    engine.AdvanceSeconds(40.0); // 00:00:10, before the minute check
    Ecpm(20.0f);
    EXPECT_TRUE(Milestones().empty()); // the old day's sum is not crossed by the new day's eCPM
    EXPECT_EQ(Prefs::GetInt(TaichiMgr::KEY_PASS_DAY), 1);
    EXPECT_EQ(Prefs::GetDouble(TaichiMgr::KEY_ECPM_TODAY), 20.0);
    engine.AdvanceSeconds(60.0); // the minute check keeps what the new day counted
    Ecpm(20.0f);
    EXPECT_EQ(Milestones(), Lines{"AdLTV_OneDay_Top50Percent"});
}

TEST_F(TaichiTest, AnEcpmFromTheSdkThreadIsCountedOnTheMainThread) {
    InitDefaults();
    // Joining first makes the order certain: the eCPM has been sent, yet nothing is counted until
    // the main thread runs a frame.
    std::thread([] { Ecpm(40.0f); }).join();
    EXPECT_TRUE(Milestones().empty());
    engine.RunFrames(1);
    EXPECT_EQ(Milestones(), Lines{"AdLTV_OneDay_Top50Percent"});
}

TEST_F(TaichiTest, ADestroyedTrackerLeavesNoListener) {
    InitDefaults();
    Engine::Object::Destroy(&Taichi());
    // Destroy takes effect with the frame, unlike DestroyImmediate, so one frame has to pass
    // before the eCPM is sent.
    engine.RunFrames(1);
    Ecpm(40.0f);
    EXPECT_TRUE(Milestones().empty());
}

} // namespace
} // namespace Ostrel::testing
