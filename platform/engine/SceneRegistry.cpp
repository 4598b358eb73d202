// SceneRegistry: the loaded scenes in load order, the active scene, the kept
// scene and the scene listeners.
#include "platform/engine/Scene.h"

#include "platform/engine/detail/WorldState.h"

#include <algorithm>

namespace Engine {

using I = World::Internal;

// Handle 0 stands for no scene. The kept scene is found too, so callers that can't accept it test
// `kept` themselves. The pointer leads into the stored scenes: fetch it again after scenes have
// been added or removed.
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
    // The kept scene can't serve as the active one, because new root objects would then outlive
    // scene loads.
    if (SceneData* s = FindScene(w.activeScene); s && !s->kept) return *s;
    if (!w.scenes.empty()) {
        // Written directly, so this fallback fires no activeChanged listener, unlike
        // SetActiveHandle.
        w.activeScene = w.scenes.front().handle;
        return w.scenes.front();
    }
    // With no scene loaded, CreateScene finds no usable active scene and therefore activates the
    // one it makes.
    Scene made = SceneRegistry::CreateScene("Untitled");
    return *FindScene(made.handle());
}

// Made on first request and held outside w.scenes, so counts, lookups by index or name and Single
// loads pass it by. Its handle comes from the shared counter and can't clash with a loaded
// scene's.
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

// Expects a root. A root already in `to` keeps its place in the order; a moved one goes last, and
// the handle is rewritten for its whole tree, inactive objects included.
void I::MoveRootToScene(SceneObject* root, SceneData& to) {
    if (root->m_Scene == to.handle) return;
    if (SceneData* from = FindScene(root->m_Scene)) {
        from->roots.erase(std::remove(from->roots.begin(), from->roots.end(), root), from->roots.end());
    }
    to.roots.push_back(root);
    SetSceneOfTree(root, to.handle);
}

namespace {

void FireActiveChanged(Scene previous, Scene next) {
    // Iterates over a copy, so a callback may add or remove listeners. Such changes count from the
    // next event on; one removed during this loop is still called.
    auto listeners = W().sceneListeners;
    for (auto& l : listeners) {
        if (l.activeChanged) Guarded("activeSceneChanged listener", nullptr, [&] { l.activeChanged(previous, next); });
    }
}

void SetActiveHandle(int handle) {
    WorldState& w = W();
    if (w.activeScene == handle) return;
    Scene previous(w.activeScene);
    // Stored before the listeners run, so GetActiveScene inside a callback already gives the new
    // scene.
    w.activeScene = handle;
    FireActiveChanged(previous, Scene(handle));
}

} // namespace

Scene SceneRegistry::CreateScene(std::string name, SceneLoadMode mode, std::string path, int buildIndex) {
    WorldState& w = W();
    // Each unload may pass the active role on. With scenes 1 and 2 loaded and 1 active, unloading
    // 1 activates 2, unloading 2 leaves 0, and then the new scene is activated: three
    // activeChanged events.
    if (mode == SceneLoadMode::Single) {
        std::vector<Scene> old;
        // Handles are collected first because UnloadScene erases from w.scenes, which would break
        // a loop over it.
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
    // A load that isn't Single takes the active role only when no valid scene holds it or the kept
    // scene does.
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
        // Looked up afresh each round, since destroy hooks can add or unload scenes. The limit of
        // 16 rounds stops hooks that keep creating objects from holding the unload for ever.
        s = I::FindScene(scene.handle());
        if (!s || s->roots.empty()) break;
        // Handles rather than raw pointers: destroying one root may destroy another in this list,
        // whose Get() then gives null and is skipped.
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
    // Runs after the erase, so front() is a scene that stays: the earliest loaded one takes over,
    // or 0 when none is left.
    if (w.activeScene == scene.handle()) SetActiveHandle(w.scenes.empty() ? 0 : w.scenes.front().handle);
    I::FreeGraveyardIfSafe();
    return true;
}

Scene SceneRegistry::GetActiveScene() {
    WorldState& w = W();
    // A stored handle whose scene is gone gives an empty Scene instead of a stale one.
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

// With duplicate names the one loaded first wins.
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
    // Children are refused, as they must share their parent's scene; detach them first. The kept
    // scene is a valid target, which is how a root survives a Single load.
    if (!I::IsAlive(go) || !s || go->transform()->parent()) return false;
    I::MoveRootToScene(go, *s);
    return true;
}

int SceneRegistry::AddSceneLoadedListener(LoadedListener l) {
    WorldState& w = W();
    // Each entry fills one of the three callback slots and leaves the others empty, which the
    // firing loops test for. All kinds share one id counter, so RemoveListener needs only the id.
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

} // namespace Engine
