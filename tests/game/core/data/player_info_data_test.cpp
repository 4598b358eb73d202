/*
 * Checks the player record on its own, without the save file: first-start values, level stepping,
 * per-level counters, currencies, the play-time stamp and loading from JSON. The fixture prepares
 * a record as a first start would and clears the shared dirty flag, so tests can tell which calls
 * mark the data as changed. The load tests skip that preparation and pass parsed JSON through
 * from_json and OnDataLoadFinish, to see what missing or wrongly typed members turn into.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/services/revenue/GgMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/data/PlayerInfoData.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// A record as a first start makes it, with a recorder so the dirty flag shows.
class PlayerInfoDataTest : public ::testing::Test {
protected:
    // The flag is cleared last, so whatever the preparation marked as changed does not leak into a
    // test.
    PlayerInfoDataTest() {
        player.SetRecorder(recorder);
        player.SetDefaultValue();
        player.InitWithEmptyData();
        recorder->SetIsDirty(false);
    }

    GameStartScope scope;
    // Held by the test as well as handed to the record, so both look at the same flag.
    std::shared_ptr<Ostrel::DataDirtyRecorder> recorder = std::make_shared<Ostrel::DataDirtyRecorder>();
    PlayerInfoData player;
};

TEST_F(PlayerInfoDataTest, AFirstStartHasTheDefaultsABoardInColumnOrderAndThreeEmptySlots) {
    EXPECT_EQ(player.curLevel, 1);
    EXPECT_EQ(player.tipCount, 5);
    EXPECT_EQ(player.coinNumStr, "0");
    EXPECT_EQ(player.lastPlayTime, "0");
    EXPECT_EQ(player.progressLevel, 5);
    EXPECT_EQ(player.progressStar, 1000);
    ASSERT_EQ(player.woodenblockMatrixGroups.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        // Index i maps to x = i / 10 and y = i % 10, so index 42 is x 4, y 2. Code that looks
        // cells up by index relies on this order.
        const auto& cell = *player.woodenblockMatrixGroups[static_cast<std::size_t>(i)];
        EXPECT_EQ(cell.x, i / 10);
        EXPECT_EQ(cell.y, i % 10);
        EXPECT_TRUE(cell.CheckIsNullBlock());
    }
    ASSERT_EQ(player.puzzleDatas.size(), 3u);
    for (const auto& slot : player.puzzleDatas) EXPECT_EQ(slot, nullptr);
    ASSERT_NE(player.treasureChestData, nullptr);
    EXPECT_EQ(player.treasureChestData->m_LeftCountDown, 3600);
}

TEST_F(PlayerInfoDataTest, AddLevelWrapsAfterTheLastLevelAndEmptiesThePassMapsOnly) {
    struct Case {
        int from;
        int expected;
        bool emptied;
    };
    // 127 still steps up to the last level; only the step from 128 wraps and empties the maps.
    const Case cases[] = {{1, 2, false}, {127, 128, false}, {128, 1, true}};
    for (const Case& c : cases) {
        // The wrapping case empties two of the maps, so the level and all three maps are set
        // afresh for each case.
        player.curLevel = c.from;
        player.levelEnterDic = {{"5", 1}};
        player.levelPassDic = {{"5", 2}};
        player.UserIsPassSmallGameList = {{"5", 3}};
        recorder->SetIsDirty(false);
        player.AddLevel(1);
        EXPECT_EQ(player.curLevel, c.expected) << "from " << c.from;
        EXPECT_EQ(player.levelPassDic.empty(), c.emptied) << "from " << c.from;
        EXPECT_EQ(player.UserIsPassSmallGameList.empty(), c.emptied) << "from " << c.from;
        EXPECT_EQ(player.levelEnterDic.size(), 1u) << "the enter map is never emptied";
        EXPECT_TRUE(recorder->GetIsDirty());
        // The stored count is the level before the step: from 128 it is 128 and not the wrapped 1.
        EXPECT_EQ(Engine::Prefs::GetInt(Ostrel::GgMgr::KEY_ALL_LEVEL_COUNT), c.from)
            << "the value events get the old level";
    }
}

TEST_F(PlayerInfoDataTest, AddLevelStaysInTheLevelsForAnyStep) {
    // A step past 128 lands on 1 however far it goes, not on a remainder, and one below 1 also
    // gives 1. With INT32_MAX the sum 5 + 2147483647 does not fit in 32 bits, so it must not be
    // formed in a plain int.
    const struct {
        int from;
        int delta;
        int expected;
    } cases[] = {{5, INT32_MAX, 1}, {128, INT32_MAX, 1}, {5, -10, 1}, {5, INT32_MIN, 1}, {5, 3, 8}};
    for (const auto& c : cases) {
        player.curLevel = c.from;
        player.AddLevel(c.delta);
        EXPECT_EQ(player.curLevel, c.expected) << c.from << " + " << c.delta;
    }
}

TEST_F(PlayerInfoDataTest, CountersAddTheGivenCountAndAnswerZeroForAnUnknownLevel) {
    player.UpdateLevelPassCount(7, 3);
    EXPECT_EQ(player.GetLevelPassCount(7), 3);
    // The second argument is added to the entry, not stored in its place: 3 and 3 make 6.
    player.UpdateLevelPassCount(7, 3);
    EXPECT_EQ(player.GetLevelPassCount(7), 6);
    player.UpdateLevelEnterCount(7, 1);
    player.UpdateLevelEnterCount(7, 1);
    EXPECT_EQ(player.GetLevelEnterCount(7), 2);
    EXPECT_EQ(player.GetLevelEnterCount(8), 0);
    EXPECT_EQ(player.GetLevelPassCount(8), 0);

    player.curLevel = 7;
    // Level 7 has entries from the calls above and level 8 has none, which makes the answers
    // differ.
    EXPECT_TRUE(player.UserIsPassCurrentLevelChat());
    player.curLevel = 8;
    EXPECT_FALSE(player.UserIsPassCurrentLevelChat());
}

TEST_F(PlayerInfoDataTest, MapsKeepTheOrderInWhichKeysCameFirst) {
    // The second 3 raises the count of the existing entry and does not move it behind 40.
    for (int level : {12, 3, 40, 3}) player.UpdateLevelEnterCount(level, 1);
    std::vector<std::string> keys;
    for (const auto& [key, value] : player.levelEnterDic) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"12", "3", "40"}));
}

TEST_F(PlayerInfoDataTest, TheMiniGamePassKeyIsTheLevelCompletedLast) {
    struct Case {
        int curLevel;
        std::string key;
    };
    // The key is curLevel - 1 as text, since curLevel has already moved on when a mini-game is
    // passed. Level 1 has no predecessor and takes the last level, 128.
    const Case cases[] = {{13, "12"}, {2, "1"}, {1, "128"}};
    for (const Case& c : cases) {
        player.UserIsPassSmallGameList.clear();
        player.curLevel = c.curLevel;
        EXPECT_EQ(player.CurrentPassKey(), c.key);
        player.UpdateUserPassSmallGameCount();
        player.UpdateUserPassSmallGameCount();
        EXPECT_EQ(player.GetUserPassCurrentLevelSmallGameCount(), 2);
        EXPECT_EQ(player.GetPassSmallGameCountByLevelNumber(c.key), 2);
    }
    // After the wrap the last level's mini-games are counted under its own key.
    player.curLevel = 128;
    player.UserIsPassSmallGameList.clear();
    // This empties the map and moves to level 1, so the pass counted next goes under "128" in a
    // fresh map and none goes under "1".
    player.AddLevel(1);
    player.UpdateUserPassSmallGameCount();
    EXPECT_EQ(player.GetPassSmallGameCountByLevelNumber("128"), 1);
    EXPECT_EQ(player.GetPassSmallGameCountByLevelNumber("1"), 0);
}

TEST_F(PlayerInfoDataTest, UpdateLevelSetsTheLevelAndZeroesItsPassEntry) {
    player.UserIsPassSmallGameList = {{"12", 2}, {"13", 1}};
    player.UpdateLevel(12);
    EXPECT_EQ(player.curLevel, 12);
    // The entry is set to zero but its key stays, which `at` depends on; the neighbouring entry is
    // untouched.
    EXPECT_EQ(player.UserIsPassSmallGameList.at("12"), 0);
    EXPECT_EQ(player.UserIsPassSmallGameList.at("13"), 1);
    // Level 20 has no entry, and none is created for it, so the size stays at two.
    player.UpdateLevel(20);
    EXPECT_EQ(player.UserIsPassSmallGameList.size(), 2u);
}

TEST_F(PlayerInfoDataTest, CurrenciesClampAtZeroTipsDoNot) {
    int coinEvents = 0, tipEvents = 0, diamondEvents = 0;
    auto& events = Ostrel::EventSystem::S();
    events.Register(EventID::OnAddCoinNum, Ostrel::OnEvent([&](int, const Ostrel::Args&) { ++coinEvents; }));
    events.Register(EventID::OnTipCountChange, Ostrel::OnEvent([&](int, const Ostrel::Args&) { ++tipEvents; }));
    events.Register(EventID::OnAddDiamondNum, Ostrel::OnEvent([&](int, const Ostrel::Args&) { ++diamondEvents; }));

    player.SetCoinNum(3);
    // 3 - 5 would be -2, and is held at zero in both the number and its text form.
    player.AddCoinNum(-5);
    EXPECT_EQ(player.GetCoinNum(), 0);
    EXPECT_EQ(player.coinNumStr, "0");
    player.AddCoinNum(12.5);
    EXPECT_EQ(player.coinNumStr, "12.5");
    player.AddCoinNum(7.5);
    // 12.5 + 7.5 is whole again, and the text then carries no decimal part.
    EXPECT_EQ(player.coinNumStr, "20");
    // One set and three adds. The add that was clamped to zero sends its event too.
    EXPECT_EQ(coinEvents, 4);

    player.AddTipCount(-10);
    // 5 - 10 is stored as -5, so readers of the tip count must cope with negative values.
    EXPECT_EQ(player.GetTipCount(), -5);
    EXPECT_EQ(tipEvents, 1);

    player.AddDiamondNum(2);
    player.AddDiamondNum(-9);
    EXPECT_EQ(player.GetDiamondNum(), 0);
    EXPECT_EQ(diamondEvents, 2);
    player.AddStarCount(4);
    player.AddStarCount(-5);
    EXPECT_EQ(player.GetStarCount(), 0);

    player.OnReset();
    EXPECT_EQ(player.GetCoinNum(), 0);
    // The reset drops the 20 coins and announces it with one more event.
    EXPECT_EQ(coinEvents, 5);
}

TEST_F(PlayerInfoDataTest, TheLastPlayTimeGoesBackOnlyFromATimeStillToCome) {
    // Local seconds: the clock at 2023-11-14, UTC.
    Engine::WallClock::SetUtcOffset(0);
    // With a zero offset, local seconds equal this clock value. Every stamp below lies before it
    // except 4102444800.
    Engine::WallClock::Set(1700000100);
    struct Step {
        const char* time;
        const char* expected;
        bool dirty;
    };
    // A stamp is taken when it is later than the stored one, or when the stored one lies ahead of
    // the clock. So 1600000000 is refused after 1700000000, while 1700000050 replaces 4102444800.
    // An equal stamp or text that is no number changes nothing and leaves the flag clean.
    const Step steps[] = {{"1700000000", "1700000000", true},
                          {"1600000000", "1700000000", false},
                          {"1700000000", "1700000000", false},
                          {"soon", "1700000000", false},
                          {"1700000001", "1700000001", true},
                          // Stamped while the device clock ran ahead (the year 2100) ...
                          {"4102444800", "4102444800", true},
                          // ... the next stamp of the right clock replaces it.
                          {"1700000050", "1700000050", true},
                          {"1700000040", "1700000050", false}};
    // The record is not reset between steps, so each expectation builds on the stamp left by the
    // step before.
    for (const Step& s : steps) {
        recorder->SetIsDirty(false);
        player.SetLastPlayTime(s.time);
        EXPECT_EQ(player.lastPlayTime, s.expected) << s.time;
        EXPECT_EQ(recorder->GetIsDirty(), s.dirty) << s.time;
    }
}

TEST_F(PlayerInfoDataTest, TheChestSharesTheRecordersFlagAlsoWhenReplaced) {
    player.AddTreasureCount(4);
    EXPECT_EQ(player.treasureChestData->m_TreasureCount, 4);
    // Cleared after the count was added, so that only the chest's own call can raise the flag.
    recorder->SetIsDirty(false);
    player.treasureChestData->SaveTime();
    EXPECT_TRUE(recorder->GetIsDirty());

    auto fresh = std::make_shared<TreasureChestData>();
    player.SetTreasureChestData(fresh);
    // Cleared after the replacement, so a raised flag proves that the new chest was given the
    // recorder and can report its own changes.
    recorder->SetIsDirty(false);
    fresh->SetData(1, 2, false, 3, 4);
    EXPECT_TRUE(recorder->GetIsDirty());
}

TEST(PlayerInfoDataLoad, AMissingMemberKeepsTheConstructorsValueAndShortSlotListsArePadded) {
    GameStartScope scope;
    const auto j = nlohmann::ordered_json::parse(
        R"({"tipCount": 2, "puzzleDatas": [[{"MyMatrixGroupState": 1, "x": 2, "y": 3}]]})");
    PlayerInfoData player;
    from_json(j, player);
    // Must follow from_json: it completes the members that the JSON left short or absent.
    player.OnDataLoadFinish();
    EXPECT_EQ(player.curLevel, 1);
    EXPECT_EQ(player.tipCount, 2);
    EXPECT_EQ(player.progressStar, 1000);
    // The file held one slot; the missing two are added as empty ones.
    ASSERT_EQ(player.puzzleDatas.size(), 3u);
    ASSERT_NE(player.puzzleDatas[0], nullptr);
    // Only the slot list is padded. A piece keeps the number of cells it was saved with.
    ASSERT_EQ(player.puzzleDatas[0]->size(), 1u);
    EXPECT_EQ((*player.puzzleDatas[0])[0]->MyMatrixGroupState(), MatrixGroupState::Block);
    EXPECT_EQ((*player.puzzleDatas[0])[0]->x, 2);
    EXPECT_EQ(player.puzzleDatas[1], nullptr);
    EXPECT_EQ(player.puzzleDatas[2], nullptr);
    EXPECT_EQ(player.woodenblockMatrixGroups.size(), 100u);
    ASSERT_NE(player.treasureChestData, nullptr);
    EXPECT_EQ(player.treasureChestData->m_LeftCountDown, 3600);
}

TEST(PlayerInfoDataLoad, MembersOfTheWrongTypeKeepTheirDefaultsWithAWarning) {
    GameStartScope scope;
    GameLogCapture log;
    // Mixes text for numbers, a number too large for a 32-bit level, a number for an object and an
    // object for a list, with one good member among them.
    const auto j = nlohmann::ordered_json::parse(R"({
        "coinNumStr": "lots", "tipCount": "5", "curLevel": 1e12, "lastPlayTime": "yesterday",
        "diamondNum": 3, "levelPassDic": {"4": 1, "5": "x"}, "treasureChestData": 7,
        "woodenblockMatrixGroups": {"x": 1},
        "puzzleDatas": [null, 4, [{"MyMatrixGroupState": 9, "x": 1, "y": 1}], [[1]]]})");
    PlayerInfoData player;
    from_json(j, player);
    player.OnDataLoadFinish();
    player.Init();
    EXPECT_EQ(player.coinNumStr, "0");
    EXPECT_EQ(player.GetCoinNum(), 0);
    EXPECT_EQ(player.lastPlayTime, "0");
    // The text "5" is not converted. What remains is the constructor's 0, not the 5 that the
    // first-start preparation gives.
    EXPECT_EQ(player.tipCount, 0);
    EXPECT_EQ(player.curLevel, 1);
    // One bad member does not spoil its neighbours.
    EXPECT_EQ(player.diamondNum, 3);
    // Maps are checked entry by entry: "4" stays and only "5" is dropped.
    EXPECT_EQ(player.levelPassDic.size(), 1u);
    ASSERT_NE(player.treasureChestData, nullptr);
    EXPECT_EQ(player.woodenblockMatrixGroups.size(), 100u);
    // Padding fills up to three slots but does not cut a longer list.
    ASSERT_EQ(player.puzzleDatas.size(), 4u);
    // A number where a piece belongs becomes an empty slot, so the later slots keep their
    // positions.
    EXPECT_EQ(player.puzzleDatas[1], nullptr);
    ASSERT_NE(player.puzzleDatas[2], nullptr);
    // State 9 is unknown, so the cell itself is kept and counts as having no block.
    EXPECT_TRUE((*player.puzzleDatas[2])[0]->CheckIsNullBlock());
    // The slot is a list whose single entry is no cell. The entry is dropped and an empty piece
    // remains, which is not the same as a null slot.
    EXPECT_TRUE(player.puzzleDatas[3]->empty());
    // A lower bound, so additional warnings do not break the test; the two checks below fix the
    // exact count for single members.
    EXPECT_GE(log.OfType(Engine::LogKind::Warning).size(), 9u);
    EXPECT_EQ(log.Count("PlayerInfoData.tipCount"), 1);
    EXPECT_EQ(log.Count("PlayerInfoData.coinNumStr is no number"), 1);
}

} // namespace
} // namespace Corbell::Game
