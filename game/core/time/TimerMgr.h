// A small clock utility: minutes counted from the start of 2020 on a
// calendar of 365-day years, with a test offset.
//
//   int now = TimerMgr::S().GetMinutesOfTheYear();        // 1 Jan 2020 00:00 -> 1440
//   TimerMgr::S().GetMinutesOfTheYearTimeScale(60);        // an hour ahead
//   int later = TimerMgr::S().GetMinutesOfTheYearScal();
//
// Every year counts 365 days and the day of the year starts at 1, so the
// count jumps at each new year; it is an ordering of moments, not a
// duration. 32-bit arithmetic, as the values are stored as ints.
#pragma once

#include <cstdint>

#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Time.h"

namespace Corbell::Game {

class TimerMgr : public Ostrel::TSingleton<TimerMgr> {
public:
    // The local date and time of the wall clock.
    int GetMinutesOfTheYear() const;
    int GetMinutesOfTheYearScal() const { return GetMinutesOfTheYear() + m_GetMinutesOfTheYearTimeScale; }

    int GetMinutesOfTheYearTimeScale() const { return m_GetMinutesOfTheYearTimeScale; }
    void GetMinutesOfTheYearTimeScale(int minutes) { m_GetMinutesOfTheYearTimeScale = minutes; }

    // year * 525600 + day of year * 1440 + hour * 60 + minute - 2020 * 525600.
    static int MinutesOfTheYear(const Engine::DateTime& local);

private:
    int m_GetMinutesOfTheYearTimeScale = 0;
};

} // namespace Corbell::Game
