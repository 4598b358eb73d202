// SceneObject: a named node of a scene, with a Transform and components.
//
// Created with SceneObject::Create (the engine owns it; it becomes a root of
// the active scene, or a child of the given parent). Find rules:
// - SceneObject::Find(name) returns the first object active in the hierarchy
//   with that name, searching the loaded scenes in load order (the
//   kept-across-loads scene last) and each scene's objects in creation order.
//   A name with '/' is a path: "/a/b" from a root named "a", "a/b" likewise
//   (a root, then children; the last object must be active).
// - Component searches "in children" visit the object itself first, then its
//   descendants depth first in child order; without includeInactive only
//   objects active in the hierarchy are visited.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/detail/CastCache.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine {

namespace detail {
using ComponentCloner = Component* (*)(const Component&);
// Takes ownership of `c`, attaches it to `go` and runs its hooks as due.
Component* AttachComponent(SceneObject* go, std::unique_ptr<Component> c, ComponentCloner cloner);

// A copy when T is copy-constructible, else a default-constructed T.
template <class T>
Component* CloneComponent(const Component& original) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return new T(static_cast<const T&>(original));
    } else {
        return new T();
    }
}
} // namespace detail

class SceneObject final : public Object {
public:
    SceneObject(const SceneObject&) = delete;
    static SceneObject* Create(std::string name = "SceneObject");
    // As a child of `parent` (local placement zero), or a root when null.
    static SceneObject* Create(std::string name, Transform* parent);
    static SceneObject* Find(std::string_view nameOrPath);

    Transform* transform() const { return m_Transform; }
    Scene scene() const;

    int layer() const { return m_Layer; }
    void layer(int value) { m_Layer = value; }
    const std::string& tag() const { return m_Tag; }
    void tag(std::string value) { m_Tag = std::move(value); }
    bool CompareTag(std::string_view t) const { return m_Tag == t; }

    bool activeOwn() const { return m_ActiveSelf; }
    bool activeInTree() const { return m_ActiveInHierarchy; }
    // Activation runs Awake (first time) and OnEnable of the tree at once,
    // parents before children; deactivation runs OnDisable of the object and
    // its active descendants at once and stops their routines.
    void SetActive(bool value);

    // ---- components --------------------------------------------------------
    // Creates T on this object; Awake/OnEnable run before it returns when the
    // object is active in the hierarchy.
    template <class T> T* AddComponent();
    // By registered class name (ClassRegistry.h); nullptr and an error log
    // for an unknown name.
    Component* AddComponent(std::string_view className);

    // First component of type T or derived, in attach order.
    template <class T> T* GetComponent() const;
    // First component whose dynamic type is exactly T.
    template <class T> T* GetComponentExact() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents upwards.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // All components in attach order (the Transform first).
    const std::vector<Component*>& components() const { return m_Components; }

    // The objects of the tree in search order (this one first, then depth
    // first), for the templates above and for tools.
    std::vector<SceneObject*> CollectTree(bool includeInactive) const;
    // This object, then its parents upwards.
    std::vector<SceneObject*> CollectParents(bool includeInactive) const;

private:
    friend class World;
    friend class Transform;
    SceneObject() = default;

    Transform* m_Transform = nullptr;
    std::vector<Component*> m_Components;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    int m_Scene = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
};

// ---- templates -------------------------------------------------------------

template <class T>
T* SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
    return static_cast<T*>(detail::AttachComponent(this, std::unique_ptr<Component>(new T()), &detail::CloneComponent<T>));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (Component* c : m_Components) {
        if (T* t = detail::CachedCast<T>(c)) return t;
    }
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentExact() const {
    for (Component* c : m_Components) {
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : m_Components) {
        if (T* t = detail::CachedCast<T>(c)) out.push_back(t);
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    for (SceneObject* go : CollectTree(includeInactive)) {
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* go : CollectTree(includeInactive)) {
        for (Component* c : go->m_Components) {
            if (T* t = detail::CachedCast<T>(c)) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (SceneObject* go : CollectParents(includeInactive)) {
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* go : CollectParents(includeInactive)) {
        for (Component* c : go->m_Components) {
            if (T* x = detail::CachedCast<T>(c)) out.push_back(x);
        }
    }
    return out;
}

template <class T> T* Component::GetComponent() const { return m_SceneObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return m_SceneObject->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return m_SceneObject->GetComponentInParent<T>(inc); }
template <class T> std::vector<T*> Component::GetComponents() const { return m_SceneObject->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return m_SceneObject->GetComponentsInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInParent(bool inc) const { return m_SceneObject->GetComponentsInParent<T>(inc); }

namespace detail {
// Objects of the loaded scenes in search order (see Object::FindFirst).
std::vector<SceneObject*> ObjectsInSearchOrder(bool includeInactive);
} // namespace detail

namespace detail {
// The clone of `original` after an Instantiate of its object.
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays);
} // namespace detail

template <class T>
T* Object::Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> takes a component; use the SceneObject overload otherwise");
    return dynamic_cast<T*>(detail::InstantiateComponent(original, parent, worldPositionStays));
}

template <class T>
T* Object::FindFirst(bool includeInactive) {
    for (SceneObject* go : detail::ObjectsInSearchOrder(includeInactive)) {
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindAll(bool includeInactive) {
    std::vector<T*> out;
    for (SceneObject* go : detail::ObjectsInSearchOrder(includeInactive)) {
        for (Component* c : go->components()) {
            if (T* t = detail::CachedCast<T>(c)) out.push_back(t);
        }
    }
    return out;
}

} // namespace Engine
