// Preference keys of the framework.
#pragma once

namespace Ostrel {

struct EngineDefine {
    // The vibration switch (an int: vibration while above 0, default 1).
    static constexpr const char* BUZZ_STATE = "BuzzState";
};

} // namespace Ostrel
