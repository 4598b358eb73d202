// Tells whether a new calendar day began since the last check, kept under
// the preference "lastPlayDay" as "yyyy-MM-dd".
#pragma once

#include <string>

namespace Corbell::Game {

class DayCheckHelper {
public:
    static constexpr const char* m_LastSignDayKey = "lastPlayDay";

    // Load, then Save; answers newDay.
    bool Check();
    // newDay: nothing stored, an unreadable text, or an earlier day.
    void Load();
    void Save();

    bool newDay = false;
};

} // namespace Corbell::Game
