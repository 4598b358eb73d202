// Debug mode for one test, as `corbell --debug` turns it on; off again at
// the end of the scope.
#pragma once

#include "game/core/base/DeveloperKeys.h"

namespace Corbell::Game::testing {

struct DebugModeScope {
    DebugModeScope() { DeveloperKeys::Force(true); }
    ~DebugModeScope() { DeveloperKeys::Force(false); }
    DebugModeScope(const DebugModeScope&) = delete;
    DebugModeScope& operator=(const DebugModeScope&) = delete;
};

} // namespace Corbell::Game::testing
