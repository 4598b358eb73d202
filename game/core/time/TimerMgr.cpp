/*
 * Flattens a calendar date and time into a single count of minutes.
 */
#include "game/core/time/TimerMgr.h"

namespace Corbell::Game {

int TimerMgr::MinutesOfTheYear(const Engine::DateTime& local) {
    // Wrapping like the stored 32-bit value would, without signed overflow.
    const std::uint32_t year = static_cast<std::uint32_t>(local.year);
    const std::uint32_t day = static_cast<std::uint32_t>(local.dayOfYear);
    // 2 January 2021 at 03:15 gives 525600 + 2 * 1440 + 3 * 60 + 15 = 528675.
    const std::uint32_t value = ((year * 365u + day) * 24u + static_cast<std::uint32_t>(local.hour)) * 60u +
                                static_cast<std::uint32_t>(local.minute) - 1061712000u;
    return static_cast<int>(value);
}

int TimerMgr::GetMinutesOfTheYear() const { return MinutesOfTheYear(Engine::WallClock::Now()); }

} // namespace Corbell::Game
