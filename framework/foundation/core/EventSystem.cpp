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
    if (!wrap->m_Calls.empty()) m_KeyCache.Put(key, wrap);
    return wrap;
}

void EventSystem::FinishReset() {
    m_KeyCache.Clear();
    std::erase_if(m_AllListenerMap, [](const auto& kv) { return kv.second.m_EventList.empty(); });
}

void EventSystem::FireNested(const ListenerWrap& wrap, int key, const Args& param) { Walk(wrap, key, param); }

void EventSystem::MarkRemoved(ListenerWrap& wrap, std::size_t index) {
    wrap.m_EventList[index].removed = true;
    wrap.m_Calls[index] = Call{&Skip, nullptr};
    wrap.m_HasRemoved = true;
}

void EventSystem::EndOfSend(ListenerWrap& wrap) {
    // Both lists lose the same places; the entries' flags say which.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < wrap.m_EventList.size(); ++i) {
        if (wrap.m_EventList[i].removed) continue;
        if (kept != i) {
            wrap.m_EventList[kept] = std::move(wrap.m_EventList[i]);
            wrap.m_Calls[kept] = wrap.m_Calls[i];
        }
        ++kept;
    }
    wrap.m_EventList.resize(kept);
    wrap.m_Calls.shrink(kept);
    if (kept == 0) m_KeyCache.Drop(&wrap);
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
    Entry entry{std::move(fun), false, nullptr};
    Call call{};
    if (const auto direct = entry.listener.DirectForm(); direct.fn != nullptr) {
        call = Call{direct.fn, direct.self};
    } else {
        entry.boxed = std::make_shared<const OnEvent>(entry.listener);
        call = Call{&CallBoxed, const_cast<OnEvent*>(entry.boxed.get())};
    }
    wrap.m_Calls.push_back(call);
    try {
        wrap.m_EventList.push_back(std::move(entry));
    } catch (...) {
        wrap.m_Calls.pop_back();
        throw;
    }
    return AddResult::Added;
}

void EventSystem::Remove(int key, const OnEvent& fun) {
    ListenerWrap* keyed = FindWrap(key);
    if (keyed == nullptr) return;
    ListenerWrap& wrap = *keyed;
    auto& list = wrap.m_EventList;
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return !e.removed && e.listener == fun; });
    if (found == list.end()) return;
    const auto index = static_cast<std::size_t>(found - list.begin());
    if (wrap.m_Firing) {
        MarkRemoved(wrap, index);
    } else {
        list.erase(found);
        wrap.m_Calls.erase(index);
        if (list.empty()) m_KeyCache.Drop(&wrap);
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
        if (wrap.m_Firing) {
            for (std::size_t i = 0; i < wrap.m_EventList.size(); ++i) MarkRemoved(wrap, i);
            if (!wrap.m_AwaitsReset) {
                wrap.m_AwaitsReset = true;
                ++m_ResetWaits;
            }
        } else {
            wrap.m_EventList.clear();
            wrap.m_Calls.clear();
            m_KeyCache.Drop(&wrap);
        }
    }
}

} // namespace Ostrel
