/*
 * Drives the pacing of pop-up ad offers and checks which offers leave, in what order and when. Two
 * paths are covered: AdTimeControl picks a position's next offer and its wait, and PopAdMgr holds
 * the items that result. An item counts its cool-down on TimeUpdateMgr's ticks, moves from the
 * running list to the wait queue, and is sent as an event once the gap and the limit on open
 * offers allow it. The managers are singletons, so the fixture resets them around each test. Time
 * moves by frames or by explicit ticks, and the queue needs its own Update after each frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/ads/AdTimeControl.h"
#include "game/core/ads/PopAdMgr.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/rewards/OfflineRewardMgr.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "platform/engine/Time.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// Fresh pacing singletons on a started ticker; the offers shown are written
// down with the game time they left at.
class PopAdTest : public ::testing::Test {
protected:
    PopAdTest() {
        TimeUpdateMgr::S().Reset();
        AdTimeControl::ResetInstance();
        PopAdMgr::ResetInstance();
        // The handler records the kind only if the first argument really is an AdType, but records
        // the time for every event, so the two vectors keep matching indexes only while each event
        // carries a kind.
        Ostrel::EventSystem::S().Register(EventID::OnShowPopAdUI, Ostrel::OnEvent([this](int, const Ostrel::Args& a) {
                                              if (const AdType* t = Ostrel::ArgAs<AdType>(a, 0)) shown.push_back(*t);
                                              shownAt.push_back(Engine::Time::time());
                                          }));
    }
    ~PopAdTest() override {
        TimeUpdateMgr::S().Reset();
        PopAdMgr::ResetInstance();
    }
    // Frames with the queue's step after each, as the game world runs it.
    void Play(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame at 60 per second: 1.6 s becomes
        // 96 frames and 0.1 s becomes 6.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            scope.RunFrames(1);
            PopAdMgr::S().Update();
        }
    }

    GameStartScope scope;
    GameLogCapture log;
    std::vector<AdType> shown;
    std::vector<double> shownAt;
};

TEST_F(PopAdTest, AddPositionTimeAdaptsWithinFloorAndCeilingAndStartsTheNextOffer) {
    struct Row {
        int pos, time;
        int adapted;    // the position's later waits; 0: nothing changes
        int offerWaits; // the offer started at once; 0: none
    };
    // Position 1 begins at 90 and stays within 90 to 120: 90 + 100 is cut to 120, 90 - 100 is
    // raised to 90, and 90 + 15 = 105 passes unchanged. Position 2 begins at 40, so adding 5 gives
    // 45. Position 3 is not adapted and starts no offer.
    const Row rows[] = {{1, 100, 120, 120}, {1, -100, 90, 90}, {2, 5, 45, 45}, {3, 10, 0, 0}, {1, 15, 105, 105}};
    for (const Row& r : rows) {
        SCOPED_TRACE("AddPositionTime(" + std::to_string(r.pos) + ", " + std::to_string(r.time) + ")");
        // Both managers start afresh for each row; an offer left running by an earlier row would
        // break the list size of 1 checked below.
        AdTimeControl& control = AdTimeControl::ResetInstance();
        PopAdMgr& mgr = PopAdMgr::ResetInstance();
        control.AddPositionTime(r.pos, r.time);
        if (r.offerWaits == 0) {
            EXPECT_TRUE(mgr.runningList().empty());
            EXPECT_EQ(AdTimeControl::AdTimeStart(1), 90);
            EXPECT_EQ(AdTimeControl::AdTimeStart(2), 40);
            continue;
        }
        ASSERT_EQ(mgr.runningList().size(), 1u);
        EXPECT_EQ(mgr.runningList()[0]->cdTime(), r.offerWaits);
        EXPECT_EQ(AdTimeControl::AdTimeStart(r.pos), r.adapted);
        EXPECT_EQ(AdTimeControl::AdTime(r.pos), r.adapted);
    }
}

TEST_F(PopAdTest, PositionsTakeTurnsAndOnlyTheFirstOfferWaitsTheStartValue) {
    AdTimeControl& control = AdTimeControl::S();
    for (int i = 0; i < 3; ++i) control.StartPopAd();
    const auto& running = PopAdMgr::S().runningList();
    ASSERT_EQ(running.size(), 6u);
    struct Want {
        AdType type;
        int wait;
    };
    // Each call starts one offer per position, so three calls give six. Position 1 alternates
    // PowerUp and SummonPowerUp and waits 60 once, then 90; position 2 alternates SummonGiant and
    // SummonReinforcements and waits 40 each time.
    const Want want[] = {{AdType::PowerUp, 60},       {AdType::SummonGiant, 40},
                         {AdType::SummonPowerUp, 90}, {AdType::SummonReinforcements, 40},
                         {AdType::PowerUp, 90},       {AdType::SummonGiant, 40}};
    for (std::size_t i = 0; i < running.size(); ++i) {
        EXPECT_EQ(running[i]->adType(), want[i].type) << i;
        EXPECT_EQ(running[i]->cdTime(), want[i].wait) << i;
    }
    EXPECT_EQ(log.Count("Pop ad start counter: PowerUp Time:"), 2);
}

TEST_F(PopAdTest, ReadyOffersLeaveFiveSecondsApartAndNoMoreThanTwoAreOut) {
    TimeUpdateMgr::S().Start();
    PopAdMgr& mgr = PopAdMgr::S();
    mgr.AwakePopAd(AdType::PowerUp, 3);
    mgr.AwakePopAd(AdType::SummonGiant, 3);
    mgr.AwakePopAd(AdType::Supply, 3);
    Play(3.5);
    // All three waited 3 s; the shared gap counts from the start, 5 s.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(mgr.waitQueue().size(), 3u);
    // 3.5 s and 1.6 s add up to about 5.1 s, just past the first gap, so exactly one offer can
    // have left.
    Play(1.6);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shownAt[0], 5.0, 0.05);
    EXPECT_EQ(shown[0], AdType::PowerUp);
    EXPECT_EQ(mgr.waitQueue().size(), 2u);
    EXPECT_TRUE(mgr.runningList().empty());
    Play(30);
    ASSERT_EQ(shown.size(), 2u); // the third waits while two are out
    EXPECT_EQ(shown[1], AdType::SummonGiant);
    EXPECT_GE(shownAt[1] - shownAt[0], 5.0 - 1e-6);
    EXPECT_LT(shownAt[1] - shownAt[0], 5.1);
    EXPECT_EQ(mgr.nowPopAdCount(), 2);
    EXPECT_EQ(mgr.waitQueue().size(), 1u);

    // Completing one offer frees a place. The gap since the second offer, which left near 10 s,
    // ran out long ago, so the third needs only a few frames.
    mgr.CompleteAdPop();
    Play(0.1);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], AdType::Supply);
    EXPECT_EQ(log.Count("Pop ad show ad ui: Supply Time: "), 1);
}

TEST_F(PopAdTest, AnOfferAlreadyQueuedIsNotQueuedTwice) {
    PopAdMgr& mgr = PopAdMgr::S();
    PopAdItemBase* ad = mgr.AwakePopAd(AdType::PowerUp, 60);
    // Called directly in place of the 60 s wait. The first call moves the item from the running
    // list to the queue; the second must find it there and add nothing.
    mgr.OnSelfCDOver(*ad);
    mgr.OnSelfCDOver(*ad);
    EXPECT_EQ(mgr.waitQueue().size(), 1u);
    EXPECT_TRUE(mgr.runningList().empty());
}

TEST_F(PopAdTest, AnItemCountsItsCoolDownOnTheTicker) {
    struct Row {
        int start, cd, ticksToCallback;
    };
    // The count begins at the start value and rises by one per tick: from 0 it reaches 3 on the
    // third tick, from 2 on the first.
    for (const Row r : {Row{0, 3, 3}, Row{2, 3, 1}}) {
        SCOPED_TRACE("start " + std::to_string(r.start));
        TimeUpdateMgr::S().Reset();
        std::vector<int> called;
        int tick = 0;
        PopAdItemBase item(AdType::SummonPowerUp, r.cd, [&](PopAdItemBase& ad) {
            EXPECT_EQ(&ad, &item);
            EXPECT_EQ(ad.GetTickCount(), 0); // reset before the callback
            called.push_back(tick);
        });
        item.StartCDTimeCounter(r.start);
        EXPECT_TRUE(TimeUpdateMgr::S().Contains(&item));
        // The callback records this loop variable. Going on to tick 5 shows that a finished item
        // has left the ticker and is not called again.
        for (tick = 1; tick <= 5; ++tick) TimeUpdateMgr::S().Tick(tick);
        EXPECT_EQ(called, std::vector<int>{r.ticksToCallback});
        EXPECT_FALSE(TimeUpdateMgr::S().Contains(&item));
    }
    EXPECT_EQ(log.Count("Pop ad cd time over: SummonPowerUp Time: "), 2);
}

TEST_F(PopAdTest, AnItemStartedTwiceCountsOnceFromTheNewValue) {
    PopAdItemBase item(AdType::PowerUp, 5, nullptr);
    item.StartCDTimeCounter(0);
    TimeUpdateMgr::S().Tick(1);
    // The restart replaces the count of 1 with 3, so ticks 2 and 3 bring it to the cool-down of 5.
    // Going on from 1 would have taken until tick 5.
    item.StartCDTimeCounter(3);
    EXPECT_EQ(log.Count("This time observer has been added before"), 1);
    EXPECT_EQ(item.GetTickCount(), 3);
    TimeUpdateMgr::S().Tick(2);
    TimeUpdateMgr::S().Tick(3);
    EXPECT_FALSE(TimeUpdateMgr::S().Contains(&item));
    EXPECT_EQ(log.Count("Pop ad cd time over: PowerUp"), 1); // no callback: only the line
}

TEST_F(PopAdTest, ShowADUISendsItsKindAndLogsOneLine) {
    scope.engine().AdvanceSeconds(2);
    PopAdItemBase item(AdType::SummonReinforcements, 10, nullptr);
    item.ShowADUI();
    ASSERT_EQ(shown, std::vector<AdType>{AdType::SummonReinforcements});
    const std::vector<std::string> lines = log.StartingWith("Pop ad show ad ui: ");
    ASSERT_EQ(lines.size(), 1u);
    // A search that may match only at position 0 is a prefix test, so the digits after the 2 are
    // left open.
    EXPECT_EQ(lines[0].rfind("Pop ad show ad ui: SummonReinforcements Time: 2", 0), 0u) << lines[0];
}

TEST_F(PopAdTest, TheGameWorldStartsTheOfflineCheckAndStepsTheQueueOnceInited) {
    GameWorldMgr& world = GameWorldMgr::ResetInstance();
    PopAdMgr& mgr = PopAdMgr::S();
    PopAdItemBase* ad = mgr.AwakePopAd(AdType::PowerUp, 60);
    mgr.OnSelfCDOver(*ad);
    // Six seconds outlast the five-second gap, so the missing Init is what keeps the queued offer
    // back in the next Update.
    scope.engine().AdvanceSeconds(6);
    world.Update(); // not inited: no step
    EXPECT_TRUE(shown.empty());
    world.Init();
    EXPECT_TRUE(TimeUpdateMgr::S().isStarted());
    EXPECT_TRUE(TimeUpdateMgr::S().Contains(&OfflineRewardMgr::S()));
    // Bounded at six seconds of frames, so an offer that never comes fails the check below instead
    // of hanging the test.
    for (int i = 0; i < 6 * 60 && shown.empty(); ++i) {
        scope.RunFrames(1);
        world.Update();
    }
    EXPECT_EQ(shown, std::vector<AdType>{AdType::PowerUp});
    // Init put the offline check on the shared ticker, and the fixture does not reset the game
    // world, so both are put back here.
    TimeUpdateMgr::S().Reset();
    GameWorldMgr::ResetInstance();
}

} // namespace
} // namespace Corbell::Game
