// One cell of the wood board or of a waiting piece: its column x, its row y
// and its state. Cells are shared records: the board model and the player
// record hold the same objects.
//
// Saved as {"MyMatrixGroupState": state number, "x": column, "y": row}.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/foundation/core/EnumName.h"

namespace Corbell::Game {

enum class MatrixGroupState : std::int32_t {
    Null = 0,      // free
    Block = 1,     // occupied
    CantPlace = 2, // blocked (tutorial boards)
};
OSTREL_ENUM_NAMES(MatrixGroupState, Null, Block, CantPlace);

class WoodenblockMatrixGroup {
public:
    void Init(MatrixGroupState matrixGroupState, int x_, int y_) {
        m_MatrixGroupState = matrixGroupState;
        x = x_;
        y = y_;
    }
    void Init(bool isContan, int x_, int y_) {
        Init(isContan ? MatrixGroupState::Block : MatrixGroupState::Null, x_, y_);
    }
    bool CheckIsNullBlock() const { return m_MatrixGroupState == MatrixGroupState::Null; }
    void PutBlockDown() { m_MatrixGroupState = MatrixGroupState::Block; }
    void DestroyBlock() { m_MatrixGroupState = MatrixGroupState::Null; }

    MatrixGroupState MyMatrixGroupState() const { return m_MatrixGroupState; }
    void MyMatrixGroupState(MatrixGroupState state) { m_MatrixGroupState = state; }

    std::int32_t x = 0;
    std::int32_t y = 0;

private:
    MatrixGroupState m_MatrixGroupState = MatrixGroupState::Null;
};

using WoodenblockMatrixGroupPtr = std::shared_ptr<WoodenblockMatrixGroup>;
// A waiting piece: 25 cells (5 x 5), or null for an empty slot.
using WoodenblockPuzzleSlot = std::shared_ptr<std::vector<WoodenblockMatrixGroupPtr>>;

void to_json(nlohmann::ordered_json& j, const WoodenblockMatrixGroup& cell);
// A member of the wrong type keeps its value, with a warning; a state
// number outside the enumeration reads as Null.
void from_json(const nlohmann::ordered_json& j, WoodenblockMatrixGroup& cell);

} // namespace Corbell::Game
