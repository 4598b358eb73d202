#include "game/core/base/DeveloperKeys.h"

#include <atomic>

#include "framework/foundation/app/AppConfig.h"
#include "platform/input/Input.h"
#include "platform/sdk/MediationScreen.h"

namespace Corbell::Game {

namespace {

// Constant-initialised, so On can already be called while other statics are being set up. Atomic,
// so reads and writes from different threads do not race.
std::atomic<bool> s_Forced{false};

// The stand-in ads show their figures in debug mode only.
[[maybe_unused]] const bool s_FiguresQuery = (Engine::MediationScreen::InstallFiguresQuery(&DeveloperKeys::On), true);

} // namespace

bool DeveloperKeys::On() {
    if (s_Forced.load()) return true;
    const Ostrel::AppConfig* config = Ostrel::AppConfig::S();
    return config != nullptr && config->appMode() != Ostrel::APP_MODE::ReleaseMode;
}

void DeveloperKeys::Force(bool on) { s_Forced.store(on); }

bool DeveloperKeys::Forced() { return s_Forced.load(); }

// The key is tested first, so the mode is looked up only on a frame in which the key goes down.
bool DeveloperKeys::Pressed(Engine::KeyCode key) { return Engine::Input::GetKeyDown(key) && On(); }

} // namespace Corbell::Game
