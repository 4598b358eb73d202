// The game's saved record on arbitrary JSON text: the member readers that
// keep a field's value for a member of the wrong type, the board cells and
// the treasure chest, as a game data file from an earlier run is read.
// Whatever they accept writes back into a form that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/core/data/SavedJson.h"
#include "game/core/data/TreasureChestData.h"
#include "game/core/data/WoodenblockMatrixGroup.h"
#include "platform/engine/LogSink.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace Corbell::Game;

void ReadEveryKind(const Json& j) {
    int number = 0;
    bool flag = false;
    std::string text;
    SavedJson::IntDictionary counts;
    for (const auto& [key, value] : j.items()) {
        SavedJson::Read(j, key.c_str(), number, "Fuzz");
        SavedJson::Read(j, key.c_str(), flag, "Fuzz");
        SavedJson::Read(j, key.c_str(), text, "Fuzz");
        SavedJson::Read(j, key.c_str(), counts, "Fuzz");
        if (value.is_object()) {
            WoodenblockMatrixGroup cell;
            from_json(value, cell);
            Json again = cell;
            WoodenblockMatrixGroup back;
            from_json(again, back);
            if (back.x != cell.x || back.y != cell.y || back.MyMatrixGroupState() != cell.MyMatrixGroupState())
                std::abort();
            TreasureChestData chest;
            from_json(value, chest);
            Json chestAgain = chest;
            TreasureChestData chestBack;
            from_json(chestAgain, chestBack);
            if (Json(chestBack) != chestAgain) std::abort();
        }
    }
    const Json written = counts;
    SavedJson::IntDictionary read;
    SavedJson::Read(Json{{"m", written}}, "m", read, "Fuzz");
    if (read != counts) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return 0;
    ReadEveryKind(j);
    return 0;
}
