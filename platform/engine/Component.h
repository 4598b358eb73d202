// Component: behaviour attached to a SceneObject, with the engine's hooks.
//
// Hook order (see README.md for the whole frame):
//   Awake      once, synchronously, when the component first is on an object
//              active in the hierarchy (at AddComponent when it already is,
//              else at the first activation of its tree);
//   OnEnable   right after Awake, and each time it becomes enabled on an
//              active object;
//   Start      once, at the beginning of the next update phase after the
//              first enable, before any Update of that frame;
//   Update / LateUpdate   each frame while enabled on an active object, in
//              the order the components were first enabled;
//   OnDisable  when disabled, its object deactivated, or before destroy;
//   OnDestroy  when destroyed (only if Awake ran).
// Application notices (OnApplicationFocus/Pause/Quit) reach every enabled
// component on an active object.
//
// Hooks are protected virtuals; an exception leaving a hook is logged and the
// frame goes on.
#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <string_view>
#include <vector>

namespace Engine {

class SceneObject;
class Transform;

// Original -> clone, for the objects and components of one Instantiate.
class CloneMap {
public:
    // The clone of `original`, or nullptr when it is outside the cloned tree.
    Object* Find(ObjectId original) const;
    // A handle into the cloned tree maps to the clone; others stay as they are.
    template <class T>
    Handle<T> Map(const Handle<T>& h) const {
        Object* o = Find(h.id());
        return o ? Handle<T>(dynamic_cast<T*>(o)) : h;
    }

private:
    friend class World;
    std::vector<std::pair<ObjectId, Object*>> m_Pairs;
};

class Component : public Object {
public:
    SceneObject* sceneObject() const { return m_SceneObject; }
    Transform* transform() const;

    // The enabled flag (a Transform is always enabled).
    bool enabled() const { return m_Enabled; }
    void enabled(bool value);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool isActiveAndEnabled() const { return m_EnableRan; }

    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Shorthands for the same calls on sceneObject().
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Routines (Routine.h) owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;
    // Instantiate copy-constructs components: the fields are copied, the
    // engine state (object, hook progress) is not; the enabled flag is.
    Component(const Component& other) : Object(other), m_Enabled(other.m_Enabled) {}

    // Called on each cloned component after the whole tree was cloned and
    // before any hook of the clone: map handle fields that point into the
    // original tree to the clone (m_Target = map.Map(m_Target)). The default
    // re-points every declared field (serialize/Fields.h); override it for
    // handles kept outside the declared fields, and call the base.
    virtual void RemapReferences(const CloneMap& map);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    std::string& NameStorage() override;
    const std::string& NameStorage() const override;

private:
    friend class World;
    SceneObject* m_SceneObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;      // Awake ran
    bool m_EnableRan = false;   // OnEnable ran and OnDisable has not since
    bool m_EverEnabled = false; // in the update order
    bool m_Started = false;
    bool m_StartQueued = false;
    Component* (*m_Cloner)(const Component&) = nullptr; // set by AddComponent<T>
};

} // namespace Engine

// The templates above need SceneObject.
#include "platform/engine/SceneObject.h"
