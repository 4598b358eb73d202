// SceneObject: creation, activation requests, its tree and finding objects
// by name or path.
#include "platform/engine/SceneObject.h"

#include "platform/engine/detail/WorldState.h"

namespace Engine {

using I = World::Internal;

SceneObject* SceneObject::Create(std::string name) { return I::CreateSceneObject(std::move(name), nullptr); }
SceneObject* SceneObject::Create(std::string name, Transform* parent) { return I::CreateSceneObject(std::move(name), parent); }

Scene SceneObject::scene() const { return Scene(m_Scene); }

void SceneObject::SetActive(bool value) { I::SetActive(this, value); }

// Depth-first walk on an explicit stack, so a deep tree uses no recursion. CollectTree also gives
// SetSceneOfTree and the component searches their order.
std::vector<SceneObject*> SceneObject::CollectTree(bool includeInactive) const {
    std::vector<SceneObject*> out;
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* go = stack.back();
        stack.pop_back();
        // The skip comes before the children are pushed, so an inactive object drops its whole
        // subtree; if this object is inactive the result is empty.
        if (!includeInactive && !go->m_ActiveInHierarchy) continue;
        out.push_back(const_cast<SceneObject*>(go));
        const auto& kids = go->m_Transform->m_Children;
        // Pushed in reverse because the stack pops the last one first: children A, B go in as B,
        // A, so A and its descendants come out before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->sceneObject());
    }
    return out;
}

std::vector<SceneObject*> SceneObject::CollectParents(bool includeInactive) const {
    std::vector<SceneObject*> out;
    for (const Transform* t = m_Transform; t; t = t->m_Parent) {
        SceneObject* go = t->sceneObject();
        // Skips just this one object; the walk still goes on upwards.
        if (includeInactive || go->m_ActiveInHierarchy) out.push_back(go);
    }
    return out;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (SceneObject* go : detail::ObjectsInSearchOrder(false)) {
            if (go->name() == nameOrPath) return go;
        }
        return nullptr;
    }
    bool anchored = nameOrPath.front() == '/';
    std::vector<std::string_view> parts = detail::SplitPath(nameOrPath);
    // SplitPath drops empty parts, so "/" alone has none and finds nothing.
    if (parts.empty()) return nullptr;
    std::string rest;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!rest.empty()) rest += '/';
        rest += parts[i];
    }
    // Inactive objects are listed too, since a path checks only its last object for being active.
    for (SceneObject* go : detail::ObjectsInSearchOrder(true)) {
        if (go->name() != parts[0]) continue;
        // Just a leading '/' demands a root; otherwise the first part can match an object at any
        // depth.
        if (anchored && go->transform()->parent()) continue;
        // When the rest of the path fails here, the loop tries the next object with the same first
        // name.
        Transform* t = rest.empty() ? go->transform() : go->transform()->Find(rest);
        if (t && t->sceneObject()->activeInTree()) return t->sceneObject();
    }
    return nullptr;
}

SceneObject* I::CreateSceneObject(std::string name, Transform* parent) {
    WorldState& w = W();
    // A parent that is no longer alive counts as null, so the new object becomes a root.
    if (parent && !IsAlive(parent)) parent = nullptr;
    auto* go = new SceneObject();
    Register(go, std::unique_ptr<Object>(go));
    go->m_Name = std::move(name);
    auto* t = new Transform();
    Register(t, std::unique_ptr<Object>(t));
    t->m_SceneObject = go;
    t->m_Awoken = true;
    go->m_Transform = t;
    // The Transform is attached before anything else, which keeps it first in components().
    go->m_Components.push_back(t);
    w.creationOrder.push_back(ObjectHandle(go));
    if (parent) {
        parent->m_Children.push_back(t);
        t->m_Parent = parent;
        go->m_Scene = parent->sceneObject()->m_Scene;
        // Linking and scene come before Activate, so hooks see the finished placement in the tree.
        // Under an inactive parent the object stays inactive in the hierarchy although its own
        // flag is true.
        if (parent->sceneObject()->m_ActiveInHierarchy) Activate(go);
    } else {
        SceneData& s = EnsureActiveScene();
        s.roots.push_back(go);
        go->m_Scene = s.handle;
        Activate(go);
    }
    return go;
}

} // namespace Engine
