// World: the engine's object world. The object table (slots, generations,
// the graveyard), activation and deactivation of trees, destroys (immediate,
// deferred, timed) and the reset of the whole engine. The classes built on
// it have their own sources: Object.cpp, SceneObject.cpp, Component.cpp,
// Transform.cpp (the hierarchy), Instantiate.cpp, Scene.cpp and
// SceneRegistry.cpp, and for the frame FrameLoop.cpp, Time.cpp, Clock.cpp
// and RoutineScheduler.cpp.
//
// Sections: object table | activation | destroy | reset
#include "platform/engine/World.h"

#include "platform/engine/LiveComponents.h"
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

// A handle resolves while its generation equals the slot's. Release raises the slot's generation,
// so old handles to a reused slot give null; generation 0 is the null handle.
Object* ResolveObject(ObjectId id) {
    if (id.generation == 0) return nullptr;
    WorldState& w = W();
    if (id.index >= w.slots.size()) return nullptr;
    SlotEntry& s = w.slots[id.index];
    if (s.generation != id.generation || !s.object) return nullptr;
    return s.object.get();
}

ObjectId IdOf(const Object* obj) { return obj ? obj->handleId() : ObjectId{}; }

// Lists the objects scene by scene in the order of w.scenes, the kept scene last, and by creation
// within each scene. Every scene walks the whole creation list, so the cost is scenes times
// objects.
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

// Ranks a component by the same scene order as ObjectsInSearchOrder, then by the ids of its object
// and itself. Without an owner, or when inactive ones are excluded and the owner is inactive, the
// default key comes back.
SearchKey SearchKeyOf(const Component* c, bool includeInactive) {
    SearchKey k;
    const SceneObject* go = c->sceneObject();
    if (!go || (!includeInactive && !go->activeInTree())) return k;
    WorldState& w = W();
    int handle = go->scene().handle();
    for (size_t i = 0; i < w.scenes.size(); ++i) {
        if (w.scenes[i].handle == handle) {
            k.scene = static_cast<int>(i);
            break;
        }
    }
    // The kept scene ranks just behind the loaded ones: with three loaded scenes (0 to 2) it gets
    // 3.
    if (k.scene < 0 && w.keptScene && w.keptScene->handle == handle) k.scene = static_cast<int>(w.scenes.size());
    k.object = go->id();
    k.component = c->id();
    return k;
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
    // The reference is taken after emplace_back, which may move the whole slot table.
    SlotEntry& s = w.slots[index];
    s.object = std::move(owner);
    o->m_Id = ObjectId{index, s.generation};
    o->m_InstanceId = w.nextInstanceId++;
    ++w.liveObjects;
}

// Takes an object out of the table without deleting it. Ownership moves to the graveyard, so raw
// pointers still held by running hooks keep pointing at valid memory until FreeGraveyardIfSafe,
// while handles stop resolving at once.
void I::Release(Object* o) {
    WorldState& w = W();
    if (!IsAlive(o)) return;
    SlotEntry& s = w.slots[o->m_Id.index];
    w.graveyard.push_back(std::move(s.object));
    w.updateListStale = true;
    w.compactPending = true;
    // A wrapped counter skips 0, since ResolveObject reads that generation as null.
    if (++s.generation == 0) s.generation = 1;
    w.freeSlots.push_back(o->m_Id.index);
    --w.liveObjects;
}

// Reads the id out of the object, so the memory must still exist: live or in the graveyard. A
// released object is reported dead because its slot's generation has moved on.
bool I::IsAlive(const Object* o) { return o && detail::ResolveObject(o->m_Id) == o; }

void I::FreeGraveyardIfSafe() {
    WorldState& w = W();
    // Deletion waits until no hook or frame is running, as their callers may still hold raw
    // pointers to released objects.
    if (w.depth > 0 || w.inFrame) return;
    // Destructors may release more; loop until quiet.
    while (!w.graveyard.empty()) {
        // The batch is moved to a local first, so that a destructor which releases more objects
        // appends to w.graveyard and not to the vector being cleared.
        auto dead = std::move(w.graveyard);
        w.graveyard.clear();
        dead.clear();
    }
}

size_t World::LiveObjectCount() { return W().liveObjects; }

// ---- activation --------------------------------------------------------------

void I::RunEnable(Component* c) {
    WorldState& w = W();
    // Set before the hook, so that a deactivation from inside OnEnable sees the component as
    // enabled and runs its OnDisable.
    c->m_EnableRan = true;
    // The first enable fixes the component's place in the update order; disabling and enabling
    // again does not move it.
    if (!c->m_EverEnabled) {
        c->m_EverEnabled = true;
        w.updateOrder.push_back(ComponentHandle(c));
        // A stale list is left alone, because RebuildUpdateList will take the component from
        // updateOrder, where it was just added.
        if (!w.updateListStale && !IsPlainTransform(c)) w.updateList.push_back(c);
    }
    if (!c->m_Started && !c->m_StartQueued) {
        c->m_StartQueued = true;
        w.startQueue.push_back(ComponentHandle(c));
    }
    Guarded("OnEnable", c, [c] { c->OnEnable(); });
}

void I::RunDisable(Component* c) {
    // Cleared before the hook, so a nested deactivation or destroy from inside OnDisable does not
    // run it a second time.
    c->m_EnableRan = false;
    Guarded("OnDisable", c, [c] { c->OnDisable(); });
}

// Under an inactive parent just the object's own flag changes; Activate reads that flag later,
// when the parent becomes active. Setting the present value again does nothing, and an object
// being destroyed is not activated.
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
    // Handles are copied because hooks may add or remove components while the loop runs;
    // components added meanwhile are not visited by this loop.
    std::vector<ComponentHandle> comps(go->m_Components.begin(), go->m_Components.end());
    for (const ComponentHandle& ch : comps) {
        if (!self || !go->m_ActiveInHierarchy) return;
        Component* c = ch.Get();
        if (!c || IsTransform(c) || c->m_Destroying) continue;
        if (!c->m_Awoken) {
            // Marked before the call, so a nested activation cannot run Awake twice. Awake does
            // not depend on m_Enabled, which matters just for OnEnable below.
            c->m_Awoken = true;
            Guarded("Awake", c, [c] { c->Awake(); });
            if (!self || !go->m_ActiveInHierarchy) return;
            if (!ch) continue;
        }
        // Awake may have enabled the component already, in which case m_EnableRan prevents a
        // second OnEnable.
        if (c->m_Enabled && !c->m_EnableRan) RunEnable(c);
    }
    std::vector<ObjectHandle> kids;
    for (Transform* t : go->m_Transform->m_Children) kids.push_back(ObjectHandle(t->sceneObject()));
    for (const ObjectHandle& kh : kids) {
        if (!self || !go->m_ActiveInHierarchy) return;
        SceneObject* k = kh.Get();
        // A child that a hook moved to another parent, switched off, activated already or began to
        // destroy since the list was made is passed over.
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
        // An inactive object is skipped with its children, which are inactive in the hierarchy as
        // well.
        if (!g->m_ActiveInHierarchy) continue;
        g->m_ActiveInHierarchy = false;
        affected.push_back(ObjectHandle(g));
        const auto& kids = g->m_Transform->m_Children;
        // Pushed in reverse so the stack pops them in sibling order: children A, B go on as B, A
        // and A comes off first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->sceneObject());
    }
    for (const ObjectHandle& h : affected) {
        SceneObject* g = h.Get();
        if (!g) continue;
        std::vector<ComponentHandle> comps(g->m_Components.begin(), g->m_Components.end());
        for (const ComponentHandle& ch : comps) {
            Component* c = ch.Get();
            // An earlier hook may have activated the object again, so its state is checked anew
            // before each OnDisable.
            if (c && c->m_EnableRan && !g->m_ActiveInHierarchy) RunDisable(c);
        }
        for (const ComponentHandle& ch : comps) {
            if (Component* c = ch.Get(); c && !g->m_ActiveInHierarchy) StopRoutinesOf(c);
        }
    }
}

// ---- destroy -----------------------------------------------------------------

void I::QueueDestroy(Object* o, float delay) {
    WorldState& w = W();
    if (!IsAlive(o)) return;
    if (auto* c = dynamic_cast<Component*>(o); c && IsTransform(c)) {
        LogSink::Write(LogKind::Error, fmt::format("Destroy: the Transform of '{}' cannot be destroyed; destroy the object", o->name()));
        return;
    }
    if (delay > 0) {
        // Due times follow game time: at 10 with a delay of 2.5 the object is due at 12.5. No
        // pending mark is set, so an earlier destroy can still be queued meanwhile.
        w.timedDestroys.push_back({o->m_Id, w.gameTime + delay});
        return;
    }
    if (o->m_DestroyPending) return;
    o->m_DestroyPending = true;
    w.destroyQueue.push_back(o->m_Id);
}

// Unlinks the top of a tree from its parent, or from its scene's roots when it has none. Its own
// children stay attached, so DestroyNow can still collect them afterwards.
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
        // Guards against re-entry: a Destroy of the same component from its own hooks returns at
        // the top.
        c->m_Destroying = true;
        if (c->m_EnableRan) RunDisable(c);
        StopRoutinesOf(c);
        // OnDestroy is paired with Awake, so a component that was not woken gets none. The handle
        // is tested because OnDisable may have led to the release of the component.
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
        // The whole tree is marked before any hook runs, so hooks can neither activate its objects
        // again nor start a nested destroy of them.
        g->m_Destroying = true;
        tree.push_back(ObjectHandle(g));
    }
    // OnDisable runs across the tree before the first OnDestroy, so during the disable hooks no
    // component has yet been through its OnDestroy here.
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
            // Stops routines that were started during the OnDestroy hooks.
            if (!IsTransform(c)) StopRoutinesOf(c);
        }
        // Components go in reverse, so the Transform, being the first, is released last, followed
        // by the object itself.
        for (auto it = g->m_Components.rbegin(); it != g->m_Components.rend(); ++it) Release(*it);
        Release(g);
    }
}

void I::EndOfFrameDestroys() {
    WorldState& w = W();
    if (!w.timedDestroys.empty()) {
        // The list is moved out and entries not yet due are put back, so the member can be
        // refilled during the loop.
        auto timed = std::move(w.timedDestroys);
        w.timedDestroys.clear();
        for (const TimedDestroy& t : timed) {
            // The small tolerance lets an entry fall due when summed frame times end a hair short
            // of it: 12.4999999995 counts as 12.5.
            if (t.due <= w.gameTime + 1e-9) {
                QueueDestroy(detail::ResolveObject(t.id), 0);
            } else {
                w.timedDestroys.push_back(t);
            }
        }
    }
    // Uses an index because hooks may queue more destroys and reallocate the vector; those are
    // handled in this same pass. Ids that no longer resolve are skipped.
    for (size_t i = 0; i < w.destroyQueue.size(); ++i) {
        if (Object* o = detail::ResolveObject(w.destroyQueue[i])) DestroyNow(o);
    }
    w.destroyQueue.clear();
}

void I::CompactLists() {
    WorldState& w = W();
    if (!w.compactPending) return; // nothing released: every handle still resolves
    w.compactPending = false;
    // erase_if keeps the remaining entries in order, and both update order and search order depend
    // on that.
    std::erase_if(w.updateOrder, [](const ComponentHandle& h) { return detail::ResolveObject(h.id()) == nullptr; });
    std::erase_if(w.creationOrder, [](const ObjectHandle& h) { return detail::ResolveObject(h.id()) == nullptr; });
}

// updateList holds raw pointers for quick iteration and must be rebuilt from the handles after a
// Release, before the graveyard is emptied and the pointers dangle. The cast holds because
// RunEnable puts nothing but components into updateOrder.
void I::RebuildUpdateList() {
    WorldState& w = W();
    w.updateList.clear();
    for (const ComponentHandle& h : w.updateOrder) {
        Object* o = detail::ResolveObject(h.id());
        if (o == nullptr) continue;
        auto* c = static_cast<Component*>(o);
        if (!IsPlainTransform(c)) w.updateList.push_back(c);
    }
    w.updateListStale = false;
}

// ---- reset -------------------------------------------------------------------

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
        // Roots were gathered as handles beforehand, since DestroyNow edits the scenes' root lists
        // and one root's hooks may destroy another.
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
    w.updateList.clear();
    // These two flags are cleared after the releases above, which set them.
    w.updateListStale = false;
    w.compactPending = false;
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

    // Iterates over a copy, so listeners may add or remove listeners; one removed during this pass
    // can still run in it.
    auto listeners = w.resetListeners;
    for (auto& [id, fn] : listeners) {
        if (fn) Guarded("reset listener", nullptr, fn);
    }
}

int World::AddResetListener(std::function<void()> listener) {
    WorldState& w = W();
    w.resetListeners.emplace_back(w.nextResetListenerId, std::move(listener));
    // Returns the id stored on the line above and then advances the counter; Reset leaves both the
    // listeners and the counter alone.
    return w.nextResetListenerId++;
}

void World::RemoveResetListener(int id) {
    std::erase_if(W().resetListeners, [id](const auto& p) { return p.first == id; });
}

} // namespace Engine
