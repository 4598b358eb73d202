// Scene files: the packaged scene list, loading a scene by name (single or
// additive, at once or asynchronously), unloading asynchronously, and the
// first scene named in the packaged settings.
//
//     Engine::SceneLoader::LoadFirstScene();                       // corbell's start
//     Engine::SceneLoader::LoadScene("Match3", Engine::SceneLoadMode::Additive);
//     auto op = Engine::SceneLoader::LoadSceneAsync("Woodblock");  // progress(), isDone(), scene()
//     co_await op;                                                 // from a routine
//     Engine::SceneLoader::UnloadSceneAsync(scene);
//
// Files (under Application::streamingAssetsPath()):
//   Scenes/SceneList.json               {"scenes": [{"name": "Main", "file": "Scenes/Main.json"}, ...]}
//   Resources/Config/EngineSettings.json {"firstScene": "Main"}
//   each scene file                     the object-tree form (serialize/README.md)
// A scene's build index is its place in the list.
//
// Loading is atomic: the file is read and checked first, the objects are
// built inactive into a new scene, and only then (single mode) the other
// loaded scenes are unloaded (their objects destroyed, hooks included; the
// objects kept with KeepAcrossSceneLoads stay), the new scene becomes active,
// its roots are activated (creation hooks) and the scene-loaded listeners
// hear of it. On any error nothing changes and the error is logged, naming
// the file, object and field. Additive loading keeps the loaded scenes and
// the active one.
//
// Asynchronous operations run at frame boundaries (after the end-of-frame
// destroys): an operation asked for before or during frame N reads and
// checks its file at the end of frame N (progress 0.5) and is applied and
// done at the end of frame N+1; an unload asked for during frame N is done
// at the end of frame N. The same number of frames on every run.
#pragma once

#include "platform/engine/Layers.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/engine/serialize/ObjectTree.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct SceneListEntry {
    std::string name;
    std::string file; // package-relative: "Scenes/Main.json"
    static void DeclareFields(FieldList<SceneListEntry>& f) {
        f.Add("name", &SceneListEntry::name).Add("file", &SceneListEntry::file);
    }
};

// The engine's packaged settings (Resources/Config/EngineSettings.json).
struct EngineSettings {
    std::string firstScene; // a name in the scene list
    // Layer names, sorting layers and the 2D layer matrix (Layers.h).
    std::vector<LayerName> layers;
    std::vector<std::string> sortingLayers;
    std::vector<LayerPairNames> ignoredCollisions2D;
    static void DeclareFields(FieldList<EngineSettings>& f) {
        f.Add("firstScene", &EngineSettings::firstScene)
            .Add("layers", &EngineSettings::layers)
            .Add("sortingLayers", &EngineSettings::sortingLayers)
            .Add("ignoredCollisions2D", &EngineSettings::ignoredCollisions2D);
    }
};

class SceneLoadOperation : public LoadOperation {
public:
    const std::string& sceneName() const { return m_Name; }
    SceneLoadMode mode() const { return m_Mode; }
    // Once done: the loaded scene (invalid when the load failed).
    Scene scene() const { return m_Scene; }
    bool failed() const { return m_Failed; }
    const std::string& error() const { return m_Error; }

private:
    friend class SceneLoader;
    std::string m_Name;
    SceneLoadMode m_Mode = SceneLoadMode::Single;
    Scene m_Scene;
    bool m_Failed = false;
    std::string m_Error;
};

class SceneLoader {
public:
    static constexpr const char* kSceneListPath = "Scenes/SceneList.json";
    static constexpr const char* kSettingsPath = "Resources/Config/EngineSettings.json";
    static constexpr size_t kMaxScenes = 1000;

    // The packaged list, read on first use (again after World::Reset, a
    // change of the packaged folder, or ReloadSceneList). Empty (logged) when
    // missing or malformed.
    static const std::vector<SceneListEntry>& sceneList();
    static bool ReloadSceneList();
    // The build index of a listed scene, or -1.
    static int IndexOf(std::string_view name);

    // Loads now. The invalid scene (and *error) on failure.
    static Scene LoadScene(std::string_view name, SceneLoadMode mode = SceneLoadMode::Single, SerializeError* error = nullptr);
    static Scene LoadScene(int buildIndex, SceneLoadMode mode = SceneLoadMode::Single, SerializeError* error = nullptr);
    // Loads at the coming frame boundaries (see above). Never null; an unknown
    // name gives an operation that fails on the same schedule.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name, SceneLoadMode mode = SceneLoadMode::Single);
    // Unloads at the end of this frame (its objects are destroyed, hooks
    // included). Null (logged) for an invalid scene or the kept scene.
    static std::shared_ptr<LoadOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<LoadOperation> UnloadSceneAsync(std::string_view name);

    // The first scene's name from the packaged settings ("" when missing).
    static std::string firstSceneName();
    // Loads the first scene (single mode, at once).
    static Scene LoadFirstScene(SerializeError* error = nullptr);

    // Runs the asynchronous work due at a frame boundary (the end-of-frame
    // hook calls it; nothing else needs to).
    static void RunFrameBoundary();

    // Applies a checked tree as a scene (what LoadScene does after reading).
    static Scene ApplyScene(const ObjectTree& tree, const std::string& name, const std::string& file, int buildIndex,
                            SceneLoadMode mode, SerializeError* error);
};

} // namespace Engine
