#include "game/core/tables/TDWoodgameTable.h"

#include <limits>

#include "framework/foundation/util/TextCase.h"
#include "game/core/ab/ABTestMgr_CHS.h"
#include "platform/engine/Random.h"

namespace Corbell::Game {

int TDWoodgameTable::DrawInclusive(std::int32_t min, std::int32_t max) {
    if (max <= min) return min;
    // The half-open range [min, max + 1), shifted down by one where max + 1
    // would not fit.
    if (max < std::numeric_limits<std::int32_t>::max()) return Engine::EngineRandom::Range(min, max + 1);
    if (min > std::numeric_limits<std::int32_t>::min()) return Engine::EngineRandom::Range(min - 1, max) + 1;
    return static_cast<std::int32_t>(Engine::EngineRandom::Next());
}

int TDWoodgameTable::GetInnerRandomValue(std::string_view _type) {
    const std::string wanted = Ostrel::TextCase::ToLower(_type);
    for (const auto& row : dataList()) {
        if (row->itemType().empty()) continue;
        if (Ostrel::TextCase::ToLower(row->itemType()) == wanted) return DrawInclusive(row->min(), row->max());
    }
    return 0;
}

// A/B values may swap the file of these tables by class name.
CORBELL_AB_RELOADABLE_TABLE(TDWoodgameTable)

} // namespace Corbell::Game
