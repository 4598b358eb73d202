#include "framework/foundation/runtime/KeyboardInputter.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace Ostrel {

void KeyboardInputter::KeyCodeMonitor::LateUpdate() {
    const bool held = Engine::Input::GetKey(m_KeyCode);
    if (held) {
        if (!m_IsPrecessing) {
            m_IsPrecessing = true;
            if (m_BeginDelegate) m_BeginDelegate();
        } else if (m_PrecessingDelegate) {
            m_PrecessingDelegate();
        }
    } else if (m_IsPrecessing) {
        m_IsPrecessing = false;
        if (m_EndDelegate) m_EndDelegate();
    }
}

void KeyboardInputter::RegisterKeyCodeMonitor(Engine::KeyCode code, Run<> begin, Run<> end, Run<> press) {
    m_MonitorList.push_back(std::make_shared<KeyCodeMonitor>(code, std::move(begin), std::move(end), std::move(press)));
}

void KeyboardInputter::LateUpdate() {
    if (!m_IsEnable || m_MonitorList.empty()) return;
    // From the last registered to the first, over the list as it was: a
    // callback may register monitors (they run from the next frame) or
    // release them (the released ones are not run any more).
    const std::vector<std::shared_ptr<KeyCodeMonitor>> snapshot = m_MonitorList;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (std::find(m_MonitorList.begin(), m_MonitorList.end(), *it) == m_MonitorList.end()) continue;
        (*it)->LateUpdate();
    }
}

} // namespace Ostrel
