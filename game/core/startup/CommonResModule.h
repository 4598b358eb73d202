// The common-resource module of the root actor: at its creation it loads,
// synchronously, whatever the framework's resource holder has queued.
#pragma once

#include "framework/foundation/runtime/AbstractModule.h"

namespace Corbell::Game {

class CommonResModule : public Ostrel::AbstractModule {
protected:
    void OnComAwake() override;

private:
    void HolderCommondAudio();
};

} // namespace Corbell::Game
