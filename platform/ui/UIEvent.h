// UIEvent<Args...>: the listener list of a UI control (a button's click, a
// toggle's or slider's value change).
//
// Listeners are added as callables (AddListener answers an id for
// RemoveListener) or as a member function of an object, which
// RemoveListener(obj, &T::Method) removes again by that identity. A
// listener added twice is called twice. Invoke calls the listeners in the
// order added over a copy of the list, so listeners may add or remove
// listeners while it runs (changes take effect at the next Invoke); a
// listener removed during an Invoke that has not run yet is skipped. A
// cloned control starts with no listeners (they would call the original).
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class UIEvent {
public:
    using Callback = std::function<void(Args...)>;

    UIEvent() = default;
    // Listeners belong to the object they were added to: a copy (a cloned
    // component) starts without any.
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    int AddListener(Callback cb) { return Add(std::move(cb), nullptr, {}); }

    template <class T>
    int AddListener(T* obj, void (T::*method)(Args...)) {
        return Add([obj, method](Args... a) { (obj->*method)(a...); }, obj, KeyOf(method));
    }

    void RemoveListener(int id) {
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            if (m_Entries[i]->id == id) { Drop(i); return; }
        }
    }

    // Removes the last added listener with that object and member.
    template <class T>
    void RemoveListener(T* obj, void (T::*method)(Args...)) {
        std::vector<unsigned char> key = KeyOf(method);
        for (size_t i = m_Entries.size(); i-- > 0;) {
            if (m_Entries[i]->owner == obj && m_Entries[i]->method == key) { Drop(i); return; }
        }
    }

    void RemoveAllListeners() {
        for (auto& e : m_Entries) e->removed = true;
        m_Entries.clear();
    }

    int listenerCount() const { return static_cast<int>(m_Entries.size()); }

    void Invoke(Args... args) {
        auto snapshot = m_Entries;
        for (auto& e : snapshot) {
            if (!e->removed) e->callback(args...);
        }
    }

private:
    struct Entry {
        int id = 0;
        Callback callback;
        const void* owner = nullptr;
        std::vector<unsigned char> method;
        bool removed = false;
    };

    template <class M>
    static std::vector<unsigned char> KeyOf(M method) {
        std::vector<unsigned char> k(sizeof(M));
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    int Add(Callback cb, const void* owner, std::vector<unsigned char> method) {
        if (!cb) return 0;
        auto e = std::make_shared<Entry>();
        e->id = ++m_NextId;
        e->callback = std::move(cb);
        e->owner = owner;
        e->method = std::move(method);
        m_Entries.push_back(e);
        return e->id;
    }

    void Drop(size_t i) {
        m_Entries[i]->removed = true;
        m_Entries.erase(m_Entries.begin() + static_cast<long>(i));
    }

    std::vector<std::shared_ptr<Entry>> m_Entries;
    int m_NextId = 0;
};

} // namespace Engine
