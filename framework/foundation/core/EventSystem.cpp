#include "framework/foundation/core/EventSystem.h"

#include <algorithm>

namespace Ostrel {

EventSystem::EventSystem() { m_AllListenerMap.reserve(50); }

EventSystem::ListenerWrap* EventSystem::FindWrapInMap(int key) const {
    auto it = m_AllListenerMap.find(key);
    if (it == m_AllListenerMap.end()) return nullptr;
    // The map is only changed through non-const members; the cache hands
    // the list out to them.
    auto* wrap = const_cast<ListenerWrap*>(&it->second);
    m_KeyCache.Put(key, wrap);
    return wrap;
}

void EventSystem::FinishReset() {
    m_KeyCache.Clear();
    std::erase_if(m_AllListenerMap, [](const auto& kv) { return kv.second.m_EventList.empty(); });
}

void EventSystem::EndOfSend(ListenerWrap& wrap) {
    std::erase_if(wrap.m_EventList, [](const Entry& e) { return e.removed; });
    wrap.m_HasRemoved = false;
    if (!wrap.m_AwaitsReset) return;
    wrap.m_AwaitsReset = false;
    // The sends under way at the reset nest in one another, so the last of
    // their keys to end is the outermost send's: nothing walks a list now.
    if (--m_ResetWaits == 0) FinishReset();
}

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
    ListenerWrap* keyed = FindWrap(key);
    if (keyed == nullptr) return;
    ListenerWrap& wrap = *keyed;
    auto& list = wrap.m_EventList;
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return !e.removed && e.listener == fun; });
    if (found == list.end()) return;
    if (wrap.m_Firing) {
        found->removed = true;
        wrap.m_HasRemoved = true;
    } else {
        list.erase(found);
    }
}

int EventSystem::CountOf(int key) const {
    const ListenerWrap* wrap = FindWrap(key);
    if (wrap == nullptr) return 0;
    return static_cast<int>(std::count_if(wrap->m_EventList.begin(), wrap->m_EventList.end(),
                                          [](const Entry& e) { return !e.removed; }));
}

void EventSystem::OnCacheReset() {
    const bool sending = std::any_of(m_AllListenerMap.begin(), m_AllListenerMap.end(),
                                     [](const auto& kv) { return kv.second.m_Firing; });
    if (!sending) {
        m_KeyCache.Clear();
        m_AllListenerMap.clear();
        return;
    }
    // A listener reset this instance mid-send: the walks under way still
    // hold their keys' lists, so only mark everything; the empty keys go
    // when the outermost send ends.
    for (auto& [key, wrap] : m_AllListenerMap) {
        for (Entry& e : wrap.m_EventList) e.removed = true;
        if (wrap.m_Firing) {
            wrap.m_HasRemoved = true;
            if (!wrap.m_AwaitsReset) {
                wrap.m_AwaitsReset = true;
                ++m_ResetWaits;
            }
        } else {
            wrap.m_EventList.clear();
        }
    }
}

} // namespace Ostrel
