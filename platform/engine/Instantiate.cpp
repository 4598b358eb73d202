// Object::Instantiate: cloning a tree of scene objects with its components,
// and the CloneMap that points references into the original at the clone.
#include "platform/engine/Object.h"

#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

namespace Engine {

using I = World::Internal;

namespace detail {

Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!I::IsAlive(original)) return nullptr;
    CloneMap map;
    if (!I::Instantiate(original->sceneObject(), parent, worldPositionStays, &map)) return nullptr;
    return dynamic_cast<Component*>(map.Find(original->handleId()));
}

} // namespace detail

Object* CloneMap::Find(ObjectId original) const {
    for (const auto& [from, to] : m_Pairs) {
        if (from == original) return to;
    }
    return nullptr;
}

SceneObject* Object::Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    return I::Instantiate(original, parent, worldPositionStays, nullptr);
}

// Clones one object of the original tree with its transform and components,
// without hooks, linked under `cloneParent` (the clone of its parent; null
// for the root). Each original and its copy go into `map`; the copied
// components into `cloned`.
SceneObject* I::CloneObject(const SceneObject* src, SceneObject* cloneParent, bool isRoot, CloneMap& map,
                            std::vector<Component*>& cloned) {
    WorldState& w = W();
    auto* go = new SceneObject();
    Register(go, std::unique_ptr<Object>(go));
    go->m_Name = isRoot ? src->m_Name + "(Clone)" : src->m_Name;
    go->m_Tag = src->m_Tag;
    go->m_Layer = src->m_Layer;
    go->m_ActiveSelf = src->m_ActiveSelf;
    auto* t = new Transform();
    Register(t, std::unique_ptr<Object>(t));
    t->m_SceneObject = go;
    t->m_Awoken = true;
    t->m_LocalPosition = src->m_Transform->m_LocalPosition;
    t->m_LocalRotation = src->m_Transform->m_LocalRotation;
    t->m_LocalScale = src->m_Transform->m_LocalScale;
    go->m_Transform = t;
    go->m_Components.push_back(t);
    w.creationOrder.push_back(ObjectHandle(go));
    map.m_Pairs.emplace_back(src->handleId(), go);
    map.m_Pairs.emplace_back(src->m_Transform->handleId(), t);
    if (cloneParent) {
        cloneParent->m_Transform->m_Children.push_back(t);
        t->m_Parent = cloneParent->m_Transform;
    }
    for (Component* c : src->m_Components) {
        if (IsTransform(c) || c->m_Destroying) continue;
        if (!c->m_Cloner) {
            LogSink::Write(LogKind::Warning, fmt::format("Instantiate: a component of '{}' cannot be copied; skipped", src->m_Name));
            continue;
        }
        Component* copy = nullptr;
        Guarded("copy", c, [&] { copy = c->m_Cloner(*c); });
        if (!copy) continue;
        Register(copy, std::unique_ptr<Object>(copy));
        copy->m_SceneObject = go;
        copy->m_Cloner = c->m_Cloner;
        go->m_Components.push_back(copy);
        map.m_Pairs.emplace_back(c->handleId(), copy);
        cloned.push_back(copy);
    }
    return go;
}

// Clones the whole tree of `original`, inactive parts included, detached and
// inactive; answers the clone of the root.
SceneObject* I::CloneTree(const SceneObject* original, CloneMap& map, std::vector<Component*>& cloned) {
    SceneObject* root = nullptr;
    // Pre-order over the original; each clone is linked under its parent's clone.
    struct Item {
        const SceneObject* from;
        SceneObject* cloneParent;
    };
    std::vector<Item> stack{{original, nullptr}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        const SceneObject* src = it.from;
        SceneObject* go = CloneObject(src, it.cloneParent, src == original, map, cloned);
        if (!it.cloneParent) root = go;
        const auto& kids = src->m_Transform->m_Children;
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({(*k)->sceneObject(), go});
    }
    return root;
}

// Points the copied components' references into the original at the clone.
void I::RemapClonedReferences(const std::vector<Component*>& cloned, const CloneMap& map) {
    for (Component* c : cloned) Guarded("RemapReferences", c, [&] { c->RemapReferences(map); });
}

// Places the clone's root under `parent` (or as a root of the active scene),
// keeping the original's world placement when asked.
void I::PlaceClone(SceneObject* root, const SceneObject* original, Transform* parent, bool worldPositionStays) {
    Transform* rt = root->m_Transform;
    Vector3 worldPos = original->m_Transform->position();
    Quaternion worldRot = original->m_Transform->rotation();
    Vector3 worldScale = original->m_Transform->lossyScale();
    if (parent) {
        parent->m_Children.push_back(rt);
        rt->m_Parent = parent;
        SetSceneOfTree(root, parent->sceneObject()->m_Scene);
    } else {
        SceneData& s = EnsureActiveScene();
        s.roots.push_back(root);
        SetSceneOfTree(root, s.handle);
    }
    if (worldPositionStays) RestoreWorldPlacement(rt, parent, worldPos, worldRot, worldScale);
}

// Builds the clone detached and inactive, copies the components without
// hooks, remaps references, then places it and activates it in one go.
SceneObject* I::Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays, CloneMap* mapOut) {
    if (!IsAlive(original)) {
        LogSink::Write(LogKind::Error, "Instantiate: the original is destroyed");
        return nullptr;
    }
    if (parent && !IsAlive(parent)) parent = nullptr;
    CloneMap map;
    std::vector<Component*> cloned;
    SceneObject* root = CloneTree(original, map, cloned);
    RemapClonedReferences(cloned, map);
    PlaceClone(root, original, parent, worldPositionStays);
    ObjectHandle handle(root);
    if (root->m_ActiveSelf && (!parent || parent->sceneObject()->m_ActiveInHierarchy)) Activate(root);
    if (mapOut) *mapOut = std::move(map);
    return handle.Get();
}

} // namespace Engine
