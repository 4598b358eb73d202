// The game's ad-effect kinds, and the two handler families. Not the SDK
// layer's Ostrel::AdType (kinds of ad unit): the two stay apart.
#pragma once

#include <cstdint>

#include "framework/foundation/core/EnumName.h"

namespace Corbell::Game {

enum class AdType : int32_t {
    PowerUp = 0,
    SummonGiant = 1,
    SummonReinforcements = 2,
    Supply = 3,
    SummonPowerUp = 4,
    AutoDoubleSummon = 5,
    DoubleIncome = 6,
    InstantCoin = 7,
};
OSTREL_ENUM_NAMES(AdType, PowerUp, SummonGiant, SummonReinforcements, Supply, SummonPowerUp, AutoDoubleSummon,
                  DoubleIncome, InstantCoin)

enum class AdEffectType : int32_t {
    Immidiatly = 0,
    Persistently = 1,
};
OSTREL_ENUM_NAMES(AdEffectType, Immidiatly, Persistently)

} // namespace Corbell::Game
