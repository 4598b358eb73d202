// Scenes: named sets of root objects, and the SceneRegistry that keeps the
// list of loaded scenes in load order.
//
// A Scene is a small value (a handle) checked on use; a handle of an
// unloaded scene reads IsValid() == false. New root objects go to the active
// scene (a scene named "Untitled" is made when there is none). Objects kept
// with Object::KeepAcrossSceneLoads move to the scene "KeptAcrossSceneLoads", which
// is searched last and never unloaded.
//
// Loading scene FILES sits on top of this: CreateScene, instantiate the
// file's objects into it (SetActiveScene first so new roots land there, or
// MoveObjectToScene), then NotifySceneLoaded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SceneObject;

enum class SceneLoadMode { Single, Additive };

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : m_Handle(handle) {}

    int handle() const { return m_Handle; }
    // A loaded scene (or the kept-across-loads scene).
    bool IsValid() const;
    bool isLoaded() const { return IsValid(); }
    std::string name() const;
    // The file the scene came from ("" for a scene made in code).
    std::string path() const;
    int buildIndex() const;
    int rootCount() const;
    std::vector<SceneObject*> GetRootObjects() const;

    bool operator==(const Scene& o) const { return m_Handle == o.m_Handle; }
    bool operator!=(const Scene& o) const { return m_Handle != o.m_Handle; }

private:
    int m_Handle = 0;
};

class SceneRegistry {
public:
    // Makes an empty scene. Single: first unloads every loaded scene (their
    // objects are destroyed at once, hooks included), except the kept one,
    // and the new scene becomes active. Additive: added after the loaded
    // ones; active only when there was no active scene.
    static Scene CreateScene(std::string name, SceneLoadMode mode = SceneLoadMode::Additive,
                             std::string path = {}, int buildIndex = -1);
    // Destroys its objects at once and removes it. Refuses the kept scene
    // and unknown scenes (false).
    static bool UnloadScene(Scene scene);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    // Loaded scenes, in load order (without the kept-across-loads scene).
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(std::string_view name);
    static std::vector<Scene> GetLoadedScenes();
    // The scene of objects kept across loads (made on first use).
    static Scene GetKeptScene();

    // Moves a root object (and its tree) to another loaded scene.
    static bool MoveObjectToScene(SceneObject* go, Scene scene);

    // Listeners; each Add returns an id for RemoveListener.
    using LoadedListener = std::function<void(Scene, SceneLoadMode)>;
    using UnloadedListener = std::function<void(Scene)>;
    using ActiveChangedListener = std::function<void(Scene previous, Scene next)>;
    static int AddSceneLoadedListener(LoadedListener l);
    static int AddSceneUnloadedListener(UnloadedListener l);
    static int AddActiveSceneChangedListener(ActiveChangedListener l);
    static void RemoveListener(int id);
    // Scene loaders call this once a scene's objects are in place;
    // CreateScene alone does not.
    static void NotifySceneLoaded(Scene scene, SceneLoadMode mode);
};

} // namespace Engine
