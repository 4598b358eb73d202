// The game's application manager: the framework's start sequence with the
// game's three steps. The first scene's AppLoader reaches it; it lives on
// "[App]/ApplicationMgr" for the whole run.
//
//   start hook: language, InitThirdLibConfig, InitAppEnvironment, StartGame
#pragma once

#include "framework/foundation/app/ApplicationMgr.h"

namespace Corbell::Game {

class ApplicationMgr : public Ostrel::AbstractApplicationMgr<ApplicationMgr> {
public:
    ApplicationMgr() = default;

    // Frame rate 60 and the tweening library's settings.
    void InitThirdLibConfig() override;
    // The screen never dims or sleeps.
    void InitAppEnvironment() override;
    // Creates the root actor (which opens the logo) and runs its start-up.
    void StartGame() override;
};

} // namespace Corbell::Game
