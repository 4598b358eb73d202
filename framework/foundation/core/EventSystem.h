// Integer-keyed publish and subscribe.
//
//   auto& events = EventSystem::S();
//   events.Register(EngineEventID::OnApplicationPauseChange, OnEvent(this, &Saver::OnPause));
//   events.Send(EngineEventID::OnApplicationPauseChange, MakeArgs(true));
//   events.UnRegister(EngineEventID::OnApplicationPauseChange, OnEvent(this, &Saver::OnPause));
//
// Keys are any enumeration or integer type, converted to their int value: an
// enum key and an int key of the same value address the same listeners.
// Listeners of a key are called synchronously, in registration order, on the
// sender's thread, with the int key and the argument array (one shared empty
// array when the event has no arguments).
//
// Registering a listener equal to one already registered for the key (same
// function on the same object, see Delegate.h) is refused with a warning that
// names the key. Send returns whether the key was ever registered.
//
// Changes during a send: a listener removed before the walk reaches it is not
// called; the walk always goes on with the remaining listeners; a listener
// added during the send is called in that same send. Removed listeners are
// only marked while a send of their key runs and are taken out when it ends,
// so a send never allocates and never touches freed listeners.
//
// An exception from a listener is not caught: it ends the send and reaches
// the sender. No locks: main thread use.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Cacheable.h"
#include "framework/foundation/core/Delegate.h"
#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Singleton.h"

namespace Ostrel {

using OnEvent = Delegate<void(int key, const Args& param)>;

class EventSystem : public TSingleton<EventSystem>, public ICacheAble {
public:
    // The array listeners get when an event is sent without arguments.
    static inline const Args& s_EmptyParam = EmptyArgs;

    EventSystem();

    template <EventKey T>
    bool Register(T key, OnEvent fun) {
        switch (Add(ToKey(key), std::move(fun))) {
            case AddResult::Added:
                return true;
            case AddResult::Duplicate:
                Log::w(std::string("Already Register Same Event:") + KeyText(key));
                return false;
            case AddResult::Null:
                Log::e(std::string("Register Null Listener:") + KeyText(key));
                return false;
        }
        return false;
    }

    template <EventKey T>
    void UnRegister(T key, const OnEvent& fun) {
        Remove(ToKey(key), fun);
    }

    template <EventKey T>
    bool Send(T key, const Args& param) {
        return Fire(ToKey(key), param);
    }
    template <EventKey T>
    bool Send(T key) {
        return Fire(ToKey(key), s_EmptyParam);
    }

    // Forgets every key and listener (the pool calls it when the instance is
    // cached).
    void OnCacheReset() override;
    bool cacheFlag() const override { return m_CacheFlag; }
    void cacheFlag(bool value) override { m_CacheFlag = value; }

    // Listeners currently registered for a key (inspection and tests).
    template <EventKey T>
    int ListenerCount(T key) const {
        return CountOf(ToKey(key));
    }

private:
    enum class AddResult { Added, Duplicate, Null };

    struct Entry {
        OnEvent listener;
        bool removed = false;
    };

    // The listeners of one key. Once created it stays in the map.
    struct ListenerWrap {
        std::vector<Entry> m_EventList;
        int m_Firing = 0;          // sends of this key under way (nested sends count)
        bool m_HasRemoved = false; // marked entries wait for the last send to end
    };

    // Counts a send in progress; when the last send of a key ends, the
    // listeners removed meanwhile are taken out (also when a listener threw).
    class FiringScope {
    public:
        FiringScope(EventSystem& system, ListenerWrap& wrap) : m_System(system), m_Wrap(wrap) {
            ++m_System.m_Sending;
            ++m_Wrap.m_Firing;
        }
        ~FiringScope() {
            if (--m_Wrap.m_Firing == 0 && m_Wrap.m_HasRemoved) Compact(m_Wrap);
            if (--m_System.m_Sending == 0 && m_System.m_ResetPending) m_System.FinishReset();
        }
        FiringScope(const FiringScope&) = delete;
        FiringScope& operator=(const FiringScope&) = delete;

    private:
        EventSystem& m_System;
        ListenerWrap& m_Wrap;
    };

    // Recently used keys and their listener lists, so that a send of a key
    // sent before skips the map's lookup. Entries point into the map, whose
    // nodes stay put until a key is erased; every erase empties the cache,
    // and a copy of the system starts with an empty one.
    class KeyCache {
    public:
        KeyCache() = default;
        KeyCache(const KeyCache&) {}
        KeyCache& operator=(const KeyCache&) {
            Clear();
            return *this;
        }
        ListenerWrap* Find(int key) const {
            const Line& line = m_Lines[Index(key)];
            return line.wrap != nullptr && line.key == key ? line.wrap : nullptr;
        }
        void Put(int key, ListenerWrap* wrap) { m_Lines[Index(key)] = Line{key, wrap}; }
        void Clear() { m_Lines.fill(Line{}); }

    private:
        struct Line {
            int key = 0;
            ListenerWrap* wrap = nullptr;
        };
        static std::size_t Index(int key) { return static_cast<std::size_t>(static_cast<unsigned>(key)) & 15u; }
        std::array<Line, 16> m_Lines{};
    };

    // The listener list of a key, or null when the key was never registered.
    ListenerWrap* FindWrap(int key) const {
        if (ListenerWrap* wrap = m_KeyCache.Find(key)) return wrap;
        return FindWrapInMap(key);
    }
    ListenerWrap* FindWrapInMap(int key) const;
    // Drops the keys left empty by a reset that came during a send.
    void FinishReset();

    AddResult Add(int key, OnEvent&& fun);
    void Remove(int key, const OnEvent& fun);
    // Inline: a send is on the hot path of every caller.
    bool Fire(int key, const Args& param) {
        ListenerWrap* wrap = FindWrap(key);
        if (wrap == nullptr) return false;
        // The list's node stays put while listeners add keys.
        FiringScope scope(*this, *wrap);
        // Indexes, not iterators: listeners added during the send grow the vector.
        const std::vector<Entry>& list = wrap->m_EventList;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Entry& e = list[i];
            if (e.removed) continue;
            e.listener(key, param);  // reads its target before the call; `e` is not used after
        }
        return true;
    }
    int CountOf(int key) const;
    static void Compact(ListenerWrap& wrap);

    std::unordered_map<int, ListenerWrap> m_AllListenerMap;
    mutable KeyCache m_KeyCache;
    bool m_CacheFlag = false;
    int m_Sending = 0;             // sends under way on this instance
    bool m_ResetPending = false;   // OnCacheReset came during a send
};

} // namespace Ostrel
