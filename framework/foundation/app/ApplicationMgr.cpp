/*
 * Holds the parts of the application manager that do not depend on its concrete type: two start
 * steps and the forwarding of engine notices to the shared event system. Sends are direct calls in
 * a fixed order.
 */
#include "framework/foundation/app/ApplicationMgr.h"

#include "framework/foundation/kit/DebugLogger.h"

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"

namespace Ostrel {

void ApplicationLanguageStep::Run() {
    // One atomic load supplies both the test and the call, so a concurrent Install(nullptr) cannot
    // turn the pointer null between them.
    if (Step step = Installed()) {
        step();
    } else {
        Log::w("No Language Step Installed, Language Stays Unset.");
    }
}

void ApplicationDebugStep::Run() { DebugSetting::Apply(DebugSetting::Load()); }

void ApplicationNotices::Quit() {
    // First the flag, so that a quit listener asking for a component
    // singleton that does not exist yet gets none.
    MonoSingleton::isApplicationQuit(true);
    EventSystem::S().Send(EngineEventID::OnApplicationQuit);
}

void ApplicationNotices::Pause(bool pauseStatus) {
    EventSystem& events = EventSystem::S();
    // Each send builds its own argument array, so the second event's listeners get a fresh one.
    events.Send(EngineEventID::OnApplicationPauseChange, MakeArgs(pauseStatus));
    events.Send(EngineEventID::OnAfterApplicationPauseChange, MakeArgs(pauseStatus));
}

void ApplicationNotices::Focus(bool focusStatus) {
    EventSystem& events = EventSystem::S();
    events.Send(EngineEventID::OnApplicationFocusChange, MakeArgs(focusStatus));
    events.Send(EngineEventID::OnAfterApplicationFocusChange, MakeArgs(focusStatus));
}

} // namespace Ostrel
