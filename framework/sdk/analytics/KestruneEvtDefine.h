// Player-action counters and the value enums of the scheme events.
//
//     KestruneEvtDefine::SetPlayerActionInterval("open_chest", 3, false);
//     if (KestruneEvtDefine::AddPlayerActionCount("open_chest", 1)) { ...report... }   // every 3rd time
//
// Each registered action type has an interval; every interval-th occurrence
// answers true and the count starts again from 0 (the surplus is not carried
// over). An interval of 0 or less makes every call answer true. Kept in
// memory for the run only. Main thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "framework/foundation/core/EnumName.h"

namespace Ostrel {

class KestruneEvtDefine {
public:
    enum class StageUnlockType : int { Coins = 0, Gem = 1, AD = 2 };
    enum class CommonResultType : int { Fail = 0, Success = 1 };
    enum class GameResultType : int { uncompleted = 0, fail = 1, success = 2 };
    enum class PageClickType : int { to_func = 0, to_page = 1 };

    // Registers a type (count 0) or changes its interval (warning); the count
    // is kept unless cleanCount.
    static void SetPlayerActionInterval(const std::string& type, int interval, bool cleanCount);
    // Adds occurrences; true (and the count back to 0) once the interval is
    // reached. An unregistered type is an error and answers false.
    static bool AddPlayerActionCount(const std::string& type, int count);
    // The type's interval; 0 (error logged) for an unregistered type.
    static int GetActionIntervalFromType(const std::string& type);
    // Forgets every type (a new run; tests).
    static void Clear();

private:
    static std::map<std::string, int, std::less<>>& m_PlayerActionEvtIntervals();
    static std::map<std::string, int, std::less<>>& m_PlayerActionCounts();
};

OSTREL_ENUM_NAMES(KestruneEvtDefine::StageUnlockType, Coins, Gem, AD)
OSTREL_ENUM_NAMES(KestruneEvtDefine::CommonResultType, Fail, Success)
OSTREL_ENUM_NAMES(KestruneEvtDefine::GameResultType, uncompleted, fail, success)
OSTREL_ENUM_NAMES(KestruneEvtDefine::PageClickType, to_func, to_page)

} // namespace Ostrel
