// Scene files: the list, synchronous and asynchronous loads, unloads.
#include "platform/engine/scenes/SceneLoader.h"

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/PathSafety.h"
#include "platform/engine/World.h"
#include "platform/engine/serialize/Record.h"

#include <fmt/format.h>

#include <set>

namespace Engine {

namespace {

// The shape LoadRecordFile fills for the list file. ReloadSceneList reads into a temporary one and
// moves its entries into LoaderState only after all of them passed the checks.
struct SceneListFile {
    std::vector<SceneListEntry> scenes;
    static void DeclareFields(FieldList<SceneListFile>& f) { f.Add("scenes", &SceneListFile::scenes); }
};

// A queued load lives through two calls of RunFrameBoundary: the first finds checked false and
// reads the file, the second applies the tree. The entry is a copy, so a list reloaded in between
// does not change what is loaded. A buildIndex of -1 records that the name was not listed when the
// load was asked for.
struct PendingLoad {
    std::shared_ptr<SceneLoadOperation> op;
    SceneListEntry entry;
    int buildIndex = -1;
    // Null once checked is set means the read failed; the second pass then skips ApplyScene and
    // only completes the operation.
    std::shared_ptr<const ObjectTree> tree;
    bool checked = false;
};

struct PendingUnload {
    std::shared_ptr<LoadOperation> op;
    Scene scene;
};

// The mutable state behind the static methods. listRead says that a read was attempted, not that
// it worked, and hooked stays set across a reset.
struct LoaderState {
    bool listRead = false;
    std::string listFolder; // the packaged folder the list was read from
    std::vector<SceneListEntry> list;
    std::vector<PendingLoad> loads;
    std::vector<PendingUnload> unloads;
    bool hooked = false;
};

LoaderState& S() {
    static LoaderState* s = new LoaderState(); // kept alive through exit
    return *s;
}

// Registers the boundary hook and the reset listener once. Both ways to queue work call this
// first, so a queued operation has a hook that will pick it up.
void EnsureHooks() {
    LoaderState& s = S();
    if (s.hooked) return;
    s.hooked = true;
    FrameLoop::AddSystemHook(FramePhase::EndOfFrame, [] { SceneLoader::RunFrameBoundary(); });
    World::AddResetListener([] {
        LoaderState& st = S();
        st.listRead = false;
        st.list.clear();
        st.loads.clear();
        st.unloads.clear();
    });
}


// Null, with the reason in *error, when either reading or parsing fails. It builds no objects, so
// callers can give up here with the loaded scenes unchanged.
std::shared_ptr<const ObjectTree> ReadSceneFile(const SceneListEntry& entry, SerializeError* error) {
    std::string text;
    if (!ReadPackagedText(entry.file, text, error)) return nullptr;
    return ObjectTree::Parse(text, entry.file, error);
}

} // namespace

// ---- the list ---------------------------------------------------------------------------------

bool SceneLoader::ReloadSceneList() {
    EnsureHooks();
    LoaderState& s = S();
    // Set before the outcome is known, together with the folder: a missing or malformed list stays
    // empty instead of being read and logged again on each sceneList() call.
    s.listRead = true;
    s.listFolder = Application::streamingAssetsPath();
    // The old list goes first, so every failure below leaves an empty list, not the previous one.
    s.list.clear();
    SceneListFile file;
    SerializeError error;
    if (!LoadRecordFile(kSceneListPath, file, &error)) return false;
    if (file.scenes.size() > kMaxScenes) {
        LogSink::Error(fmt::format("{}: more than {} scenes", kSceneListPath, kMaxScenes));
        return false;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < file.scenes.size(); ++i) {
        const SceneListEntry& e = file.scenes[i];
        std::string why;
        // The first reason found is the one reported. With the names Main, Menu, Main the third
        // insert returns false and the message names scenes[2].
        if (e.name.empty()) why = "a scene without a name";
        else if (!names.insert(e.name).second) why = fmt::format("scene \"{}\" listed twice", e.name);
        else if (auto refusal = PathRefusal(e.file, PathRule::Strict)) why = fmt::format("scene \"{}\": refused file \"{}\": {}", e.name, e.file, *refusal);
        if (!why.empty()) {
            LogSink::Error(fmt::format("{}: field \"scenes[{}]\": {}", kSceneListPath, i, why));
            return false;
        }
    }
    // Reached only when each entry passed; a single bad one rejects the whole list.
    s.list = std::move(file.scenes);
    return true;
}

// The reference points into the shared state, and a reload replaces what it holds. Copy an entry
// before running code that may reload the list.
const std::vector<SceneListEntry>& SceneLoader::sceneList() {
    if (!S().listRead || S().listFolder != Application::streamingAssetsPath()) ReloadSceneList();
    return S().list;
}

int SceneLoader::IndexOf(std::string_view name) {
    const auto& list = sceneList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// ---- loading ----------------------------------------------------------------------------------

Scene SceneLoader::ApplyScene(const ObjectTree& tree, const std::string& name, const std::string& file, int buildIndex,
                              SceneLoadMode mode, SerializeError* error) {
    // Created as additive even for a single load, so the old scenes stay loaded until the new
    // objects are known to build.
    Scene scene = SceneRegistry::CreateScene(name, SceneLoadMode::Additive, file, buildIndex);
    std::vector<SceneObject*> roots = tree.BuildRoots(scene, error, /*activate*/ false);
    // No roots is an error only if the tree has some; a file without objects gives a valid empty
    // scene.
    if (roots.empty() && tree.rootCount() > 0) {
        SceneRegistry::UnloadScene(scene);
        return Scene();
    }
    if (mode == SceneLoadMode::Single) {
        // The new scene becomes active before the others go, so the active scene is not among
        // those unloaded below.
        SceneRegistry::SetActiveScene(scene);
        for (Scene old : SceneRegistry::GetLoadedScenes()) {
            if (old != scene) SceneRegistry::UnloadScene(old);
        }
    }
    // The creation hooks run here, after the old scenes are gone in single mode. As they can
    // unload the new scene, it is tested again before the listeners are told.
    tree.ActivateRoots(roots);
    if (scene.IsValid()) SceneRegistry::NotifySceneLoaded(scene, mode);
    return scene;
}

Scene SceneLoader::LoadScene(int buildIndex, SceneLoadMode mode, SerializeError* error) {
    const auto& list = sceneList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        SerializeError e{kSceneListPath, {}, {}, {}, fmt::format("no scene number {} in the scene list", buildIndex)};
        LogSink::Error(e.ToString());
        if (error) *error = e;
        return Scene();
    }
    // A copy, because ApplyScene runs user hooks, which may reload the list while the name and
    // file are still in use.
    SceneListEntry entry = list[static_cast<size_t>(buildIndex)];
    std::shared_ptr<const ObjectTree> tree = ReadSceneFile(entry, error);
    if (!tree) return Scene();
    return ApplyScene(*tree, entry.name, entry.file, buildIndex, mode, error);
}

Scene SceneLoader::LoadScene(std::string_view name, SceneLoadMode mode, SerializeError* error) {
    int index = IndexOf(name);
    if (index < 0) {
        SerializeError e{kSceneListPath, {}, {}, {}, fmt::format("scene \"{}\" is not in the scene list", name)};
        LogSink::Error(e.ToString());
        if (error) *error = e;
        return Scene();
    }
    return LoadScene(index, mode, error);
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(std::string_view name, SceneLoadMode mode) {
    EnsureHooks();
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_Name = std::string(name);
    op->m_Mode = mode;
    PendingLoad p;
    p.op = op;
    // The name is resolved now, but an unknown one is still queued with -1 and reported at the
    // boundary, so the caller has an operation to wait on either way.
    p.buildIndex = IndexOf(name);
    if (p.buildIndex >= 0) p.entry = sceneList()[static_cast<size_t>(p.buildIndex)];
    S().loads.push_back(std::move(p));
    return op;
}

std::shared_ptr<LoadOperation> SceneLoader::UnloadSceneAsync(Scene scene) {
    EnsureHooks();
    if (!scene.IsValid() || scene == SceneRegistry::GetKeptScene()) {
        LogSink::Error("UnloadSceneAsync: not a loaded scene");
        return nullptr;
    }
    auto op = std::make_shared<LoadOperation>();
    S().unloads.push_back({op, scene});
    return op;
}

std::shared_ptr<LoadOperation> SceneLoader::UnloadSceneAsync(std::string_view name) {
    return UnloadSceneAsync(SceneRegistry::GetSceneByName(name));
}

// Empty both when the settings cannot be read and when they name no scene; LoadFirstScene treats
// the two alike.
std::string SceneLoader::firstSceneName() {
    EngineSettings settings;
    if (!LoadRecordFile(kSettingsPath, settings)) return {};
    return settings.firstScene;
}

Scene SceneLoader::LoadFirstScene(SerializeError* error) {
    std::string name = firstSceneName();
    if (name.empty()) {
        SerializeError e{kSettingsPath, {}, {}, "firstScene", "no first scene named"};
        LogSink::Error(e.ToString());
        if (error) *error = e;
        return Scene();
    }
    return LoadScene(name, SceneLoadMode::Single, error);
}

// ---- frame boundaries -------------------------------------------------------------------------

void SceneLoader::RunFrameBoundary() {
    LoaderState& s = S();
    // Work asked for during this step waits for the next boundary.
    std::vector<PendingUnload> unloads = std::move(s.unloads);
    // A moved-from vector has no guaranteed content, so it is cleared before hooks can add new
    // requests to it.
    s.unloads.clear();
    for (PendingUnload& u : unloads) {
        // The scene may have been unloaded since the request; the operation is completed all the
        // same.
        if (u.scene.IsValid()) SceneRegistry::UnloadScene(u.scene);
        u.op->Complete();
    }
    std::vector<PendingLoad> loads = std::move(s.loads);
    s.loads.clear();
    std::vector<PendingLoad> later;
    for (PendingLoad& p : loads) {
        SceneLoadOperation& op = *p.op;
        if (!p.checked) {
            p.checked = true;
            SerializeError error;
            if (p.buildIndex < 0) {
                error = SerializeError{SceneLoader::kSceneListPath, {}, {}, {}, fmt::format("scene \"{}\" is not in the scene list", op.sceneName())};
                LogSink::Error(error.ToString());
            } else {
                p.tree = ReadSceneFile(p.entry, &error);
            }
            // The failure is recorded now, but the entry still goes to the next boundary, so a
            // failed load takes as many frames as a successful one.
            if (!p.tree) {
                op.m_Failed = true;
                op.m_Error = error.ToString();
            }
            op.SetProgress(0.5f);
            later.push_back(std::move(p));
            continue;
        }
        if (p.tree) {
            SerializeError error;
            op.m_Scene = SceneLoader::ApplyScene(*p.tree, p.entry.name, p.entry.file, p.buildIndex, op.mode(), &error);
            if (!op.m_Scene.IsValid()) {
                op.m_Failed = true;
                op.m_Error = error.ToString();
            }
        }
        // Last, so that whoever waits on the operation finds its scene, failure flag and error
        // already set.
        op.Complete();
    }
    // Loads asked for during this step come after the ones still running.
    for (PendingLoad& p : s.loads) later.push_back(std::move(p));
    s.loads = std::move(later);
}

} // namespace Engine
