/*
 * Plays the woodblock props and the shop that sells them inside a running scene, then checks prop
 * counts, board, controller state and treasure. A test sets the player's record, sends the
 * matching event, calls a button's click handler or scripts a drag or tap, and runs frames until
 * the input has played out. The bomb and rotator are armed by one click and finished or cancelled
 * by a later action, while the clearer completes inside its click. The price table is static and
 * outlives a test, so the shop test loads the file's prices again at the end.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "game/core/base/EventID.h"
#include "game/core/tables/TDWoodshopTable.h"
#include "game/woodblock/WoodProps.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/game/woodblock/wood_test_support.h"

namespace Corbell::Game {
namespace {

using testing::BlocksOnBoard;
using testing::WoodSceneTest;

class WoodProps : public WoodSceneTest {
protected:
    // Run this before touching the three button pointers. The counts are written straight into the
    // record, so OnPopChange has to follow to announce them.
    void StartFree() {
        Start(5);
        player->bomCount = player->rotateCount = player->clearerCount = 1;
        Send(EventID::OnPopChange);
        bomb = hud->m_MainBombBtn.Get();
        rotator = hud->m_MainRotateBtn.Get();
        clearer = hud->m_MainClearBtn.Get();
    }
    // An empty tray also returns true, so this alone does not prove that there are pieces.
    bool PiecesShown() const {
        for (WoodenBlockPuzzle* p : ctrl->CurrentPieces())
            if (!p->sceneObject()->activeOwn()) return false;
        return true;
    }
    // Borrowed from the hud and null until StartFree runs. A test that calls Start itself takes
    // its button from the hud.
    MainBombBtn* bomb = nullptr;
    MainRotatorBtn* rotator = nullptr;
    MainClearerBtn* clearer = nullptr;
};

TEST_F(WoodProps, WithNonLeftTheUseButtonOpensTheShopAndWaits) {
    StartFree();
    player->bomCount = 0;
    bomb->OnClickUseButton();
    scope.RunFrames(2);
    EXPECT_EQ(Requests(39), 1);
    EXPECT_EQ(ctrl->CurrentState(), "Wait");
    EXPECT_FALSE(bomb->IsActive());
    EXPECT_EQ(log.Count("w_skill_use"), 0);
}

TEST_F(WoodProps, StartingOnePropCancelsTheOtherForFree) {
    StartFree();
    bomb->OnClickUseButton();
    scope.RunFrames(2);
    EXPECT_EQ(ctrl->CurrentState(), "Bomb");
    EXPECT_TRUE(bomb->IsActive());
    EXPECT_FALSE(PiecesShown());
    ASSERT_NE(ctrl->Bomb(), nullptr);

    // The rotator: the bomb goes, the pieces come back, free play resumes.
    rotator->OnClickUseButton();
    scope.RunFrames(2);
    EXPECT_FALSE(bomb->IsActive());
    EXPECT_TRUE(rotator->IsActive());
    EXPECT_TRUE(PiecesShown());
    // The cancelled bomb is hidden but still held by the controller, so it can be asked for its
    // state here.
    EXPECT_FALSE(ctrl->Bomb()->sceneObject()->activeOwn());
    EXPECT_EQ(ctrl->CurrentState(), "Game");

    // Two pieces turned by taps, then cancelled: both as dealt, nothing spent.
    std::vector<WoodenBlockPuzzleData::Grid> dealt;
    // The grids are copied by value, so turning a piece later cannot alter what the cancel is
    // compared with.
    for (WoodenBlockPuzzle* p : ctrl->CurrentPieces()) dealt.push_back(p->WoodenBlockPuzzleDataRef().PuzzleData());
    for (int k : {0, 2}) {
        Engine::InputScript::TapWorld(ctrl->Anchor(k)->position());
        scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    }
    EXPECT_NE(ctrl->CurrentPieces()[0]->WoodenBlockPuzzleDataRef().PuzzleData(), dealt[0]);
    rotator->OnClickCancelBtn();
    // No frame runs after the cancel: the grids must be back by the time the click returns.
    for (std::size_t k = 0; k < dealt.size(); ++k)
        EXPECT_EQ(ctrl->CurrentPieces()[k]->WoodenBlockPuzzleDataRef().PuzzleData(), dealt[k]) << k;
    EXPECT_EQ(player->rotateCount, 1);
    EXPECT_EQ(player->bomCount, 1);
}

TEST_F(WoodProps, TheClearerCompletesAtOnce) {
    StartFree();
    // Kept for comparing addresses only; the old pieces may be gone after the click, so do not
    // dereference them.
    std::vector<WoodenBlockPuzzle*> before = ctrl->CurrentPieces();
    clearer->OnClickUseButton();
    EXPECT_EQ(player->clearerCount, 0);
    // Written at once with the clearer it cost (more than marked dirty).
    const nlohmann::json saved = testing::SavedRecord();
    EXPECT_EQ(saved["clearerCount"], 0);
    EXPECT_FALSE(clearer->IsActive());
    EXPECT_EQ(clearer->m_PopCount->text(), "0");
    EXPECT_TRUE(clearer->m_AddBtn[0]->activeOwn()); // the plus badge
    ASSERT_EQ(ctrl->CurrentPieces().size(), 3u);
    EXPECT_NE(ctrl->CurrentPieces()[0], before[0]);
    EXPECT_EQ(log.Count("事件埋点：w_skill_use"), 1);
}

TEST_F(WoodProps, TheBombClearsItsSquareOnTheBoardAndGoesHomeFreeOffIt) {
    StartFree();
    // Fills rows 0..5 in every column, so the square aimed at below straddles the top edge of the
    // blocks.
    for (auto& column : WoodenblockMatrixData::S().WoodenblockMatrixGroups())
        for (auto& c : column)
            if (c->y < 6) c->PutBlockDown();
    bomb->OnClickUseButton();
    scope.RunFrames(2);
    ASSERT_EQ(ctrl->CurrentState(), "Bomb");
    const int blocks = BlocksOnBoard();
    // Off the board: home again, nothing spent, still aiming.
    const Engine::Vector3 home = ctrl->Anchor(1)->position();
    Engine::InputScript::DragWorld(Engine::Vector3(home.x, home.y, 0), Engine::Vector3(-6, -8, 0), 20);
    // The 30 extra frames give the bomb time to fly home before the next drag picks it up there.
    scope.RunFrames(Engine::InputScript::pendingFrames() + 30);
    EXPECT_EQ(player->bomCount, 1);
    EXPECT_EQ(BlocksOnBoard(), blocks);
    EXPECT_EQ(ctrl->CurrentState(), "Bomb");
    // Onto the corner between cells (4, 4) and (5, 5): the square of columns 3..6, rows 3..6.
    const Engine::Vector3 corner = ctrl->transform()->position() + Engine::Vector3(5, 5 - 4, 0);
    // The bomb hangs four units above the finger, so the drag ends at height 1 to put the bomb on
    // corner height 5.
    Engine::InputScript::DragWorld(Engine::Vector3(home.x, home.y, 0), corner, 20);
    scope.RunFrames(Engine::InputScript::pendingFrames() + 3);
    EXPECT_EQ(player->bomCount, 0);
    // Four columns times three filled rows makes 12.
    EXPECT_EQ(BlocksOnBoard(), blocks - 12); // rows 3..5 held blocks, row 6 none
    EXPECT_TRUE(WoodenblockMatrixData::S().IsBlockCanPutdown(4, 4));
    // Column 2 lies just outside the square, so its block must survive.
    EXPECT_FALSE(WoodenblockMatrixData::S().IsBlockCanPutdown(2, 4));
    EXPECT_EQ(ctrl->CurrentState(), "Game");
    EXPECT_FALSE(bomb->IsActive());
    EXPECT_TRUE(PiecesShown());
}

// A bomb that clears nothing says so for a moment; one that clears blocks says nothing.
TEST_F(WoodProps, ABombOnAnEmptySquareTellsThePlayerSoAndItsBlastPlaysOnce) {
    StartFree();
    for (auto& column : WoodenblockMatrixData::S().WoodenblockMatrixGroups())
        for (auto& c : column)
            if (c->y < 2) c->PutBlockDown();
    Engine::Text* note = hud->m_BombMissedNote.Get();
    ASSERT_NE(note, nullptr);
    const Engine::Vector3 home = ctrl->Anchor(1)->position();
    // Arms a bomb and drops it in one go. The player must own one, since with none left the use
    // button opens the shop instead.
    auto dropAt = [&](Engine::Vector3 corner) {
        bomb->OnClickUseButton();
        scope.RunFrames(2);
        Engine::InputScript::DragWorld(Engine::Vector3(home.x, home.y, 0), corner, 20);
        scope.RunFrames(Engine::InputScript::pendingFrames() + 3);
    };
    const int blocks = BlocksOnBoard();
    dropAt(ctrl->transform()->position() + Engine::Vector3(5, 6 - 4, 0)); // rows 4..7: empty
    EXPECT_EQ(BlocksOnBoard(), blocks);
    // A bomb that lands on the board is spent even when it clears nothing.
    EXPECT_EQ(player->bomCount, 0);
    EXPECT_TRUE(note->sceneObject()->activeInTree());
    Engine::SceneObject* blast = Engine::SceneObject::Find("BombFx");
    ASSERT_NE(blast, nullptr);
    scope.engine().AdvanceSeconds(2.0);
    EXPECT_FALSE(note->sceneObject()->activeInTree());
    EXPECT_FALSE(blast->activeOwn()) << "the blast is not left on the board";

    // The first drop used up the only bomb, so another is needed before dropAt can arm again.
    player->bomCount = 1;
    Send(EventID::OnPopChange);
    dropAt(ctrl->transform()->position() + Engine::Vector3(5, 2 - 4, 0)); // rows 0..3: two rows of blocks
    // Four columns times two filled rows makes 8.
    EXPECT_EQ(BlocksOnBoard(), blocks - 8);
    EXPECT_FALSE(note->sceneObject()->activeInTree());
}

TEST_F(WoodProps, ARotatorUsedInTheTutorialKeepsTheTutorial) {
    Start(3);
    ASSERT_EQ(ctrl->CurrentState(), "Guid");
    // Cancelling a bomb for the rotator leads to free play, but here the state must stay on the
    // tutorial.
    hud->m_MainRotateBtn->OnClickUseButton();
    scope.RunFrames(3);
    EXPECT_EQ(ctrl->CurrentState(), "Guid");
}

// ---- the shop ----

struct OpenableShop : PopStorePanel {
    // Calls the open handler directly, so a shop on a bare scene object can be opened by the test.
    void Open() { OnPanelOpen(Ostrel::EmptyArgs); }
};

std::string ReadConfig(const char* name) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(std::filesystem::path(CORBELL_SOURCE_DIR) / "config" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(WoodProps, TheShopSellsForTreasureAtTheTablesPrices) {
    struct Case {
        int treasure;
        bool bought;
    };
    TDWoodshopTable::ParseText(ReadConfig("woodshop.txt")); // Bomb 30, Rotate 20, Clear 40
    Start(5);
    // The exact price and one less: 30 buys the bomb and leaves 0, 29 is refused and stays 29.
    for (Case c : {Case{30, true}, Case{29, false}}) {
        player->bomCount = 0;
        // The argument is the new total, not an amount to add: 100 sent further down gives 100
        // although 29 was left.
        Send(EventID::OnChangeTreasure, Ostrel::MakeArgs(c.treasure));
        auto* shop = Engine::SceneObject::Create("Shop")->AddComponent<OpenableShop>();
        auto* pay = Engine::SceneObject::Create("Pay")->AddComponent<Engine::Button>();
        auto* rotatePay = Engine::SceneObject::Create("RotatePay")->AddComponent<Engine::Button>();
        // Both buttons are set before Open because opening already decides whether they can be
        // pressed.
        shop->m_BomPayBtn = pay;
        shop->m_RotatePayBtn = rotatePay;
        shop->Open();
        EXPECT_EQ(shop->m_bombPrice, 30);
        EXPECT_EQ(pay->interactable(), c.bought);
        // Calling the handler skips the button's disabled state, so with 29 the handler itself has
        // to refuse the sale.
        shop->OnClickBomPayBtn();
        EXPECT_EQ(player->bomCount, c.bought ? 1 : 0) << c.treasure;
        EXPECT_EQ(WoodTreasure(), c.bought ? 0 : c.treasure);
        EXPECT_EQ(TreasureChestDataMgr::S().m_TreasureCount, WoodTreasure()) << "the chest adopted the count";
        EXPECT_EQ(hud->m_TreasureText->text(), std::to_string(WoodTreasure()));
        EXPECT_FALSE(pay->interactable());
        EXPECT_EQ(rotatePay->interactable(), !c.bought); // 29 still buys a rotator
    }
    // No row: a price of 0 sells nothing.
    TDWoodshopTable::ParseText("id\tprice\tprop\nint\tint\tstring\nId\tPrice\tItemType\n1\t30\tBomb\n");
    auto* shop = Engine::SceneObject::Create("Shop")->AddComponent<OpenableShop>();
    shop->Open();
    // Plenty of treasure, so the refusal can only come from the missing price.
    Send(EventID::OnChangeTreasure, Ostrel::MakeArgs(100));
    shop->OnClickClearPayBtn();
    EXPECT_EQ(player->clearerCount, 0);
    EXPECT_EQ(WoodTreasure(), 100);
    EXPECT_EQ(log.Count("PopStorePanel: no price for Clearer"), 1);
    TDWoodshopTable::ParseText(ReadConfig("woodshop.txt"));
}

} // namespace
} // namespace Corbell::Game
