/*
 * Checks rewards that depend on time or on finished tasks: the offline reward, the main task list,
 * the progress of a condition checker and a counter that regains units, along with the date text
 * that counter stores. The clock starts at a fixed time, so the tests can write expected deadlines
 * as kNow plus some seconds. The counter keeps its state in two prefs, "curcount" and "savetime";
 * the tests write them, build a counter, start or spend from it and read them back. A second
 * counter built on the same prefs plays the part of the game being opened again.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/rewards/GameDateCountTimer.h"
#include "game/core/rewards/LocalTimeText.h"
#include "game/core/rewards/MainTaskData.h"
#include "game/core/rewards/OfflineRewardMgr.h"
#include "game/core/state/TaskItem.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

constexpr int64_t kNow = 1'780'000'000; // 2026-05-28 20:26:40, local = UTC here

class FixedClockTest : public ::testing::Test {
protected:
    FixedClockTest() {
        // With an offset of 0 the stored local times equal UTC, so the expected texts do not
        // depend on the machine's time zone.
        Engine::WallClock::SetUtcOffset(0);
        Engine::WallClock::Set(kNow);
        TimeUpdateMgr::S().Reset();
    }
    // The ticker is shared by all tests, so it is reset on both sides of each one, and the system
    // clock is given back for tests that do not set their own.
    ~FixedClockTest() override {
        TimeUpdateMgr::S().Reset();
        Engine::WallClock::UseSystem();
    }
    static std::string Text(int64_t unixSeconds) {
        return LocalTimeText::Format(Engine::DateTime::FromUnixSeconds(unixSeconds));
    }

    GameStartScope scope;
    GameLogCapture log;
};

// ---- offline reward ----

class RecordingStrategy : public IOfflineRewardStrategy {
public:
    // The vector is borrowed. It must live as long as the strategy can be asked, and the strategy
    // itself belongs to the manager.
    explicit RecordingStrategy(std::vector<double>* asked) : m_Asked(asked) {}
    // Notes the time it was asked with, then answers as the default strategy does, so the
    // recording does not change the reward.
    double GetReward(double offlineTime) override {
        m_Asked->push_back(offlineTime);
        return m_Inner.GetReward(offlineTime);
    }

private:
    std::vector<double>* m_Asked;
    OfflineRewardDefaultStrategy m_Inner;
};

using OfflineRewardTest = FixedClockTest;

TEST_F(OfflineRewardTest, TheStrategyIsAskedWithTwoMinutesOnlyAfterTwoMinutesAway) {
    struct Row {
        const char* lastPlayTime;
        std::vector<double> asked;
        bool warned;
    };
    // The rows keep only pointers into these two strings, so the strings must outlive the table.
    const std::string thirtySecondsAgo = std::to_string(kNow - 30);
    const std::string twoHoursAgo = std::to_string(kNow - 7200);
    // 30 s away is too short to ask. Two hours are asked as 120 s because of the cap, and "0"
    // marks a new player who was not away. Text that is no whole number, even "12x" with digits in
    // front, logs a warning and counts as a long absence.
    const Row rows[] = {{thirtySecondsAgo.c_str(), {}, false},
                        {twoHoursAgo.c_str(), {120.0}, false},
                        {"0", {}, false},
                        {"abc", {120.0}, true},
                        {"12x", {120.0}, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lastPlayTime);
        OfflineRewardMgr& mgr = OfflineRewardMgr::ResetInstance();
        std::vector<double> asked;
        mgr.OfflineReawrdStargegy(std::make_unique<RecordingStrategy>(&asked));
        // The log gathers over all rows, so each row compares with the count before it.
        const int warnings = log.Count("the last play time is no number");
        const double away = std::min(mgr.GetOfflineSeconds(r.lastPlayTime), 120.0);
        // An absence cut to exactly 120 s still meets the minimum and reaches the strategy.
        mgr.ClaimOfflineReward(away, OfflineRewardMgr::kMinOfflineSeconds);
        EXPECT_EQ(asked, r.asked);
        EXPECT_EQ(log.Count("the last play time is no number") > warnings, r.warned);
    }
    // The manager's strategy still points at the last row's vector, which ended with the loop, so
    // the manager is replaced before it can be asked again.
    OfflineRewardMgr::ResetInstance();
}

TEST_F(OfflineRewardTest, TheDefaultStrategyPaysNothingAndANewPlayerWasNotAway) {
    OfflineRewardDefaultStrategy strategy;
    EXPECT_EQ(strategy.GetReward(120), 0.0);
    EXPECT_EQ(strategy.m_MaxOfflineTime, 7200.0);
    OfflineRewardMgr mgr;
    // "0" is not read as a date in 1970, which would make a new player decades absent. Other
    // numbers are taken as Unix seconds, as "60" shows below.
    EXPECT_NEAR(mgr.GetOfflineSeconds("0"), 0.0, 1e-9);
    EXPECT_EQ(mgr.GetLastPlayDate("60").ToUnixSeconds(), 60);
}

TEST_F(OfflineRewardTest, ChecksAtInitAndAtEveryResumeAndStaysOnTheTicker) {
    OfflineRewardMgr& mgr = OfflineRewardMgr::ResetInstance();
    std::vector<double> asked;
    mgr.OfflineReawrdStargegy(std::make_unique<RecordingStrategy>(&asked));
    // No player record yet: counts as a new player, away 0 s.
    mgr.Init();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(TimeUpdateMgr::S().Contains(&mgr));
    TimeUpdateMgr::S().Start();
    scope.engine().AdvanceSeconds(3.5);
    // Still registered after 3.5 s of ticks: the manager must stay on the ticker to be told of
    // later resumes.
    EXPECT_TRUE(TimeUpdateMgr::S().Contains(&mgr));
    // The resume checks again, but without a player record the time away is still 0 s, so the
    // strategy is not asked.
    TimeUpdateMgr::S().Resume();
    EXPECT_TRUE(asked.empty());
    OfflineRewardMgr::ResetInstance();
}

// ---- main tasks ----

TEST(MainTaskDataTest, OneItemPerTaskAndClaimsMarkThemDirty) {
    GameLogCapture log;
    MainTaskData data;
    auto recorder = std::make_shared<Ostrel::DataDirtyRecorder>();
    data.SetDirtyRecorder(recorder);
    data.OnTaskFinished(5);
    // Finishing the same task twice must not add a second item.
    data.OnTaskFinished(5);
    ASSERT_EQ(data.finishedTaskList.size(), 1u);
    EXPECT_FALSE(data.finishedTaskList[0].isRewardClaimed);
    EXPECT_TRUE(recorder->GetIsDirty());

    // Cleared by hand, so that the next check shows what the claim alone did.
    recorder->SetIsDirty(false);
    data.OnTaskRewardClaimed(5);
    EXPECT_TRUE(data.GetMainTaskItemData(5)->isRewardClaimed);
    EXPECT_TRUE(recorder->GetIsDirty());

    recorder->SetIsDirty(false);
    // A claim for a task that is not in the list is logged and adds no item, yet it still marks
    // the data dirty.
    data.OnTaskRewardClaimed(9);
    EXPECT_EQ(log.Count("OnTaskRewardClaimed, task not found in list : 9"), 1);
    EXPECT_TRUE(recorder->GetIsDirty());
    EXPECT_EQ(data.GetMainTaskItemData(9), nullptr);
    EXPECT_EQ(data.finishedTaskList.size(), 1u);
    EXPECT_EQ(MainTaskData::MainTaskItemData().taskId, 1);
}

// A checker that reports a fixed current value, over the base's progress.
class FixedChecker : public ConditionCheckerBase<int> {
public:
    explicit FixedChecker(std::string current) : m_Current(std::move(current)) {}
    std::string GetCurrentValue() override { return m_Current; }

private:
    std::string m_Current;
};

TEST(TaskBasesTest, ProgressIsCurrentOverTargetAndZeroWithoutEither) {
    struct Row {
        const char* current;
        int target;
        float progress;
    };
    // 4 of 10 gives 0.4. An empty current value and a target of 0 both give 0, so the division by
    // zero never shows in the result.
    const Row rows[] = {{"4", 10, 0.4f}, {"10", 10, 1.0f}, {"", 10, 0.0f}, {"3", 0, 0.0f}};
    for (const Row& r : rows) {
        FixedChecker checker(r.current);
        checker.Init(r.target);
        EXPECT_FLOAT_EQ(checker.GetProgressPercent(), r.progress) << r.current << "/" << r.target;
        EXPECT_EQ(checker.GetTargetValue(), std::to_string(r.target));
    }
}

// ---- the regenerating counter ----

class CounterTest : public FixedClockTest {
protected:
    // Must be called before the counter is built, because the counter takes its count and deadline
    // from these prefs at construction.
    static void Store(int count, int64_t deadline) {
        Engine::Prefs::SetInt("curcount", count);
        Engine::Prefs::SetString("savetime", Text(deadline));
    }
};

TEST_F(CounterTest, StartTimerGainsTheUnitsThatFellDueWhileClosed) {
    struct Row {
        int count;
        int want;
        int64_t nextDeadline; // 0: full, no new deadline
    };
    // The deadline passed 150 s ago and the interval is 60 s, so units fell due 150, 90 and 30 s
    // ago: three in all, with the next due in 30 s. Count 1 becomes 4 and keeps counting; counts 2
    // and 4 both end at the limit of 5.
    const Row rows[] = {{2, 5, 0}, {1, 4, kNow + 30}, {4, 5, 0}, {0, 3, kNow + 30}};
    for (const Row& r : rows) {
        SCOPED_TRACE("count " + std::to_string(r.count));
        Store(r.count, kNow - 150);
        int reached = 0;
        GameDateCountTimer lives(5, 60);
        lives.timerReachAction = [&] { ++reached; };
        lives.StartTimer();
        EXPECT_EQ(lives.CurrentCount(), r.want);
        EXPECT_EQ(Engine::Prefs::GetInt("curcount"), r.want);
        // Called once for the whole catch-up, not once for each unit gained.
        EXPECT_EQ(reached, 1);
        if (r.nextDeadline == 0) {
            EXPECT_FALSE(lives.isCounting());
            // A full counter sets no new deadline, so the old one stays in the prefs.
            EXPECT_EQ(Engine::Prefs::GetString("savetime"), Text(kNow - 150));
        } else {
            EXPECT_TRUE(lives.isCounting());
            EXPECT_EQ(Engine::Prefs::GetString("savetime"), Text(r.nextDeadline));
        }
    }
}

TEST_F(CounterTest, CountsDownEachSecondAndRegainsUnitsUntilFull) {
    Store(3, kNow + 3);
    std::vector<int> told;
    int reached = 0;
    GameDateCountTimer lives(5, 4);
    lives.ticktockAction = [&](int left) { told.push_back(left); };
    lives.timerReachAction = [&] { ++reached; };
    lives.StartTimer();
    scope.engine().AdvanceSeconds(3.5);
    // The values are the seconds left after each tick, from 2 down to 0 for a deadline 3 s ahead.
    EXPECT_EQ(told, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(lives.CurrentCount(), 4);
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(lives.isCounting());
    // 8 s in all. The second unit was due 4 s after the first, at 7 s, and it fills the counter,
    // which then stops.
    scope.engine().AdvanceSeconds(4.5);
    EXPECT_EQ(lives.CurrentCount(), 5);
    EXPECT_EQ(reached, 2);
    EXPECT_FALSE(lives.isCounting());
    scope.engine().AdvanceSeconds(10);
    EXPECT_EQ(lives.CurrentCount(), 5);
}

TEST_F(CounterTest, SpendingFromAFullCounterStartsRegeneratingFromNow) {
    Store(5, kNow - 600);
    GameDateCountTimer lives(5, 60);
    // The deadline of ten minutes ago earns nothing because the counter was full. Spending 2
    // leaves 3 and sets a fresh deadline one interval from now.
    lives.MinusCount(2);
    EXPECT_EQ(lives.CurrentCount(), 3);
    EXPECT_EQ(Engine::Prefs::GetInt("curcount"), 3);
    EXPECT_TRUE(lives.isCounting());
    EXPECT_EQ(Engine::Prefs::GetString("savetime"), Text(kNow + 60));
    // Asking for more than the 3 units left stops at 0. The counter is already running, so
    // spending again must not push the next unit further away.
    lives.MinusCount(10);
    EXPECT_EQ(lives.CurrentCount(), 0);
    EXPECT_EQ(Engine::Prefs::GetString("savetime"), Text(kNow + 60)); // the running deadline stays
}

TEST_F(CounterTest, StartTimerOnAFullCounterGainsNothingAndCallsNobody) {
    Store(5, kNow - 600);
    int reached = 0;
    GameDateCountTimer lives(5, 60);
    lives.timerReachAction = [&] { ++reached; };
    lives.StartTimer();
    EXPECT_EQ(lives.CurrentCount(), 5);
    // Although the deadline is long past, no unit was gained, so nobody is told.
    EXPECT_EQ(reached, 0);
    EXPECT_FALSE(lives.isCounting());
}

TEST_F(CounterTest, AFreshCounterAndAnUnreadableDeadlineStartOneIntervalFromNow) {
    for (const char* saved : {"", "soon", "2026-13-01 00:00:00"}) {
        SCOPED_TRACE(saved);
        Engine::Prefs::DeleteAll();
        // For the empty case the pref is left out altogether, as on a first start.
        if (*saved != '\0') Engine::Prefs::SetString("savetime", saved);
        const int warnings = log.Count("the saved deadline can't be read");
        GameDateCountTimer lives(5, 60);
        EXPECT_EQ(lives.CurrentCount(), 0);
        EXPECT_EQ(Engine::Prefs::GetString("savetime"), Text(kNow + 60));
        // A missing deadline is normal and not logged; only text that can't be read gives a
        // warning.
        EXPECT_EQ(log.Count("the saved deadline can't be read") - warnings, *saved != '\0' ? 1 : 0);
        // Building the counter stores a deadline but does not start the ticking.
        EXPECT_FALSE(lives.isCounting());
    }
}

TEST_F(CounterTest, ACounterClosedWhileCountingCatchesUpAtTheNextStart) {
    Store(1, kNow + 10);
    {
        GameDateCountTimer lives(5, 60);
        lives.StartTimer();
        scope.engine().AdvanceSeconds(2);
    } // the game closes; the destroyed counter's timer is cancelled
    scope.engine().AdvanceSeconds(1);
    // 3 s have passed since kNow, so the clock now reads kNow + 138. Units fell due at 10, 70 and
    // 130 s, which takes the count from 1 to 4.
    Engine::Clock::SkipRealTime(10 + 125); // the deadline and two more intervals pass
    GameDateCountTimer again(5, 60);
    again.StartTimer();
    EXPECT_EQ(again.CurrentCount(), 4);
    EXPECT_TRUE(again.isCounting());
}

TEST_F(CounterTest, ADeadlineDecadesPastFillsTheCount) {
    // From 1900 to kNow there are about 3.99 billion intervals of one second, more than a 32-bit
    // int holds. The gain has to be limited to the free units before it is added, and it can't be
    // counted one step at a time.
    for (const int count : {0, 3}) {
        SCOPED_TRACE(count);
        Engine::Prefs::SetInt("curcount", count);
        Engine::Prefs::SetString("savetime", "1900-01-01 00:00:00"); // billions of one-second intervals
        GameDateCountTimer lives(5, 1);
        lives.StartTimer();
        EXPECT_EQ(lives.CurrentCount(), 5);
        EXPECT_EQ(Engine::Prefs::GetInt("curcount"), 5);
        EXPECT_FALSE(lives.isCounting());
    }
}

TEST_F(CounterTest, ADeadlineLeftAheadByAClockSetBackIsBroughtToOneIntervalFromNow) {
    // Three hours ahead with an interval of 60 s. Kept as it is, this deadline would hold back the
    // next unit for the whole three hours.
    Store(2, kNow + 3 * 3600);
    GameDateCountTimer lives(5, 60);
    lives.StartTimer();
    EXPECT_EQ(Engine::Prefs::GetString("savetime"), Text(kNow + 60));
    EXPECT_EQ(log.Count("lies more than one interval ahead"), 1);
    EXPECT_TRUE(lives.isCounting());
    scope.engine().AdvanceSeconds(61.5); // the one-second ticks run a frame behind the deadline
    EXPECT_EQ(lives.CurrentCount(), 3);
    // A deadline within one interval is kept as it is.
    Store(2, kNow + 120); // the clock reads kNow + 61.5 now
    GameDateCountTimer again(5, 60);
    again.StartTimer();
    // kNow + 120 is 58.5 s ahead of the clock, inside the interval of 60 s, so it is not moved.
    EXPECT_EQ(Engine::Prefs::GetString("savetime"), Text(kNow + 120));
}

TEST(LocalTimeTextTest, ReadsOnlyRealDatesOfTheStoredForm) {
    struct Row {
        const char* text;
        bool ok;
    };
    // The form is strict: two digits for each part after the year, a space in the middle and
    // nothing but digits in the numbers. The date must also exist, so 29 February passes in 2024
    // but not in 2023, and hour 24 is refused.
    const Row rows[] = {{"2026-05-28 20:26:40", true},
                        {"2024-02-29 00:00:00", true},
                        {"2023-02-29 00:00:00", false},
                        {"2026-05-28T20:26:40", false},
                        {"2026-5-28 20:26:40", false},
                        {"2026-05-28 24:00:00", false},
                        {"", false},
                        {"2026-05-28 20:26:4x", false}};
    for (const Row& r : rows) {
        const auto t = LocalTimeText::Parse(r.text);
        EXPECT_EQ(t.has_value(), r.ok) << r.text;
        if (t) {
            // Formatting a parsed time gives the same text back, so a saved deadline survives
            // being read and stored again.
            EXPECT_EQ(LocalTimeText::Format(*t), r.text);
        }
    }
}

} // namespace
} // namespace Corbell::Game
