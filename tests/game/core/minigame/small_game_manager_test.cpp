// Which mini-game follows a chat level: the entry picked by the level just
// completed over a layout of 20 entries, and the item and scene variant
// over the pass counts of a three-item entry.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/engine/Application.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// All items share one scene name, so the tests tell them apart by title and variant.
SingleSmallGameData2 Item(const std::string& title, int variant = 0) {
    SingleSmallGameData2 item;
    item.gameName = title;
    item.SceneName = "CloseClock";
    item.LoadGameObjIndex = variant;
    return item;
}

class SmallGameManagerTest : public ::testing::Test {
protected:
    // The constructor body runs after `scope` and `log` are built, although they are declared
    // further down, so the game data is set up within a started game.
    SmallGameManagerTest() { GameDataMgr::S().Init(); }
    PlayerInfoData& Player() { return *GameDataMgr::S().GetPlayerInfoData(); }
    // The title of the item to play after chat level `completed`, or "none".
    std::string PlayedAfter(int completed) {
        // The player's level is one ahead of the level just completed. It must be set before the
        // update below, which takes no argument and goes by the player's current level.
        Player().UpdateLevel(completed + 1);
        SmallGameManager::S().UpdateCurrentSceneSmallGameData();
        const SingleSmallGameData2* item = SmallGameManager::S().GetGameDataByLevel(completed);
        return item != nullptr ? item->gameName : "none";
    }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(SmallGameManagerTest, TwentyEntriesCycleByTheLevelJustCompletedAndTheFirstOfTwoKeysWins) {
    SmallGameData data;
    for (int key = 1; key <= 20; ++key) data.SceneSmallGameDataList.push_back({key, {Item("k" + std::to_string(key))}});
    // Index 6 held key 7. The list now has key 5 twice and key 7 not at all, so level 5 must give
    // "k5" and not "k5 again", and level 7 must give nothing.
    data.SceneSmallGameDataList[6] = {5, {Item("k5 again")}}; // key 7 replaced by a second key 5
    SmallGameManager::S().UseData(data);
    struct Case {
        int completed;
        const char* played;
    };
    // The level wraps over the 20 entries: 21 and 41 give key 1, 25 gives key 5 and 40 gives key
    // 20. Completed level 0 falls on the last key, 20.
    for (const Case& c :
         {Case{1, "k1"}, Case{5, "k5"}, Case{7, "none"}, Case{19, "k19"}, Case{20, "k20"}, Case{21, "k1"},
          Case{25, "k5"}, Case{40, "k20"}, Case{41, "k1"}, Case{0, "k20"}}) { // curLevel 1: nothing completed yet
        EXPECT_EQ(PlayedAfter(c.completed), c.played) << c.completed;
        // The question about the current level must agree with the lookup by completed level, also
        // for the gap at key 7.
        EXPECT_EQ(SmallGameManager::S().IsCurrentLevelHaveSmallGame(), std::string(c.played) != "none") << c.completed;
    }
}

TEST_F(SmallGameManagerTest, AnEmptyEntryListGivesNoLevelAMiniGame) {
    SmallGameManager::S().UseData(SmallGameData{});
    for (int completed : {0, 1, 12}) {
        EXPECT_EQ(PlayedAfter(completed), "none") << completed;
        EXPECT_FALSE(SmallGameManager::S().IsCurrentLevelHaveSmallGame()) << completed;
        // With nothing to play the level counts as finished, so a caller waiting for the
        // mini-games to be done is not held up.
        EXPECT_TRUE(SmallGameManager::S().IsFinishedCurrentLevelAllSmalllGame()) << completed;
    }
}

// A layout asset without its "dataList" counts as missing: no level has a
// mini-game and the error is logged, even with entries in it.
TEST_F(SmallGameManagerTest, ALayoutWithoutDataListCountsAsMissing) {
    const std::filesystem::path package = std::filesystem::temp_directory_path() / "corbell-layout-without-datalist";
    std::filesystem::create_directories(package / "Resources" / "Data");
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before Init reads it.
    std::ofstream(package / "Resources" / "Data" / "SmallGameData.json")
        << R"({"SceneSmallGameDataList": [{"LoadLevelNumber": 1, "SmallGameDataList": [)"
           R"({"gameName": "SmallGame_CloseClock", "SceneName": "CloseClock", "LoadGameObjIndex": 0}]}]})";
    // The path points at the temporary package only while Init loads, and is cleared before the
    // checks so that later loads do not look there.
    Engine::Application::SetStreamingAssetsPath(package.string());
    SmallGameManager::S().Init();
    Engine::Application::SetStreamingAssetsPath({});
    EXPECT_GE(log.Count("小游戏数据为null"), 1);
    EXPECT_EQ(PlayedAfter(1), "none");
    EXPECT_FALSE(SmallGameManager::S().IsCurrentLevelHaveSmallGame());
    std::filesystem::remove_all(package);
}

TEST_F(SmallGameManagerTest, ItemsPlayInOrderByThePassCountThenTheFirstAgain) {
    SmallGameData data;
    // The variants 4, 5 and 6 differ from the orders 0, 1 and 2, so a mix-up of the two would
    // show. With a single entry in the list every level wraps to key 1, level 12 included.
    data.SceneSmallGameDataList.push_back({1, {Item("a", 4), Item("b", 5), Item("c", 6)}});
    SmallGameManager::S().UseData(data);
    Player().UpdateLevel(13); // after chat level 12
    SmallGameManager::S().UpdateCurrentSceneSmallGameData();
    struct Case {
        const char* item;
        int order;
        int variant;
        bool finished;
    };
    // Pass counts 0 to n + 1.
    const std::vector<Case> cases{
        {"a", 0, 4, false}, {"b", 1, 5, false}, {"c", 2, 6, false}, {"a", 0, 4, true}, {"a", 0, 4, true}};
    // Pass counts 0, 1 and 2 pick the item at that index. From 3 on, the number of items, the
    // first item comes back and the level counts as finished.
    for (std::size_t passes = 0; passes < cases.size(); ++passes) {
        SCOPED_TRACE(passes);
        const Case& c = cases[passes];
        EXPECT_EQ(Player().GetUserPassCurrentLevelSmallGameCount(), static_cast<int>(passes));
        const SingleSmallGameData2* item = SmallGameManager::S().GetGameDataByLevel(12);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->gameName, c.item);
        EXPECT_EQ(item->GameOrder(), c.order);
        // This call takes the current level, 13, while the two lookups around it take the
        // completed level, 12, one of them as text.
        EXPECT_EQ(SmallGameManager::S().GetRepeatSceneCount(13), c.variant);
        EXPECT_EQ(SmallGameManager::S().IsFinishedCurrentLevelAllSmalllGame(), c.finished);
        EXPECT_EQ(SmallGameManager::S().IsFinishedSmallGameByLevelNumber("12"), c.finished);
        // Raises the count for the next round. The manager is not updated again, so its answers
        // must follow the player's count as it stands at each call.
        Player().UpdateUserPassSmallGameCount();
    }
}

} // namespace
} // namespace Corbell::Game
