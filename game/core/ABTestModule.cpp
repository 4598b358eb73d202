#include "game/core/ABTestModule.h"

#include "framework/foundation/core/Log.h"

namespace Corbell::Game {

void ABTestModule::OnComAwake() {
    m_IsABLoadFinish = false;
    m_TimerId = -1;
    // The local A/B value provider (ABTestMgr_CHS of the platform services)
    // is not written yet. Its check is a routine on the actor that calls
    // back with true at once:
    //   actor()->StartRoutine(ABTestMgr_CHS::S().CheckABRemoteInit(Run<bool>(this, &ABTestModule::OnABLoadFinish)));
    // Until it exists the module gives the same answer itself.
    OnABLoadFinish(true);
}

void ABTestModule::OnABLoadFinish(bool success) {
    m_IsABLoadFinish = true;
    Ostrel::Log::i(std::string("AB test module load finish : ") + (success ? "True" : "False"));
}

} // namespace Corbell::Game
