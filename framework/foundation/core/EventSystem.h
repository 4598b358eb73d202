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
#include <memory>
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
        bool m_Firing = false;     // a send of this key is under way (nested sends included)
        bool m_HasRemoved = false; // work waits for the outermost send to end: marked entries, a reset
        bool m_AwaitsReset = false;  // a reset came while this key was being sent
    };

    // Marks a send of a key in progress. When the outermost send of the key
    // ends (also when a listener threw), the listeners removed meanwhile are
    // taken out, and a reset that came during it is finished once every key
    // that was being sent has ended. Sends nest strictly, so a flag and
    // whether this scope set it replace a count: the flag is only written
    // with constants, and a send costs no read-modify-write of a counter.
    class FiringScope {
    public:
        FiringScope(EventSystem& system, ListenerWrap& wrap)
            : m_System(system), m_Wrap(wrap), m_Outermost(!wrap.m_Firing) {
            m_Wrap.m_Firing = true;
        }
        ~FiringScope() {
            if (m_Outermost) [[likely]] {
                m_Wrap.m_Firing = false;
                if (m_Wrap.m_HasRemoved) [[unlikely]] m_System.EndOfSend(m_Wrap);
            }
        }
        FiringScope(const FiringScope&) = delete;
        FiringScope& operator=(const FiringScope&) = delete;

    private:
        EventSystem& m_System;
        ListenerWrap& m_Wrap;
        const bool m_Outermost;
    };

    // Recently used keys and their listener lists, so that a send of a key
    // sent before skips the map's lookup. Entries point into the map, whose
    // nodes stay put until a key is erased; every erase empties the cache,
    // and a copy of the system starts with an empty one.
    class KeyCache {
    public:
        KeyCache() { Clear(); }
        KeyCache(const KeyCache&) { Clear(); }
        KeyCache& operator=(const KeyCache&) {
            Clear();
            return *this;
        }
        ListenerWrap* Find(int key) const {
            const Line& line = m_Lines[Index(key)];
            return line.key == key ? line.wrap : nullptr;
        }
        // The send's form: whether the key is cached, and its list when it is
        // (a cached list is never null, so a hit needs no second test).
        bool Hit(int key, ListenerWrap*& wrap) const {
            const Line& line = m_Lines[Index(key)];
            wrap = line.wrap;
            return line.key == key;
        }
        void Put(int key, ListenerWrap* wrap) { m_Lines[Index(key)] = Line{key, wrap}; }
        // An empty line holds a key that belongs to the next line, so no key
        // looked up in it matches and it needs no test of its own.
        void Clear() {
            for (std::size_t i = 0; i < kLines; ++i) m_Lines[i] = Line{static_cast<int>(i + 1), nullptr};
        }

    private:
        static constexpr std::size_t kLines = 16;
        struct Line {
            int key;
            ListenerWrap* wrap;
        };
        static std::size_t Index(int key) { return static_cast<std::size_t>(static_cast<unsigned>(key)) & (kLines - 1); }
        std::array<Line, kLines> m_Lines;
    };

    // The listener list of a key, or null when the key was never registered.
    ListenerWrap* FindWrap(int key) const {
        if (ListenerWrap* wrap = m_KeyCache.Find(key)) return wrap;
        return FindWrapInMap(key);
    }
    ListenerWrap* FindWrapInMap(int key) const;
    // The outermost send of a key ended with work waiting: takes out its
    // marked listeners, and finishes a reset once no key it found being
    // sent is still being sent.
    void EndOfSend(ListenerWrap& wrap);
    // Drops the keys left empty by a reset that came during a send.
    void FinishReset();

    AddResult Add(int key, OnEvent&& fun);
    void Remove(int key, const OnEvent& fun);
    // Inline: a send is on the hot path of every caller.
    bool Fire(int key, const Args& param) {
        ListenerWrap* wrap;
        if (!m_KeyCache.Hit(key, wrap)) [[unlikely]] {
            wrap = FindWrapInMap(key);
            if (wrap == nullptr) return false;
        }
        // The list's node stays put while listeners add keys.
        FiringScope scope(*this, *wrap);
        // Indexes, not iterators: listeners added during the send grow the
        // vector, so its storage and end are read again after every call.
        const std::vector<Entry>& list = wrap->m_EventList;
        for (std::size_t i = 0; list.data() + i != std::to_address(list.end()); ++i) {
            const Entry& e = list.data()[i];
            if (e.removed) [[unlikely]] continue;
            e.listener(key, param);  // reads its target before the call; `e` is not used after
        }
        return true;
    }
    int CountOf(int key) const;

    std::unordered_map<int, ListenerWrap> m_AllListenerMap;
    mutable KeyCache m_KeyCache;
    bool m_CacheFlag = false;
    int m_ResetWaits = 0;          // keys being sent when a reset came, not yet ended
};

} // namespace Ostrel
