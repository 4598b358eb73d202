#include "framework/foundation/core/EventSystem.h"

#include <algorithm>

namespace Ostrel {

// Counts a send in progress; when the last send of a key ends, the listeners
// removed meanwhile are taken out (also when a listener threw).
class EventSystem::FiringScope {
public:
    FiringScope(EventSystem& system, ListenerWrap& wrap) : m_System(system), m_Wrap(wrap) {
        ++m_System.m_Sending;
        ++m_Wrap.m_Firing;
    }
    ~FiringScope() {
        if (--m_Wrap.m_Firing == 0 && m_Wrap.m_HasRemoved) Compact(m_Wrap);
        if (--m_System.m_Sending == 0 && m_System.m_ResetPending) {
            m_System.m_ResetPending = false;
            std::erase_if(m_System.m_AllListenerMap, [](const auto& kv) { return kv.second.m_EventList.empty(); });
        }
    }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;

private:
    EventSystem& m_System;
    ListenerWrap& m_Wrap;
};

EventSystem::EventSystem() { m_AllListenerMap.reserve(50); }

EventSystem::AddResult EventSystem::Add(int key, OnEvent&& fun) {
    if (!fun) return AddResult::Null;
    ListenerWrap& wrap = m_AllListenerMap[key];
    for (const Entry& e : wrap.m_EventList) {
        if (!e.removed && e.listener == fun) return AddResult::Duplicate;
    }
    wrap.m_EventList.push_back(Entry{std::move(fun), false});
    return AddResult::Added;
}

void EventSystem::Remove(int key, const OnEvent& fun) {
    auto it = m_AllListenerMap.find(key);
    if (it == m_AllListenerMap.end()) return;
    ListenerWrap& wrap = it->second;
    auto& list = wrap.m_EventList;
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return !e.removed && e.listener == fun; });
    if (found == list.end()) return;
    if (wrap.m_Firing > 0) {
        found->removed = true;
        wrap.m_HasRemoved = true;
    } else {
        list.erase(found);
    }
}

bool EventSystem::Fire(int key, const Args& param) {
    auto it = m_AllListenerMap.find(key);
    if (it == m_AllListenerMap.end()) return false;
    ListenerWrap& wrap = it->second;  // map nodes stay put while listeners add keys
    FiringScope scope(*this, wrap);
    // Indexes, not iterators: listeners added during the send grow the vector.
    for (std::size_t i = 0; i < wrap.m_EventList.size(); ++i) {
        const Entry& e = wrap.m_EventList[i];
        if (e.removed) continue;
        e.listener(key, param);  // reads its target before the call; `e` is not used after
    }
    return true;
}

void EventSystem::Compact(ListenerWrap& wrap) {
    std::erase_if(wrap.m_EventList, [](const Entry& e) { return e.removed; });
    wrap.m_HasRemoved = false;
}

int EventSystem::CountOf(int key) const {
    auto it = m_AllListenerMap.find(key);
    if (it == m_AllListenerMap.end()) return 0;
    return static_cast<int>(std::count_if(it->second.m_EventList.begin(), it->second.m_EventList.end(),
                                          [](const Entry& e) { return !e.removed; }));
}

void EventSystem::OnCacheReset() {
    if (m_Sending == 0) {
        m_AllListenerMap.clear();
        return;
    }
    // A listener reset this instance mid-send: the walk under way still
    // holds its key's list, so only mark everything; the empty keys go when
    // the outermost send ends.
    for (auto& [key, wrap] : m_AllListenerMap) {
        for (Entry& e : wrap.m_EventList) e.removed = true;
        if (wrap.m_Firing > 0) {
            wrap.m_HasRemoved = !wrap.m_EventList.empty();
        } else {
            wrap.m_EventList.clear();
        }
    }
    m_ResetPending = true;
}

} // namespace Ostrel
