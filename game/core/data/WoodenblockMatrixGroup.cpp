/*
 * Saves one board cell as a state number with its column and row, and checks that number on the
 * way back before it becomes an enum value.
 */
#include "game/core/data/WoodenblockMatrixGroup.h"

#include "framework/foundation/core/Log.h"
#include "game/core/data/SavedJson.h"

namespace Corbell::Game {

void to_json(nlohmann::ordered_json& j, const WoodenblockMatrixGroup& cell) {
    j = nlohmann::ordered_json::object();
    j["MyMatrixGroupState"] = static_cast<int>(cell.MyMatrixGroupState());
    j["x"] = cell.x;
    j["y"] = cell.y;
}

void from_json(const nlohmann::ordered_json& j, WoodenblockMatrixGroup& cell) {
    constexpr const char* owner = "WoodenblockMatrixGroup";
    // Starting from the cell's present state means a missing or mistyped member leaves it
    // unchanged.
    int state = static_cast<int>(cell.MyMatrixGroupState());
    SavedJson::Read(j, "MyMatrixGroupState", state, owner);
    // CantPlace must stay the highest enumerator, since it is the upper bound here.
    if (state < 0 || state > static_cast<int>(MatrixGroupState::CantPlace)) {
        Ostrel::Log::w("Saved cell state {0} is unknown, the cell is free", state);
        state = static_cast<int>(MatrixGroupState::Null);
    }
    cell.MyMatrixGroupState(static_cast<MatrixGroupState>(state));
    SavedJson::Read(j, "x", cell.x, owner);
    SavedJson::Read(j, "y", cell.y, owner);
}

} // namespace Corbell::Game
