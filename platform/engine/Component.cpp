// Component: the base of every component; attaching to an object, enabling,
// and the routines it owns.
#include "platform/engine/Component.h"

#include "platform/engine/detail/WorldState.h"

namespace Engine {

using I = World::Internal;

namespace detail {

Component* AttachComponent(SceneObject* go, std::unique_ptr<Component> c, ComponentCloner cloner) {
    return I::Attach(go, std::move(c), cloner);
}

} // namespace detail

Transform* Component::transform() const { return m_SceneObject ? m_SceneObject->transform() : nullptr; }
void Component::enabled(bool value) { I::SetEnabled(this, value); }
const std::string& Component::tag() const { return m_SceneObject->tag(); }
bool Component::CompareTag(std::string_view t) const { return m_SceneObject->CompareTag(t); }
// A component has no name of its own once attached: reading or writing it goes to the object's
// name, shared by its other components.
std::string& Component::NameStorage() { return m_SceneObject ? m_SceneObject->m_Name : Object::NameStorage(); }
const std::string& Component::NameStorage() const { return m_SceneObject ? m_SceneObject->m_Name : Object::NameStorage(); }
RoutineHandle Component::StartRoutine(Routine routine) { return I::StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { I::StopRoutine(handle.id()); }
void Component::StopAllRoutines() { I::StopRoutinesOf(this); }

// Registers the component first, so that handles to it resolve, then links it to its object. On an
// inactive object no hook runs here and m_Awoken stays false. Returns nullptr, dropping the
// component, when the object is destroyed or being destroyed.
Component* I::Attach(SceneObject* go, std::unique_ptr<Component> owned, detail::ComponentCloner cloner) {
    if (!IsAlive(go) || go->m_Destroying) {
        LogSink::Write(LogKind::Error, "AddComponent: the object is destroyed");
        return nullptr;
    }
    Component* c = owned.get();
    Register(c, std::unique_ptr<Object>(owned.release()));
    c->m_SceneObject = go;
    c->m_Cloner = cloner;
    go->m_Components.push_back(c);
    if (go->m_ActiveInHierarchy) {
        c->m_Awoken = true;
        // Awake may destroy this component, so the handle is checked before its fields are read
        // again.
        ComponentHandle h(c);
        Guarded("Awake", c, [c] { c->Awake(); });
        // Awake may also deactivate the object or switch enabled off and on; in the latter case
        // SetEnabled has already run OnEnable, and m_EnableRan prevents a second run.
        if (h && go->m_ActiveInHierarchy && c->m_Enabled && !c->m_EnableRan) RunEnable(c);
    }
    return c;
}

// The flag changes even when no hook can run, as on an inactive object. OnDisable runs only to
// match an earlier OnEnable.
void I::SetEnabled(Component* c, bool value) {
    if (IsTransform(c) || c->m_Enabled == value) return;
    c->m_Enabled = value;
    SceneObject* go = c->m_SceneObject;
    if (value) {
        if (go->m_ActiveInHierarchy && c->m_Awoken && !c->m_EnableRan && !c->m_Destroying) RunEnable(c);
    } else if (c->m_EnableRan) {
        RunDisable(c);
    }
}

} // namespace Engine
