/*
 * Runs the wait for the A/B values as a race between the provider's answer and a real-time timer.
 * Both ends meet in OnABLoadFinish, where m_IsABLoadFinish lets the first one through and drops
 * the other. ABTestNode polls that flag to end the start process. A positive m_TimerId marks a
 * timer still pending.
 */
#include "game/core/startup/ABTestModule.h"

#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/AbstractActor.h"
#include "framework/foundation/runtime/Timer.h"
#include "game/core/ab/ABTestMgr_CHS.h"
#include "platform/prefs/Prefs.h"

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
    // Posted before the check starts, so an answer that comes back inside StartProviderCheck
    // already finds an id to cancel.
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        m_TimerId = timer->Post2Really(Ostrel::Run<int>(this, &ABTestModule::OnWaitTimeout),
                                       static_cast<float>(m_WaitLoadMaxSec));
    StartProviderCheck(owner);
}

// Needs a live provider: the pointer is used unchecked here because OnComAwake has already tested
// it.
void ABTestModule::StartProviderCheck(Ostrel::AbstractActor* owner) {
    owner->StartRoutine(ABTestMgr_CHS::S()->CheckABRemoteInit(Ostrel::Run<bool>(this, &ABTestModule::OnABLoadFinish)));
}

void ABTestModule::OnComDestroy() {
    // The timer's callback is bound to this module, so it must not stay pending once the module
    // goes.
    if (m_TimerId > 0) {
        if (Ostrel::Timer* timer = Ostrel::Timer::S()) timer->Cancel(m_TimerId);
        m_TimerId = -1;
    }
}

void ABTestModule::OnWaitTimeout(int /*count*/) {
    // Cleared first, as this timer has already fired and OnABLoadFinish would otherwise cancel its
    // old id.
    m_TimerId = -1;
    if (m_IsABLoadFinish) return;
    Ostrel::Log::e("AB test values did not arrive within " + std::to_string(m_WaitLoadMaxSec) +
                   " s; the start goes on without them.");
    OnABLoadFinish(false);
}

void ABTestModule::OnABLoadFinish(bool success) {
    if (m_IsABLoadFinish) return; // a late answer after the wait gave up
    m_IsABLoadFinish = true;
    if (m_TimerId > 0) {
        if (Ostrel::Timer* timer = Ostrel::Timer::S()) timer->Cancel(m_TimerId);
        m_TimerId = -1;
    }
    Ostrel::Log::i(std::string("AB test module load finish : ") + (success ? "True" : "False"));
}

// A missing key reads as 1, so the answer stays true until another value is stored.
bool ABTestModule::IsFirstInstall() { return Engine::Prefs::GetInt("IsFirstInstall", 1) == 1; }

} // namespace Corbell::Game
