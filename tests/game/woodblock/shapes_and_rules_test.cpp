/*
 * Checks the piece shapes, the scoring and camera formulas, and the loading of presets and
 * tutorial steps. Shapes are compared as whole five by five grids, so a stray cell fails as surely
 * as a missing one. The asset tests load the sample data through the game's own loaders, then play
 * each tutorial piece on a real board model to prove that the step can be solved.
 */
#include <gtest/gtest.h>

#include "game/woodblock/WoodDataAssets.h"
#include "game/woodblock/WoodRules.h"
#include "game/woodblock/WoodenBlockPuzzleData.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using Shape = WoodenBlockPuzzleData;
using Cells = std::vector<std::pair<int, int>>;

Shape ShapeOf(const Cells& cells) {
    Shape s;
    for (auto [i, j] : cells) s.Set(i, j, true);
    return s;
}

TEST(Shape, TextRowsRunFromTheTopAndOnlyZeroIsEmpty) {
    Shape s;
    // The first string is the top row, so its x is cell (0, 4), and the a ending the last string
    // is (4, 0). Letters fill a cell just as a 1 does.
    s.m_DataString = {"x0000", "00000", "00000", "00000", "0000a"};
    s.SetStringToData();
    EXPECT_EQ(s, ShapeOf({{0, 4}, {4, 0}}));
}

TEST(Shape, TurnsAndMirrors) {
    struct Case {
        const char* name;
        Cells before;
        int turns;
        bool mirror;
        Cells after;
    };
    // A turn moves (i, j) to (4 - j, i), a quarter turn anticlockwise about the centre: (2, 1)
    // goes to (3, 2) and (3, 1) to (3, 3). A mirror moves (i, j) to (4 - i, j), so (0, 2) goes to
    // (4, 2).
    const Case cases[] = {
        {"centre cell turned", {{2, 2}}, 1, false, {{2, 2}}},
        {"centre cell mirrored", {{2, 2}}, 0, true, {{2, 2}}},
        {"L turned once", {{2, 1}, {2, 2}, {2, 3}, {3, 1}}, 1, false, {{3, 2}, {2, 2}, {1, 2}, {3, 3}}},
        {"L four turns", {{2, 1}, {2, 2}, {2, 3}, {3, 1}}, 4, false, {{2, 1}, {2, 2}, {2, 3}, {3, 1}}},
        {"bar mirrored", {{0, 2}, {1, 2}}, 0, true, {{4, 2}, {3, 2}}},
    };
    for (const Case& c : cases) {
        Shape s = ShapeOf(c.before);
        if (c.mirror) s.Mirror();
        for (int k = 0; k < c.turns; ++k) s.Rotate();
        EXPECT_EQ(s, ShapeOf(c.after)) << c.name;
    }
    Shape twice = ShapeOf({{0, 1}, {1, 3}});
    twice.Mirror();
    twice.Mirror();
    EXPECT_EQ(twice, ShapeOf({{0, 1}, {1, 3}}));
}

TEST(WoodRules, ScoreOfAMove) {
    struct Case {
        int lines, blocks, points;
    };
    // Each block gives 10 points, and the lines add 100, 300, 600 or 1000 for one to four, so each
    // further line is worth 100 more than the last. Three lines with five blocks make 600 + 50 =
    // 650. A negative line count adds nothing.
    for (Case c : {Case{0, 3, 30}, Case{1, 1, 110}, Case{2, 4, 340}, Case{3, 5, 650}, Case{4, 4, 1040}, Case{-1, 2, 20}})
        EXPECT_EQ(CalculateScore(c.lines, c.blocks), c.points) << c.lines << " " << c.blocks;
}

TEST(WoodRules, BoardCameraZForScreenShapes) {
    struct Case {
        float w, h, z;
    };
    // The distance does not simply follow the aspect ratio: both the narrowest screen, 1080 by
    // 2340, and the widest, 1536 by 2048, put the camera further back than 750 by 1334.
    for (Case c : {Case{750, 1334, -17.87f}, Case{1080, 2340, -21.77f}, Case{1536, 2048, -23.84f}})
        EXPECT_NEAR(BoardCameraZ(c.w, c.h), c.z, 0.01f) << c.w << "x" << c.h;
}

// ---- the data assets ----

TEST(WoodAssets, TheSamplePresetsAndTutorialBoardsLoad) {
    testing::GameStartScope scope;
    auto presets = LoadPuzzlePresets();
    ASSERT_EQ(presets.size(), 8u);
    EXPECT_EQ(presets[0], ShapeOf({{2, 2}})); // the rescue piece
    // Cell counts by preset index, so reordering the asset fails here even if its shapes stay the
    // same.
    const int sizes[] = {1, 2, 3, 4, 5, 3, 4, 4};
    for (std::size_t k = 0; k < presets.size(); ++k) EXPECT_EQ(presets[k].FilledCount(), sizes[k]) << k;

    auto steps = LoadGuidSteps();
    ASSERT_EQ(steps.size(), 5u);
    // Each board's first piece closes a line somewhere.
    for (std::size_t k = 0; k < steps.size(); ++k) {
        WoodenblockMatrixData board;
        ASSERT_TRUE(board.LoadDataFromGuid(steps[k])) << k;
        ASSERT_NE(board.Puzzles()[0], nullptr) << k;
        const Shape piece = WoodenblockMatrixData::ShapeOfSlot(board.Puzzles()[0]);
        int bestLines = 0;
        for (Vector2Pos p : board.GetAllPosCanPutDown(piece)) {
            // Placing a piece changes the board, so each position is tried on a freshly loaded
            // one.
            WoodenblockMatrixData trial;
            trial.LoadDataFromGuid(steps[k]);
            trial.PutSownPuzzle(p.x, p.y, piece);
            int lines = 0, num = 0;
            trial.EliminateBlocks(lines, num);
            bestLines = std::max(bestLines, lines);
        }
        // The best position closes one line on the first four boards and two on the last. A piece
        // that fits nowhere would leave 0 and fail.
        EXPECT_EQ(bestLines, k == 4 ? 2 : 1) << "board " << k;
    }
}

TEST(WoodAssets, BadShapesAreRefusedByIndexAndAMissingAssetGivesNone) {
    testing::GameStartScope scope;
    testing::GameLogCapture log;
    WoodenblockPuzzleData asset;
    // Shape 1 lacks a row and shape 2 has a row of four characters. Both are skipped and the rest
    // close up, so asset shape 3 becomes preset 1, while the log still names the asset's own
    // indexes.
    asset.m_WoodenBlockPuzzleDataPres = {{{"00000", "00000", "00100", "00000", "00000"}},
                                         {{"00000", "00000", "00100", "00000"}},
                                         {{"00000", "00000", "0010", "00000", "00000"}},
                                         {{"00000", "00000", "00110", "00000", "00000"}}};
    auto presets = ToPuzzlePresets(asset);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[1], ShapeOf({{2, 2}, {3, 2}}));
    EXPECT_EQ(log.Count("shape 1 "), 1);
    EXPECT_EQ(log.Count("shape 2 "), 1);

    EXPECT_TRUE(LoadPuzzlePresets("Data/NoSuchWoodData").empty());
    EXPECT_EQ(log.Count("Not Find WoodenblockPuzzleData: Data/NoSuchWoodData"), 1);
    EXPECT_TRUE(LoadGuidSteps("Data/NoSuchWoodData").empty());
    EXPECT_EQ(log.Count("Not Find WoodenblockGuidData"), 1);
}

} // namespace
} // namespace Corbell::Game
