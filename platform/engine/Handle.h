// Handles: the way code outside the engine keeps a reference to an engine
// object (a SceneObject or a Component).
//
// An ObjectId is a small value (slot index + generation) checked against the
// engine's object table on every use, so a stale id is detected and never
// dereferenced. Handle<T> is the typed form: it reads empty (Get() == nullptr,
// operator bool false) as soon as its target has been destroyed, i.e. at the
// end of the frame for Destroy(), at once for DestroyImmediate().
//
// Keep handles in fields; use the raw pointers the API returns only for the
// duration of a call.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/engine/detail/CastCache.h"

namespace Engine {

class Object;
class SceneObject;
class Component;
class Transform;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 = the null id; live slots start at 1

    bool IsNull() const { return generation == 0; }
    bool operator==(const ObjectId&) const = default;
};

namespace detail {
// The live object behind an id, or nullptr once it is destroyed.
Object* ResolveObject(ObjectId id);
ObjectId IdOf(const Object* obj);
} // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* obj) : m_Id(obj ? detail::IdOf(obj) : ObjectId{}) {}

    // A handle of a derived type converts to a handle of its base.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : m_Id(other.id()) {}

    // The target, or nullptr once it is destroyed (or for an empty handle).
    T* Get() const {
        Object* o = detail::ResolveObject(m_Id);
        if constexpr (std::is_same_v<T, Object>) {
            return o;
        } else {
            return detail::CachedCast<T>(o);
        }
    }
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset() { m_Id = {}; }
    ObjectId id() const { return m_Id; }

    // Handles compare by identity of the target (two empty-by-destruction
    // handles of different targets stay different).
    template <class U>
    bool operator==(const Handle<U>& o) const { return m_Id == o.id(); }
    bool operator==(std::nullptr_t) const { return !IsValid(); }

    // Reinterprets the id as a handle of another type; Get() checks the type.
    template <class U>
    Handle<U> As() const { Handle<U> h; h.m_Id = m_Id; return h; }

private:
    template <class U>
    friend class Handle;
    ObjectId m_Id{};
};

using ObjectHandle = Handle<SceneObject>;
using ComponentHandle = Handle<Component>;

} // namespace Engine

template <class T>
struct std::hash<Engine::Handle<T>> {
    size_t operator()(const Engine::Handle<T>& h) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(h.id().index) << 32) | h.id().generation);
    }
};
