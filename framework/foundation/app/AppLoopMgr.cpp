/*
 * Copies the chain each frame before running it, and skips the guarded runner when it is empty.
 */
#include "framework/foundation/app/AppLoopMgr.h"

#include "framework/foundation/core/ERunner.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

void AppLoopMgr::Update() {
    Ostrel::Run<> run = onUpdate.Snapshot();
    if (run) ERunner::Run(run);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::AppLoopMgr)
