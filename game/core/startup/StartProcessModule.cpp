/*
 * Queues the start-up nodes in dependency order: the tables must be parsed before InitModuleNode
 * adds modules that read them.
 */
#include "game/core/startup/StartProcessModule.h"

#include <memory>

#include "game/core/startup/StartNodes.h"

namespace Corbell::Game {

void StartProcessModule::InitExechuteContainer() {
    Append(std::make_unique<InitEnvironmentNode>());
    Append(std::make_unique<LoadTableNode>());
    Append(std::make_unique<InitModuleNode>());
    Append(std::make_unique<LoginNode>());
    Append(std::make_unique<ABTestNode>());
}

} // namespace Corbell::Game
