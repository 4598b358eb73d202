// The engine's object world: object table, hierarchy, activation, destroy,
// scenes.
//
// Sections: object table | Object | SceneObject | Component | activation |
// destroy | Transform hierarchy | scenes | reset
#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine {

WorldState& W() {
    // Never destroyed: objects may still be released from static destructors
    // of other libraries at exit.
    static WorldState* state = new WorldState();
    return *state;
}

using I = World::Internal;

// ---- object table ------------------------------------------------------------

namespace detail {

Object* ResolveObject(ObjectId id) {
    if (id.generation == 0) return nullptr;
    WorldState& w = W();
    if (id.index >= w.slots.size()) return nullptr;
    SlotEntry& s = w.slots[id.index];
    if (s.generation != id.generation || !s.object) return nullptr;
    return s.object.get();
}

ObjectId IdOf(const Object* obj) { return obj ? obj->handleId() : ObjectId{}; }

Component* AttachComponent(SceneObject* go, std::unique_ptr<Component> c, ComponentCloner cloner) {
    return I::Attach(go, std::move(c), cloner);
}

Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!I::IsAlive(original)) return nullptr;
    CloneMap map;
    if (!I::Instantiate(original->sceneObject(), parent, worldPositionStays, &map)) return nullptr;
    return dynamic_cast<Component*>(map.Find(original->handleId()));
}

std::vector<SceneObject*> ObjectsInSearchOrder(bool includeInactive) {
    WorldState& w = W();
    std::vector<SceneObject*> out;
    auto collect = [&](int scene) {
        for (const ObjectHandle& h : w.creationOrder) {
            SceneObject* go = h.Get();
            if (go && go->scene().handle() == scene && (includeInactive || go->activeInTree())) out.push_back(go);
        }
    };
    for (const SceneData& s : w.scenes) collect(s.handle);
    if (w.keptScene) collect(w.keptScene->handle);
    return out;
}

} // namespace detail

void I::Register(Object* o, std::unique_ptr<Object> owner) {
    WorldState& w = W();
    uint32_t index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(w.slots.size());
        w.slots.emplace_back();
    }
    SlotEntry& s = w.slots[index];
    s.object = std::move(owner);
    o->m_Id = ObjectId{index, s.generation};
    o->m_InstanceId = w.nextInstanceId++;
    ++w.liveObjects;
}

void I::Release(Object* o) {
    WorldState& w = W();
    if (!IsAlive(o)) return;
    SlotEntry& s = w.slots[o->m_Id.index];
    w.graveyard.push_back(std::move(s.object));
    if (++s.generation == 0) s.generation = 1;
    w.freeSlots.push_back(o->m_Id.index);
    --w.liveObjects;
}

bool I::IsAlive(const Object* o) { return o && detail::ResolveObject(o->m_Id) == o; }

void I::FreeGraveyardIfSafe() {
    WorldState& w = W();
    if (w.depth > 0 || w.inFrame) return;
    // Destructors may release more; loop until quiet.
    while (!w.graveyard.empty()) {
        auto dead = std::move(w.graveyard);
        w.graveyard.clear();
        dead.clear();
    }
}

size_t World::LiveObjectCount() { return W().liveObjects; }

// ---- Object ------------------------------------------------------------------

Object::Object() = default;
Object::~Object() = default;

const std::string& Object::name() const { return NameStorage(); }
void Object::name(std::string value) { NameStorage() = std::move(value); }

void Object::Destroy(Object* obj, float delaySeconds) { I::QueueDestroy(obj, delaySeconds); }

void Object::DestroyImmediate(Object* obj) {
    if (!I::IsAlive(obj)) return;
    I::DestroyNow(obj);
    I::FreeGraveyardIfSafe();
}

void Object::KeepAcrossSceneLoads(Object* obj) {
    if (!I::IsAlive(obj)) return;
    SceneObject* go = dynamic_cast<SceneObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->sceneObject();
    }
    if (!go) return;
    SceneObject* root = go->transform()->root()->sceneObject();
    I::MoveRootToScene(root, I::KeptScene());
}

// ---- SceneObject ----------------------------------------------------------------

SceneObject* SceneObject::Create(std::string name) { return I::CreateSceneObject(std::move(name), nullptr); }
SceneObject* SceneObject::Create(std::string name, Transform* parent) { return I::CreateSceneObject(std::move(name), parent); }

Scene SceneObject::scene() const { return Scene(m_Scene); }

void SceneObject::SetActive(bool value) { I::SetActive(this, value); }

std::vector<SceneObject*> SceneObject::CollectTree(bool includeInactive) const {
    std::vector<SceneObject*> out;
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->m_ActiveInHierarchy) continue;
        out.push_back(const_cast<SceneObject*>(go));
        const auto& kids = go->m_Transform->m_Children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->sceneObject());
    }
    return out;
}

std::vector<SceneObject*> SceneObject::CollectParents(bool includeInactive) const {
    std::vector<SceneObject*> out;
    for (const Transform* t = m_Transform; t; t = t->m_Parent) {
        SceneObject* go = t->sceneObject();
        if (includeInactive || go->m_ActiveInHierarchy) out.push_back(go);
    }
    return out;
}

namespace {

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (SceneObject* go : detail::ObjectsInSearchOrder(false)) {
            if (go->name() == nameOrPath) return go;
        }
        return nullptr;
    }
    bool anchored = nameOrPath.front() == '/';
    std::vector<std::string_view> parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    std::string rest;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!rest.empty()) rest += '/';
        rest += parts[i];
    }
    for (SceneObject* go : detail::ObjectsInSearchOrder(true)) {
        if (go->name() != parts[0]) continue;
        if (anchored && go->transform()->parent()) continue;
        Transform* t = rest.empty() ? go->transform() : go->transform()->Find(rest);
        if (t && t->sceneObject()->activeInTree()) return t->sceneObject();
    }
    return nullptr;
}

SceneObject* I::CreateSceneObject(std::string name, Transform* parent) {
    WorldState& w = W();
    if (parent && !IsAlive(parent)) parent = nullptr;
    auto* go = new SceneObject();
    Register(go, std::unique_ptr<Object>(go));
    go->m_Name = std::move(name);
    auto* t = new Transform();
    Register(t, std::unique_ptr<Object>(t));
    t->m_SceneObject = go;
    t->m_Awoken = true;
    go->m_Transform = t;
    go->m_Components.push_back(t);
    w.creationOrder.push_back(ObjectHandle(go));
    if (parent) {
        parent->m_Children.push_back(t);
        t->m_Parent = parent;
        go->m_Scene = parent->sceneObject()->m_Scene;
        if (parent->sceneObject()->m_ActiveInHierarchy) Activate(go);
    } else {
        SceneData& s = EnsureActiveScene();
        s.roots.push_back(go);
        go->m_Scene = s.handle;
        Activate(go);
    }
    return go;
}

// ---- Instantiate ------------------------------------------------------------------

Object* CloneMap::Find(ObjectId original) const {
    for (const auto& [from, to] : m_Pairs) {
        if (from == original) return to;
    }
    return nullptr;
}

SceneObject* Object::Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    return I::Instantiate(original, parent, worldPositionStays, nullptr);
}

// Builds the clone detached and inactive, copies the components without
// hooks, remaps references, then places it and activates it in one go.
SceneObject* I::Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays, CloneMap* mapOut) {
    if (!IsAlive(original)) {
        LogSink::Write(LogKind::Error, "Instantiate: the original is destroyed");
        return nullptr;
    }
    if (parent && !IsAlive(parent)) parent = nullptr;
    WorldState& w = W();
    CloneMap map;
    std::vector<Component*> cloned;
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
        auto* go = new SceneObject();
        Register(go, std::unique_ptr<Object>(go));
        go->m_Name = src == original ? src->m_Name + "(Clone)" : src->m_Name;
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
        if (it.cloneParent) {
            it.cloneParent->m_Transform->m_Children.push_back(t);
            t->m_Parent = it.cloneParent->m_Transform;
        } else {
            root = go;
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
        const auto& kids = src->m_Transform->m_Children;
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({(*k)->sceneObject(), go});
    }
    for (Component* c : cloned) Guarded("RemapReferences", c, [&] { c->RemapReferences(map); });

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
    if (worldPositionStays) {
        rt->position(worldPos);
        rt->rotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        rt->m_LocalScale = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
    }
    ObjectHandle handle(root);
    if (root->m_ActiveSelf && (!parent || parent->sceneObject()->m_ActiveInHierarchy)) Activate(root);
    if (mapOut) *mapOut = std::move(map);
    return handle.Get();
}

// ---- Component -------------------------------------------------------------------

Transform* Component::transform() const { return m_SceneObject ? m_SceneObject->transform() : nullptr; }
void Component::enabled(bool value) { I::SetEnabled(this, value); }
const std::string& Component::tag() const { return m_SceneObject->tag(); }
bool Component::CompareTag(std::string_view t) const { return m_SceneObject->CompareTag(t); }
std::string& Component::NameStorage() { return m_SceneObject ? m_SceneObject->m_Name : Object::NameStorage(); }
const std::string& Component::NameStorage() const { return m_SceneObject ? m_SceneObject->m_Name : Object::NameStorage(); }
RoutineHandle Component::StartRoutine(Routine routine) { return I::StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { I::StopRoutine(handle.id()); }
void Component::StopAllRoutines() { I::StopRoutinesOf(this); }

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
        ComponentHandle h(c);
        Guarded("Awake", c, [c] { c->Awake(); });
        if (h && go->m_ActiveInHierarchy && c->m_Enabled && !c->m_EnableRan) RunEnable(c);
    }
    return c;
}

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

// ---- activation ------------------------------------------------------------------

void I::RunEnable(Component* c) {
    WorldState& w = W();
    c->m_EnableRan = true;
    if (!c->m_EverEnabled) {
        c->m_EverEnabled = true;
        w.updateOrder.push_back(ComponentHandle(c));
    }
    if (!c->m_Started && !c->m_StartQueued) {
        c->m_StartQueued = true;
        w.startQueue.push_back(ComponentHandle(c));
    }
    Guarded("OnEnable", c, [c] { c->OnEnable(); });
}

void I::RunDisable(Component* c) {
    c->m_EnableRan = false;
    Guarded("OnDisable", c, [c] { c->OnDisable(); });
}

void I::SetActive(SceneObject* go, bool value) {
    if (!IsAlive(go) || go->m_ActiveSelf == value) return;
    go->m_ActiveSelf = value;
    Transform* p = go->m_Transform->m_Parent;
    bool parentActive = p ? p->sceneObject()->m_ActiveInHierarchy : true;
    if (value && parentActive && !go->m_Destroying) {
        Activate(go);
    } else if (!value && go->m_ActiveInHierarchy) {
        Deactivate(go);
    }
}

// Pre-order: the object's components (Awake first time, then OnEnable), then
// its active children. Hooks may change the tree; every step re-checks.
void I::Activate(SceneObject* go) {
    ObjectHandle self(go);
    go->m_ActiveInHierarchy = true;
    std::vector<ComponentHandle> comps(go->m_Components.begin(), go->m_Components.end());
    for (const ComponentHandle& ch : comps) {
        if (!self || !go->m_ActiveInHierarchy) return;
        Component* c = ch.Get();
        if (!c || IsTransform(c) || c->m_Destroying) continue;
        if (!c->m_Awoken) {
            c->m_Awoken = true;
            Guarded("Awake", c, [c] { c->Awake(); });
            if (!self || !go->m_ActiveInHierarchy) return;
            if (!ch) continue;
        }
        if (c->m_Enabled && !c->m_EnableRan) RunEnable(c);
    }
    std::vector<ObjectHandle> kids;
    for (Transform* t : go->m_Transform->m_Children) kids.push_back(ObjectHandle(t->sceneObject()));
    for (const ObjectHandle& kh : kids) {
        if (!self || !go->m_ActiveInHierarchy) return;
        SceneObject* k = kh.Get();
        if (k && k->m_Transform->m_Parent == go->m_Transform && k->m_ActiveSelf && !k->m_ActiveInHierarchy && !k->m_Destroying) {
            Activate(k);
        }
    }
}

// The whole active subtree reads inactive first; then OnDisable runs in
// pre-order and the routines of its components stop.
void I::Deactivate(SceneObject* go) {
    std::vector<ObjectHandle> affected;
    std::vector<SceneObject*> stack{go};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        if (!g->m_ActiveInHierarchy) continue;
        g->m_ActiveInHierarchy = false;
        affected.push_back(ObjectHandle(g));
        const auto& kids = g->m_Transform->m_Children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->sceneObject());
    }
    for (const ObjectHandle& h : affected) {
        SceneObject* g = h.Get();
        if (!g) continue;
        std::vector<ComponentHandle> comps(g->m_Components.begin(), g->m_Components.end());
        for (const ComponentHandle& ch : comps) {
            Component* c = ch.Get();
            if (c && c->m_EnableRan && !g->m_ActiveInHierarchy) RunDisable(c);
        }
        for (const ComponentHandle& ch : comps) {
            if (Component* c = ch.Get(); c && !g->m_ActiveInHierarchy) StopRoutinesOf(c);
        }
    }
}

// ---- destroy -----------------------------------------------------------------------

void I::QueueDestroy(Object* o, float delay) {
    WorldState& w = W();
    if (!IsAlive(o)) return;
    if (auto* c = dynamic_cast<Component*>(o); c && IsTransform(c)) {
        LogSink::Write(LogKind::Error, fmt::format("Destroy: the Transform of '{}' cannot be destroyed; destroy the object", o->name()));
        return;
    }
    if (delay > 0) {
        w.timedDestroys.push_back({o->m_Id, w.gameTime + delay});
        return;
    }
    if (o->m_DestroyPending) return;
    o->m_DestroyPending = true;
    w.destroyQueue.push_back(o->m_Id);
}

void I::DetachFromOwner(SceneObject* go) {
    Transform* t = go->m_Transform;
    if (t->m_Parent) {
        auto& kids = t->m_Parent->m_Children;
        kids.erase(std::remove(kids.begin(), kids.end(), t), kids.end());
        t->m_Parent = nullptr;
    } else if (SceneData* s = FindScene(go->m_Scene)) {
        s->roots.erase(std::remove(s->roots.begin(), s->roots.end(), go), s->roots.end());
    }
}

void I::DestroyNow(Object* o) {
    if (!IsAlive(o) || o->m_Destroying) return;
    if (auto* c = dynamic_cast<Component*>(o)) {
        if (IsTransform(c)) {
            LogSink::Write(LogKind::Error, fmt::format("Destroy: the Transform of '{}' cannot be destroyed; destroy the object", o->name()));
            return;
        }
        ComponentHandle h(c);
        c->m_Destroying = true;
        if (c->m_EnableRan) RunDisable(c);
        StopRoutinesOf(c);
        if (c->m_Awoken && h) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
        if (!h) return;
        auto& list = c->m_SceneObject->m_Components;
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
        Release(c);
        return;
    }
    auto* go = dynamic_cast<SceneObject*>(o);
    if (!go) return;
    ObjectHandle self(go);
    std::vector<ObjectHandle> tree;
    for (SceneObject* g : go->CollectTree(true)) {
        g->m_Destroying = true;
        tree.push_back(ObjectHandle(g));
    }
    if (go->m_ActiveInHierarchy) Deactivate(go);
    for (const ObjectHandle& h : tree) {
        SceneObject* g = h.Get();
        if (!g) continue;
        std::vector<ComponentHandle> comps(g->m_Components.begin(), g->m_Components.end());
        for (const ComponentHandle& ch : comps) {
            Component* c = ch.Get();
            if (!c || IsTransform(c) || c->m_Destroying) continue;
            c->m_Destroying = true;
            StopRoutinesOf(c);
            if (c->m_Awoken) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
        }
    }
    if (!self) return;
    DetachFromOwner(go);
    // Release the tree as it is now (hooks may have added children).
    for (SceneObject* g : go->CollectTree(true)) {
        for (Component* c : g->m_Components) {
            if (!IsTransform(c)) StopRoutinesOf(c);
        }
        for (auto it = g->m_Components.rbegin(); it != g->m_Components.rend(); ++it) Release(*it);
        Release(g);
    }
}

void I::EndOfFrameDestroys() {
    WorldState& w = W();
    if (!w.timedDestroys.empty()) {
        auto timed = std::move(w.timedDestroys);
        w.timedDestroys.clear();
        for (const TimedDestroy& t : timed) {
            if (t.due <= w.gameTime + 1e-9) {
                QueueDestroy(detail::ResolveObject(t.id), 0);
            } else {
                w.timedDestroys.push_back(t);
            }
        }
    }
    for (size_t i = 0; i < w.destroyQueue.size(); ++i) {
        if (Object* o = detail::ResolveObject(w.destroyQueue[i])) DestroyNow(o);
    }
    w.destroyQueue.clear();
}

void I::CompactLists() {
    WorldState& w = W();
    std::erase_if(w.updateOrder, [](const ComponentHandle& h) { return !h; });
    std::erase_if(w.creationOrder, [](const ObjectHandle& h) { return !h; });
}

// ---- Transform hierarchy -----------------------------------------------------------------

void I::SetSceneOfTree(SceneObject* go, int scene) {
    for (SceneObject* g : go->CollectTree(true)) g->m_Scene = scene;
}

void I::SetParent(Transform* t, Transform* parent, bool worldPositionStays) {
    if (parent == t->m_Parent) return;
    if (parent && !IsAlive(parent)) return;
    SceneObject* go = t->sceneObject();
    if (parent && parent->IsChildOf(t)) {
        LogSink::Write(LogKind::Error, fmt::format("SetParent: '{}' cannot become a child of its own descendant '{}'", go->name(), parent->sceneObject()->name()));
        return;
    }
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Vector3 scale = t->lossyScale();
    bool wasActive = go->m_ActiveInHierarchy;

    DetachFromOwner(go);
    if (parent) {
        parent->m_Children.push_back(t);
        t->m_Parent = parent;
        SetSceneOfTree(go, parent->sceneObject()->m_Scene);
    } else {
        SceneData* s = FindScene(go->m_Scene);
        if (!s) s = &EnsureActiveScene();
        s->roots.push_back(go);
        SetSceneOfTree(go, s->handle);
    }
    if (worldPositionStays) {
        t->position(pos);
        t->rotation(rot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        t->m_LocalScale = Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
    }
    bool nowActive = go->m_ActiveSelf && (parent ? parent->sceneObject()->m_ActiveInHierarchy : true) && !go->m_Destroying;
    if (nowActive && !wasActive) {
        Activate(go);
    } else if (!nowActive && wasActive) {
        Deactivate(go);
    }
}

void Transform::SetParent(Transform* p, bool worldPositionStays) { I::SetParent(this, p, worldPositionStays); }

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        LogSink::Write(LogKind::Error, fmt::format("GetChild: index {} out of range for '{}' ({} children)", index, name(), childCount()));
        return nullptr;
    }
    return m_Children[static_cast<size_t>(index)];
}

Transform* Transform::FindChildByName(std::string_view n) const {
    for (Transform* c : m_Children) {
        if (c->name() == n) return c;
    }
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    for (std::string_view part : SplitPath(path)) {
        t = t->FindChildByName(part);
        if (!t) return nullptr;
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_Parent) {
        list = &m_Parent->m_Children;
    } else if (SceneData* s = I::FindScene(sceneObject()->scene().handle())) {
        for (SceneObject* g : s->roots) roots.push_back(g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (m_Parent) {
        move(m_Parent->m_Children, this);
    } else if (SceneData* s = I::FindScene(sceneObject()->scene().handle())) {
        move(s->roots, sceneObject());
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* p) const {
    if (!p) return false;
    for (const Transform* t = this; t; t = t->m_Parent) {
        if (t == p) return true;
    }
    return false;
}

void Transform::DetachChildren() {
    auto kids = m_Children;
    for (Transform* k : kids) k->SetParent(nullptr, true);
}

// ---- scenes ----------------------------------------------------------------------------------

SceneData* I::FindScene(int handle) {
    WorldState& w = W();
    if (handle == 0) return nullptr;
    for (SceneData& s : w.scenes) {
        if (s.handle == handle) return &s;
    }
    if (w.keptScene && w.keptScene->handle == handle) return w.keptScene.get();
    return nullptr;
}

SceneData& I::EnsureActiveScene() {
    WorldState& w = W();
    if (SceneData* s = FindScene(w.activeScene); s && !s->kept) return *s;
    if (!w.scenes.empty()) {
        w.activeScene = w.scenes.front().handle;
        return w.scenes.front();
    }
    Scene made = SceneRegistry::CreateScene("Untitled");
    return *FindScene(made.handle());
}

SceneData& I::KeptScene() {
    WorldState& w = W();
    if (!w.keptScene) {
        w.keptScene = std::make_unique<SceneData>();
        w.keptScene->handle = w.nextSceneHandle++;
        w.keptScene->name = "KeptAcrossSceneLoads";
        w.keptScene->kept = true;
    }
    return *w.keptScene;
}

void I::MoveRootToScene(SceneObject* root, SceneData& to) {
    if (root->m_Scene == to.handle) return;
    if (SceneData* from = FindScene(root->m_Scene)) {
        from->roots.erase(std::remove(from->roots.begin(), from->roots.end(), root), from->roots.end());
    }
    to.roots.push_back(root);
    SetSceneOfTree(root, to.handle);
}

bool Scene::IsValid() const { return I::FindScene(m_Handle) != nullptr; }
std::string Scene::name() const { SceneData* s = I::FindScene(m_Handle); return s ? s->name : std::string(); }
std::string Scene::path() const { SceneData* s = I::FindScene(m_Handle); return s ? s->path : std::string(); }
int Scene::buildIndex() const { SceneData* s = I::FindScene(m_Handle); return s ? s->buildIndex : -1; }
int Scene::rootCount() const { SceneData* s = I::FindScene(m_Handle); return s ? static_cast<int>(s->roots.size()) : 0; }
std::vector<SceneObject*> Scene::GetRootObjects() const {
    SceneData* s = I::FindScene(m_Handle);
    return s ? s->roots : std::vector<SceneObject*>{};
}

namespace {

void FireActiveChanged(Scene previous, Scene next) {
    auto listeners = W().sceneListeners;
    for (auto& l : listeners) {
        if (l.activeChanged) Guarded("activeSceneChanged listener", nullptr, [&] { l.activeChanged(previous, next); });
    }
}

void SetActiveHandle(int handle) {
    WorldState& w = W();
    if (w.activeScene == handle) return;
    Scene previous(w.activeScene);
    w.activeScene = handle;
    FireActiveChanged(previous, Scene(handle));
}

} // namespace

Scene SceneRegistry::CreateScene(std::string name, SceneLoadMode mode, std::string path, int buildIndex) {
    WorldState& w = W();
    if (mode == SceneLoadMode::Single) {
        std::vector<Scene> old;
        for (const SceneData& s : w.scenes) old.push_back(Scene(s.handle));
        for (Scene s : old) UnloadScene(s);
    }
    SceneData data;
    data.handle = w.nextSceneHandle++;
    data.name = std::move(name);
    data.path = std::move(path);
    data.buildIndex = buildIndex;
    w.scenes.push_back(std::move(data));
    int handle = w.scenes.back().handle;
    if (mode == SceneLoadMode::Single || !I::FindScene(w.activeScene) || I::FindScene(w.activeScene)->kept) {
        SetActiveHandle(handle);
    }
    return Scene(handle);
}

bool SceneRegistry::UnloadScene(Scene scene) {
    WorldState& w = W();
    SceneData* s = I::FindScene(scene.handle());
    if (!s || s->kept) return false;
    // Objects made by the destroy hooks land in this scene too; repeat.
    for (int round = 0; round < 16; ++round) {
        s = I::FindScene(scene.handle());
        if (!s || s->roots.empty()) break;
        std::vector<ObjectHandle> roots(s->roots.begin(), s->roots.end());
        for (const ObjectHandle& r : roots) {
            if (SceneObject* go = r.Get()) I::DestroyNow(go);
        }
    }
    // The listeners still see the scene's name; it is empty by then.
    auto listeners = w.sceneListeners;
    for (auto& l : listeners) {
        if (l.unloaded) Guarded("sceneUnloaded listener", nullptr, [&] { l.unloaded(scene); });
    }
    std::erase_if(w.scenes, [&](const SceneData& d) { return d.handle == scene.handle(); });
    if (w.activeScene == scene.handle()) SetActiveHandle(w.scenes.empty() ? 0 : w.scenes.front().handle);
    I::FreeGraveyardIfSafe();
    return true;
}

Scene SceneRegistry::GetActiveScene() {
    WorldState& w = W();
    return I::FindScene(w.activeScene) ? Scene(w.activeScene) : Scene();
}

bool SceneRegistry::SetActiveScene(Scene scene) {
    SceneData* s = I::FindScene(scene.handle());
    if (!s || s->kept) return false;
    SetActiveHandle(s->handle);
    return true;
}

int SceneRegistry::sceneCount() { return static_cast<int>(W().scenes.size()); }

Scene SceneRegistry::GetSceneAt(int index) {
    WorldState& w = W();
    if (index < 0 || index >= static_cast<int>(w.scenes.size())) return Scene();
    return Scene(w.scenes[static_cast<size_t>(index)].handle);
}

Scene SceneRegistry::GetSceneByName(std::string_view name) {
    for (const SceneData& s : W().scenes) {
        if (s.name == name) return Scene(s.handle);
    }
    return Scene();
}

std::vector<Scene> SceneRegistry::GetLoadedScenes() {
    std::vector<Scene> out;
    for (const SceneData& s : W().scenes) out.push_back(Scene(s.handle));
    return out;
}

Scene SceneRegistry::GetKeptScene() { return Scene(I::KeptScene().handle); }

bool SceneRegistry::MoveObjectToScene(SceneObject* go, Scene scene) {
    SceneData* s = I::FindScene(scene.handle());
    if (!I::IsAlive(go) || !s || go->transform()->parent()) return false;
    I::MoveRootToScene(go, *s);
    return true;
}

int SceneRegistry::AddSceneLoadedListener(LoadedListener l) {
    WorldState& w = W();
    w.sceneListeners.push_back({w.nextSceneListenerId, std::move(l), {}, {}});
    return w.nextSceneListenerId++;
}

int SceneRegistry::AddSceneUnloadedListener(UnloadedListener l) {
    WorldState& w = W();
    w.sceneListeners.push_back({w.nextSceneListenerId, {}, std::move(l), {}});
    return w.nextSceneListenerId++;
}

int SceneRegistry::AddActiveSceneChangedListener(ActiveChangedListener l) {
    WorldState& w = W();
    w.sceneListeners.push_back({w.nextSceneListenerId, {}, {}, std::move(l)});
    return w.nextSceneListenerId++;
}

void SceneRegistry::RemoveListener(int id) {
    std::erase_if(W().sceneListeners, [id](const SceneListener& l) { return l.id == id; });
}

void SceneRegistry::NotifySceneLoaded(Scene scene, SceneLoadMode mode) {
    auto listeners = W().sceneListeners;
    for (auto& l : listeners) {
        if (l.loaded) Guarded("sceneLoaded listener", nullptr, [&] { l.loaded(scene, mode); });
    }
}

// ---- reset ------------------------------------------------------------------------------------

void World::Reset() {
    WorldState& w = W();
    if (w.inFrame || w.depth > 0) {
        LogSink::Write(LogKind::Error, "World::Reset: refused inside a frame or a hook");
        return;
    }
    // Destroy every object with its hooks: loaded scenes, then the kept one.
    for (int round = 0; round < 16 && (!w.scenes.empty() || (w.keptScene && !w.keptScene->roots.empty())); ++round) {
        std::vector<ObjectHandle> roots;
        for (const SceneData& s : w.scenes) roots.insert(roots.end(), s.roots.begin(), s.roots.end());
        if (w.keptScene) roots.insert(roots.end(), w.keptScene->roots.begin(), w.keptScene->roots.end());
        for (const ObjectHandle& r : roots) {
            if (SceneObject* go = r.Get()) I::DestroyNow(go);
        }
        w.scenes.clear();
        if (w.keptScene && w.keptScene->roots.empty()) w.keptScene.reset();
    }
    I::KillAllRoutines();
    // Anything still alive (made by hooks during the reset) goes without hooks.
    for (SlotEntry& s : w.slots) {
        if (s.object) I::Release(s.object.get());
    }
    w.scenes.clear();
    w.keptScene.reset();
    w.activeScene = 0;
    w.creationOrder.clear();
    w.updateOrder.clear();
    w.startQueue.clear();
    w.destroyQueue.clear();
    w.timedDestroys.clear();
    w.routines.clear();
    w.routineMap.clear();
    I::FreeGraveyardIfSafe();

    w.realTime = w.unscaledTime = w.gameTime = 0;
    w.deltaTime = w.unscaledDeltaTime = 0;
    w.timeScale = 1;
    w.frameCount = 0;
    w.targetFrameRate = -1;
    w.realStart = w.lastFrame = std::chrono::steady_clock::now();
    w.wallSet = false;
    w.offsetSet = false;

    auto listeners = w.resetListeners;
    for (auto& [id, fn] : listeners) {
        if (fn) Guarded("reset listener", nullptr, fn);
    }
}

int World::AddResetListener(std::function<void()> listener) {
    WorldState& w = W();
    w.resetListeners.emplace_back(w.nextResetListenerId, std::move(listener));
    return w.nextResetListenerId++;
}

void World::RemoveResetListener(int id) {
    std::erase_if(W().resetListeners, [id](const auto& p) { return p.first == id; });
}

} // namespace Engine
