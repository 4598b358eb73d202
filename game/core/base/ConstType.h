// The names of the constant table's rows ("const", column Key). The table
// module builds the constant array from this enumeration once the tables are
// in, so TDConstTable::QueryString(ConstType::MUSIC_BG, "") reads the row
// whose Key is "MUSIC_BG".
#pragma once

#include "framework/foundation/core/EnumName.h"

namespace Corbell::Game {

enum class ConstType : int {
    MUSIC_BG = 0,
    SOUND_BUTTONCLICK = 1,
    SOUND_TABSWITCH = 2,
    SOUND_PLAYERLEVELUP = 3,
    SOUND_EARNGOLDSINGLE = 4,
    SOUND_PUTBOATONSEA = 5,
    MUSIC_MONSTERBATTLE = 6,
    SOUND_MONSTERAPPEAR = 7,
    SOUND_MONSTERHURT = 8,
    SOUND_SEAATMOSPHERE = 9,
    SOUND_RECYCLESHIP = 10,
    SOUND_MONSTERFLEE = 11,
    SOUND_UNLOCKNSHIP = 12,
    SOUND_WARNING = 13,
    SOUND_UNLOCKLAND = 14,
    SOUND_HIT = 15,
    SOUND_SEAGULL1 = 16,
    SOUND_SEAGULL2 = 17,
    SOUND_DEFAULT_BUTTON = 18,
};
OSTREL_ENUM_NAMES(ConstType, MUSIC_BG, SOUND_BUTTONCLICK, SOUND_TABSWITCH, SOUND_PLAYERLEVELUP, SOUND_EARNGOLDSINGLE,
                  SOUND_PUTBOATONSEA, MUSIC_MONSTERBATTLE, SOUND_MONSTERAPPEAR, SOUND_MONSTERHURT,
                  SOUND_SEAATMOSPHERE, SOUND_RECYCLESHIP, SOUND_MONSTERFLEE, SOUND_UNLOCKNSHIP, SOUND_WARNING,
                  SOUND_UNLOCKLAND, SOUND_HIT, SOUND_SEAGULL1, SOUND_SEAGULL2, SOUND_DEFAULT_BUTTON)

} // namespace Corbell::Game
