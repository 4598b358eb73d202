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
        // A heap copy of the listener for targets without a direct form, so
        // that their call has an address that stays put (see Call).
        std::shared_ptr<const OnEvent> boxed;
    };

    // What a send calls for an entry, `fn(self, key, param)`: the listener's
    // direct form, its heap copy's caller, or, once the entry was removed
    // during a send, a call that does nothing. A send walks only these, so it
    // tests nothing per listener.
    struct Call {
        OnEvent::Direct fn;
        void* self;
    };

    // The calls of one key: a vector that also keeps its length in bytes,
    // the figure a send compares its place with after each call (the
    // vector's own end would need its storage read again as well).
    class CallList {
    public:
        const Call* data() const noexcept { return m_Calls.data(); }
        std::size_t bytes() const noexcept { return m_Bytes; }
        // The call that starts `place` bytes into the list.
        const Call& at(std::size_t place) const noexcept {
            return *reinterpret_cast<const Call*>(reinterpret_cast<const char*>(m_Calls.data()) + place);
        }
        bool empty() const noexcept { return m_Bytes == 0; }
        Call& operator[](std::size_t index) noexcept { return m_Calls[index]; }
        void push_back(const Call& call) {
            m_Calls.push_back(call);
            Count();
        }
        void pop_back() noexcept {
            m_Calls.pop_back();
            Count();
        }
        void erase(std::size_t index) noexcept {
            m_Calls.erase(m_Calls.begin() + static_cast<std::ptrdiff_t>(index));
            Count();
        }
        void shrink(std::size_t size) noexcept {
            m_Calls.resize(size);
            Count();
        }
        void clear() noexcept {
            m_Calls.clear();
            Count();
        }

    private:
        void Count() noexcept { m_Bytes = m_Calls.size() * sizeof(Call); }
        std::vector<Call> m_Calls;
        std::size_t m_Bytes = 0;
    };

    // The listeners of one key. Once created it stays in the map.
    struct ListenerWrap {
        CallList m_Calls; // one per entry, in the same order
        std::vector<Entry> m_EventList;
        bool m_Firing = false;     // a send of this key is under way (nested sends included)
        bool m_HasRemoved = false; // work waits for the outermost send to end: marked entries, a reset
        bool m_AwaitsReset = false;  // a reset came while this key was being sent
    };

    // Marks the outermost send of a key in progress. When it ends (also when
    // a listener threw), the listeners removed meanwhile are taken out, and a
    // reset that came during it is finished once every key that was being
    // sent has ended. Sends nest strictly, so a send of a key already being
    // sent leaves the flag to the outermost one (see Fire). The flag is only
    // written with constants, so one send's flag does not wait for the last
    // one's through memory.
    class FiringScope {
    public:
        FiringScope(EventSystem& system, ListenerWrap& wrap) : m_System(system), m_Wrap(wrap) {
            m_Wrap.m_Firing = true;
        }
        ~FiringScope() {
            m_Wrap.m_Firing = false;
            if (m_Wrap.m_HasRemoved) [[unlikely]]
                m_System.EndOfSend(m_Wrap);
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
    // and a copy of the system starts with an empty one. A cached list is
    // never empty (a list that empties leaves the cache), so a send of a
    // cached key calls its first listener without a test.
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
        // Forgets the line that holds `wrap`, if one does.
        void Drop(const ListenerWrap* wrap) {
            for (std::size_t i = 0; i < kLines; ++i) {
                if (m_Lines[i].wrap == wrap) m_Lines[i] = EmptyLine(i);
            }
        }
        void Clear() {
            for (std::size_t i = 0; i < kLines; ++i) m_Lines[i] = EmptyLine(i);
        }

    private:
        static constexpr std::size_t kLines = 16;
        struct Line {
            int key;
            ListenerWrap* wrap;
        };
        static std::size_t Index(int key) { return static_cast<std::size_t>(static_cast<unsigned>(key)) & (kLines - 1); }
        // An empty line holds a key that belongs to the next line, so no key
        // looked up in it matches and it needs no test of its own.
        static Line EmptyLine(std::size_t i) { return Line{static_cast<int>(i + 1), nullptr}; }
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
    // Marks entry `index` removed; a send that reaches it calls nothing.
    static void MarkRemoved(ListenerWrap& wrap, std::size_t index);
    static void Skip(void*, int, const Args&) {}
    static void CallBoxed(void* listener, int key, const Args& param) {
        (*static_cast<const OnEvent*>(listener))(key, param);
    }
    // Inline: a send is on the hot path of every caller.
    bool Fire(int key, const Args& param) {
        ListenerWrap* wrap;
        if (!m_KeyCache.Hit(key, wrap)) [[unlikely]] {
            wrap = FindWrapInMap(key);
            if (wrap == nullptr) return false;
            if (wrap->m_Calls.empty()) return true;
        }
        // The list's node stays put while listeners add keys.
        if (wrap->m_Firing) [[unlikely]] {
            FireNested(*wrap, key, param);
            return true;
        }
        FiringScope scope(*this, *wrap);
        Walk(*wrap, key, param);
        return true;
    }
    // Calls every listener of a list that is not empty (see KeyCache): the
    // first one, then the rest when there are more (a key with one listener
    // is the common case). A place in bytes, not an iterator: listeners
    // added during the send grow the list, so its storage and length are
    // read again after every call; it does not shrink during a send.
    static void Walk(const ListenerWrap& wrap, int key, const Args& param) {
        const CallList& calls = wrap.m_Calls;
        const Call first = calls.at(0); // read before the call, which may move the list
        first.fn(first.self, key, param);
        if (calls.bytes() != sizeof(Call)) [[unlikely]]
            WalkOn(calls, key, param);
    }
    // Two calls a turn: one taken jump back for every two listeners (calls
    // and returns are the walk's other taken jumps).
    static void WalkOn(const CallList& calls, int key, const Args& param) {
        std::size_t place = sizeof(Call);
        for (;;) {
            const Call call = calls.at(place);
            call.fn(call.self, key, param);
            place += sizeof(Call);
            if (place == calls.bytes()) break;
            const Call next = calls.at(place);
            next.fn(next.self, key, param);
            place += sizeof(Call);
            if (place == calls.bytes()) break;
        }
    }
    // A send of a key inside a send of the same key: only walks, the
    // outermost send keeps the flag and does the work left when it ends.
    static void FireNested(const ListenerWrap& wrap, int key, const Args& param);
    int CountOf(int key) const;

    std::unordered_map<int, ListenerWrap> m_AllListenerMap;
    mutable KeyCache m_KeyCache;
    bool m_CacheFlag = false;
    int m_ResetWaits = 0;          // keys being sent when a reset came, not yet ended
};

} // namespace Ostrel
