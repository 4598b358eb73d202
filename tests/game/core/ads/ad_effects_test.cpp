/*
 * Drives the timed and instant ad effects without any ad layer: a test hands a handler its
 * arguments directly, as if a video had just been rewarded. A persistent effect then lives in two
 * places, the ticker that counts its seconds and the saved start and total that let a later
 * handler pick it up. The fixture holds both clocks still until a test advances them, so each
 * expected second can be worked out by hand. Start and end events are counted to show that
 * extending an effect is silent while starting, restoring and finishing are not.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Run.h"
#include "game/core/base/EventID.h"
#include "game/core/ads/AdEffects.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

constexpr const char* kStartKey = "Corbell.Game.DoubleIncomeAdHandlerStartTimeKey";
constexpr const char* kTotalKey = "Corbell.Game.DoubleIncomeAdHandlerTotalTimeKey";
constexpr const char* kBaseStartKey = "Corbell.Game.PersistentlyAdEffectHandlerStartTimeKey";
constexpr const char* kBaseTotalKey = "Corbell.Game.PersistentlyAdEffectHandlerTotalTimeKey";

// The ticker started on the simulated clock, a fixed local wall clock, and
// the effect events written down.
class AdEffectTest : public ::testing::Test {
protected:
    AdEffectTest() {
        // A zero offset makes the saved start text independent of the machine's time zone, so
        // tests can compare it letter for letter.
        Engine::WallClock::SetUtcOffset(0);
        Engine::WallClock::Set(1'780'000'000); // 2026-05-28 20:26:40
        TimeUpdateMgr::S().Reset();
        AdEffectHandleMgr::ResetInstance();
        AdEffectParams::Reset();
        auto& events = Ostrel::EventSystem::S();
        events.Register(EventID::OnStartAdEffect, Ostrel::OnEvent([this](int, const Ostrel::Args&) { ++starts; }));
        events.Register(EventID::OnEndAdEffect, Ostrel::OnEvent([this](int, const Ostrel::Args&) { ++ends; }));
        // Started last, once the old ticker state is gone and both event counters are listening.
        TimeUpdateMgr::S().Start();
    }
    // This body runs before the members are destroyed, so the engine scope is still alive during
    // the resets. The wall clock goes back to system time so that the fixed date doesn't reach
    // later tests.
    ~AdEffectTest() override {
        AdEffectHandleMgr::ResetInstance();
        TimeUpdateMgr::S().Reset();
        AdEffectParams::Reset();
        Engine::WallClock::UseSystem();
    }
    static void Video(PersistentlyAdEffectHandler& h) { h.Handle(Ostrel::EmptyArgs); }
    void Advance(double s) { scope.engine().AdvanceSeconds(s); }

    // Declared first, so it is built before the constructor body touches the clocks and
    // singletons, and destroyed after the other members.
    GameStartScope scope;
    GameLogCapture log;
    int starts = 0;
    int ends = 0;
};

TEST_F(AdEffectTest, FirstVideoRunsTenSecondsAndAFurtherVideoExtendsTheSameEffect) {
    PersistentlyAdEffectHandler h(AdType::Supply);
    h.Init();
    Video(h);
    EXPECT_TRUE(h.GetIsShowAd());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(h.GetLeftSeconds(), 10);
    EXPECT_EQ(Engine::Prefs::GetString(kBaseStartKey), "2026-05-28 20:26:40");
    EXPECT_EQ(Engine::Prefs::GetInt(kBaseTotalKey), 10);

    // Four ticks have passed at 4.1 s; the extra tenth leaves room for ticks that run slightly
    // longer than a second. The second video raises the total from 10 to 20 but doesn't recompute
    // the time left, which still reads 10 - 4 = 6. The fifth tick then gives 20 - 5 = 15.
    Advance(4.1);
    Video(h);
    EXPECT_EQ(h.adEffectTime(), 20);
    EXPECT_EQ(Engine::Prefs::GetInt(kBaseTotalKey), 20);
    EXPECT_EQ(h.GetLeftSeconds(), 6); // the left time follows at the next tick
    Advance(1.0);
    EXPECT_EQ(h.GetLeftSeconds(), 15);
    EXPECT_FLOAT_EQ(h.GetLeftTime(), 15.0f);
    EXPECT_EQ(starts, 1);

    Advance(14.3); // 19.4 s after the first video
    EXPECT_TRUE(h.GetIsShowAd());
    // Now 20.4 s after the first video, so the twentieth tick has come and the effect ends.
    Advance(1.0);
    EXPECT_FALSE(h.GetIsShowAd());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(h.GetLeftSeconds(), 0);
    EXPECT_FALSE(TimeUpdateMgr::S().Contains(&h));
    // The fallbacks "x" and -1 would be returned for a missing key. Both checks therefore need the
    // keys to be present and overwritten, not deleted.
    EXPECT_EQ(Engine::Prefs::GetString(kBaseStartKey, "x"), "");
    EXPECT_EQ(Engine::Prefs::GetInt(kBaseTotalKey, -1), 0);
}

TEST_F(AdEffectTest, VideosExtendUpToTheCapButNeverShortenALongEffect) {
    struct Row {
        bool doubleIncome;
        int videos;
        int total;
    };
    // Each plain video adds 10 s up to a cap of 120: twelve reach it and the thirteenth adds
    // nothing. One double-income video is worth 1800 s, already above that cap, so a second one
    // must neither add to it nor cut it down to 120.
    const Row rows[] = {{false, 1, 10}, {false, 12, 120}, {false, 13, 120}, {true, 1, 1800}, {true, 2, 1800}};
    for (const Row& r : rows) {
        SCOPED_TRACE((r.doubleIncome ? "double income, " : "") + std::to_string(r.videos) + " videos");
        std::unique_ptr<PersistentlyAdEffectHandler> h =
            r.doubleIncome ? std::make_unique<DoubleIncomeAdHandler>(AdType::DoubleIncome)
                           : std::make_unique<PersistentlyAdEffectHandler>(AdType::Supply);
        // No Init here: a video alone has to start the effect and save its total.
        for (int i = 0; i < r.videos; ++i) Video(*h);
        EXPECT_EQ(h->adEffectTime(), r.total);
        EXPECT_EQ(Engine::Prefs::GetInt(h->totalTimeKey()), r.total);
        EXPECT_GE(h->adEffectTime(), h->perAddTime());
        // Ends the effect before its handler is destroyed and the next row begins, since rows of
        // the same kind share their saved keys.
        h->EndAdEffect();
    }
}

TEST_F(AdEffectTest, DoubleIncomeSetsItsFlagWhileItRuns) {
    DoubleIncomeAdHandler h(AdType::DoubleIncome);
    h.Init();
    EXPECT_FALSE(AdEffectParams::isInDoubleIncomeAdEnhance);
    Video(h);
    EXPECT_TRUE(AdEffectParams::isInDoubleIncomeAdEnhance);
    EXPECT_EQ(h.GetLeftSeconds(), 1800);
    EXPECT_EQ(Engine::Prefs::GetInt(kTotalKey), 1800);
    // The ticker's second runs a frame long, so 1800 ticks take a little more.
    Advance(1790);
    EXPECT_TRUE(h.GetIsShowAd());
    // 1850 s in all. With frames of 1/60 s, one extra frame per tick adds 30 s over 1800 ticks, so
    // the end falls near 1830 s and the margin covers it.
    Advance(60);
    EXPECT_FALSE(h.GetIsShowAd());
    EXPECT_FALSE(AdEffectParams::isInDoubleIncomeAdEnhance);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(AdEffectTest, AVideoBeforeInitWritesTheKeysInitReads) {
    {
        // The inner block destroys this handler without ending its effect, which leaves the saved
        // keys as they would be after the game closes.
        DoubleIncomeAdHandler first(AdType::DoubleIncome);
        Video(first);
        EXPECT_EQ(first.startTimeKey(), kStartKey);
        EXPECT_EQ(Engine::Prefs::GetString(kStartKey), "2026-05-28 20:26:40");
        // These bare names must stay unused. An effect saved under them would be lost, because
        // Init looks under the handler's own prefixed keys.
        EXPECT_FALSE(Engine::Prefs::HasKey("AdEffectStartTimeKey"));
        EXPECT_FALSE(Engine::Prefs::HasKey("m_AdEffectTotalTimeKey"));
        Advance(3.0);
    }
    DoubleIncomeAdHandler again(AdType::DoubleIncome);
    again.Init();
    EXPECT_TRUE(again.GetIsShowAd());
    // Worked out from the saved start and the clock: 1800 - 3 = 1797. The new handler has seen no
    // ticks of its own.
    EXPECT_EQ(again.GetLeftSeconds(), 1797);
}

TEST_F(AdEffectTest, AnEffectRunsOnAcrossARestartAndEndsAtItsStartPlusItsTotal) {
    {
        PersistentlyAdEffectHandler running(AdType::Supply);
        running.Init();
        Video(running);
        Advance(3.1);
        EXPECT_EQ(running.GetLeftSeconds(), 7);
    } // the game closes 3 s in
    // Moves the clock on with no ticks, like time spent with the game closed. Together with the
    // 3.1 s played, 5.1 s have passed, so five whole seconds are used and five remain.
    Engine::Clock::SkipRealTime(2.0);
    PersistentlyAdEffectHandler restored(AdType::Supply);
    restored.Init();
    EXPECT_TRUE(restored.GetIsShowAd());
    EXPECT_EQ(restored.GetLeftSeconds(), 5);
    // The tick count resumes at the seconds already used rather than at zero, which keeps the end
    // at ten seconds after the original start.
    EXPECT_EQ(restored.curTickCount(), 5);
    // One event from the video and one from the restore, so listeners that switch something on for
    // the effect hear of it again after a restart.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(log.Count("init left time is: 0"), 1); // the first Init had nothing saved
    Advance(4.4);
    EXPECT_TRUE(restored.GetIsShowAd());
    Advance(1.0);
    EXPECT_FALSE(restored.GetIsShowAd());
    // Just the restored handler's finish. Destroying the first handler in mid-effect sent no end
    // event.
    EXPECT_EQ(ends, 1);
}

TEST_F(AdEffectTest, ASavedEffectThatEndedOrCannotBeReadIsClearedWithoutAnEvent) {
    struct Row {
        const char* name;
        std::string start; // empty: a video, then the game closes
        double away;
        const char* warning;
    };
    // The last two rows fail in different ways: one has the wrong layout, the other the right
    // layout but a day that February lacks. Such a date has to be refused, not rolled over into
    // March.
    const Row rows[] = {{"ended while away", "", 20.0, nullptr},
                        {"started under a second ago", "", 0.0, nullptr},
                        {"unreadable start", "28/05/2026 20:26", 0.0, "Ad effect start time can't be read"},
                        {"no calendar date", "2026-02-30 10:00:00", 0.0, "Ad effect start time can't be read"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.start.empty()) {
            // Never given Init and never ended, so when it goes out of scope its start and total
            // stay saved for the next handler.
            PersistentlyAdEffectHandler h(AdType::Supply);
            Video(h);
        } else {
            Engine::Prefs::SetString(kBaseStartKey, r.start);
            Engine::Prefs::SetInt(kBaseTotalKey, 10);
        }
        Engine::Clock::SkipRealTime(r.away);
        // The set-up video sent a start event of its own. Clearing the counters here leaves only
        // what Init sends.
        starts = ends = 0;
        // The log runs through all rows and two of them expect the same text, so the check below
        // compares against the count before Init.
        const int warnings = r.warning != nullptr ? log.Count(r.warning) : 0;
        PersistentlyAdEffectHandler next(AdType::Supply);
        next.Init();
        EXPECT_FALSE(next.GetIsShowAd());
        EXPECT_EQ(Engine::Prefs::GetString(kBaseStartKey, "x"), "");
        EXPECT_EQ(Engine::Prefs::GetInt(kBaseTotalKey, -1), 0);
        EXPECT_EQ(starts + ends, 0);
        EXPECT_FALSE(TimeUpdateMgr::S().Contains(&next));
        if (r.warning != nullptr) {
            EXPECT_EQ(log.Count(r.warning), warnings + 1);
        }
    }
}

TEST_F(AdEffectTest, TheRegistryAsksTheFirstHandlerOfAKindAndLogsAMissingKind) {
    AdEffectHandleMgr& mgr = AdEffectHandleMgr::S();
    mgr.Handle(AdType::DoubleIncome, Ostrel::EmptyArgs);
    // -1 marks a kind with no handler, as distinct from the 0 that a registered instant handler
    // returns below.
    EXPECT_EQ(mgr.GetLeftTime(AdType::DoubleIncome), -1);
    EXPECT_EQ(log.Count("Ad handler can't be found: DoubleIncome"), 2);
    EXPECT_EQ(log.OfType(Engine::LogKind::Error).size(), 2u);
    EXPECT_FALSE(AdEffectParams::isInDoubleIncomeAdEnhance);

    // The manager takes ownership; the returned pointers are kept only to tell the two handlers of
    // one kind apart.
    auto* first = mgr.AddAdHandler(std::make_unique<DoubleIncomeAdHandler>(AdType::DoubleIncome));
    auto* second = mgr.AddAdHandler(std::make_unique<DoubleIncomeAdHandler>(AdType::DoubleIncome));
    auto* coin = mgr.AddAdHandler(std::make_unique<InstantMethodAdHandler>(AdType::InstantCoin));
    mgr.Handle(AdType::DoubleIncome, Ostrel::EmptyArgs);
    // A second video goes to the first handler again, even though it is already running, and never
    // falls through to the second. The time left stays at 1800.
    mgr.Handle(AdType::DoubleIncome, Ostrel::EmptyArgs);
    EXPECT_EQ(mgr.GetAdHandler(AdType::DoubleIncome), first);
    EXPECT_TRUE(first->GetIsShowAd());
    EXPECT_FALSE(second->GetIsShowAd());
    EXPECT_EQ(mgr.GetLeftTime(AdType::DoubleIncome), 1800.0f);
    EXPECT_EQ(mgr.GetLeftTime(AdType::InstantCoin), 0.0f);
    EXPECT_EQ(mgr.GetAdHandler(AdType::InstantCoin), coin);
    first->EndAdEffect();
}

TEST_F(AdEffectTest, InstantHandlersRunTheirActionOnce) {
    InstantMethodAdHandler method(AdType::InstantCoin);
    int runs = 0;
    // No argument, an empty action and an argument of another type must all be ignored. The
    // counter can't move in these calls, so what matters is that they return normally.
    method.Handle(Ostrel::EmptyArgs);
    method.Handle(Ostrel::MakeArgs(Ostrel::Run<>()));
    method.Handle(Ostrel::MakeArgs(42));
    EXPECT_EQ(runs, 0);
    method.Handle(Ostrel::MakeArgs(Ostrel::Run<>([&] { ++runs; })));
    EXPECT_EQ(runs, 1);
    // This handler type accepts the same arguments but doesn't run the action, so the count stays
    // at 1.
    InstantlyAdEffectHandler plain(AdType::PowerUp);
    plain.Handle(Ostrel::MakeArgs(Ostrel::Run<>([&] { ++runs; })));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(plain.GetLeftTime(), 0.0f);
}

TEST(AdEffectParamsTest, HealthRatioFollowsItsFlag) {
    // The flags are static and this test has no fixture, so it clears them itself before and
    // after. Only the health flag raises the ratio to 1.2; double income leaves it at 1.
    AdEffectParams::Reset();
    EXPECT_FLOAT_EQ(AdEffectParams::GetADHPRatio(), 1.0f);
    AdEffectParams::isInDoubleIncomeAdEnhance = true;
    EXPECT_FLOAT_EQ(AdEffectParams::GetADHPRatio(), 1.0f);
    AdEffectParams::isInHPAdEnhance = true;
    EXPECT_FLOAT_EQ(AdEffectParams::GetADHPRatio(), 1.2f);
    AdEffectParams::Reset();
}

} // namespace
} // namespace Corbell::Game
