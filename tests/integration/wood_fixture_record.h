// The wood-mode fixture record: past the tutorial, in free play, with a
// board one move from a loss. The play tests build it in memory; the
// fixture generator saves it as the data folder a player can start from.
#pragma once

#include <initializer_list>
#include <utility>

#include <gtest/gtest.h> // the wood test helpers carry a test fixture

#include "game/core/data/PlayerInfoData.h"
#include "tests/game/woodblock/wood_test_support.h"

namespace Corbell::Game::testing {

// A checkerboard on columns 0..8, column 9 full but its foot; a single cell
// and two squares waiting.
inline void MakeFixtureRecord(PlayerInfoData& player) {
    player.guidNum = 5;
    player.curScore = 20;
    player.bastScore = 100;
    for (auto& c : player.woodenblockMatrixGroups) {
        const bool block = c->x == 9 ? c->y > 0 : (c->x + c->y) % 2 == 0;
        if (block) c->PutBlockDown();
    }
    const auto square = std::initializer_list<std::pair<int, int>>{{2, 2}, {3, 2}, {2, 3}, {3, 3}};
    player.puzzleDatas = {SlotOf({{2, 2}}), SlotOf(square), SlotOf(square)};
}

} // namespace Corbell::Game::testing
