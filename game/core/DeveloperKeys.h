// The developer keys are for test builds: they act only when the
// application mode is not ReleaseMode (no settings: they act).
#pragma once

#include "platform/input/KeyCode.h"

namespace Corbell::Game {

class DeveloperKeys {
public:
    static bool On();
    // The key went down this frame and the keys are on.
    static bool Pressed(Engine::KeyCode key);
};

} // namespace Corbell::Game
