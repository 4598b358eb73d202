/*
 * Checks the ten by ten puzzle board: clearing lines, fitting pieces, choosing spots, bombs, and
 * filling the board from a save, a tutorial step or debug toggles. The fixture loads an empty
 * board from fresh player data; tests then paint cells through Fill and question the model. Cells
 * count x from the left and y from the bottom, and a piece's position is the board cell under its
 * centre (2, 2). The cells handed back are shared records, not copies, so several checks compare
 * pointers. Tests of refused, tutorial and debug input build their own models, since they ask what
 * an unloaded board does.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/core/data/PlayerInfoData.h"
#include "game/woodblock/WoodenblockMatrixData.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using Shape = WoodenBlockPuzzleData;

// Cell (i, j) is column i from the left and row j from the bottom of a five by five grid, so {0,
// 4} is the top left corner.
Shape ShapeOf(std::initializer_list<std::pair<int, int>> cells) {
    Shape s;
    for (auto [i, j] : cells) s.Set(i, j, true);
    return s;
}

// A board model with an empty board, not the shared singleton.
class BoardTest : public ::testing::Test {
protected:
    // The player data must be filled and completed before the board reads it. A failed ASSERT here
    // keeps the test body from running on a board that did not load.
    void SetUp() override {
        player.InitWithEmptyData();
        player.CheckAndInit();
        ASSERT_TRUE(board.LoadData(player));
    }
    // Writes straight into the board's own record, whatever the cell held before, so a test can
    // build any position without placing pieces.
    void Fill(int x, int y, MatrixGroupState s = MatrixGroupState::Block) {
        board.WoodenblockMatrixGroups()[x][y]->MyMatrixGroupState(s);
    }
    MatrixGroupState At(int x, int y) { return board.WoodenblockMatrixGroups()[x][y]->MyMatrixGroupState(); }

    PlayerInfoData player;
    WoodenblockMatrixData board;
};

// ---- clearing ----

TEST_F(BoardTest, ClearingCountsRowsAndColumnsAndListsACrossingCellOnce) {
    struct Case {
        const char* name;
        std::vector<int> rows, columns;
        std::vector<std::pair<int, int>> blocked; // CantPlace cells
        int lines, cells;
    };
    // A crossing cell counts once: row 3 and column 7 give 10 + 10 - 1 = 19 cells, and three rows
    // with two columns share 3 * 2 = 6 cells, giving 44.
    const Case cases[] = {
        {"row 3 and column 7", {3}, {7}, {}, 2, 19},
        {"a row with a blocked cell", {4}, {}, {{6, 4}}, 0, 0},
        {"three rows and two columns", {0, 5, 9}, {2, 8}, {}, 5, 30 + 20 - 6},
    };
    for (const Case& c : cases) {
        // All cases share one board and clearing leaves its blocks standing, so each case has to
        // wipe the last one's cells first.
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) Fill(x, y, MatrixGroupState::Null);
        for (int r : c.rows)
            for (int k = 0; k < 10; ++k) Fill(k, r);
        for (int col : c.columns)
            for (int k = 0; k < 10; ++k) Fill(col, k);
        // Blocked cells are laid last to overwrite the row just filled. CantPlace at (6, 4) leaves
        // row 4 with nine blocks, which does not count as full.
        for (auto [x, y] : c.blocked) Fill(x, y, MatrixGroupState::CantPlace);
        // Starting at -1 shows that both outputs are written even when nothing clears, where 0 is
        // expected.
        int lines = -1, num = -1;
        auto cleared = board.EliminateBlocks(lines, num);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(num, c.cells) << c.name;
        EXPECT_EQ(static_cast<int>(cleared.size()), c.cells) << c.name;
        // The set compares record addresses, so a crossing cell listed by both its row and its
        // column would make it smaller than the list.
        std::set<WoodenblockMatrixGroup*> distinct;
        for (auto& cell : cleared) distinct.insert(cell.get());
        EXPECT_EQ(distinct.size(), cleared.size()) << c.name;
        EXPECT_EQ(board.IsCanEliminate(), c.lines > 0) << c.name;
        // Clearing lists; it never changes a state.
        for (auto& cell : cleared) EXPECT_EQ(cell->MyMatrixGroupState(), MatrixGroupState::Block);
    }
}

// The preview joins the row and the column without removing the shared cell: 10 + 10 = 20 entries,
// where EliminateBlocks would list 19.
TEST_F(BoardTest, ThePreviewListsTheCrossingTwiceAndUsesNewRecordsForThePiece) {
    // Row 3 full but (7, 3); column 7 full but (7, 3): a single block at (7, 3) closes both.
    for (int k = 0; k < 10; ++k) {
        if (k != 7) Fill(k, 3);
        if (k != 3) Fill(7, k);
    }
    // A single centre cell lands exactly on the position asked for, so (7, 3) fills the one gap
    // that the row and the column share.
    const Shape one = ShapeOf({{2, 2}});
    ASSERT_TRUE(board.IsPuzzleCanPut(7, 3, one));
    auto preview = board.TestEliminateBlocks(7, 3, one);
    EXPECT_EQ(preview.size(), 20u);
    int crossing = 0;
    for (auto& cell : preview) crossing += cell->x == 7 && cell->y == 3 ? 1 : 0;
    EXPECT_EQ(crossing, 2);
    EXPECT_EQ(At(7, 3), MatrixGroupState::Null); // the board itself is untouched
    // Only the cell under the piece is checked to be a new record in the copy. (0, 3) is the
    // board's own record, so writing a state through the copy there would change the real board.
    EXPECT_NE(board.CopyMatrixGroups()[7][3], board.WoodenblockMatrixGroups()[7][3]);
    EXPECT_EQ(board.CopyMatrixGroups()[0][3], board.WoodenblockMatrixGroups()[0][3]);
}

// ---- fitting and spots ----

TEST_F(BoardTest, WhereAShapeFits) {
    struct Case {
        const char* name;
        Shape shape;
        int fits;
        Vector2Pos first, last;
    };
    // A shape cell (i, j) lands at (x + i - 2, y + j - 2). The bar spans x - 2 to x + 2, so x runs
    // 2..7 over ten rows: 6 * 10 = 60. The corner cell needs x and y in 2..9, giving 8 * 8 = 64. A
    // shape without cells has nothing to collide and fits at all 100 positions.
    const Case cases[] = {
        {"centre cell", ShapeOf({{2, 2}}), 100, {0, 0}, {9, 9}},
        {"corner cell (0, 0)", ShapeOf({{0, 0}}), 64, {2, 2}, {9, 9}},
        {"bar of five", ShapeOf({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), 60, {2, 0}, {7, 9}},
        {"no cell", Shape{}, 100, {0, 0}, {9, 9}},
    };
    for (const Case& c : cases) {
        auto all = board.GetAllPosCanPutDown(c.shape);
        ASSERT_EQ(static_cast<int>(all.size()), c.fits) << c.name;
        EXPECT_EQ(all.front(), c.first) << c.name;
        EXPECT_EQ(all.back(), c.last) << c.name;
    }
    // A corner cell covers columns and rows 0..7 only.
    for (auto p : board.GetAllPosCanPutDown(ShapeOf({{0, 0}}))) {
        EXPECT_LE(p.x - 2, 7);
        EXPECT_LE(p.y - 2, 7);
    }
}

TEST_F(BoardTest, BestAndWorstSpots) {
    const Shape one = ShapeOf({{2, 2}});
    // On an empty board the corner wins because two of its sides touch the edge, while (1, 1) is
    // an inner cell with no neighbour at all.
    EXPECT_EQ(board.GetBestPuzzlePos(one), Vector2Pos(0, 0));
    EXPECT_EQ(board.GetWorstPuzzlePos(one), Vector2Pos(1, 1));

    // Blocks around (5, 5) make it the snuggest spot.
    Fill(4, 5), Fill(6, 5), Fill(5, 4), Fill(5, 6);
    EXPECT_EQ(board.GetBestPuzzlePos(one), Vector2Pos(5, 5));
    EXPECT_EQ(board.GetBlockNearBlockCount(5, 5), 4);
    // No block lies near (0, 0), so its count of 2 comes from the board's edges alone.
    EXPECT_EQ(board.GetBlockNearBlockCount(0, 0), 2);

    // A full board: fits nowhere.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) Fill(x, y);
    EXPECT_TRUE(board.IsDead(one));
    // With no room left the two searches answer differently: the best spot has y = -1, off the
    // board, but the worst is (5, 5), a real cell. That result alone does not tell a caller that
    // nothing fits; IsDead does.
    EXPECT_EQ(board.GetBestPuzzlePos(one), Vector2Pos(5, -1));
    EXPECT_EQ(board.GetWorstPuzzlePos(one), Vector2Pos(5, 5));
}

// The square reaches one cell below and two above the given cell on each axis. At (1, 1) that is
// 0..3, so 16 cells; at (8, 8) it would be 7..10, cut to 7..9, so 9 cells.
TEST_F(BoardTest, TheBombSquareIsFourByFourClippedToTheBoard) {
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) Fill(x, y);
    struct Case {
        int x, y, count, minX, maxX, minY, maxY;
    };
    for (Case c : {Case{1, 1, 16, 0, 3, 0, 3}, Case{0, 0, 9, 0, 2, 0, 2}, Case{8, 8, 9, 7, 9, 7, 9}}) {
        auto cells = board.ExplodeEliminateBlocks(c.x, c.y);
        ASSERT_EQ(static_cast<int>(cells.size()), c.count) << c.x << "," << c.y;
        for (auto& cell : cells) {
            EXPECT_GE(cell->x, c.minX);
            EXPECT_LE(cell->x, c.maxX);
            EXPECT_GE(cell->y, c.minY);
            EXPECT_LE(cell->y, c.maxY);
        }
    }
    Fill(1, 1, MatrixGroupState::Null);
    EXPECT_EQ(board.ExplodeEliminateBlocks(1, 1).size(), 15u); // free cells are not taken
}

// ---- saving and loading ----

TEST_F(BoardTest, SaveAndLoadKeepStatesPositionsScoresAndEmptySlots) {
    Fill(3, 4);
    Fill(9, 0, MatrixGroupState::CantPlace);
    // The slots hold two different pieces around an empty one, so a load that closed the gap or
    // swapped slots would show.
    board.Puzzles()[0] = WoodenblockMatrixData::SlotOfShape(ShapeOf({{2, 2}, {3, 2}}));
    board.Puzzles()[1] = nullptr;
    board.Puzzles()[2] = WoodenblockMatrixData::SlotOfShape(ShapeOf({{0, 4}}));
    board.CurScore(120);
    board.BestScore(900);
    board.SaveData(player);

    EXPECT_EQ(player.curScore, 120);
    EXPECT_EQ(player.bastScore, 900);
    ASSERT_EQ(player.woodenblockMatrixGroups.size(), 100u);
    // Cell (x, y) is saved at index x * 10 + y, here 34. The save holds the board's own record, so
    // a later change to that cell also shows in the player data until it is written out.
    EXPECT_EQ(player.woodenblockMatrixGroups[3 * 10 + 4], board.WoodenblockMatrixGroups()[3][4]); // shared, x-major
    ASSERT_EQ(player.puzzleDatas.size(), 3u);
    EXPECT_EQ(player.puzzleDatas[1], nullptr);

    // Through the saved file form and back.
    nlohmann::ordered_json j = player;
    const std::string text = j.dump();
    // Pins the member names, their order and the number 1 for a block in the saved text. Changing
    // any of these changes the file format.
    EXPECT_NE(text.find(R"({"MyMatrixGroupState":1,"x":3,"y":4})"), std::string::npos) << "member order";
    PlayerInfoData reread;
    from_json(nlohmann::ordered_json::parse(text), reread);
    WoodenblockMatrixData loaded;
    ASSERT_TRUE(loaded.LoadData(reread));
    EXPECT_EQ(loaded.CurScore(), 120);
    EXPECT_EQ(loaded.BestScore(), 900);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            // The records must carry their own coordinates as well as sit at the right index,
            // since other code reads x and y from the cell.
            auto& cell = loaded.WoodenblockMatrixGroups()[x][y];
            EXPECT_EQ(cell->x, x);
            EXPECT_EQ(cell->y, y);
            EXPECT_EQ(cell->MyMatrixGroupState(), At(x, y));
        }
    ASSERT_EQ(loaded.Puzzles().size(), 3u);
    EXPECT_EQ(WoodenblockMatrixData::ShapeOfSlot(loaded.Puzzles()[0]), ShapeOf({{2, 2}, {3, 2}}));
    EXPECT_EQ(loaded.Puzzles()[1], nullptr);
    EXPECT_EQ(WoodenblockMatrixData::ShapeOfSlot(loaded.Puzzles()[2]), ShapeOf({{0, 4}}));
}

TEST_F(BoardTest, ABrokenSavedBoardLoadsEmptyWithAnErrorAndKeepsTheScores) {
    struct Case {
        const char* name;
        // Each case damages one part of otherwise good data, after the block and the scores are
        // set.
        std::function<void(PlayerInfoData&)> spoil;
    };
    const Case cases[] = {
        {"a cell off the board", [](PlayerInfoData& p) { p.woodenblockMatrixGroups[5]->x = 12; }},
        {"a position missing", [](PlayerInfoData& p) { p.woodenblockMatrixGroups.pop_back(); }},
        {"a slot of 24 cells",
         [](PlayerInfoData& p) {
             // A piece slot holds a five by five grid, so 24 cells are one short.
             p.puzzleDatas[0] = std::make_shared<std::vector<WoodenblockMatrixGroupPtr>>();
             for (int k = 0; k < 24; ++k) p.puzzleDatas[0]->push_back(std::make_shared<WoodenblockMatrixGroup>());
         }},
    };
    for (const Case& c : cases) {
        PlayerInfoData p;
        p.InitWithEmptyData();
        p.CheckAndInit();
        // One block is put down so that the zero count below proves the whole board was dropped,
        // not just the damaged entry.
        p.woodenblockMatrixGroups[7]->PutBlockDown();
        p.curScore = 70;
        p.bastScore = 300;
        c.spoil(p);
        testing::GameLogCapture log;
        // This model has never been loaded, so the refusal itself has to leave it usable, with a
        // hundred cells and three slots.
        WoodenblockMatrixData b;
        EXPECT_FALSE(b.LoadData(p)) << c.name;
        EXPECT_EQ(log.OfType(Engine::LogKind::Error).size(), 1u) << c.name;
        EXPECT_EQ(b.CurScore(), 70) << c.name;
        EXPECT_EQ(b.BestScore(), 300) << c.name;
        int blocks = 0;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                ASSERT_NE(b.WoodenblockMatrixGroups()[x][y], nullptr);
                blocks += b.WoodenblockMatrixGroups()[x][y]->CheckIsNullBlock() ? 0 : 1;
            }
        EXPECT_EQ(blocks, 0) << c.name;
        ASSERT_EQ(b.Puzzles().size(), 3u);
        // Every slot is emptied, even where only the board or a single slot was damaged.
        for (auto& s : b.Puzzles()) EXPECT_EQ(s, nullptr) << c.name;
    }
}

// ---- tutorial and debug boards ----

TEST(BoardInputs, ATutorialBoardWorksBeforeAnyLoadAndMapsItsCharacters) {
    WoodenblockMatrixData b; // no LoadData yet
    WoodenblockGuidStepData step;
    step.GuidMap.assign(10, "5555555555");
    // The first string is the top row, y = 9. In it 5 gives a free cell, 4 a block and 0 a cell
    // that takes no piece, so columns 4..7 become blocks and 8 and 9 are closed.
    step.GuidMap[0] = "5555444400";
    // The L, M and R pieces go to slots 0, 1 and 2. Their rows also run from the top: the third
    // string is j = 2, so its two ones are (2, 2) and (3, 2).
    step.woodenBlockPuzzleData_L = {"00000", "00000", "00110", "00000", "00000"};
    step.woodenBlockPuzzleData_M = {"00000", "00000", "00100", "00000"}; // four strings: empty
    step.woodenBlockPuzzleData_R = {"10000", "00000", "00000", "00000", "00000"};
    ASSERT_TRUE(b.LoadDataFromGuid(step));
    const MatrixGroupState want[10] = {
        MatrixGroupState::Null,  MatrixGroupState::Null,  MatrixGroupState::Null,      MatrixGroupState::Null,
        MatrixGroupState::Block, MatrixGroupState::Block, MatrixGroupState::Block,     MatrixGroupState::Block,
        MatrixGroupState::CantPlace, MatrixGroupState::CantPlace};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(b.WoodenblockMatrixGroups()[x][9]->MyMatrixGroupState(), want[x]) << x;
    EXPECT_EQ(b.WoodenblockMatrixGroups()[0][0]->MyMatrixGroupState(), MatrixGroupState::Null);
    ASSERT_EQ(b.Puzzles().size(), 3u);
    EXPECT_EQ(WoodenblockMatrixData::ShapeOfSlot(b.Puzzles()[0]), ShapeOf({{2, 2}, {3, 2}}));
    // A piece with too few rows empties its own slot but does not make the load fail, unlike a
    // board with too few rows.
    EXPECT_EQ(b.Puzzles()[1], nullptr);
    EXPECT_EQ(WoodenblockMatrixData::ShapeOfSlot(b.Puzzles()[2]), ShapeOf({{0, 4}}));

    // A board of nine rows is refused and changes nothing.
    testing::GameLogCapture log;
    WoodenblockGuidStepData bad = step;
    bad.GuidMap.pop_back();
    EXPECT_FALSE(b.LoadDataFromGuid(bad));
    EXPECT_EQ(log.OfType(Engine::LogKind::Error).size(), 1u);
    // (4, 9) is still a block from the first load, so the row count is checked before any cell is
    // written.
    EXPECT_EQ(b.WoodenblockMatrixGroups()[4][9]->MyMatrixGroupState(), MatrixGroupState::Block);
}

TEST(BoardInputs, ADebugBoardCountsRowsFromTheTopAndLeavesAnUntoggledPieceEmpty) {
    WoodenblockMatrixData b;
    WoodenblockSettingData setting;
    setting.Init();
    // Toggles are indexed row first and the board column first: [0][3] becomes x = 3, y = 9 - 0 =
    // 9.
    setting.mapToggles[0][3] = true; // top row, column 3
    setting.puzzleToggles[0][2][2] = true;
    setting.puzzleToggles[2][0][0] = true; // top left
    b.LoadDataFromSetting(setting);
    EXPECT_EQ(b.WoodenblockMatrixGroups()[3][9]->MyMatrixGroupState(), MatrixGroupState::Block);
    // Would be a block if the rows were read from the bottom.
    EXPECT_EQ(b.WoodenblockMatrixGroups()[3][0]->MyMatrixGroupState(), MatrixGroupState::Null);
    EXPECT_EQ(WoodenblockMatrixData::ShapeOfSlot(b.Puzzles()[0]), ShapeOf({{2, 2}}));
    // An untoggled piece becomes a null slot rather than a shape without cells, which would fit
    // everywhere.
    EXPECT_EQ(b.Puzzles()[1], nullptr);
    EXPECT_EQ(WoodenblockMatrixData::ShapeOfSlot(b.Puzzles()[2]), ShapeOf({{0, 4}}));
}

} // namespace
} // namespace Corbell::Game
