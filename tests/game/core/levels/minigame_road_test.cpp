// The mini-game panel between the level map and the success panel, on the
// shipped mini-game links (completing level 2 leads to three mini-games).
#include <string>

#include <gtest/gtest.h>

#include "game/core/levels/LevelPanel.h"
#include "framework/foundation/core/EventSystem.h"
#include "game/core/EventID.h"
#include "game/core/results/SuccessPanel.h"
#include "tests/game/core/levels/between_fixture.h"

namespace Corbell::Game {
namespace {

using testing::BetweenTest;

class MiniGameRoadTest : public BetweenTest {};

TEST_F(MiniGameRoadTest, ContinueAfterLevelTwoPlaysTheMiniGameThenTheSuccessPanelLeadsToLevelThree) {
    Player().UpdateLevel(3);
    // Of the three mini-games of level 2, the first two were passed before.
    Player().UpdateUserPassSmallGameCount();
    Player().UpdateUserPassSmallGameCount();
    auto* map = Open<LevelPanel>(UIID::LevelPanelABTest, Ostrel::EmptyArgs, false);
    ASSERT_NE(map, nullptr);
    Tap(map->continueBtn());
    EXPECT_EQ(
        Events("game_start"),
        std::vector<std::string>{R"(game_start:{"start_type":"newGame","game_type":"miniGameLevel","game_id":"3"})"});
    EXPECT_FALSE(IsOpen(UIID::LevelPanelABTest));
    scope.RunFrames(2);
    EXPECT_TRUE(IsOpen(UIID::SmallGamePanel));
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame); // the mini-game won
    scope.RunFrames(2);
    EXPECT_FALSE(IsOpen(UIID::SmallGamePanel));
    auto* success = Find<SuccessPanel>(UIID::SuccessPanel);
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(Player().GetUserPassCurrentLevelSmallGameCount(), 3);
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
    EXPECT_EQ(log.Count("游戏数据为空3"), 1);
    EXPECT_FALSE(IsOpen(UIID::SuccessPanel));
}

} // namespace
} // namespace Corbell::Game
