/*
 * Starts the A/B provider's readiness check as a routine on the owning actor and marks loading
 * finished when the check calls back. Without a provider or an actor it finishes at once, so the
 * finished flag is set either way.
 */
#include "game/core/ABTestModule.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/AbstractActor.h"
#include "game/core/ab/ABTestMgr_CHS.h"

namespace Corbell::Game {

void ABTestModule::OnComAwake() {
    m_IsABLoadFinish = false;
    m_TimerId = -1;
    ABTestMgr_CHS* provider = ABTestMgr_CHS::S();
    Ostrel::AbstractActor* owner = actor();
    if (provider == nullptr || owner == nullptr) {
        // Quitting, or not on an actor: nothing to wait for.
        OnABLoadFinish(provider != nullptr);
        return;
    }
    owner->StartRoutine(provider->CheckABRemoteInit(Ostrel::Run<bool>(this, &ABTestModule::OnABLoadFinish)));
}

// The flag means finished, not succeeded; a false result is only logged.
void ABTestModule::OnABLoadFinish(bool success) {
    m_IsABLoadFinish = true;
    Ostrel::Log::i(std::string("AB test module load finish : ") + (success ? "True" : "False"));
}

} // namespace Corbell::Game
