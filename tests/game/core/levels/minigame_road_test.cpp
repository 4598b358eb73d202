// The mini-game panel between the level map and the success panel, on the
// shipped mini-game links (completing level 2 leads to three mini-games).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/levels/LevelPanel.h"
#include "game/core/results/SuccessPanel.h"
#include "game/minigames/SmallGamePanel.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "tests/game/core/levels/between_fixture.h"

namespace Corbell::Game {
namespace {

using testing::BetweenTest;

class MiniGameRoadTest : public BetweenTest {};

TEST_F(MiniGameRoadTest, ContinueAfterLevelTwoPlaysTheMiniGameThenTheSuccessPanelLeadsToLevelThree) {
    // With the player at level 3, the level just completed is 2, and its mini-games come before
    // chat level 3.
    Player().UpdateLevel(3);
    // Of the three mini-games of level 2, the first two were passed before.
    Player().UpdateUserPassSmallGameCount();
    // Each call adds one pass, so one of the three games is left, and winning it brings the count
    // to the 3 checked below.
    Player().UpdateUserPassSmallGameCount();
    auto* map = Open<LevelPanel>(UIID::LevelPanelABTest, Ostrel::EmptyArgs, false);
    ASSERT_NE(map, nullptr);
    Tap(map->continueBtn());
    // The whole list is compared, so a second start event would fail too. The id is 3 here and
    // again for the chat level later; only the game type tells the two apart.
    EXPECT_EQ(
        Events("game_start"),
        std::vector<std::string>{R"(game_start:{"start_type":"newGame","game_type":"miniGameLevel","game_id":"3"})"});
    EXPECT_FALSE(IsOpen(UIID::LevelPanelABTest));
    scope.RunFrames(2);
    EXPECT_TRUE(IsOpen(UIID::SmallGamePanel));
    // The win is sent as an event instead of being played. The panel answers by counting the pass,
    // closing and making way for the success panel.
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame); // the mini-game won
    scope.RunFrames(2);
    EXPECT_FALSE(IsOpen(UIID::SmallGamePanel));
    auto* success = Find<SuccessPanel>(UIID::SuccessPanel);
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(Player().GetUserPassCurrentLevelSmallGameCount(), 3);
    // Cleared so that the next comparison sees only the start caused by the success panel.
    events.clear();
    Tap(success->continueBtn());
    EXPECT_EQ(
        Events("game_start"),
        std::vector<std::string>{R"(game_start:{"start_type":"newGame","game_type":"mainGameLevel","game_id":"3"})"});
    EXPECT_FALSE(IsOpen(UIID::SuccessPanel));
}

TEST_F(MiniGameRoadTest, WithoutAMiniGameForTheLevelThePanelClosesAtOnce) {
    Player().UpdateLevel(4);
    Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
    scope.RunFrames(2);
    EXPECT_FALSE(IsOpen(UIID::SmallGamePanel));
    // The 3 that ends the message matches the completed level, one below the player's 4.
    EXPECT_EQ(log.Count("游戏数据为空3"), 1);
    // Having no mini-game is not treated as a pass, unlike a scene that fails to load in the tests
    // further down.
    EXPECT_FALSE(IsOpen(UIID::SuccessPanel));
}

// The shipped package with one more mini-game scene, "Broken", whose file
// was cut short.
class BrokenSceneTest : public MiniGameRoadTest {
protected:
    // Builds a second package in the persistent folder, mostly from links, so that only the scene
    // list and the broken scene are files of its own and the shipped package is not changed.
    BrokenSceneTest() {
        namespace fs = std::filesystem;
        const fs::path shipped = Engine::Application::streamingAssetsPath();
        const fs::path package = fs::path(scope.engine().persistentFolder()) / "package";
        fs::create_directories(package / "Scenes");
        for (const auto& entry : fs::directory_iterator(shipped)) {
            // Scenes already exists as a real folder, because it must hold files of its own, so a
            // link of that name would fail.
            if (entry.path().filename() != "Scenes")
                fs::create_directory_symlink(entry.path(), package / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(shipped / "Scenes")) {
            // The list must not be linked: writing the longer list through the link would change
            // the shipped file.
            if (entry.path().filename() != "SceneList.json")
                fs::create_symlink(entry.path(), package / "Scenes" / entry.path().filename());
        }
        auto list = nlohmann::json::parse(std::ifstream(shipped / "Scenes/SceneList.json"));
        list["scenes"].push_back({{"name", "Broken"}, {"file", "Scenes/Broken.json"}});
        std::ofstream(package / "Scenes/SceneList.json") << list.dump();
        std::ifstream whole(shipped / "Scenes/CloseClock.json");
        m_Scene.assign(std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>());
        m_File = package / "Scenes/Broken.json";
        WriteScene(false);
        // Switched last, when every file of the new package is in place; the shipped path was read
        // before that.
        Engine::Application::SetStreamingAssetsPath(package.string());
    }
    // The scene file whole (a working mini-game) or cut short.
    void WriteScene(bool whole) {
        // Half of the JSON text lacks its closing brackets and cannot be parsed. The temporary
        // stream closes at the end of the statement, so the file is complete on disk when the
        // method returns.
        std::ofstream(m_File, std::ios::trunc) << (whole ? m_Scene : m_Scene.substr(0, m_Scene.size() / 2));
    }
    // The assets path is static state and must not go on pointing at this test's folder.
    ~BrokenSceneTest() override { Engine::Application::SetStreamingAssetsPath({}); }

    // Level 2 completed, its mini-game the broken scene.
    void PlayBroken() {
        Player().UpdateLevel(3);
        SingleSmallGameData2 item;
        item.gameName = "Broken";
        item.SceneName = "Broken";
        item.isShowAgainBtn = true;
        // The broken scene takes the place of the three shipped games of level 2, so a single pass
        // is enough to reach the success panel.
        SmallGameManager::S().PlayOnly(item);
        Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
        scope.RunFrames(3);
    }

    std::string m_Scene;
    std::filesystem::path m_File;
};

TEST_F(BrokenSceneTest, AMiniGameSceneThatDoesNotLoadIsPassedOverWithoutAVideo) {
    // Set off explicitly, so that the missing video request below cannot be put down to the
    // switch.
    Cheat(false);
    PlayBroken();
    EXPECT_EQ(log.Count("SmallGamePanel: the scene \"Broken\" did not load"), 1);
    // The road goes on as after the mini-game: the pass kept, the success panel up, no video asked.
    EXPECT_FALSE(IsOpen(UIID::SmallGamePanel));
    EXPECT_TRUE(IsOpen(UIID::SuccessPanel));
    EXPECT_EQ(Player().GetUserPassCurrentLevelSmallGameCount(), 1);
    EXPECT_EQ(log.Count("SmallGamePanel_Jump"), 0);
    // The failed load must leave no half-made scene registered under its name.
    EXPECT_FALSE(Engine::SceneRegistry::GetSceneByName("Broken").IsValid());
}

TEST_F(BrokenSceneTest, AnAgainWhoseSceneNoLongerLoadsIsPassedOverToo) {
    Cheat(true);
    // Must come before PlayBroken, since the constructor left the file cut short and the first
    // load has to succeed here.
    WriteScene(true);
    PlayBroken();
    auto* panel = Find<SmallGamePanel>(UIID::SmallGamePanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Engine::SceneRegistry::GetSceneByName("Broken").IsValid());
    scope.engine().AdvanceSeconds(1); // the title tip is gone
    WriteScene(false);                // damaged while played
    // Playing again reads the scene file anew, which is why the damage takes effect only now.
    Tap(panel->againBtn());
    scope.RunFrames(3);
    EXPECT_EQ(log.Count("SmallGamePanel: the scene \"Broken\" did not load"), 1);
    EXPECT_FALSE(IsOpen(UIID::SmallGamePanel));
    EXPECT_TRUE(IsOpen(UIID::SuccessPanel));
    // The first, working load added no pass; the one counted here comes from passing over the
    // failed reload.
    EXPECT_EQ(Player().GetUserPassCurrentLevelSmallGameCount(), 1);
}

} // namespace
} // namespace Corbell::Game
