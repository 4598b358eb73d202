/*
 * Drives the wood mode's controller from a prepared player record and checks the state it reaches,
 * the blocks on the board, the tray and the score. Every test goes through Start, which writes the
 * tutorial step into the record and only then loads the scene that reads it. State changes are
 * deferred, so the tests run frames or advance the simulated clock between a request and its
 * check. The record, the board model and the controller are singletons, which is why they are
 * reset or forgotten around each run.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"
#include "tests/game/woodblock/wood_test_support.h"

namespace Corbell::Game {
namespace {

using testing::BlocksOnBoard;
using testing::GameLogCapture;
using testing::GameStartScope;

// The mode started from a record at tutorial step g, sub-step s.
class WoodStates : public ::testing::Test {
protected:
    // The record needs g and s before LoadScene, because the loader picks the state from them. The
    // fixed seed and screen size keep piece draws and drag positions repeatable.
    void Start(int g, int s = 0) {
        Engine::Screen::SetResolution(750, 1334);
        Engine::EngineRandom::Seed(11);
        WoodenblockMatrixData::ResetInstance();
        GameDataMgr::S().Init();
        player = GameDataMgr::S().GetPlayerInfoData();
        player->guidNum = g;
        player->sonGuidNum = s;
        ASSERT_TRUE(Engine::SceneLoader::LoadScene("WoodGameScene", Engine::SceneLoadMode::Additive).IsValid());
        scope.RunFrames(3);
        ctrl = WoodenblockMatrixCtrl::S();
        ASSERT_NE(ctrl, nullptr);
    }
    // The loader test also calls this by hand after each case, so after its last case Forget runs
    // a second time with no Init in between.
    void TearDown() override { GameDataMgr::S().Forget(); }

    GameStartScope scope;
    PlayerInfoData* player = nullptr;
    WoodenblockMatrixCtrl* ctrl = nullptr;
};

TEST_F(WoodStates, TheLoaderPicksTheTutorialOrFreePlayByStep) {
    // Start-up sets the sub-step to 0, so step 4 waits for the HUD.
    struct Case {
        int g;
        const char* state;
        int blocks; // of the board shown
    };
    for (Case c : {Case{0, "Guid", 7}, Case{1, "Guid", 8}, Case{3, "Guid", 7}, Case{4, "", 0}, Case{5, "Game", 0}}) {
        Start(c.g);
        EXPECT_EQ(ctrl->CurrentState(), c.state) << c.g;
        EXPECT_EQ(BlocksOnBoard(), c.blocks) << c.g;
        TearDown();
        // Start loads the scene additively, so the old roots are removed here, or the next case
        // would run beside the previous board.
        for (auto* root : ctrl->sceneObject()->scene().GetRootObjects()) Engine::Object::Destroy(root);
        scope.RunFrames(1);
        // Each case from a fresh record: the chest's first hour wrote the game data.
        for (const auto& f : std::filesystem::directory_iterator(Engine::Application::persistentDataPath()))
            std::filesystem::remove_all(f.path());
    }
}

TEST_F(WoodStates, TutorialBoardsZeroAndOneThenStepFourWaitsForTheHud) {
    Start(0);
    ASSERT_EQ(ctrl->CurrentState(), "Guid");
    const int before = WoodenblockMatrixData::S().CurScore();
    // Board 0 has 7 blocks in row 0; the bar centred on x = 8 covers columns 7 to 9, so 7 + 3 = 10
    // fills the row and the count drops to 0.
    testing::DropPiece(scope.engine(), ctrl, 0, 8, 0); // the bar of three closes row 0
    EXPECT_EQ(BlocksOnBoard(), 0);
    testing::DropPiece(scope.engine(), ctrl, 1, 4, 5);
    testing::DropPiece(scope.engine(), ctrl, 2, 2, 7);
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Wait");
    EXPECT_EQ(WoodenblockMatrixData::S().CurScore(), before); // tutorial moves score nothing
    scope.engine().AdvanceSeconds(2.1);
    EXPECT_EQ(player->guidNum, 1);
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Guid");
    EXPECT_EQ(BlocksOnBoard(), 8); // board 1: column 0 up to row 7

    // The same sum on a column: rows 0 to 7 are filled, and the bar adds rows 8 and 9.
    testing::DropPiece(scope.engine(), ctrl, 0, 0, 8); // the bar of two closes column 0
    testing::DropPiece(scope.engine(), ctrl, 1, 5, 5);
    testing::DropPiece(scope.engine(), ctrl, 2, 5, 7);
    scope.engine().AdvanceSeconds(2.2);
    // Step 1 finished skips to step 4, which waits for the HUD's taps.
    EXPECT_EQ(player->guidNum, 4);
    EXPECT_EQ(ctrl->CurrentState(), "Wait");
}

TEST_F(WoodStates, StepFourWithSubStepTwoPlaysItsBoardFree) {
    Start(4);
    // Set after Start, since start-up would overwrite a sub-step passed to it, and before the
    // event, so that its handlers find 2.
    player->SetSonGuidNum(2);
    Ostrel::EventSystem::S().Send(EventID::OnGuidPuss);
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    // Ten cells in the row and ten in the column, each without the shared corner: 9 + 9 = 18.
    // Neither line is full, so nothing clears.
    EXPECT_EQ(BlocksOnBoard(), 18); // board 4: row 0 and column 0 but the corner
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
}

TEST_F(WoodStates, AStateChangeIsHeardOneFrameLaterAndTheLastRequestWins) {
    Start(5);
    int heard = 0;
    Ostrel::OnEvent listener([&](int, const Ostrel::Args&) { ++heard; });
    Ostrel::EventSystem::S().Register(EventID::OnGameStateChange, listener);
    int first = 0, second = 0;
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Wait, [&] { ++first; });
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Wait, [&] { ++second; });
    EXPECT_EQ(heard, 0);
    scope.RunFrames(1);
    EXPECT_EQ(ctrl->CurrentState(), "Wait");
    EXPECT_EQ(first, 0); // the deferred slot keeps the last writer
    EXPECT_EQ(second, 1);
    scope.RunFrames(1);
    // Two events for two requests, although only the second callback ran.
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(ctrl->IsCanExit());
    // The listener holds a reference to the local heard, so it has to be unregistered before the
    // test returns.
    Ostrel::EventSystem::S().UnRegister(EventID::OnGameStateChange, listener);
}

TEST_F(WoodStates, GameOverTimeline) {
    Start(5);
    GameLogCapture log;
    WoodenblockMatrixData::S().CurScore(300);
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Over);
    scope.RunFrames(1);
    ASSERT_EQ(ctrl->CurrentState(), "Over");
    EXPECT_EQ(player->lastScore, 300);
    EXPECT_EQ(player->sandCount, 0);
    EXPECT_GT(ctrl->PendingTimerCount(), 0);
    // The two advances bracket the panel's delay: no request by 2.9 s, exactly one by 3.1 s.
    scope.engine().AdvanceSeconds(2.9);
    EXPECT_EQ(log.Count("UIID:38"), 0);
    scope.engine().AdvanceSeconds(0.2);
    EXPECT_EQ(log.Count("UIID:38"), 1); // the end panel's open (its row is not registered here)
}

TEST_F(WoodStates, TheCleanerSavesItsNewPiecesAtOnce) {
    Start(5);
    auto before = player->puzzleDatas;
    ctrl->UsePopCleaner();
    // Checked before any frame runs, which is what shows that the save does not wait for one.
    ASSERT_EQ(player->puzzleDatas.size(), 3u);
    int changed = 0;
    // Slots like those SlotOf builds are shared pointers, so this compares identity: a new piece
    // of the same shape still counts as changed. The copy in before keeps the old slots alive, so
    // a new one cannot reuse their address.
    for (int k = 0; k < 3; ++k) changed += player->puzzleDatas[k] != before[k] ? 1 : 0;
    EXPECT_EQ(changed, 3);
    scope.RunFrames(1);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
}

TEST_F(WoodStates, GenerationOnAFullBoardStopsAtTheFirstPresetAndTheGameIsLost) {
    Start(5);
    GameLogCapture log;
    WoodenblockSettingData full;
    full.Init();
    for (auto& row : full.mapToggles) row.fill(true);
    full.mapToggles[0][0] = false; // one free cell keeps no line full
    full.mapToggles[9][9] = false;
    Ostrel::EventSystem::S().Send(EventID::OnMapSettings, Ostrel::MakeArgs(full));
    // The board is sent first, so that the new pieces are drawn against it.
    ctrl->UsePopCleaner();
    ASSERT_EQ(ctrl->CurrentPieces().size(), 3u);
    scope.RunFrames(3);
    // The single cell (preset 0) fits; other draws may not.
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    // Now no cell is free, so not even the single cell fits and the game has to be lost.
    for (auto& row : full.mapToggles) row.fill(true);
    Ostrel::EventSystem::S().Send(EventID::OnMapSettings, Ostrel::MakeArgs(full));
    ctrl->UsePopCleaner();
    scope.RunFrames(3);
    EXPECT_EQ(ctrl->CurrentState(), "OverWaiting");
    // The logged text means "you lost". The count spans both rounds, so it also shows that the
    // first round did not log a loss.
    EXPECT_EQ(log.Count("你输了"), 1);
}

} // namespace
} // namespace Corbell::Game
