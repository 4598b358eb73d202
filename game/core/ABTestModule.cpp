#include "game/core/ABTestModule.h"

#include "framework/foundation/core/Log.h"

namespace Corbell::Game {

void ABTestModule::OnComAwake() {
    m_IsABLoadFinish = false;
    m_TimerId = -1;
    // Once the A/B provider exists: actor()->StartRoutine(ABTestMgr_CHS::S().CheckABRemoteInit(OnABLoadFinish)).
    OnABLoadFinish(true);
}

void ABTestModule::OnABLoadFinish(bool success) {
    m_IsABLoadFinish = true;
    Ostrel::Log::i(std::string("AB test module load finish : ") + (success ? "True" : "False"));
}

} // namespace Corbell::Game
