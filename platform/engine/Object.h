// Object: the base of everything the engine owns (SceneObject, Component).
//
// The engine owns every Object; code outside it never deletes one and keeps
// Handle<T> (Handle.h) rather than raw pointers. Destroy() is deferred to the
// end of the current frame (the object keeps working until then);
// DestroyImmediate() runs the disable/destroy hooks at once and the handles
// read empty on return.
#pragma once

#include "platform/engine/Handle.h"

#include <string>
#include <vector>

namespace Engine {

class World;

class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    // A component's name is its object's name.
    const std::string& name() const;
    void name(std::string value);

    // Unique for the run, never reused (unlike the slot in the id).
    int id() const { return m_InstanceId; }
    ObjectId handleId() const { return m_Id; }

    // True once Destroy() was called on it (it stays alive until the end of
    // the frame).
    bool IsDestroyPending() const { return m_DestroyPending; }

    // Deferred destroy: at the end of this frame (or after `delaySeconds` of
    // game time). A SceneObject takes its components and children with it.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    static void Destroy(const Handle<Object>& obj, float delaySeconds = 0.0f) { Destroy(obj.Get(), delaySeconds); }
    // Immediate destroy: hooks run now, handles read empty on return.
    static void DestroyImmediate(Object* obj);
    static void DestroyImmediate(const Handle<Object>& obj) { DestroyImmediate(obj.Get()); }
    // Keeps the object's root (with its whole tree) across single-mode scene loads.
    static void KeepAcrossSceneLoads(Object* obj);

    // Clones the whole tree of `original`, inactive parts included: names
    // (the root's with "(Clone)" appended), active flags, layer, tag, local
    // placement and every component (copy-constructed; see
    // Component::RemapReferences). The clone goes under `parent` (or becomes
    // a root of the active scene); with worldPositionStays it keeps the
    // original's world placement, else its local one. Awake/OnEnable of the
    // clone's active parts run before the call returns.
    static SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
    // Clones the component's object and returns the clone's matching component.
    template <class T>
    static T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);

    // The first component of type T (exact or derived) on an object that is
    // active in the hierarchy, searching the loaded scenes in load order (the
    // kept-across-loads scene last), objects in creation order, components in
    // attach order. With includeInactive, inactive objects count too.
    template <class T>
    static T* FindFirst(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindAll(bool includeInactive = false);

protected:
    Object();
    // Copies the name only: a copy is a new object with its own id.
    Object(const Object& other) : m_Name(other.m_Name) {}
    virtual std::string& NameStorage() { return m_Name; }
    virtual const std::string& NameStorage() const { return m_Name; }

private:
    friend class World;
    friend class Component; // a component's name is its object's
    std::string m_Name;
    int m_InstanceId = 0;
    ObjectId m_Id{};
    bool m_DestroyPending = false;
    bool m_Destroying = false; // its destroy is running
};

} // namespace Engine
