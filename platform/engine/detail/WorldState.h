// The engine's internal state, shared by the engine's own sources only.
// Nothing outside platform/engine includes this.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {

struct RoutineState {
    uint64_t id = 0;
    ComponentHandle owner;
    bool hasOwner = false;
    Routine root;
    Routine::Handle leaf{};
    WaitKind kind = WaitKind::Frame;
    int64_t frame = 0;
    double target = 0;
    std::function<bool()> predicate;
    std::shared_ptr<LoadOperation> operation;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;

    static Routine::Handle RootHandle(Routine& r) { return r.m_Handle; }
};

// The non-empty parts of a path "a/b/c" (leading, trailing and doubled
// slashes ignored).
std::vector<std::string_view> SplitPath(std::string_view path);

} // namespace detail

struct SlotEntry {
    std::unique_ptr<Object> object;
    uint32_t generation = 1;
};

struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool kept = false;
    std::vector<SceneObject*> roots;
};

struct SystemHook {
    int id = 0;
    FramePhase phase = FramePhase::BeforeUpdate;
    std::function<void()> fn;
};

struct TimedDestroy {
    ObjectId id;
    double due = 0;
};

struct SceneListener {
    int id = 0;
    SceneRegistry::LoadedListener loaded;
    SceneRegistry::UnloadedListener unloaded;
    SceneRegistry::ActiveChangedListener activeChanged;
};

struct WorldState {
    // objects
    std::vector<SlotEntry> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<std::unique_ptr<Object>> graveyard; // released, freed at a safe point
    int nextInstanceId = 1;
    std::vector<ObjectHandle> creationOrder;
    std::vector<ComponentHandle> updateOrder;
    // The live components of updateOrder, in its order, as pointers: what the
    // update and late update phases walk (transforms, which have neither
    // hook, left out). Appended to on a first enable;
    // rebuilt from updateOrder (only) after an object was released, since
    // released objects are freed once the frame is over.
    std::vector<Component*> updateList;
    bool updateListStale = false;
    bool compactPending = false; // objects were released since the last CompactLists
    std::vector<ComponentHandle> startQueue;
    std::vector<ObjectId> destroyQueue;
    std::vector<TimedDestroy> timedDestroys;
    size_t liveObjects = 0;

    // scenes
    std::vector<SceneData> scenes; // loaded, in load order
    std::unique_ptr<SceneData> keptScene;
    int activeScene = 0;
    int nextSceneHandle = 1;
    std::vector<SceneListener> sceneListeners;
    int nextSceneListenerId = 1;

    // clocks
    ClockMode clockMode = ClockMode::Simulated;
    double step = 1.0 / 60.0;
    double realTime = 0;     // simulated real time
    double unscaledTime = 0;
    double gameTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastFrame = realStart;
    bool wallSet = false;
    int64_t wallBaseMs = 0;
    double wallBaseReal = 0;
    bool offsetSet = false;
    int utcOffset = 0;

    // loop
    bool inFrame = false;
    int depth = 0; // user callbacks on the stack
    std::vector<SystemHook> hooks;
    int nextHookId = 1;

    // routines
    std::vector<std::unique_ptr<detail::RoutineState>> routines;
    std::unordered_map<uint64_t, detail::RoutineState*> routineMap;
    uint64_t nextRoutineId = 1;

    std::vector<std::pair<int, std::function<void()>>> resetListeners;
    int nextResetListenerId = 1;
};

WorldState& W();

// Runs user code: counts the depth and logs an exception that leaves it.
template <class F>
void Guarded(const char* what, const Object* obj, F&& fn) {
    WorldState& w = W();
    ++w.depth;
    try {
        fn();
    } catch (const std::exception& e) {
        LogSink::Write(LogKind::Exception, std::string(what) + (obj ? " of '" + obj->name() + "'" : std::string()) + ": " + e.what());
    } catch (...) {
        LogSink::Write(LogKind::Exception, std::string(what) + (obj ? " of '" + obj->name() + "'" : std::string()) + ": unknown exception");
    }
    --w.depth;
}

struct World::Internal {
    // objects
    static void Register(Object* o, std::unique_ptr<Object> owner);
    static void Release(Object* o);
    static bool IsAlive(const Object* o);
    static void FreeGraveyardIfSafe();
    static SceneObject* CreateSceneObject(std::string name, Transform* parent);
    static Component* Attach(SceneObject* go, std::unique_ptr<Component> c, detail::ComponentCloner cloner);
    static SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays, CloneMap* mapOut);
    static SceneObject* CloneObject(const SceneObject* src, SceneObject* cloneParent, bool isRoot, CloneMap& map,
                                    std::vector<Component*>& cloned);
    static SceneObject* CloneTree(const SceneObject* original, CloneMap& map, std::vector<Component*>& cloned);
    static void RemapClonedReferences(const std::vector<Component*>& cloned, const CloneMap& map);
    static void PlaceClone(SceneObject* root, const SceneObject* original, Transform* parent, bool worldPositionStays);
    static void SetActive(SceneObject* go, bool value);
    static void SetEnabled(Component* c, bool value);
    static void Activate(SceneObject* go);
    static void Deactivate(SceneObject* go);
    static void RunEnable(Component* c);
    static void RunDisable(Component* c);
    static void DestroyNow(Object* o);
    static void QueueDestroy(Object* o, float delay);
    static void EndOfFrameDestroys();
    static void SetParent(Transform* t, Transform* parent, bool worldPositionStays);
    static void RestoreWorldPlacement(Transform* t, Transform* parent, Vector3 pos, Quaternion rot, Vector3 scale);
    static void SetSceneOfTree(SceneObject* go, int scene);
    static void DetachFromOwner(SceneObject* go);

    // frame phases
    static void StartPhase();
    static void UpdatePhase();
    static void LatePhase();
    static void CompactLists();
    static void RebuildUpdateList();
    // A transform has no update hooks (the class is final).
    static bool IsPlainTransform(const Component* c) { return dynamic_cast<const Transform*>(c) != nullptr; }

    // hooks (so other engine sources can call the protected virtuals)
    static void CallStart(Component* c) { c->Start(); }
    static void CallUpdate(Component* c) { c->Update(); }
    static void CallLateUpdate(Component* c) { c->LateUpdate(); }
    static void CallFocus(Component* c, bool v) { c->OnApplicationFocus(v); }
    static void CallPause(Component* c, bool v) { c->OnApplicationPause(v); }
    static void CallQuit(Component* c) { c->OnApplicationQuit(); }
    static bool IsLive(const Component* c) { return c->m_EnableRan; }
    static bool IsUpdating(const Component* c) { return c->m_Started && c->m_EnableRan; }
    static bool IsTransform(const Component* c) { return c->m_SceneObject && c == c->m_SceneObject->m_Transform; }

    // scenes
    static SceneData* FindScene(int handle);
    static SceneData& EnsureActiveScene();
    static SceneData& KeptScene();
    static void MoveRootToScene(SceneObject* root, SceneData& to);

    // routines
    static RoutineHandle StartRoutine(Component* owner, Routine r);
    static void StopRoutine(uint64_t id);
    static void StopRoutinesOf(const Component* c);
    static void TickRoutines();
    static void KillAllRoutines();
    static void Resume(detail::RoutineState* st);
    static void Kill(detail::RoutineState* st);

    // clocks
    static void AdvanceClocks(double dt);
    static double RealNow();
};

} // namespace Engine
