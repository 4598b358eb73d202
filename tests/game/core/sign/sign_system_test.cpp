#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "game/core/sign/SignSystem.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/game_test_support.h"

namespace Ostrel {
namespace {

using State = SignSystem::SignState;
using Corbell::Game::testing::GameStartScope;

constexpr int64_t kDay = 86400;
constexpr int64_t kFirstDay = Engine::EngineTestScope::kDefaultWallClock; // 2024-01-01 12:00

void SetDay(int n) { Engine::WallClock::Set(kFirstDay + n * kDay); }

TEST(SignSystem, WalksTheWeekDayByDay) {
    GameStartScope scope;
    State week("week", 6);
    // First start: step 0 offered, nothing stored as signed yet.
    EXPECT_TRUE(week.isSignAble());
    EXPECT_EQ(week.signAbleIndex(), 0);
    EXPECT_EQ(Engine::Prefs::GetInt("signindex_key_week_1298", 99), -1);

    for (int step = 0; step <= 6; ++step) {
        SetDay(step);
        week.Load();
        ASSERT_EQ(week.signAbleIndex(), step) << "day " << step;
        EXPECT_TRUE(week.Sign());
        EXPECT_FALSE(week.Sign()); // once a day
        EXPECT_EQ(week.lastSignIndex(), step);
        EXPECT_EQ(Engine::Prefs::GetInt("signindex_key_week_1298"), step);
        week.Load(); // the same day again: nothing offered
        EXPECT_FALSE(week.isSignAble());
    }
    EXPECT_EQ(Engine::Prefs::GetString("sign_key_week_1298"), "2024-01-07");
    // The day after step 6 the week is complete: the run starts again.
    SetDay(7);
    week.Load();
    EXPECT_EQ(week.signAbleIndex(), 0);
    EXPECT_EQ(week.lastSignIndex(), -1);
}

TEST(SignSystem, MissedDaysStartAgainAndARestartTheSameDayStillOffersStepZero) {
    GameStartScope scope;
    {
        State week("week", 6);
        week.Sign();
        SetDay(1);
        week.Load();
        week.Sign(); // step 1
    }
    SetDay(3); // two days later
    State again("week", 6);
    EXPECT_EQ(again.signAbleIndex(), 0);
    // A restart on the same day (a second load, as the day-change event does
    // right after creation) still offers step 0.
    State restarted("week", 6);
    restarted.Load();
    EXPECT_EQ(restarted.signAbleIndex(), 0);
    EXPECT_TRUE(restarted.Sign());
    SetDay(4);
    restarted.Load();
    EXPECT_EQ(restarted.signAbleIndex(), 1);
}

TEST(SignSystem, UnreadableDatesAndClocksGoingBack) {
    GameStartScope scope;
    Engine::Prefs::SetInt("signindex_key_week_1298", 4);
    Engine::Prefs::SetString("sign_key_week_1298", "not a date");
    State week("week", 6);
    EXPECT_EQ(week.signAbleIndex(), 0); // starts again

    week.Sign();
    SetDay(-3); // the clock went back: nothing until the stored day has passed
    week.Load();
    EXPECT_FALSE(week.isSignAble());
    SetDay(1);
    week.Load();
    EXPECT_EQ(week.signAbleIndex(), 1);

    // Marking today done: nothing today, the next step tomorrow.
    week.Reset2NextSignDay();
    EXPECT_FALSE(week.isSignAble());
}

TEST(SignSystem, DayChangeReloadsAndAnnouncesOnce) {
    GameStartScope scope;
    int announced = 0;
    struct Listener {
        int* count;
        void On(int, const Args&) { ++*count; }
    } listener{&announced};
    EventSystem::S().Register(EngineEventID::OnSignStateChange, OnEvent(&listener, &Listener::On));
    SignSystem& sign = SignSystem::ResetInstance();
    sign.InitSignSystem();
    EventSystem::S().Send(EngineEventID::OnDateUpdate);
    EXPECT_EQ(announced, 1);
    // Created by the event and loaded twice: step 0 is still offered.
    EXPECT_EQ(sign.weekSignState().signAbleIndex(), 0);
    EventSystem::S().UnRegister(EngineEventID::OnSignStateChange, OnEvent(&listener, &Listener::On));
    EventSystem::S().UnRegister(EngineEventID::OnDateUpdate, OnEvent(&sign, &SignSystem::OnPassDayEvent));
}

} // namespace
} // namespace Ostrel
