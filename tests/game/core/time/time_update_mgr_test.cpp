/*
 * Drives the ticker that hands a running count to registered observers, and checks the minute
 * count built from a date. Most ticker tests call Tick(n) by hand, so the count is whatever the
 * test passes and no clock is involved; one test starts the real timer and moves the engine's
 * clock instead. A recording observer keeps its calls in order, and the checks compare those
 * lists. The ticker is a shared instance holding plain pointers to observers that live on the
 * test's stack, so the fixture resets it on both sides of a test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/Timer.h"
#include "game/core/base/EventID.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "game/core/time/TimerMgr.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// An observer that writes down what the ticker tells it; its count follows
// its own ticks, as a countdown's does.
class RecordingObserver : public ITimeObserver {
public:
    // With countTicks false the observer reports a count of -1 however many ticks it gets, which
    // lets a test make count and total equal at -1.
    RecordingObserver(int interval, int total, bool countTicks = true)
        : m_Interval(interval), m_Total(total), m_CountTicks(countTicks) {}

    int GetTickInterval() override { return m_Interval; }
    // This is the number of ticks received, not the ticker's count: an observer that joins after
    // tick 10 reports 1 once tick 11 has reached it.
    int GetTickCount() override { return m_CountTicks ? m_Count : -1; }
    int GetTotalSeconds() override { return m_Total; }
    void OnStart() override { calls.push_back("start"); }
    // The count goes up inside the tick, so a ticker that wants to finish an observer in the same
    // tick must read GetTickCount after this call. With a total of 40, the count is still 39 when
    // tick 40 arrives.
    void OnTick(int count) override {
        ticks.push_back(count);
        ++m_Count;
        calls.push_back("tick " + std::to_string(count));
    }
    void OnFinished() override { calls.push_back("finished"); }
    void OnPause() override { calls.push_back("pause"); }
    void OnResume() override { calls.push_back("resume"); }
    bool ShouldRemoveWhenMapChanged() override { return false; }

    std::vector<int> ticks;
    std::vector<std::string> calls;

private:
    int m_Interval;
    int m_Total;
    bool m_CountTicks;
    int m_Count = 0;
};

class TimeUpdateMgrTest : public ::testing::Test {
protected:
    TimeUpdateMgrTest() { TimeUpdateMgr::S().Reset(); }
    // The test body's observers are already destroyed here, so the ticker must not tick between
    // the end of the body and this reset. The scope and the log are members and still exist while
    // it runs.
    ~TimeUpdateMgrTest() override { TimeUpdateMgr::S().Reset(); }

    TimeUpdateMgr& ticker() { return TimeUpdateMgr::S(); }
    // Both ends are included: TickRange(1, 9) sends nine ticks.
    void TickRange(int from, int to) {
        for (int c = from; c <= to; ++c) ticker().Tick(c);
    }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(TimeUpdateMgrTest, AnObserverTicksOnMultiplesOfItsInterval) {
    struct Case {
        int interval;
        std::vector<int> expected;
    };
    // Interval 3 over ticks 1 to 9 gives 3, 6 and 9. Intervals of 0 and -2 give no tick at all,
    // yet the observer stays in the list.
    const Case cases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {3, {3, 6, 9}}, {0, {}}, {-2, {}}};
    for (const Case& c : cases) {
        // The observer of the previous pass went out of scope while still registered, so the list
        // has to be emptied before the next tick.
        ticker().Reset();
        RecordingObserver ob(c.interval, -1);
        ticker().AddObserver(&ob);
        TickRange(1, 9);
        EXPECT_EQ(ob.ticks, c.expected) << "interval " << c.interval;
        EXPECT_TRUE(ticker().Contains(&ob)) << "a negative total never finishes";
    }
}

TEST_F(TimeUpdateMgrTest, AnObserverJoiningAtTickTenFirstGetsEleven) {
    TickRange(1, 10);
    RecordingObserver ob(1, -1);
    ticker().AddObserver(&ob);
    // OnStart comes with the add itself, and the ten ticks already gone are not replayed.
    EXPECT_EQ(ob.calls, std::vector<std::string>{"start"});
    TickRange(11, 12);
    EXPECT_EQ(ob.ticks, (std::vector<int>{11, 12}));
}

TEST_F(TimeUpdateMgrTest, AnObserverReachingItsTotalGetsThatTickThenFinishesInTheSameTick) {
    RecordingObserver offer(1, 40);
    RecordingObserver stays(1, -1, false);
    ticker().AddObserver(&offer);
    ticker().AddObserver(&stays);
    TickRange(1, 39);
    // At interval 1 the observer's own count equals the tick number, so after tick 39 it stands at
    // 39 of 40 and is still registered.
    EXPECT_TRUE(ticker().Contains(&offer));
    ticker().Tick(40);
    ASSERT_GE(offer.calls.size(), 2u);
    EXPECT_EQ(offer.calls[offer.calls.size() - 2], "tick 40");
    EXPECT_EQ(offer.calls.back(), "finished");
    EXPECT_FALSE(ticker().Contains(&offer));
    TickRange(41, 42);
    // Ticks 41 and 42 went out after the removal, so 40 stays the last one recorded.
    EXPECT_EQ(offer.ticks.back(), 40);
    // A count and a total of -1 is not "reached": the other stays.
    EXPECT_TRUE(ticker().Contains(&stays));
    // 39 ticks from the first range, then tick 40, then 41 and 42 make 42.
    EXPECT_EQ(stays.ticks.size(), 42u);
}

TEST_F(TimeUpdateMgrTest, EveryTickSendsTimeRefreshEvenWithoutObservers) {
    int refreshes = 0;
    Ostrel::EventSystem::S().Register(EventID::OnTimeRefresh,
                                      Ostrel::OnEvent([&](int, const Ostrel::Args&) { ++refreshes; }));
    TickRange(1, 3);
    EXPECT_EQ(refreshes, 3);
}

TEST_F(TimeUpdateMgrTest, DuplicateAddAndUnknownRemoveAreRefusedWithWarnings) {
    RecordingObserver ob(1, -1);
    RecordingObserver other(1, -1);
    ticker().AddObserver(&ob);
    ticker().AddObserver(&ob);
    EXPECT_EQ(log.Count("This time observer has been added before"), 1);
    // A refused add must not call OnStart a second time.
    EXPECT_EQ(ob.calls, std::vector<std::string>{"start"});
    ticker().RemoveObserver(&other);
    EXPECT_EQ(log.Count("This time observer can't be found"), 1);
    EXPECT_EQ(ticker().observers().size(), 1u);
    ticker().RemoveObserver(&ob);
    EXPECT_TRUE(ticker().observers().empty());
    ticker().Tick(1);
    EXPECT_TRUE(ob.ticks.empty());
}

TEST_F(TimeUpdateMgrTest, PauseResumeAndEndReachEveryObserver) {
    RecordingObserver a(1, -1), b(1, -1);
    ticker().AddObserver(&a);
    ticker().AddObserver(&b);
    ticker().Pause();
    ticker().Resume();
    ticker().End();
    for (auto* ob : {&a, &b}) EXPECT_EQ(ob->calls, (std::vector<std::string>{"start", "pause", "resume", "finished"}));
    // End reports the finish but leaves both observers in the list, unlike an observer that
    // reaches its total, which is taken out.
    EXPECT_EQ(ticker().observers().size(), 2u);
}

// An observer whose tick removes another observer and itself: the walk
// goes on with the ones left and never reaches a removed one.
class LeavingObserver : public RecordingObserver {
public:
    // Interval 1 and total -1 mean it gets the first tick and can leave only through its own
    // RemoveObserver call.
    LeavingObserver(TimeUpdateMgr& ticker, ITimeObserver* other)
        : RecordingObserver(1, -1), m_Ticker(ticker), m_Other(other) {}
    void OnTick(int count) override {
        RecordingObserver::OnTick(count);
        m_Ticker.RemoveObserver(m_Other);
        m_Ticker.RemoveObserver(this);
    }

private:
    TimeUpdateMgr& m_Ticker;
    ITimeObserver* m_Other;
};

TEST_F(TimeUpdateMgrTest, AnObserverLeavingDuringItsTickDoesNotDisturbTheWalk) {
    RecordingObserver later(1, -1), last(1, -1);
    LeavingObserver leaving(ticker(), &later);
    // The order of adding is the order of the walk. At tick 1 the first observer removes itself
    // and the second, so the third moves from index 2 to index 0 while the walk is under way;
    // stepping on by a plain index would skip it.
    ticker().AddObserver(&leaving);
    ticker().AddObserver(&later);
    ticker().AddObserver(&last);
    ticker().Tick(1);
    EXPECT_EQ(leaving.ticks, std::vector<int>{1});
    EXPECT_TRUE(later.ticks.empty());
    EXPECT_EQ(last.ticks, std::vector<int>{1});
    EXPECT_EQ(ticker().observers(), std::vector<ITimeObserver*>{&last});
}

TEST_F(TimeUpdateMgrTest, StartTicksOncePerSecondOfRealTimeAndASecondStartIsRefused) {
    Ostrel::Timer::S();
    RecordingObserver ob(1, -1);
    ticker().AddObserver(&ob);
    ticker().Start();
    const int timer = ticker().timerId();
    EXPECT_GT(timer, 0);
    // The refused start must keep the first timer and its id; a second running timer would double
    // the ticks per second.
    ticker().Start();
    EXPECT_EQ(ticker().timerId(), timer);
    EXPECT_EQ(log.Count("TimeUpdateMgr has been started before"), 1);
    // Half a second past the third tick keeps the check away from the edge: ticks 1, 2 and 3 are
    // due, and the fourth is not.
    scope.engine().AdvanceSeconds(3.5);
    EXPECT_EQ(ob.ticks, (std::vector<int>{1, 2, 3}));
}

TEST(TimerMgr, MinutesCountFromTheStartOf2020OnA365DayCalendar) {
    struct Case {
        int year, dayOfYear, hour, minute;
        int expected;
    };
    // The day of the year counts as it stands, from 1, so midnight of the first day already gives
    // 1440. Day 366 of 2020 at 23:59 gives 527040 + 1439 = 528479, the same number as the first
    // day of 2021 at 23:59.
    const Case cases[] = {
        {2020, 1, 0, 0, 1440},
        {2021, 1, 0, 0, 525600 + 1440},
        {2020, 366, 23, 59, 366 * 1440 + 23 * 60 + 59}, // a leap day runs into the next year's count
        {2024, 32, 12, 30, 4 * 525600 + 32 * 1440 + 12 * 60 + 30},
    };
    for (const Case& c : cases) {
        Engine::DateTime dt;
        dt.year = c.year;
        dt.dayOfYear = c.dayOfYear;
        dt.hour = c.hour;
        dt.minute = c.minute;
        EXPECT_EQ(TimerMgr::MinutesOfTheYear(dt), c.expected) << c.year << " day " << c.dayOfYear;
    }
}

TEST(TimerMgr, TheScaledCountAddsTheTestOffset) {
    Engine::EngineTestScope engine; // wall clock 2024-01-01 12:00, offset 0
    TimerMgr& mgr = TimerMgr::S();
    const int now = mgr.GetMinutesOfTheYear();
    // Four years of 525600 are 2102400; with 1440 for day 1 and 720 for noon that makes 2104560.
    EXPECT_EQ(now, 4 * 525600 + 1440 + 12 * 60);
    // Despite its name this call sets the offset, which only the scaled count adds.
    mgr.GetMinutesOfTheYearTimeScale(90);
    EXPECT_EQ(mgr.GetMinutesOfTheYearScal(), now + 90);
    // The manager is shared, so the offset goes back to 0 for whatever runs next in the process.
    mgr.GetMinutesOfTheYearTimeScale(0);
}

} // namespace
} // namespace Corbell::Game
