/*
 * Lets developer keys act unless the application settings say ReleaseMode; missing settings count
 * as a test build.
 */
#include "game/core/DeveloperKeys.h"

#include "framework/foundation/app/AppConfig.h"
#include "platform/input/Input.h"

namespace Corbell::Game {

bool DeveloperKeys::On() {
    const Ostrel::AppConfig* config = Ostrel::AppConfig::S();
    return config == nullptr || config->appMode() != Ostrel::APP_MODE::ReleaseMode;
}

// The mode is looked up only after the key went down.
bool DeveloperKeys::Pressed(Engine::KeyCode key) { return Engine::Input::GetKeyDown(key) && On(); }

} // namespace Corbell::Game
