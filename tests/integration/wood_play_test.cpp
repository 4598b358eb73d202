// The wood-block mode a player plays: the scene from a record past the
// tutorial, a world-space input script that clears a column and leaves
// pieces that fit nowhere, the loss, giving up, the end and a new game;
// then the same from the level map's wood button, played through the lose
// and end panels by scripted taps, with their pictures.
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/chat/ChatMgr.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/widgets/RenderHelpers.h"
#include "game/woodblock/WoodChest.h"
#include "game/woodblock/WoodPanels.h"
#include "game/woodblock/WoodProps.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/render/WorldPass.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/ads/drawn_video_screen.h"
#include "tests/game/core/debug_mode_scope.h"
#include "tests/game/core/game_test_support.h"
#include "tests/game/woodblock/wood_test_support.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/screen_checks.h"
#include "tests/integration/wood_fixture_record.h"

namespace Corbell::Game {
namespace {

using testing::BlocksOnBoard;
using testing::GameLogCapture;
using testing::GameStartScope;
using testing::MakeFixtureRecord;
using testing::SlotOf;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Script(const char* name) {
    return ReadFile(std::filesystem::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts" / name);
}

// The log so far, for a failure message.
std::string Lines(const GameLogCapture& log) {
    std::string all;
    for (const std::string& line : log.lines()) all += line + "\n";
    return all;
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
    MakeFixtureRecord(*player);

    ASSERT_TRUE(Engine::InputScript::Parse(Script("wood-clear-and-lose.txt")));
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

// ---- the mode as a player meets it ----

class WoodFromTheMapTest : public ::testing::Test {
protected:
    WoodFromTheMapTest() {
        Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // The chest's countdown shows on the pictures: a wall clock that moves with the simulated one.
        Engine::WallClock::SetUtcOffset(0);
        Engine::WallClock::Set(1798797600); // 2027-01-01 10:00:00
    }
    ~WoodFromTheMapTest() override {
        Engine::WallClock::UseSystem();
        Engine::NetInfo::SetReachability(std::nullopt);
        GameDataMgr::S().Forget();
    }
    static Ostrel::AbstractPanel* Open(UIID id) {
        return Ostrel::UIMgr::S() ? Ostrel::UIMgr::S()->FindPanel(id) : nullptr;
    }

    // The game started, level 5 won (the map shows the wood button), the
    // record's wood part the fixture's or a fresh one, the map open.
    void OpenTheMap(int seed, bool fixture) {
        Engine::EngineRandom::Seed(seed);
        ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
        ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::MainGamePanel) != nullptr; }));
        player = GameDataMgr::S().GetPlayerInfoData();
        ASSERT_NE(player, nullptr);
        WoodenblockMatrixData::ResetInstance();
        if (fixture) MakeFixtureRecord(*player);
        player->UpdateLevel(6);
        TreasureChestDataMgr::Restart(); // the chest of this record, on the fixed wall clock
        Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
        ChatMgr::S().OpenLevelPanel();
    }

    // Once a video is ready, lost on the fixture's board and the lose
    // panel's continue tapped: the video's close button once it is offered.
    Engine::SceneObject* ContinueThroughAVideo() {
        OpenTheMap(3, true);
        EXPECT_TRUE(testing::VideoReady(scope));
        EXPECT_TRUE(Engine::InputScript::Parse(Script("wood-map-lose-continue.txt")));
        EXPECT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; }));
        return testing::CloseButtonOfTheVideo(scope);
    }
    void TapClose(Engine::SceneObject* close) { testing::TapAndPlay(scope, close); }
    // Plays a script to its end.
    void Play(const char* script) {
        ASSERT_TRUE(Engine::InputScript::Parse(Script(script)));
        ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; })) << Lines(log);
    }
    // The open shop's close button, or null.
    static Engine::SceneObject* StoreClose() {
        Ostrel::AbstractPanel* store = Open(UIID::PopStorePanel);
        Engine::Transform* close = store ? store->transform()->Find("Card/Close") : nullptr;
        return close ? close->sceneObject() : nullptr;
    }
    // Pieces in the scene that are not in the tray: the lose panel's rescue pieces.
    static int PiecesOutsideTheTray() {
        WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
        int n = 0;
        for (WoodenBlockPuzzle* p : Engine::Object::FindAll<WoodenBlockPuzzle>()) {
            bool inTray = false;
            for (WoodenBlockPuzzle* current : ctrl->CurrentPieces()) inTray = inTray || current == p;
            n += inTray ? 0 : 1;
        }
        return n;
    }
    // Still lost: the lose panel over the dead board, and no rescue pieces.
    void ExpectStillLost() {
        EXPECT_NE(Open(UIID::LosePanel), nullptr);
        ASSERT_NE(WoodenblockMatrixCtrl::S(), nullptr);
        EXPECT_EQ(WoodenblockMatrixCtrl::S()->CurrentState(), "OverWaiting");
        EXPECT_EQ(log.Count("事件埋点：w_fail_trig"), 0);
    }

    // A panel's opaque card is the board camera's covered rect: what lies
    // wholly under it is left out (at least `share` of the world's pixels)
    // and the frame is the same as with everything drawn.
    static void ExpectTheCardCoversTheBoard(Engine::Camera& board, double share) {
        const Engine::Rect covered = board.coveredRect();
        ASSERT_GT(covered.width * covered.height, 0.0f);
        Engine::SoftwareRenderer renderer;
        Engine::Surface shown(Engine::Screen::width(), Engine::Screen::height());
        renderer.RenderFrame(shown);
        Engine::Surface world(Engine::Screen::width(), Engine::Screen::height());
        const double drawn = static_cast<double>(Engine::WorldPass::Draw(board, world, 1, 1, true));
        board.coveredRect({});
        Engine::Surface everything(Engine::Screen::width(), Engine::Screen::height());
        renderer.RenderFrame(everything);
        const double all = static_cast<double>(Engine::WorldPass::Draw(board, world, 1, 1, true));
        board.coveredRect(covered);
        EXPECT_GE(1.0 - drawn / all, share) << "of the world's pixels left out";
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.GetPixel(x, y) == everything.GetPixel(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0);
    }

    GameStartScope scope;
    GameLogCapture log;
    PlayerInfoData* player = nullptr;
};

TEST_F(WoodFromTheMapTest, AWatchedVideoContinuesWithThreeRescuePiecesOnceItCloses) {
    Engine::SceneObject* close = ContinueThroughAVideo();
    ASSERT_NE(close, nullptr) << Lines(log);
    ExpectStillLost(); // nothing arrives while the video plays

    TapClose(close);
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::LosePanel) == nullptr; })) << Lines(log);
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    ASSERT_EQ(ctrl->CurrentPieces().size(), 3u);
    for (WoodenBlockPuzzle* p : ctrl->CurrentPieces()) EXPECT_EQ(p->GetBlockcount(), 1);
    EXPECT_EQ(log.Count("事件埋点：w_fail_trig"), 1);
    EXPECT_EQ(player->curScore, 20 + 110); // the game goes on with its score
    EXPECT_EQ(Open(UIID::GameEndPanel), nullptr);
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
}

TEST_F(WoodFromTheMapTest, AVideoNotRewardedGivesNothing) {
    ASSERT_NO_FATAL_FAILURE(testing::VideosGiveNoReward(scope.engine().persistentFolder()));
    TapClose(ContinueThroughAVideo());
    scope.engine().AdvanceSeconds(1.0);
    ExpectStillLost();
    // The panel still answers: given up, the end panel follows.
    ASSERT_TRUE(Engine::InputScript::TapObject("LoseGiveUp"));
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::GameEndPanel) != nullptr; })) << Lines(log);
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
}

TEST_F(WoodFromTheMapTest, TheWoodButtonLeadsToALossGivenUpAndANewGameThroughThePanels) {
    ASSERT_NO_FATAL_FAILURE(OpenTheMap(3, true));
    ASSERT_TRUE(Engine::InputScript::Parse(Script("wood-map-lose-give-up.txt")));

    // The lose panel over the board's picture, once its animation is over.
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::LosePanel) != nullptr; })) << Lines(log);
    scope.engine().AdvanceSeconds(0.4);
    EXPECT_EQ(Open(UIID::LevelPanelABTest), nullptr);
    EXPECT_EQ(log.Count("你输了"), 1);
    EXPECT_EQ(player->curScore, 20 + 110); // the clearing move was saved
    auto* cams = Engine::Object::FindFirst<RenderCamMgr>();
    ASSERT_NE(cams, nullptr);
    ASSERT_NE(cams->GetTexture(), nullptr);
    auto* lose = dynamic_cast<LosePanel*>(Open(UIID::LosePanel));
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(lose->m_RawImg.Get(), nullptr);
    EXPECT_EQ(lose->m_RawImg->texture(), cams->GetTexture());
    testing::ExpectGamePicture("wood_lose_panel");

    // Its opaque card hides the board: the board's camera leaves out what
    // lies wholly under it, and the frame is the same as with everything drawn.
    Engine::Camera* board = Engine::Camera::main();
    ASSERT_NE(board, nullptr);
    ExpectTheCardCoversTheBoard(*board, 0.6);

    // Its buttons are drawn rounded; the pieces that did not fit are drawn by
    // their shapes in the card's row under the board, and in the world they
    // wait under the card, not beside the score.
    EXPECT_EQ(testing::BareButtons(lose->transform()), std::vector<std::string>{});
    const std::vector<WoodenBlockPuzzle*> dead = WoodenblockMatrixCtrl::S()->CurrentPieces();
    ASSERT_EQ(dead.size(), 2u);
    const Engine::Rect card = board->coveredRect();
    for (std::size_t k = 0; k < 3; ++k) {
        Engine::Transform* slot = lose->transform()->Find("Box/Pieces/Piece" + std::to_string(k));
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->sceneObject()->activeInTree(), k < dead.size()) << k;
        if (k >= dead.size()) continue;
        EXPECT_EQ(static_cast<int>(slot->sceneObject()->GetComponentsInChildren<Engine::Image>().size()),
                  dead[k]->WoodenBlockPuzzleDataRef().FilledCount());
        for (WoodenBlockBase* block : dead[k]->WoodenBlockBases()) {
            const Engine::Vector3 at = board->WorldToScreenPoint(block->transform()->position());
            EXPECT_TRUE(card.Contains(Engine::Vector2(at.x, at.y)))
                << "piece " << k << " shows at " << at.x << ", " << at.y;
        }
    }

    // Given up by its button: the rows fly, then the end panel.
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::GameEndPanel) != nullptr; })) << Lines(log);
    EXPECT_EQ(Open(UIID::LosePanel), nullptr);
    EXPECT_EQ(board->coveredRect().width, 0.0f) << "nothing is left out once the card is gone";
    EXPECT_EQ(log.Count("事件埋点：w_restart_click"), 1);
    scope.engine().AdvanceSeconds(0.4);
    auto* end = dynamic_cast<GameEndPanel*>(Open(UIID::GameEndPanel));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->m_CurScoreText->text(), "130");
    EXPECT_EQ(end->m_BestScoreText->text(), "130");
    EXPECT_EQ(end->m_BomCountText->text(), "+4"); // a new best
    testing::ExpectGamePicture("wood_end_panel");

    // Its next button: the props granted, a new game on an empty board.
    const int bombs = player->bomCount;
    ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; }));
    scope.RunFrames(2);
    EXPECT_EQ(Open(UIID::GameEndPanel), nullptr);
    EXPECT_EQ(player->bomCount, bombs + 4);
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_EQ(BlocksOnBoard(), 0);
    EXPECT_EQ(player->curScore, 0);
    EXPECT_EQ(player->bastScore, 130);
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

// The lose panel on a tall phone and a short wide tablet: its card lies on
// the screen above the banner's place, its row of the pieces that did not fit
// inside it, and those pieces wait in the world under the card.
class LosePanelShapes : public WoodFromTheMapTest, public ::testing::WithParamInterface<std::array<int, 2>> {};

TEST_P(LosePanelShapes, TheCardAndItsRowOfPiecesFitTheScreen) {
    const auto [width, height] = GetParam();
    Engine::Screen::SetResolution(width, height);
    ASSERT_NO_FATAL_FAILURE(OpenTheMap(3, true));
    ASSERT_TRUE(Engine::InputScript::Parse(Script("wood-map-lose-give-up.txt")));
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::LosePanel) != nullptr; })) << Lines(log);
    scope.engine().AdvanceSeconds(0.4);
    Ostrel::AbstractPanel* lose = Open(UIID::LosePanel);
    const float banner = testing::BannerTop(width);
    auto cardOf = [&](Ostrel::AbstractPanel* panel, const char* name) {
        const Engine::Rect card =
            testing::ScreenRect(panel->transform()->Find("Box")->sceneObject()->GetComponent<Engine::RectTransform>());
        EXPECT_GE(card.y, banner - 0.5f) << name << "'s card reaches into the banner's place";
        EXPECT_LE(card.y + card.height, static_cast<float>(height) + 0.5f) << name;
        EXPECT_GE(card.x, -0.5f) << name;
        EXPECT_LE(card.x + card.width, static_cast<float>(width) + 0.5f) << name;
        return card;
    };
    const Engine::Rect card = cardOf(lose, "the lose panel");
    const Engine::Rect row = testing::ScreenRect(
        lose->transform()->Find("Box/Pieces")->sceneObject()->GetComponent<Engine::RectTransform>());
    EXPECT_TRUE(card.Contains(row.min()) && card.Contains(row.max() - Engine::Vector2(1, 1)));
    Engine::Camera* board = Engine::Camera::main();
    ASSERT_NE(board, nullptr);
    for (WoodenBlockPuzzle* piece : WoodenblockMatrixCtrl::S()->CurrentPieces())
        for (WoodenBlockBase* block : piece->WoodenBlockBases()) {
            const Engine::Vector3 at = board->WorldToScreenPoint(block->transform()->position());
            EXPECT_TRUE(card.Contains(Engine::Vector2(at.x, at.y))) << "a piece shows at " << at.x << ", " << at.y;
        }
    testing::SaveGamePicture("wood_lose_panel_" + std::to_string(width) + "x" + std::to_string(height));
    // Given up: the end panel's card fits as well.
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::GameEndPanel) != nullptr; })) << Lines(log);
    scope.engine().AdvanceSeconds(0.4);
    cardOf(Open(UIID::GameEndPanel), "the end panel");
    testing::SaveGamePicture("wood_end_panel_" + std::to_string(width) + "x" + std::to_string(height));
}

INSTANTIATE_TEST_SUITE_P(TallAndShortWide, LosePanelShapes,
                         ::testing::Values(std::array<int, 2>{1080, 2520}, std::array<int, 2>{768, 1024}),
                         [](const ::testing::TestParamInfo<std::array<int, 2>>& info) {
                             return std::to_string(info.param[0]) + "x" + std::to_string(info.param[1]);
                         });

// The store between turns: in the pause before the lose panel it stays shut,
// and the lose panel comes once with its three rescue pieces.
TEST_F(WoodFromTheMapTest, TheStoreStaysShutInThePauseBeforeTheLosePanel) {
    ASSERT_NO_FATAL_FAILURE(OpenTheMap(3, true));
    ASSERT_NO_FATAL_FAILURE(Play("wood-store-in-lose-pause.txt"));
    EXPECT_EQ(Open(UIID::PopStorePanel), nullptr);
    if (Engine::SceneObject* close = StoreClose()) TapClose(close); // where the store opened anyway
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::LosePanel) != nullptr; })) << Lines(log);
    scope.engine().AdvanceSeconds(0.4);
    testing::ExpectGamePicture("wood_lose_panel", "wood_lose_panel_after_store_tap"); // as without the tap
    scope.engine().AdvanceSeconds(2.6);            // long enough for a second pause to end too
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->CurrentState(), "OverWaiting");
    EXPECT_EQ(log.Count("你输了"), 1);
    EXPECT_EQ(PiecesOutsideTheTray(), 3);
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
}

// The store opened in the tutorial closes back into the tutorial, which
// then advances as it should.
TEST_F(WoodFromTheMapTest, TheStoreOpenedInTheTutorialReturnsToIt) {
    ASSERT_NO_FATAL_FAILURE(OpenTheMap(7, false));
    ASSERT_NO_FATAL_FAILURE(Play("wood-tutorial-store.txt"));
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->CurrentState(), "Wait");
    TapClose(StoreClose());
    EXPECT_EQ(Open(UIID::PopStorePanel), nullptr);
    EXPECT_EQ(ctrl->CurrentState(), "Guid");

    ASSERT_NO_FATAL_FAILURE(Play("wood-tutorial-board0.txt"));
    EXPECT_EQ(player->guidNum, 1) << Lines(log);
    EXPECT_EQ(player->curScore, 0) << "tutorial moves score nothing";
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
}

// The store opened while a bomb is aimed closes back into the aiming, the
// bomb shown and the pieces hidden, until the bomb is cancelled.
TEST_F(WoodFromTheMapTest, TheStoreOpenedWhileABombIsAimedReturnsToTheAiming) {
    ASSERT_NO_FATAL_FAILURE(OpenTheMap(3, true));
    player->bomCount = 1;
    ASSERT_NO_FATAL_FAILURE(Play("wood-bomb-store.txt"));
    TapClose(StoreClose());
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->CurrentState(), "Bomb");
    ASSERT_NE(ctrl->Bomb(), nullptr);
    EXPECT_TRUE(ctrl->Bomb()->sceneObject()->activeInTree());
    for (WoodenBlockPuzzle* p : ctrl->CurrentPieces()) EXPECT_FALSE(p->sceneObject()->activeInTree());

    ASSERT_TRUE(Engine::InputScript::TapObject("WoodHud/Group0/Bomb/Cancel"));
    scope.RunFrames(Engine::InputScript::pendingFrames() + 3);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    for (WoodenBlockPuzzle* p : ctrl->CurrentPieces()) EXPECT_TRUE(p->sceneObject()->activeInTree());
    EXPECT_EQ(player->bomCount, 1) << "a cancelled bomb costs nothing";
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
}

// The fixture's free play from the map, its store opened by the HUD's
// button and the hourglass panel over it: their pictures, for a look.
TEST_F(WoodFromTheMapTest, PicturesOfFreePlayTheStoreAndTheHourglassPanel) {
    ASSERT_NO_FATAL_FAILURE(OpenTheMap(3, true));
    ASSERT_TRUE(Engine::InputScript::Parse("waitfor WoodGame 600\ntap WoodGame\nwaitfor WoodHud/Store 300\nwait 30\n"));
    ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; })) << Lines(log);
    ASSERT_NE(WoodenblockMatrixCtrl::S(), nullptr);
    testing::SaveGamePicture("wood_free_play");
    ASSERT_TRUE(Engine::InputScript::TapObject("WoodHud/Store"));
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::PopStorePanel) != nullptr; })) << Lines(log);
    scope.engine().AdvanceSeconds(0.6);
    testing::SaveGamePicture("wood_store");
    ASSERT_NE(Engine::Camera::main(), nullptr);
    ExpectTheCardCoversTheBoard(*Engine::Camera::main(), 0.3);
    Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::PopStorePanel);
    scope.RunFrames(3);
    EXPECT_EQ(Engine::Camera::main()->coveredRect().width, 0.0f) << "nothing is left out once the shop is shut";
    Ostrel::UIMgr::S()->OpenPanel(UIID::SandglassPanel, Ostrel::MakeArgs(1));
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::SandglassPanel) != nullptr; })) << Lines(log);
    scope.engine().AdvanceSeconds(3.5);
    testing::SaveGamePicture("wood_hourglass_panel");
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

// From a fresh record through the map's wood button: the tutorial by drags
// and taps, an hour of wall clock and the chest, a bomb, a loss from the
// board editor, the end panel, the next game and back to the map.
TEST_F(WoodFromTheMapTest, AFreshPlayerPlaysTheTutorialTheChestABombALossAndGoesBack) {
    testing::DebugModeScope debug; // the loss comes from the board editor
    ASSERT_NO_FATAL_FAILURE(OpenTheMap(7, false));

    ASSERT_TRUE(Engine::InputScript::Parse(Script("wood-tutorial.txt")));
    // The tutorial's first step: its bubble and hand; then mid-way, the first row cleared.
    ASSERT_TRUE(scope.RunUntil([] { return Engine::SceneObject::Find("WoodHud/GuidBubble") != nullptr; }));
    scope.RunFrames(20);
    testing::SaveGamePicture("wood_tutorial_start");
    scope.RunFrames(40);
    testing::SaveGamePicture("wood_tutorial_first_clear");
    ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; }));
    scope.RunFrames(5);
    testing::SaveGamePicture("wood_tutorial_end");
    EXPECT_EQ(player->guidNum, 5) << Lines(log);
    EXPECT_EQ(player->bomCount, 9);
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->CurrentState(), "Game");

    // An hour later by the wall clock the chest opens in free play and pays.
    const int treasure = WoodTreasure();
    Engine::WallClock::Set(Engine::WallClock::UnixMilliseconds() / 1000 + 3600);
    ASSERT_TRUE(Engine::InputScript::Parse(Script("wood-chest-bomb-back.txt")));
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::TreasureChestPanel) != nullptr; })) << Lines(log);
    scope.engine().AdvanceSeconds(2.6);
    testing::ExpectGamePicture("wood_chest_panel");
    ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; }));
    scope.RunFrames(5);
    EXPECT_EQ(Open(UIID::TreasureChestPanel), nullptr);
    EXPECT_GE(WoodTreasure(), treasure + 20); // the "Box" row pays 20 to 60
    EXPECT_GE(TreasureChestDataMgr::S().m_LeftCountDown, 3590);
    EXPECT_EQ(player->bomCount, 8); // the bomb went down
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    testing::SaveGamePicture("wood_after_chest_and_bomb");

    ASSERT_TRUE(Engine::InputScript::Parse(Script("wood-lose-back.txt")));
    ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; })) << Lines(log);
    scope.RunFrames(30);
    EXPECT_EQ(log.Count("你输了"), 1);
    EXPECT_NE(Open(UIID::LevelPanelABTest), nullptr);
    EXPECT_EQ(Engine::Object::FindFirst<WoodenblockMatrixCtrl>(), nullptr) << "the wood scene was unloaded";
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

} // namespace
} // namespace Corbell::Game
