// Component: behaviour attached to a GameObject, with the engine's hooks.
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

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const;

    // The enabled flag (a Transform is always enabled).
    bool enabled() const { return m_Enabled; }
    void enabled(bool value);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool isActiveAndEnabled() const { return m_EnableRan; }

    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Shorthands for the same calls on gameObject().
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
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;      // Awake ran
    bool m_EnableRan = false;   // OnEnable ran and OnDisable has not since
    bool m_EverEnabled = false; // in the update order
    bool m_Started = false;
    bool m_StartQueued = false;
};

} // namespace Engine

// The templates above need GameObject.
#include "platform/engine/GameObject.h"
