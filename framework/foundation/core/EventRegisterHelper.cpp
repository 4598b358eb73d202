/*
 * Empties the record of registrations, first undoing them on the event system if one is bound.
 */
#include "framework/foundation/core/EventRegisterHelper.h"

namespace Ostrel {

void EventRegisterHelper::UnRegisterAll() {
    if (m_DataList.empty()) return;
    if (m_EventSystem != nullptr) {
        for (auto it = m_DataList.rbegin(); it != m_DataList.rend(); ++it) it->UnRegister(*m_EventSystem);
    }
    m_DataList.clear();
}

void EventRegisterHelper::Reset() {
    // Unbinding first would clear the records yet leave their listeners registered.
    UnRegisterAll();
    m_EventSystem = nullptr;
}

} // namespace Ostrel
