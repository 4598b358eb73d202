// The game's start process: the five start-up nodes (StartNodes.h) run one
// after another on the root actor, which adds this module in its start hook.
// When the last node has ended it calls its finish listener and removes
// itself from the actor.
#pragma once

#include "framework/foundation/runtime/AbstractStartProcess.h"

namespace Corbell::Game {

class StartProcessModule : public Ostrel::AbstractStartProcess {
protected:
    void InitExechuteContainer() override;
};

} // namespace Corbell::Game
