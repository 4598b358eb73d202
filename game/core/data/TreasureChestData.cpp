/*
 * Converts the wood mode's chest record to and from JSON under fixed member names, so the keys in
 * both functions must stay in step.
 */
#include "game/core/data/TreasureChestData.h"

#include "game/core/data/SavedJson.h"

namespace Corbell::Game {

void to_json(nlohmann::ordered_json& j, const TreasureChestData& chest) {
    j = nlohmann::ordered_json::object();
    j["m_lastTime"] = chest.m_lastTime;
    j["m_LeftCountDown"] = chest.m_LeftCountDown;
    j["isOver"] = chest.isOver;
    j["m_TreasureCount"] = chest.m_TreasureCount;
    j["m_ChestCount"] = chest.m_ChestCount;
    // Zero stands for "not known yet", so the key is left out then and the reader keeps its
    // default.
    if (chest.m_lastWallTime != 0) j["m_lastWallTime"] = chest.m_lastWallTime;
}

void from_json(const nlohmann::ordered_json& j, TreasureChestData& chest) {
    constexpr const char* owner = "TreasureChestData";
    SavedJson::Read(j, "m_lastTime", chest.m_lastTime, owner);
    SavedJson::Read(j, "m_LeftCountDown", chest.m_LeftCountDown, owner);
    SavedJson::Read(j, "isOver", chest.isOver, owner);
    SavedJson::Read(j, "m_TreasureCount", chest.m_TreasureCount, owner);
    SavedJson::Read(j, "m_ChestCount", chest.m_ChestCount, owner);
    // SavedJson::Read has no 64-bit overload, so this member is checked by hand; another type is
    // passed over without a warning.
    if (auto it = j.find("m_lastWallTime"); it != j.end() && it->is_number_integer())
        chest.m_lastWallTime = it->get<std::int64_t>();
}

} // namespace Corbell::Game
