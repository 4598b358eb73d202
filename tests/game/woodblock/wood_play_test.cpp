#include <functional>

#include <gtest/gtest.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderTestUtil.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"
#include "tests/game/woodblock/wood_test_support.h"

namespace Corbell::Game {
namespace {

using Engine::Vector3;
using testing::BlocksOnBoard;
using testing::GameLogCapture;
using testing::GameStartScope;
using testing::SavedBlocks;
using testing::SavedRecord;
using testing::SavedTray;
using testing::SlotOf;

// A record past the tutorial: row 0 holds blocks in columns 0..8, the
// pieces are a single cell, a bar of two and a square of four.
class WoodPlay : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(750, 1334);
        Engine::EngineRandom::Seed(7);
        WoodenblockMatrixData::ResetInstance();
        GameDataMgr::S().Init();
        player = GameDataMgr::S().GetPlayerInfoData();
        ASSERT_NE(player, nullptr);
        player->guidNum = 5;
        player->curScore = 40;
        player->bastScore = 500;
        for (auto& c : player->woodenblockMatrixGroups)
            if (c->y == 0 && c->x < 9) c->PutBlockDown();
        player->puzzleDatas = {SlotOf({{2, 2}}), SlotOf({{2, 2}, {3, 2}}), SlotOf({{2, 2}, {3, 2}, {2, 3}, {3, 3}})};
        ASSERT_TRUE(Engine::SceneLoader::LoadScene("WoodGameScene", Engine::SceneLoadMode::Additive).IsValid());
        scope.RunFrames(3);
        ctrl = WoodenblockMatrixCtrl::S();
        ASSERT_NE(ctrl, nullptr);
    }
    void TearDown() override { GameDataMgr::S().Forget(); }

    void DropPiece(int k, int x, int y, int frames = 20) { testing::DropPiece(scope.engine(), ctrl, k, x, y, frames); }
    // Presses a debug key with the app in `mode` (after `before`), then puts the mode back.
    void PressDebugKey(Engine::KeyCode key, Ostrel::APP_MODE mode, const std::function<void()>& before = nullptr) {
        Ostrel::AppConfig* config = Ostrel::AppConfig::S();
        ASSERT_NE(config, nullptr);
        const Ostrel::APP_MODE was = config->appMode();
        config->appMode(mode);
        if (before) before();
        Engine::InputScript::PressKey(key, 1);
        scope.RunFrames(4);
        config->appMode(was);
    }

    GameStartScope scope;
    PlayerInfoData* player = nullptr;
    WoodenblockMatrixCtrl* ctrl = nullptr;
};

TEST_F(WoodPlay, TheSavedGameComesBackWithItsBoardAndPieces) {
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    ASSERT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_EQ(ctrl->CurrentPieces()[2]->GetBlockcount(), 4);
    EXPECT_EQ(BlocksOnBoard(), 9);
    for (int x = 0; x < 9; ++x) EXPECT_NE(ctrl->BlockAt(x, 0), nullptr) << x;
    EXPECT_EQ(ctrl->BlockAt(9, 0), nullptr);
    EXPECT_EQ(WoodenblockMatrixData::S().CurScore(), 40);
}

TEST_F(WoodPlay, DroppingTheSingleCellClosesTheRowScoresAndSaves) {
    std::vector<Ostrel::Args> scores;
    Ostrel::OnEvent listener([&](int, const Ostrel::Args& a) { scores.push_back(a); });
    Ostrel::EventSystem::S().Register(EventID::OnEliminateBlocks, listener);
    WoodenBlockBase* flying = ctrl->BlockAt(4, 0);

    DropPiece(0, 9, 0);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(scores[0][0]), 40 + 110);
    EXPECT_EQ(std::any_cast<int>(scores[0][1]), 110);
    EXPECT_EQ(std::any_cast<int>(scores[0][2]), 1);
    EXPECT_EQ(BlocksOnBoard(), 0);
    EXPECT_EQ(player->curScore, 150); // saved into the record at once
    EXPECT_EQ(ctrl->CurrentPieces().size(), 2u);
    ASSERT_EQ(player->puzzleDatas.size(), 3u);
    EXPECT_EQ(player->puzzleDatas[0], nullptr);

    // The blocks fly 0.3 s later and are gone once out of view.
    ASSERT_NE(flying, nullptr);
    EXPECT_FALSE(flying->isDestroyed);
    scope.engine().AdvanceSeconds(0.35);
    EXPECT_TRUE(flying->isDestroyed);
    Engine::Handle<WoodenBlockBase> gone(flying);
    scope.engine().AdvanceSeconds(4);
    EXPECT_FALSE(gone);
    Ostrel::EventSystem::S().UnRegister(EventID::OnEliminateBlocks, listener);
}

// A cleared row's blocks fly down past the piece homes for a while; a drag
// starting on a home meanwhile still takes its piece.
TEST_F(WoodPlay, AFlyingBlockOverAHomeLetsTheDragThroughToThePiece) {
    WoodenBlockBase* flying = ctrl->BlockAt(4, 0);
    ASSERT_NE(flying, nullptr);
    DropPiece(0, 9, 0);
    scope.engine().AdvanceSeconds(0.35);
    ASSERT_TRUE(flying->isDestroyed);
    // Hold it in the air just in front of the bar's home, where the finger lands.
    auto* body = flying->sceneObject()->GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->isKinematic(true);
    flying->transform()->position(ctrl->Anchor(1)->position() + Vector3(0, 0, -1));
    scope.RunFrames(1);

    DropPiece(1, 0, 5);
    EXPECT_NE(ctrl->BlockAt(0, 5), nullptr);
    EXPECT_NE(ctrl->BlockAt(1, 5), nullptr);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 1u);
}

// The board's picture: light wood where blocks lie, dark cells elsewhere,
// the three pieces small below the board.
TEST_F(WoodPlay, TheBoardsPictureShowsTheBlocksAndThePieces) {
    Engine::SoftwareRenderer renderer;
    Engine::Surface frame(Engine::Screen::width(), Engine::Screen::height());
    renderer.RenderFrame(frame);
    frame.WritePng(Engine::Application::persistentDataPath() + "/wood_board.png"); // for a look
    Engine::Camera* cam = Engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto light = [](Engine::Color32 c) { return c.r > 200 && c.g > 140 && c.b < 170; };
    auto dark = [](Engine::Color32 c) { return c.r < 130 && c.g < 90; };
    auto at = [&](Vector3 world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return Engine::Vector2(s.x, static_cast<float>(frame.height()) - s.y); // rows from the top
    };
    for (auto [x, y, isBlock] :
         {std::tuple{0, 0, true}, std::tuple{8, 0, true}, std::tuple{9, 0, false}, std::tuple{4, 5, false}}) {
        const Engine::Vector2 p = at(ctrl->CellCentre(x, y));
        const int lit = Engine::RenderTest::CountPixels(frame, int(p.x) - 10, int(p.y) - 10, 20, 20, light);
        const int unlit = Engine::RenderTest::CountPixels(frame, int(p.x) - 10, int(p.y) - 10, 20, 20, dark);
        if (isBlock) EXPECT_GT(lit, 300) << x << "," << y;
        else EXPECT_GT(unlit, 300) << x << "," << y;
    }
    for (int k = 0; k < 3; ++k) {
        const Engine::Vector2 p = at(ctrl->Anchor(k)->position());
        EXPECT_GT(Engine::RenderTest::CountPixels(frame, int(p.x) - 6, int(p.y) - 6, 12, 12, light), 40) << k;
    }
}

// A cell's ground is not drawn while a block rests on it, and is drawn
// again from the frame its block starts to leave: on its way in, flying off
// or destroyed.
TEST_F(WoodPlay, AGroundUnderABlockAtRestIsNotDrawnUntilTheBlockLeaves) {
    auto drawn = [&](int x, int y) {
        WoodenBlockGround* g = ctrl->GroundAt(x, y);
        auto* r = g ? g->sceneObject()->GetComponentInChildren<Engine::SpriteRenderer>() : nullptr;
        return r != nullptr && r->isActiveAndEnabled();
    };
    EXPECT_FALSE(drawn(0, 0));
    EXPECT_FALSE(drawn(8, 0));
    EXPECT_TRUE(drawn(9, 0));
    EXPECT_TRUE(drawn(4, 5));

    // The bar goes down on (4, 5) and (5, 5): drawn while its blocks slide in, hidden once they rest.
    const Vector3 home = ctrl->Anchor(1)->position();
    const Vector3 target = ctrl->CellCentre(4, 5) + Vector3(0, -4, 0);
    Engine::InputScript::DragWorld(Vector3(home.x, home.y, 0), Vector3(target.x, target.y, 0), 20);
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    ASSERT_NE(ctrl->BlockAt(4, 5), nullptr);
    EXPECT_TRUE(drawn(4, 5)) << "the block is still on its way";
    scope.engine().AdvanceSeconds(0.4);
    EXPECT_FALSE(drawn(4, 5));
    EXPECT_FALSE(drawn(5, 5));

    // A block destroyed: its ground is drawn in the very frame it goes.
    Engine::Object::Destroy(ctrl->BlockAt(5, 5)->sceneObject());
    scope.RunFrames(1);
    EXPECT_TRUE(drawn(5, 5));

    // The row cleared: its blocks fly off, and their grounds are drawn from then on.
    WoodenBlockBase* flying = ctrl->BlockAt(4, 0);
    DropPiece(0, 9, 0);
    scope.engine().AdvanceSeconds(0.35);
    ASSERT_TRUE(flying->isDestroyed);
    for (int x = 0; x < 10; ++x) EXPECT_TRUE(drawn(x, 0)) << x;
    EXPECT_FALSE(drawn(4, 5)) << "a block elsewhere still hides its ground";
}

// What is left undrawn is what nothing would show: the board drawn with
// every ground and each block's whole shadow square is the same picture,
// at rest, with a block on its way and with a row's blocks flying off.
TEST_F(WoodPlay, TheBoardLooksTheSameAsWithEveryGroundAndWholeShadowDrawn) {
    Engine::SoftwareRenderer renderer;
    auto drawEverything = [] {
        for (WoodenBlockGround* g : Engine::Object::FindAll<WoodenBlockGround>())
            if (auto* r = g->sceneObject()->GetComponentInChildren<Engine::SpriteRenderer>()) r->enabled(true);
        for (WoodenBlockBase* b : Engine::Object::FindAll<WoodenBlockBase>()) {
            Engine::Transform* shadow = b->transform()->Find("Shadow");
            ASSERT_NE(shadow, nullptr);
            shadow->sceneObject()->GetComponent<Engine::SpriteRenderer>()->enabled(true);
            for (int k = 0; k < shadow->childCount(); ++k)
                shadow->GetChild(k)->sceneObject()->GetComponent<Engine::SpriteRenderer>()->enabled(false);
        }
    };
    auto expectSame = [&](const char* when) {
        Engine::Surface shown(Engine::Screen::width(), Engine::Screen::height());
        renderer.RenderFrame(shown);
        drawEverything();
        Engine::Surface everything(Engine::Screen::width(), Engine::Screen::height());
        renderer.RenderFrame(everything);
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const Engine::Color32 a = shown.GetPixel(x, y), b = everything.GetPixel(x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << when;
        scope.RunFrames(1); // the next frame hides again what nothing shows
    };
    // Blocks of all sizes: the home pieces small, the board's at full size.
    expectSame("at rest");
    const Vector3 home = ctrl->Anchor(1)->position();
    const Vector3 target = ctrl->CellCentre(4, 5) + Vector3(0, -4, 0);
    Engine::InputScript::DragWorld(Vector3(home.x, home.y, 0), Vector3(target.x, target.y, 0), 20);
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    expectSame("a piece put down, its blocks sliding in");
    scope.engine().AdvanceSeconds(0.4);
    DropPiece(0, 9, 0);
    scope.engine().AdvanceSeconds(0.5);
    expectSame("a row flying off");
}

TEST_F(WoodPlay, ATapNeitherMovesNorDropsAndADropThatDoesNotFitGoesHome) {
    WoodenBlockPuzzle* piece = ctrl->CurrentPieces()[2];
    const Vector3 home = ctrl->Anchor(2)->position();
    Engine::InputScript::TapWorld(Vector3(home.x, home.y, 0), 3); // 0.05 s
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_NEAR(piece->transform()->position().x, home.x, 1e-3);

    // The square over the full bottom row does not fit.
    DropPiece(2, 3, 0);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_EQ(BlocksOnBoard(), 9);
    scope.engine().AdvanceSeconds(1);
    EXPECT_NEAR(piece->transform()->position().x, home.x, 1e-3);
    EXPECT_EQ(GameAudioMgr::S().played().back(), GameAudioClips::PuzzleReturn);
}

TEST_F(WoodPlay, UsingAllThreePiecesDealsThreeNewOnes) {
    DropPiece(0, 9, 0);
    DropPiece(1, 4, 5);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 1u);
    DropPiece(2, 7, 7);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_EQ(BlocksOnBoard(), 6);
    for (auto& slot : player->puzzleDatas) EXPECT_NE(slot, nullptr);
}

TEST_F(WoodPlay, WhenNothingFitsTheGameIsLostAndGivingUpEndsIt) {
    GameLogCapture log;
    // Every second cell blocked: only single cells fit, and there is none.
    WoodenblockSettingData setting;
    setting.Init();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) setting.mapToggles[r][c] = (r + c) % 2 == 0;
    setting.puzzleToggles[0][2][2] = setting.puzzleToggles[0][2][3] = true;
    setting.puzzleToggles[1][2][2] = setting.puzzleToggles[1][1][2] = true;
    setting.puzzleToggles[2][2][2] = setting.puzzleToggles[2][3][2] = true;
    Ostrel::EventSystem::S().Send(EventID::OnMapSettings, Ostrel::MakeArgs(setting));
    scope.RunFrames(2);
    EXPECT_EQ(log.Count("你输了"), 1);
    scope.RunFrames(1);
    EXPECT_EQ(ctrl->CurrentState(), "OverWaiting");

    player->curScore = 0;
    WoodenblockMatrixData::S().CurScore(900);
    Ostrel::EventSystem::S().Send(EventID::OnLosePanelClick, Ostrel::MakeArgs(1));
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Over");
    EXPECT_EQ(player->lastScore, 900);
    EXPECT_EQ(WoodenblockMatrixData::S().BestScore(), 900);
    EXPECT_EQ(WoodenblockMatrixData::S().CurScore(), 0);
    EXPECT_EQ(BlocksOnBoard(), 0);
    EXPECT_TRUE(ctrl->CurrentPieces().empty());

    // The end panel's next: a new game with three pieces.
    scope.engine().AdvanceSeconds(3.1);
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
}

TEST_F(WoodPlay, ContinuingAfterALossHandsOutThreeRescuePieces) {
    WoodenblockSettingData setting;
    setting.Init();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) setting.mapToggles[r][c] = (r + c) % 2 == 0;
    setting.puzzleToggles[0][2][2] = setting.puzzleToggles[0][2][3] = true;
    Ostrel::EventSystem::S().Send(EventID::OnMapSettings, Ostrel::MakeArgs(setting));
    scope.RunFrames(3);
    ASSERT_EQ(ctrl->CurrentState(), "OverWaiting");
    scope.engine().AdvanceSeconds(1.6);
    Ostrel::EventSystem::S().Send(EventID::OnLosePanelClick, Ostrel::MakeArgs(0));
    // Written at once: a restart right now finds the rescue tray, not the dead one.
    EXPECT_EQ(SavedTray(SavedRecord()), (std::vector<int>{1, 1, 1}));
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    ASSERT_EQ(ctrl->CurrentPieces().size(), 3u);
    for (WoodenBlockPuzzle* p : ctrl->CurrentPieces()) EXPECT_EQ(p->GetBlockcount(), 1);
}

// The debug key F puts the first piece on its best spot, outside the
// Release app mode only.
TEST_F(WoodPlay, TheBestSpotKeyWorksOutsideReleaseOnly) {
    struct Case {
        Ostrel::APP_MODE mode;
        std::size_t piecesLeft;
    };
    for (Case c : {Case{Ostrel::APP_MODE::ReleaseMode, 3}, Case{Ostrel::APP_MODE::TestMode, 2}}) {
        PressDebugKey(Engine::KeyCode::F, c.mode, [this] { ctrl->IsUseQuicDown(true); });
        EXPECT_EQ(ctrl->CurrentPieces().size(), c.piecesLeft) << Ostrel::EnumName(c.mode);
    }
    // The single cell went to the foot of column 9, its snuggest spot, and closed row 0.
    EXPECT_EQ(BlocksOnBoard(), 0);
}

// The worst-spot key C: the first piece goes where it touches the fewest
// blocks and edges, outside the Release app mode only.
TEST_F(WoodPlay, TheWorstSpotKeyWorksOutsideReleaseOnly) {
    struct Case {
        Ostrel::APP_MODE mode;
        std::size_t piecesLeft;
        int blocks;
    };
    for (Case c : {Case{Ostrel::APP_MODE::ReleaseMode, 3, 9}, Case{Ostrel::APP_MODE::TestMode, 2, 10}}) {
        PressDebugKey(Engine::KeyCode::C, c.mode);
        EXPECT_EQ(ctrl->CurrentPieces().size(), c.piecesLeft) << Ostrel::EnumName(c.mode);
        EXPECT_EQ(BlocksOnBoard(), c.blocks) << Ostrel::EnumName(c.mode);
    }
    // The single cell lies at (1, 2), the first free cell with no neighbour
    // but free cells; nothing cleared.
    EXPECT_FALSE(WoodenblockMatrixData::S().IsBlockCanPutdown(1, 2));
    EXPECT_NE(ctrl->BlockAt(1, 2), nullptr);
    EXPECT_EQ(player->curScore, 40 + 10);
}

// ---- the grey routine ----

// The grey level moves by twice the frame time a frame (the first step at
// once): from 0 past 1 in about half a second, then the routine ends. A new
// request first brings the level back inside [0.01, 0.99].
TEST(WoodBlockGrey, HalfASecondEachWayAndARepeatStartsInsideTheRange) {
    GameStartScope scope;
    WoodenBlockBase* block = WoodenBlockBase::CreateBlock(Engine::SceneObject::Create("Cell")->transform());
    block->Init();
    scope.RunFrames(1);
    const float dt = Engine::Time::deltaTime();
    ASSERT_GT(dt, 0.0f);
    auto grey = [&] {
        Engine::Transform* look = block->transform()->Find("Look");
        return look ? look->sceneObject()->GetComponent<Engine::SpriteRenderer>()->material()->GetFloat("_huidu") : -1.0f;
    };
    const float eps = 1e-4f;

    block->DarkSelf(true);
    EXPECT_NEAR(block->DarkValue(), 2 * dt, eps);
    scope.RunFrames(14);
    EXPECT_NEAR(block->DarkValue(), 30 * dt, 1e-3f); // half a second: about half grey
    scope.RunFrames(20);
    const float end = block->DarkValue();
    EXPECT_GT(end, 1.0f);
    EXPECT_LE(end, 1.0f + 2 * dt + eps);
    EXPECT_FLOAT_EQ(grey(), 1.0f); // the material is given the level inside [0, 1]
    scope.RunFrames(3);
    EXPECT_FLOAT_EQ(block->DarkValue(), end) << "the routine ended";

    // Asked again while past 1: back to 0.99, one step, over.
    block->DarkSelf(true);
    EXPECT_NEAR(block->DarkValue(), 0.99f + 2 * dt, eps);
    scope.RunFrames(2);
    EXPECT_NEAR(block->DarkValue(), 0.99f + 2 * dt, eps);
    // Asked every frame, the level stays at the end.
    for (int k = 0; k < 10; ++k) {
        block->DarkSelf(true);
        scope.RunFrames(1);
        EXPECT_GE(block->DarkValue(), 0.99f);
        EXPECT_LE(block->DarkValue(), 1.0f + 2 * dt + eps);
    }

    // Brightening back takes the same half second.
    block->DarkSelf(false);
    EXPECT_NEAR(block->DarkValue(), 0.99f - 2 * dt, eps);
    scope.RunFrames(28);
    EXPECT_GT(block->DarkValue(), 0.0f);
    scope.RunFrames(4);
    EXPECT_LT(block->DarkValue(), 0.0f);
    EXPECT_LT(grey(), dt); // the first look is given the level half-way through the last step
}

// ---- bomb aiming ----

// The bomb button's bomb, made under the middle home; it hangs four units
// above the finger, so a drag aims at its end point.
class WoodBomb : public WoodPlay {
protected:
    void SetUp() override {
        WoodPlay::SetUp();
        ASSERT_NE(ctrl, nullptr);
        ctrl->ChangeBoomAndPuzzle(true);
        scope.RunFrames(2);
        ASSERT_EQ(ctrl->CurrentState(), "Bomb");
        ASSERT_NE(ctrl->Bomb(), nullptr);
        Ostrel::EventSystem::S().Register(EventID::OnPopUsedOver, usedOver);
        GameAudioMgr::S().ClearPlayed();
    }
    void TearDown() override {
        Ostrel::EventSystem::S().UnRegister(EventID::OnPopUsedOver, usedOver);
        WoodPlay::TearDown();
    }
    void DragBombTo(Vector3 target) {
        const Vector3 home = ctrl->Anchor(1)->position();
        Engine::InputScript::DragWorld(Vector3(home.x, home.y, 0), target + Vector3(0, -4, 0), 10);
        scope.RunFrames(Engine::InputScript::pendingFrames() + 40); // a bomb sent home is back
    }
    int Homes() const {
        int n = 0;
        for (GameAudioClips c : GameAudioMgr::S().played()) n += c == GameAudioClips::PuzzleReturn ? 1 : 0;
        return n;
    }
    int putDowns = 0;
    Ostrel::OnEvent usedOver{
        [this](int, const Ostrel::Args& a) { putDowns += std::any_cast<PopType>(a[0]) == PopType::Bomb ? 1 : 0; }};
};

TEST_F(WoodBomb, AnAimedBombTakesItsSquareScoresNothingAndReturnsToPlay) {
    WoodenBlockBase* hit = ctrl->BlockAt(2, 0);
    WoodenBlockBase* spared = ctrl->BlockAt(4, 0);
    DragBombTo(Vector3(2.1f, 2.2f, 0)); // corner (2, 2): columns 0..3, rows 0..3
    EXPECT_EQ(putDowns, 1);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    EXPECT_EQ(BlocksOnBoard(), 5);
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(WoodenblockMatrixData::S().IsBlockCanPutdown(x, 0)) << x;
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->isDestroyed);
    EXPECT_FALSE(spared->isDestroyed);
    EXPECT_EQ(player->curScore, 40); // no points, no line
    EXPECT_EQ(GameAudioMgr::S().played(), std::vector<GameAudioClips>{GameAudioClips::Pop_Bom});
    for (WoodenBlockPuzzle* piece : ctrl->CurrentPieces()) EXPECT_TRUE(piece->sceneObject()->activeOwn());
    // Saved: the record's row 0 lost its first four blocks.
    int saved = 0;
    for (auto& c : player->woodenblockMatrixGroups) saved += c->MyMatrixGroupState() == MatrixGroupState::Block ? 1 : 0;
    EXPECT_EQ(saved, 5);
}

TEST_F(WoodBomb, ABombAimedOffTheInnerBoardGoesHomeAndAimingGoesOn) {
    struct Case {
        Vector3 target;
    };
    for (Case c : {Case{Vector3(0.8f, 5, 0)}, Case{Vector3(5, 9.6f, 0)}, Case{Vector3(5, -1, 0)}}) {
        const int homes = Homes();
        DragBombTo(c.target);
        EXPECT_EQ(Homes(), homes + 1) << c.target.x << "," << c.target.y;
        EXPECT_EQ(ctrl->CurrentState(), "Bomb");
    }
    EXPECT_EQ(putDowns, 0);
    EXPECT_EQ(BlocksOnBoard(), 9);
    EXPECT_EQ(GameAudioMgr::S().played(), std::vector<GameAudioClips>(3, GameAudioClips::PuzzleReturn));
    // A touch beside the bomb holds nothing.
    Engine::InputScript::DragWorld(Vector3(8.5f, -2.5f, 0), Vector3(4, 4, 0), 10);
    scope.RunFrames(Engine::InputScript::pendingFrames() + 2);
    EXPECT_EQ(Homes(), 3);
    EXPECT_EQ(ctrl->CurrentState(), "Bomb");
}

TEST_F(WoodPlay, WithoutABombTheBombStateReturnsToPlay) {
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Bomb);
    scope.RunFrames(3);
    EXPECT_EQ(ctrl->CurrentState(), "Game");
}

// The move that empties the tray is in the file written with the new tray.
TEST_F(WoodPlay, TheFileWrittenWithANewTrayHoldsTheMoveThatEmptiedTheOldOne) {
    DropPiece(0, 9, 0);
    DropPiece(1, 4, 5);
    DropPiece(2, 7, 7);
    ASSERT_EQ(ctrl->CurrentPieces().size(), 3u);
    const nlohmann::json saved = SavedRecord();
    ASSERT_FALSE(saved.is_null());
    EXPECT_EQ(saved["curScore"], player->curScore);
    EXPECT_EQ(SavedBlocks(saved), BlocksOnBoard());
    std::vector<int> tray;
    for (WoodenBlockPuzzle* p : ctrl->CurrentPieces()) tray.push_back(p->GetBlockcount());
    EXPECT_EQ(SavedTray(saved), tray);
}

// A panel that comes up while a piece is held lets go of it: the finger
// still down when the panel goes drags nothing, and the piece stays home.
TEST_F(WoodPlay, APanelThatComesUpWhileAPieceIsHeldLetsGoOfIt) {
    const Vector3 home = ctrl->Anchor(1)->position();
    const Vector3 over = ctrl->CellCentre(4, 5) + Vector3(0, -4, 0);
    Engine::InputScript::DragWorld(Vector3(home.x, home.y, 0), Vector3(over.x, over.y, 0), 60);
    scope.RunFrames(14); // the bar is held on its way over the board
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Wait);
    scope.RunFrames(2);
    ctrl->ChangeFsmState(WoodenCtrlFsmState::Game); // a short wait: the finger is still down
    scope.RunFrames(Engine::InputScript::pendingFrames() + 30);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_EQ(BlocksOnBoard(), 9);
    EXPECT_NEAR((ctrl->CurrentPieces()[1]->transform()->position() - home).magnitude(), 0, 1e-3);

    DropPiece(0, 9, 0); // the next drag plays as ever
    EXPECT_EQ(player->curScore, 40 + 110);
    EXPECT_EQ(BlocksOnBoard(), 0);
}

// A piece taken on its way home follows the finger, not its flight.
TEST_F(WoodPlay, APieceTakenOnItsWayHomeFollowsTheFinger) {
    WoodenBlockPuzzle* square = ctrl->CurrentPieces()[2];
    const Vector3 home = ctrl->Anchor(2)->position();
    // Dropped left of the board, where nothing fits: it starts home.
    Engine::InputScript::DragWorld(Vector3(home.x, home.y, 0), Vector3(-8, 4, 0), 20);
    scope.RunFrames(Engine::InputScript::pendingFrames() + 2);
    ASSERT_GT((square->transform()->position() - home).magnitude(), 3.0f);
    // Taken where it is now and held still.
    const Vector3 at = square->transform()->position();
    Engine::InputScript::HoldWorld(Vector3(at.x, at.y, 0), 30);
    scope.RunFrames(20);
    const Vector3 finger = Vector3(at.x, at.y + 4, -1.5f);
    // (within the finger's pixel on screen)
    EXPECT_NEAR((square->transform()->position() - finger).magnitude(), 0, 0.5f);
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(ctrl->CurrentPieces().size(), 3u);
    scope.engine().AdvanceSeconds(2);
    EXPECT_NEAR((square->transform()->position() - home).magnitude(), 0, 1e-3) << "let go off the board: home";
}

TEST_F(WoodPlay, UnloadingTheSceneCancelsTheControllersTimers) {
    DropPiece(0, 9, 0, 8); // the 0.3 s clearing timer is running
    ASSERT_GT(ctrl->PendingTimerCount(), 0);
    Engine::Handle<WoodenblockMatrixCtrl> handle(ctrl);
    for (auto* root : ctrl->sceneObject()->scene().GetRootObjects()) Engine::Object::Destroy(root);
    scope.RunFrames(1);
    EXPECT_FALSE(handle);
    scope.engine().AdvanceSeconds(1); // a timer reaching the destroyed view would crash here
}

} // namespace
} // namespace Corbell::Game
