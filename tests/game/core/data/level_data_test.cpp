/*
 * Checks that a level's window graph stays consistent at both ends of each link when windows are
 * removed or links toggled. Links are lists of window indices, while the level itself holds
 * pointers to the windows.
 */
#include <gtest/gtest.h>

#include "game/core/data/LevelData.h"

namespace Corbell::Game {
namespace {

// Three windows a -> b -> c, plus a -> c.
struct LevelGraph : ::testing::Test {
    LevelGraph() {
        a.Index = 0, b.Index = 1, c.Index = 2;
        for (auto* w : {&a, &b, &c}) level.AddWindowData(w);
        Link(a, b);
        Link(b, c);
        Link(a, c);
    }
    // The lists store the other window's Index, so the indices must be set before linking.
    static void Link(StartWindowData& from, StartWindowData& to) {
        from.AddNextWindowData(to);
        to.AddPreviousWindowData(from);
    }
    LevelData level;
    StartWindowData a, b, c;
};

TEST_F(LevelGraph, RemovingAWindowUnlinksItFromBothSides) {
    EXPECT_EQ(level.dataIndex, 3);
    level.RemoveWindowData(&b);
    EXPECT_EQ(level.windowDataList, (std::vector<StartWindowData*>{&a, &c}));
    EXPECT_EQ(a.NextWindowDataList, std::vector<int>{2});
    EXPECT_EQ(c.PreviousWindowDataList, std::vector<int>{0});
    EXPECT_TRUE(b.NextWindowDataList.empty());
    EXPECT_TRUE(b.PreviousWindowDataList.empty());
    EXPECT_EQ(level.GetWindowDataByIndex(1), nullptr);
    EXPECT_EQ(level.dataIndex, 3) << "the count of windows ever added";

    // Shares Index 0 with `a` and claims a link to `c`. Matching by index instead of by pointer
    // would wrongly strip 0 from c's list.
    StartWindowData stranger;
    stranger.Index = 0;
    stranger.NextWindowDataList = {2};
    level.RemoveWindowData(&stranger);
    EXPECT_EQ(c.PreviousWindowDataList, std::vector<int>{0}) << "a window the level does not hold changes nothing";
}

TEST_F(LevelGraph, AddingALinkTwiceTogglesItAndTheRectKeepsItsPosition) {
    // The list goes from 1, 2 to 2, and the next call appends 1 at the end.
    a.AddNextWindowData(b);
    EXPECT_EQ(a.NextWindowDataList, std::vector<int>{2});
    a.AddNextWindowData(b);
    EXPECT_EQ(a.NextWindowDataList, (std::vector<int>{2, 1}));

    a.UpdateWindowRect({10, 20, 100, 50});
    // The new size is stored, not just returned, as the call without arguments shows.
    const Engine::Rect r = a.GetWindowRect(200, 80);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(a.GetWindowRect().height, 80);
}

} // namespace
} // namespace Corbell::Game
