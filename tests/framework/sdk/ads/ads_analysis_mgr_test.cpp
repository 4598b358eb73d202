/*
 * Drives the interstitial pacing through its remote rows and stored counters, and checks the
 * interval, the user grade and the one-second gate that result. Each start parses the remote rows
 * first and then makes a new AdsAnalysisMgr, which picks up whatever the prefs hold at that
 * moment. Prefs therefore carry state from one start to the next, as a game restart would, while
 * the simulated clock moves the minute and second counting.
 */
#include "ads_fixture.h"

#include "platform/prefs/Prefs.h"

namespace Ostrel::adtest {
namespace {

class PacingTest : public AdsTest {
protected:
    // Prefs must be set before this call, because the new instance works out its interval and
    // grade while starting. Use only the reference from the latest call.
    AdsAnalysisMgr& Start(const std::string& remoteRows) {
        TDRemoteConfigTable::ParseText(kRemoteHeader + remoteRows);
        return AdsAnalysisMgr::ResetInstance();
    }
};

TEST_F(PacingTest, IntervalAndGradeFollowTheWeightedCounters) {
    struct Case {
        const char* name;
        std::string remote;
        int minutes, rewards, inters;
        int interval, grade;
    };
    // The interval is base minus step times the whole part of the weighted sum, held between 0 and
    // the base. For 60#5 with 2 rewards at 1 and 3 interstitials at 0.5, the sum 3.5 counts as 3
    // and gives 45. The grade is the number of thresholds not below the interval: 48 and 54 for
    // 45, so 2.
    const std::vector<Case> cases = {
        {"no remote rows", "", 0, 0, 0, -1, 10},
        {"base only", "show_inter_time\t60#5\n", 0, 0, 0, 60, 0},
        {"half a step per minute", "show_inter_time\t60#5\nplaytime_weight\t0.5\n", 9, 0, 0, 40, 3},
        {"clamped at zero", "show_inter_time\t60#5\nplaytime_weight\t1\n", 30, 0, 0, 0, 10},
        {"rewards and interstitials", "show_inter_time\t60#5\nreward_weight\t1\ninter_weight\t0.5\n", 0, 2, 3, 45, 2},
        {"interval 7 to 12 gives 8", "show_inter_time\t60#5\nplaytime_weight\t1\n", 10, 0, 0, 10, 8},
        {"an unparsable weight keeps 0", "show_inter_time\t60#5\nplaytime_weight\tfast\n", 9, 0, 0, 60, 0},
        {"an unparsable list keeps the stored interval", "show_inter_time\t60#x\n", 0, 0, 0, -1, 10},
        // Worked out wide: neither wrapped round to a huge interval nor back to the base.
        {"a huge weight", "show_inter_time\t60#3\nplaytime_weight\t1e9\n", 1, 0, 0, 0, 10},
        {"a weight past the int range", "show_inter_time\t60#4\nplaytime_weight\t1e12\n", 1, 0, 0, 0, 10},
        {"a negative weight stops at the base", "show_inter_time\t60#5\nplaytime_weight\t-1\n", 9, 0, 0, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case without usable rows would keep the interval stored by the case
        // before it instead of -1.
        Engine::Prefs::DeleteAll();
        Engine::Prefs::SetInt(AdsAnalysisDefine::PLAY_MINTIME, c.minutes);
        Engine::Prefs::SetInt(AdsAnalysisDefine::REWARD_SHOW_COUNT, c.rewards);
        Engine::Prefs::SetInt(AdsAnalysisDefine::INTER_SHOW_COUNT, c.inters);
        // The grade event is sent during the start, so old calls must go before it.
        analytics.Clear();
        AdsAnalysisMgr& pacing = Start(c.remote);
        EXPECT_EQ(pacing.showInterInterval(), c.interval);
        EXPECT_EQ(pacing.userGrade(), c.grade);
        // The default -5 is no possible grade, so reading it back proves that grade 0 was not
        // stored.
        EXPECT_EQ(Engine::Prefs::GetInt(AdsAnalysisDefine::USER_GRADE, -5), c.grade == 0 ? -5 : c.grade);
        const auto lines = analytics.Lines();
        if (c.grade != 0) {
            ASSERT_EQ(analytics.Count("User_Grade"), 1);
            EXPECT_NE(std::find(lines.begin(), lines.end(), "CustomEvent:User_Grade:User_Grade" + std::to_string(c.grade) + "_0"),
                      lines.end());
        } else {
            EXPECT_EQ(analytics.Count("User_Grade"), 0);
        }
    }
}

TEST_F(PacingTest, AStoredIntervalNoPacingCouldMakeIsReset) {
    struct Case {
        int stored, expected;
    };
    // 1294967356 is what 60 - 3 * 1000000000 becomes when the product wraps in 32 bits. A full
    // day, 86400, is still accepted.
    for (const Case c : {Case{1294967356, -1}, Case{-7, -1}, Case{86400, 86400}, Case{10, 10}}) {
        SCOPED_TRACE(c.stored);
        Engine::Prefs::DeleteAll();
        Engine::Prefs::SetInt(AdsAnalysisDefine::INTER_INTERVAL, c.stored);
        EXPECT_EQ(Start("").showInterInterval(), c.expected);
        // The reset is written back too; the default 0 differs from every expected value, so a
        // missing key would fail.
        EXPECT_EQ(Engine::Prefs::GetInt(AdsAnalysisDefine::INTER_INTERVAL, 0), c.expected);
    }
}

TEST_F(PacingTest, ThresholdsAreTenthsOfTheBase) {
    AdsAnalysisMgr& pacing = Start("show_inter_time\t60#5\n");
    EXPECT_EQ(pacing.userGradeValues(), (std::vector<int>{0, 6, 12, 18, 24, 30, 36, 42, 48, 54}));
    AdsAnalysisMgr& none = Start("");
    // Without a base all ten thresholds are 0, which is why an interval of -1 has grade 10.
    EXPECT_EQ(none.userGradeValues(), std::vector<int>(10, 0));
}

TEST_F(PacingTest, TheOneSecondCheckOpensInterstitialsOnceTheIntervalPassed) {
    AdsAnalysisMgr& pacing = Start("show_inter_time\t10#1\n");
    EXPECT_FALSE(pacing.IsInterAvailable());
    engine.AdvanceSeconds(10.5);
    // Ten ticks use up the interval of 10, but the gate opens on the tick after that, when the
    // counter reaches -1.
    EXPECT_FALSE(pacing.IsInterAvailable());
    engine.AdvanceSeconds(1.0); // the 11th tick
    EXPECT_TRUE(pacing.IsInterAvailable());
    EXPECT_EQ(pacing.intTimerCheck(), -1);

    // An interstitial about to show closes the door at once.
    pacing.AddInterShowCount();
    EXPECT_FALSE(pacing.IsInterAvailable());
    EXPECT_GT(pacing.intTimerCheck(), 0);
    EXPECT_EQ(pacing.interShowCount(), 1);
    engine.AdvanceSeconds(10.5);
    EXPECT_FALSE(pacing.IsInterAvailable());
    engine.AdvanceSeconds(1.0);
    EXPECT_TRUE(pacing.IsInterAvailable());

    // No remote rows keep the stored interval; a first run has -1 and opens
    // after one second.
    EXPECT_EQ(Start("").showInterInterval(), 10);
    Engine::Prefs::DeleteAll();
    AdsAnalysisMgr& fresh = Start("");
    engine.AdvanceSeconds(0.9);
    EXPECT_FALSE(fresh.IsInterAvailable());
    engine.AdvanceSeconds(0.2);
    EXPECT_TRUE(fresh.IsInterAvailable());
}

TEST_F(PacingTest, CountersAndTheGradeSurviveARestart) {
    AdsAnalysisMgr& first = Start("show_inter_time\t60#5\nplaytime_weight\t0.5\nreward_weight\t1\n");
    engine.AdvanceSeconds(120.5); // two minutes
    first.AddRewardShowCount();
    first.AddInterShowCount();
    EXPECT_EQ(first.playMinTime(), 2);
    EXPECT_EQ(first.lastVideoShowTime(), 2);
    // Two minutes at 0.5 and one reward at 1 make two steps. The interstitial adds nothing, as
    // inter_weight has no row.
    EXPECT_EQ(first.showInterInterval(), 60 - 5 * 2);
    const int grade = first.userGrade();

    analytics.Clear();
    AdsAnalysisMgr& second = Start("show_inter_time\t60#5\nplaytime_weight\t0.5\nreward_weight\t1\n");
    EXPECT_EQ(second.playMinTime(), 2);
    EXPECT_EQ(second.rewardShowCount(), 1);
    EXPECT_EQ(second.interShowCount(), 1);
    EXPECT_EQ(second.lastShowVideoPassTime(), 0);
    EXPECT_EQ(second.userGrade(), grade);
    EXPECT_EQ(analytics.Count("User_Grade"), 0); // unchanged grade: not sent again
}

TEST_F(PacingTest, ASecondInterstitialNeedsItsTimeAndAGradeAboveTheDraw) {
    EXPECT_FALSE(Start("show_inter_time\t60#5\n").IsSecInterAvaliable()); // secinter_time -99
    // Interval 0 gives grade 10, which beats every draw of 0 to 9.
    Engine::Prefs::SetInt(AdsAnalysisDefine::PLAY_MINTIME, 0);
    AdsAnalysisMgr& open = Start("show_inter_time\t60#5\nplaytime_weight\t1\nsecinter_time\t30\n");
    EXPECT_EQ(open.showInterInterval(), 60); // no minutes yet
    // Interval 60 is above the top threshold 54, so the grade is 0 and can beat no draw.
    EXPECT_FALSE(open.IsSecInterAvaliable());
    // Twenty minutes take off 100, which stops at interval 0.
    Engine::Prefs::SetInt(AdsAnalysisDefine::PLAY_MINTIME, 20);
    AdsAnalysisMgr& later = Start("show_inter_time\t60#5\nplaytime_weight\t1\nsecinter_time\t30\n");
    EXPECT_EQ(later.showInterInterval(), 0);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(later.IsSecInterAvaliable());
}

} // namespace
} // namespace Ostrel::adtest
