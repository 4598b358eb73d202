// Debug mode and the developer keys.
//
// The shipped game is a release build: the developer tools (the developer
// keys, the wood mode's board editor, the log viewer, the stand-in ads'
// unit, network and eCPM) show only in debug mode. Debug mode is on when
//   - the game was started with `corbell --debug` (Force(true)), or
//   - the application settings (Resources/Config/AppConfig.json) set
//     "m_AppMode" to "DebugMode" or "TestMode" (the shipped file says
//     "ReleaseMode").
// Without a settings file the game runs as a release build.
#pragma once

#include "platform/input/KeyCode.h"

namespace Corbell::Game {

class DeveloperKeys {
public:
    // Debug mode is on.
    static bool On();
    // The --debug switch: debug mode whatever the settings say. It lasts
    // for the process (tests turn it off again).
    static void Force(bool on);
    static bool Forced();
    // The key went down this frame and the keys are on.
    static bool Pressed(Engine::KeyCode key);
};

} // namespace Corbell::Game
