// The wood-block mode a player plays: the scene from a record past the
// tutorial, a world-space input script that clears a column and leaves
// pieces that fit nowhere, the loss, giving up, the end and a new game.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"
#include "tests/game/woodblock/wood_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;
using testing::SlotOf;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WoodPlayScript, ClearsAColumnLosesGivesUpAndStartsAgain) {
    GameStartScope scope;
    GameLogCapture log;
    Engine::Screen::SetResolution(750, 1334);
    Engine::EngineRandom::Seed(3);
    WoodenblockMatrixData::ResetInstance();
    GameDataMgr::S().Init();
    PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
    ASSERT_NE(player, nullptr);
    // The fixture record: past the tutorial, a checkerboard on columns 0..8,
    // column 9 full but its foot; a single cell and two squares waiting.
    player->guidNum = 5;
    player->curScore = 20;
    player->bastScore = 100;
    for (auto& c : player->woodenblockMatrixGroups) {
        const bool block = c->x == 9 ? c->y > 0 : (c->x + c->y) % 2 == 0;
        if (block) c->PutBlockDown();
    }
    const auto square = std::initializer_list<std::pair<int, int>>{{2, 2}, {3, 2}, {2, 3}, {3, 3}};
    player->puzzleDatas = {SlotOf({{2, 2}}), SlotOf(square), SlotOf(square)};

    ASSERT_TRUE(Engine::InputScript::Parse(
        ReadFile(std::filesystem::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts/wood-clear-and-lose.txt")));
    ASSERT_TRUE(Engine::SceneLoader::LoadScene("WoodGameScene", Engine::SceneLoadMode::Additive).IsValid());
    scope.RunFrames(Engine::InputScript::pendingFrames() + 2);

    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(player->curScore, 20 + 110); // the clearing move was saved
    for (int y = 0; y < 10; ++y) EXPECT_TRUE(WoodenblockMatrixData::S().IsBlockCanPutdown(9, y)) << y;
    EXPECT_EQ(log.Count("你输了"), 1);
    EXPECT_EQ(ctrl->CurrentState(), "OverWaiting");
    EXPECT_EQ(log.Count("UIID:35"), 1); // the lose panel was asked for after 1.5 s

    // The lose panel's give-up answer.
    Ostrel::EventSystem::S().Send(EventID::OnLosePanelClick, Ostrel::MakeArgs(1));
    scope.engine().AdvanceSeconds(3.2);
    EXPECT_EQ(ctrl->CurrentState(), "Over");
    EXPECT_EQ(player->lastScore, 130);
    EXPECT_EQ(player->bastScore, 130);
    EXPECT_EQ(log.Count("UIID:38"), 1); // then the end panel

    // Its next button: a new game on an empty board with three new pieces.
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_EQ(player->curScore, 0);
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
    GameDataMgr::S().Forget();
}

} // namespace
} // namespace Corbell::Game
