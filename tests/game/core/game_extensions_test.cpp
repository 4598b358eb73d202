/*
 * Checks time stamps, the daily check, colour parsing, handler creation by class name and the
 * attribution flag, plus a few constants. The fixture tests run in an engine scope with a
 * simulated clock and stored preferences, which they set before calling the helpers. The daily
 * check keeps its last date in those preferences, so its calls depend on the ones before.
 */
#include "game/core/base/GameExtensions.h"
#include "game/core/base/Define.h"

#include "game_test_support.h"
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using Corbell::Game::BasicHandler;
using Corbell::Game::GameExtensions;
using Corbell::Game::testing::GameLogCapture;

struct GreetHandler : BasicHandler {};

} // namespace

// Registration makes the class available to CreateHandler by name. GreetHandler lies outside
// Corbell::Game, yet the test below finds it with the Corbell.Game. prefix.
ENGINE_REGISTER_CLASS(GreetHandler, Corbell::Game::BasicHandler)

namespace {

// The scope is a member, so each test gets its own clock and preferences.
struct GameExtensionsTimeTest : ::testing::Test {
    Engine::EngineTestScope engine;
};

TEST_F(GameExtensionsTimeTest, TimeStampIsWholeLocalSecondsRounded) {
    Engine::WallClock::SetUtcOffset(3600);
    // This is noon UTC on 2024-01-01; the offset of 3600 makes the expected stamp 1704110400 +
    // 3600 = 1704114000.
    Engine::WallClock::Set(1704110400);
    EXPECT_EQ(GameExtensions::GetTimeStamp(), "1704114000");
    engine.AdvanceSeconds(0.4);
    EXPECT_EQ(GameExtensions::GetTimeStamp(), "1704114000");
    // The two steps add up to 0.6 seconds, past the half, so the stamp moves on by one.
    engine.AdvanceSeconds(0.2);
    EXPECT_EQ(GameExtensions::GetTimeStamp(), "1704114001");
    // Two seconds add 2000 here, so the text is counted in milliseconds, unlike the result of
    // GetTimeStamp.
    EXPECT_EQ(GameExtensions::GetTimeStampAfterSec("1000", 2), "3000");
}

TEST_F(GameExtensionsTimeTest, NewDayOncePerCalendarDayAndUnreadableTextIsRewritten) {
    const char* key = GameExtensions::kLastSignKey;
    // With no stored date the first check counts as a new day and stores the date, so the second
    // returns false.
    EXPECT_TRUE(GameExtensions::CheckIsNewDay());
    EXPECT_EQ(Engine::Prefs::GetString(key, ""), "2024-01-01");
    EXPECT_FALSE(GameExtensions::CheckIsNewDay());
    Engine::WallClock::Set(1704150000);  // 23:00 the same day
    EXPECT_FALSE(GameExtensions::CheckIsNewDay());
    // Only two hours have passed since the last check: the calendar date decides, not 24 elapsed
    // hours.
    Engine::WallClock::Set(1704157200);  // 01:00 the next day
    EXPECT_TRUE(GameExtensions::CheckIsNewDay());
    EXPECT_EQ(Engine::Prefs::GetString(key, ""), "2024-01-02");

    // Unreadable text counts as a new day and is replaced; were it left in place, every later
    // check would report a new day too.
    Engine::Prefs::SetString(key, "not a date");
    EXPECT_TRUE(GameExtensions::CheckIsNewDay());
    EXPECT_EQ(Engine::Prefs::GetString(key, ""), "2024-01-02");
    EXPECT_FALSE(GameExtensions::CheckIsNewDay());
}

TEST(GameExtensionsColour, HexToColorTable) {
    struct Row {
        const char* hex;
        bool alpha;
        Engine::Color want;
    };
    // Hex 80 is 128, hence 128 / 255. Without the alpha flag a last pair is ignored and alpha is
    // 1; a leading # is skipped.
    const Row rows[] = {
        {"FF8000", false, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"00FF0080", true, {0.0f, 1.0f, 0.0f, 128 / 255.0f}},
        {"00FF0080", false, {0.0f, 1.0f, 0.0f, 1.0f}},
        {"#102030", false, {16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1.0f}},
    };
    for (const Row& r : rows) {
        const Engine::Color c = GameExtensions::HexToColor(r.hex, r.alpha);
        EXPECT_NEAR(c.r, r.want.r, 1e-5) << r.hex;
        EXPECT_NEAR(c.g, r.want.g, 1e-5) << r.hex;
        EXPECT_NEAR(c.b, r.want.b, 1e-5) << r.hex;
        EXPECT_NEAR(c.a, r.want.a, 1e-5) << r.hex;
    }
    for (const char* bad : {"FF80", "GG0000", ""}) EXPECT_THROW(GameExtensions::HexToColor(bad, false), std::invalid_argument) << bad;
    // Asking for alpha needs eight digits, so six digits that are fine without it throw here.
    EXPECT_THROW(GameExtensions::HexToColor("FF8000", true), std::invalid_argument);
}

TEST(GameExtensionsHandlers, RegisteredClassesOnly) {
    GameLogCapture log;
    EXPECT_NE(GameExtensions::CreateHandler("Corbell.Game.GreetHandler"), nullptr);
    // Both an empty and an unknown name return null; the unknown one also logs its name.
    EXPECT_EQ(GameExtensions::CreateHandler(""), nullptr);
    EXPECT_EQ(GameExtensions::CreateHandler("NoSuchHandler"), nullptr);
    EXPECT_EQ(log.Count("Not Find Handler Class:NoSuchHandler"), 1);
}

TEST_F(GameExtensionsTimeTest, AttributionAndUnknownAdInterface) {
    EXPECT_FALSE(GameExtensions::IsAfNonOrganic());
    // The spaces around the stored value must not matter, so the comparison has to trim them.
    Engine::Prefs::SetString("AppsFlyerAttr", "  Non-Organic ");
    EXPECT_TRUE(GameExtensions::IsAfNonOrganic());
    GameLogCapture log;
    EXPECT_FALSE(GameExtensions::IsRewardReady("NoSuchInterface"));
}

TEST(GameDefine, PrefixAndEventNames) {
    EXPECT_STREQ(Corbell::Game::Define::NAME_SPACE_PREFIX, "Corbell.Game.");
    EXPECT_STREQ(Corbell::Game::Define::LevelStart, "gt_start_play");
    EXPECT_EQ(Corbell::Game::Define::DEFAULT_TIP_NUM, 5);
}

} // namespace
