// Small helpers of the wood-mode tests: saved piece slots and a count of
// the board's blocks.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "game/core/data/WoodenblockMatrixGroup.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "game/woodblock/WoodenblockMatrixData.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"

namespace Corbell::Game::testing {

// A saved slot of 25 cells, Block at the given (i, j).
inline WoodenblockPuzzleSlot SlotOf(std::initializer_list<std::pair<int, int>> filled) {
    auto slot = std::make_shared<std::vector<WoodenblockMatrixGroupPtr>>();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            bool on = false;
            for (auto [fi, fj] : filled) on = on || (fi == i && fj == j);
            auto c = std::make_shared<WoodenblockMatrixGroup>();
            c->Init(on, i, j);
            slot->push_back(std::move(c));
        }
    return slot;
}

// Block cells of the board model singleton.
inline int BlocksOnBoard() {
    int n = 0;
    for (auto& column : WoodenblockMatrixData::S().WoodenblockMatrixGroups())
        for (auto& c : column) n += c && c->MyMatrixGroupState() == MatrixGroupState::Block ? 1 : 0;
    return n;
}

// Drags piece k so that its centre comes down over cell (x, y) (a held
// piece floats four units above the finger), then plays the frames.
inline void DropPiece(Engine::EngineTestScope& engine, WoodenblockMatrixCtrl* ctrl, int k, int x, int y,
                      int frames = 20) {
    const Engine::Vector3 home = ctrl->Anchor(k)->position();
    const Engine::Vector3 target = ctrl->CellCentre(x, y) + Engine::Vector3(0, -4, 0);
    Engine::InputScript::DragWorld(Engine::Vector3(home.x, home.y, 0), Engine::Vector3(target.x, target.y, 0), frames);
    engine.RunFrames(Engine::InputScript::pendingFrames() + 1);
}

} // namespace Corbell::Game::testing
