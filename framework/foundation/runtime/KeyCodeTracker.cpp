#include "framework/foundation/runtime/KeyCodeTracker.h"

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace Ostrel {

KeyCodeTracker::PressKeyRecord::PressKeyRecord() : m_PressTime(static_cast<float>(Engine::WallClock::Now().second)) {}

void KeyCodeTracker::LateUpdate() {
    if (Engine::Input::GetKeyDown(Engine::Input::kBackKey)) ProcessKeyDown();
}

void KeyCodeTracker::ProcessKeyDown() {
    m_BackKeyDownInfo.Reset();
    EventSystem::S().Send(EngineEventID::BackKeyDown, MakeArgs(&m_BackKeyDownInfo));
    if (m_BackKeyDownInfo.IsProcess()) return;
    if (!m_CurPressKeyRecord) {
        m_CurPressKeyRecord.emplace();
        if (m_DefaultProcessListener) {
            Run<> listener = m_DefaultProcessListener;
            listener();
        }
        return;
    }
    // A second unhandled press: whether it came within 2 s of the first is
    // judged on the seconds within the minute, and changes nothing.
    const float now = static_cast<float>(Engine::WallClock::Now().second);
    [[maybe_unused]] const bool withinTwoSeconds = now - m_CurPressKeyRecord->m_PressTime <= 2.0f;
    m_CurPressKeyRecord.reset();
}

} // namespace Ostrel
