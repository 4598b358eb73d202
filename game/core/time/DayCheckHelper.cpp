/*
 * Reads the stored date before overwriting it with today's; in the reverse order the check would
 * compare today with itself and miss the new day.
 */
#include "game/core/time/DayCheckHelper.h"

#include "game/core/base/GameExtensions.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

bool DayCheckHelper::Check() {
    Load();
    Save();
    return newDay;
}

void DayCheckHelper::Load() { newDay = GameExtensions::IsNewDayStored(m_LastSignDayKey); }

void DayCheckHelper::Save() {
    const Engine::DateTime now = Engine::WallClock::Now();
    Engine::Prefs::SetString(m_LastSignDayKey, fmt::format("{:04}-{:02}-{:02}", now.year, now.month, now.day));
}

} // namespace Corbell::Game
