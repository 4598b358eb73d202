// Object: the base of everything the engine owns (GameObject, Component).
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
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A component's name is its object's name.
    const std::string& name() const;
    void name(std::string value);

    // Unique for the run, never reused (unlike the slot in the id).
    int GetInstanceID() const { return m_InstanceId; }
    ObjectId id() const { return m_Id; }

    // True once Destroy() was called on it (it stays alive until the end of
    // the frame).
    bool IsDestroyPending() const { return m_DestroyPending; }

    // Deferred destroy: at the end of this frame (or after `delaySeconds` of
    // game time). A GameObject takes its components and children with it.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    static void Destroy(const Handle<Object>& obj, float delaySeconds = 0.0f) { Destroy(obj.Get(), delaySeconds); }
    // Immediate destroy: hooks run now, handles read empty on return.
    static void DestroyImmediate(Object* obj);
    static void DestroyImmediate(const Handle<Object>& obj) { DestroyImmediate(obj.Get()); }
    // Keeps the object's root (with its whole tree) across single-mode scene loads.
    static void DontDestroyOnLoad(Object* obj);

    // The first component of type T (exact or derived) on an object that is
    // active in the hierarchy, searching the loaded scenes in load order (the
    // kept-across-loads scene last), objects in creation order, components in
    // attach order. With includeInactive, inactive objects count too.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    Object();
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
