// The saved state of the wood mode's treasure chest, a part of the player
// record. Its meaning in play belongs to the chest's manager; the record
// only stores it.
//
// Saved as {"m_lastTime", "m_LeftCountDown", "isOver", "m_TreasureCount",
// "m_ChestCount", "m_lastWallTime"} in that order; "m_lastWallTime" (wall
// clock seconds since 1970 of the last step) is written once known, and
// older files lack it.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "framework/foundation/data/DataDirtyHandler.h"

namespace Corbell::Game {

class TreasureChestData : public Ostrel::DataDirtyHandler {
public:
    static constexpr std::int32_t kFullCountDown = 3600;

    void SetData(int lastTime, int leftCountDown, bool over, int treasureCount, int chestCount) {
        m_lastTime = lastTime;
        m_LeftCountDown = leftCountDown;
        isOver = over;
        m_TreasureCount = treasureCount;
        m_ChestCount = chestCount;
        SetDataDirty();
    }
    void SaveTime() { SetDataDirty(); }
    int GetTreasureCount() const { return m_TreasureCount; }

    std::int32_t m_lastTime = 0;      // local time of day of the last countdown step, in seconds
    std::int32_t m_LeftCountDown = 0; // seconds until the chest opens
    bool isOver = false;
    std::int32_t m_TreasureCount = 0;
    std::int32_t m_ChestCount = 0;
    std::int64_t m_lastWallTime = 0;
};

void to_json(nlohmann::ordered_json& j, const TreasureChestData& chest);
void from_json(const nlohmann::ordered_json& j, TreasureChestData& chest);

} // namespace Corbell::Game
