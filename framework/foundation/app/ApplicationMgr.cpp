#include "framework/foundation/app/ApplicationMgr.h"

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/SafeFile.h"
#include "framework/foundation/kit/DebugLogger.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

// Puts everything saved so far on storage: the saves in the background and
// the preference store's log. The application may be stopped without notice
// once it is in the background, and it ends after its quit notice.
void FlushSavedData() {
    SafeFile::Flush();
    Engine::Prefs::Flush();
}

} // namespace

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
    FlushSavedData();
}

void ApplicationNotices::Pause(bool pauseStatus) {
    EventSystem& events = EventSystem::S();
    events.Send(EngineEventID::OnApplicationPauseChange, MakeArgs(pauseStatus));
    events.Send(EngineEventID::OnAfterApplicationPauseChange, MakeArgs(pauseStatus));
    if (pauseStatus) FlushSavedData();
}

void ApplicationNotices::Focus(bool focusStatus) {
    EventSystem& events = EventSystem::S();
    events.Send(EngineEventID::OnApplicationFocusChange, MakeArgs(focusStatus));
    events.Send(EngineEventID::OnAfterApplicationFocusChange, MakeArgs(focusStatus));
}

} // namespace Ostrel
