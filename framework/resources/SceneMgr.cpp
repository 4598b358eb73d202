/*
 * Loads scenes by name, either through the engine's own scene loader or from a scene file held in
 * an asset bundle. A bundle scene is first resolved to its bundle through the asset data table,
 * then its bundle is loaded by a resource loader, and only then is the scene tree read and
 * applied. The asynchronous form adds a coroutine that waits on a queued operation, which the
 * end-of-frame hook moves forward one step per frame. The load entry points share one current
 * loader. Installing a new one releases the old one and reports false to a bundle scene still
 * waiting on it, so code that runs after such a switch must check that its loader is still
 * current.
 */
#include "framework/resources/SceneMgr.h"

#include <vector>

#include "framework/foundation/core/Log.h"
#include "framework/resources/AssetBundle.h"
#include "framework/resources/AssetBundleRes.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/World.h"
#include "platform/engine/scenes/SceneLoader.h"

namespace Ostrel {

// ---- scenes from bundles -------------------------------------------------------------------------------

namespace {

// Returns null with *error set both when the bundle has no path for the scene and when its file
// does not parse, so callers must pass a real error pointer.
std::shared_ptr<const Engine::ObjectTree> ReadSceneTree(const AssetBundle& bundle, const std::string& sceneName,
                                                        std::string* error) {
    std::filesystem::path file = bundle.GetScenePath(sceneName);
    if (file.empty()) {
        *error = "bundle " + bundle.name() + " holds no scene " + sceneName;
        return nullptr;
    }
    Engine::SerializeError why;
    auto tree = Engine::ObjectTree::ParseFile(file, bundle.name() + "/" + sceneName, &why);
    if (!tree) *error = why.ToString();
    return tree;
}

// The vector is allocated once and never destroyed, so the queue stays valid for a hook or
// listener that runs while other statics are being torn down.
std::vector<std::shared_ptr<BundleSceneLoadOperation>>& PendingScenes() {
    static auto* pending = new std::vector<std::shared_ptr<BundleSceneLoadOperation>>();
    return *pending;
}

} // namespace

// Reads and applies within the one call, without the frame queue. *error is written only on
// failure, so a caller should test the returned scene and not the string.
Engine::Scene BundleSceneLoader::LoadScene(const AssetBundle& bundle, const std::string& sceneName,
                                           Engine::SceneLoadMode mode, std::string* error) {
    auto tree = ReadSceneTree(bundle, sceneName, error);
    if (!tree) return {};
    Engine::SerializeError why;
    Engine::Scene scene = Engine::SceneLoader::ApplyScene(*tree, sceneName, bundle.name() + "/" + sceneName, -1, mode, &why);
    if (!scene.IsValid()) *error = why.ToString();
    return scene;
}

std::shared_ptr<BundleSceneLoadOperation> BundleSceneLoader::LoadSceneAsync(std::shared_ptr<AssetBundle> bundle,
                                                                             const std::string& sceneName,
                                                                             Engine::SceneLoadMode mode) {
    // The static initialiser runs on the first request only. Registering per request would run the
    // boundary several times in a frame, and an operation could then be read and applied in the
    // same frame.
    static const bool hooked = [] {
        Engine::FrameLoop::AddSystemHook(Engine::FramePhase::EndOfFrame, [] { BundleSceneLoader::RunFrameBoundary(); });
        // Operations still queued at a world reset are dropped, so they are not applied to the
        // world that follows.
        Engine::World::AddResetListener([] { PendingScenes().clear(); });
        return true;
    }();
    (void)hooked;
    auto op = std::make_shared<BundleSceneLoadOperation>();
    op->m_Bundle = std::move(bundle);
    op->m_Name = sceneName;
    op->m_Mode = mode;
    PendingScenes().push_back(op);
    return op;
}

void BundleSceneLoader::RunFrameBoundary() {
    std::vector<std::shared_ptr<BundleSceneLoadOperation>> due;
    // The queue is emptied into a local list first. Operations pushed back below, or requested
    // while a scene is being applied, land in the fresh queue and wait for the next boundary, and
    // the loop's iterators stay valid.
    due.swap(PendingScenes());
    for (auto& op : due) {
        if (!op->m_Read) {
            op->m_Read = true;
            // A failed read is not reported yet. The operation keeps its error and a null tree,
            // goes round once more, and the next boundary skips the apply step and completes it as
            // failed. Requested in frame 10, a load therefore ends at the end of frame 11 whether
            // it works or not.
            if (op->m_Bundle) op->m_Tree = ReadSceneTree(*op->m_Bundle, op->m_Name, &op->m_Error);
            else op->m_Error = "no bundle";
            op->SetProgress(0.5f);
            PendingScenes().push_back(op);
            continue;
        }
        if (op->m_Tree) {
            Engine::SerializeError why;
            const std::string file = op->m_Bundle->name() + "/" + op->m_Name;
            op->m_Scene = Engine::SceneLoader::ApplyScene(*op->m_Tree, op->m_Name, file, -1, op->m_Mode, &why);
            if (!op->m_Scene.IsValid()) op->m_Error = why.ToString();
        }
        // This also covers a skipped apply, because m_Scene is then still the default, invalid
        // scene.
        op->m_Failed = !op->m_Scene.IsValid();
        // Scene, error and failure flag are final, and the tree and bundle references are gone,
        // before Complete() lets a waiter go on.
        op->m_Tree.reset();
        op->m_Bundle.reset();
        op->Complete();
    }
}

// ---- SceneMgr --------------------------------------------------------------------------------------------

void SceneMgr::DropCurrentLoader() { ReplaceCurrentLoader(nullptr, {}, {}); }

// All members are switched before anything is released or called, since the overtaken callback may
// itself start a load and re-enter here. If B overtakes A and A's callback starts C, C is current
// when control returns to B, which is why callers compare m_CurrentLoader with their own loader
// afterwards.
void SceneMgr::ReplaceCurrentLoader(ResLoader* next, std::string sceneName, LoadCallback callback) {
    ResLoader* previous = m_CurrentLoader;
    std::string overtakenScene = std::move(m_WaitingScene);
    LoadCallback overtaken = std::move(m_WaitingCallback);
    m_CurrentLoader = next;
    m_WaitingScene = std::move(sceneName);
    m_WaitingCallback = std::move(callback);
    if (previous != nullptr) {
        previous->ReleaseAllRes();
        previous->Recycle2Cache();
    }
    if (overtaken) {
        Log::w("SceneManager LoadABSceneAsync Overtaken! SceneName:" + overtakenScene);
        overtaken(overtakenScene, false);
    }
}

// Takes two lookups: scene name to asset data, then that data's bundle index to a bundle name.
// Either one failing is logged and gives an empty string, which callers treat as "not in a
// bundle".
std::string SceneMgr::GetSceneAssetBundleName(const std::string& sceneName) const {
    const AssetData* data = AssetDataTable::S().GetAssetData(sceneName);
    if (data == nullptr) {
        Log::e("Not Find AssetData For Asset:" + sceneName);
        return {};
    }
    std::optional<std::string> bundle = AssetDataTable::S().GetAssetBundleName(data->assetName(), data->assetBundleIndex());
    if (!bundle || bundle->empty()) {
        Log::e("Not Find AssetBundle In Config:" + std::to_string(data->assetBundleIndex()));
        return {};
    }
    return *bundle;
}

// An unlisted scene or a null loader gives false with nothing added.
bool SceneMgr::AddSceneAB2Loader(const std::string& sceneName, ResLoader* loader) const {
    std::string bundle = GetSceneAssetBundleName(sceneName);
    if (bundle.empty() || loader == nullptr) return false;
    return loader->Add2Load(bundle, nullptr, true);
}

// Releases by name from whichever loader is current at the time of the call, and leaves that
// loader's other resources alone.
void SceneMgr::UnloadSceneAssetBundle(const std::string& sceneName) {
    std::string bundle = GetSceneAssetBundleName(sceneName);
    if (bundle.empty() || m_CurrentLoader == nullptr) return;
    m_CurrentLoader->ReleaseRes(bundle);
}

// The shared pointer keeps the bundle object alive for the caller, even after its resource is
// released from the loader.
std::shared_ptr<AssetBundle> SceneMgr::SceneBundle(const std::string& sceneName) const {
    std::string bundleName = GetSceneAssetBundleName(sceneName);
    ResMgr* mgr = ResMgr::S();
    AssetBundleRes* res = bundleName.empty() || mgr == nullptr ? nullptr : mgr->GetRes<AssetBundleRes>(bundleName);
    return res != nullptr ? res->assetBundle() : nullptr;
}

bool SceneMgr::LoadBuildInSceneSync(const std::string& sceneName, Engine::SceneLoadMode mode) {
    // Happens before the load is tried, so bundles held for an earlier scene are released even if
    // this load then fails.
    DropCurrentLoader();
    Engine::SerializeError error;
    Engine::Scene scene = Engine::SceneLoader::LoadScene(sceneName, mode, &error);
    if (!scene.IsValid()) {
        Log::e("SceneManager LoadBuildInSceneSysn Failed! SceneName:" + sceneName);
        Log::e(error.ToString());
        return false;
    }
    return true;
}

void SceneMgr::LoadBuildInSceneAsync(const std::string& sceneName, const LoadCallback& callback,
                                     Engine::SceneLoadMode mode) {
    // A bundle scene still waiting has its callback run with false inside this call, before the
    // new routine starts.
    DropCurrentLoader();
    StartRoutine(LoadSceneAsync(sceneName, callback, mode, false));
}

bool SceneMgr::LoadABSceneFromSync(const std::string& sceneName, Engine::SceneLoadMode mode) {
    ResLoader* loader = ResLoader::Allocate("SceneMgr", nullptr);
    // The bundle is added before the current loader is replaced, so an unknown scene leaves an
    // earlier load undisturbed.
    if (!AddSceneAB2Loader(sceneName, loader)) {
        loader->Recycle2Cache();
        return false;
    }
    // A synchronous load has nobody waiting, so the name and callback stay empty and a later
    // replacement notifies no one.
    ReplaceCurrentLoader(loader, {}, {});
    if (m_CurrentLoader != loader) return false; // an overtaken load's callback started another
    loader->LoadSync();
    std::string error;
    std::shared_ptr<AssetBundle> bundle = SceneBundle(sceneName);
    Engine::Scene scene = bundle ? BundleSceneLoader::LoadScene(*bundle, sceneName, mode, &error) : Engine::Scene();
    if (!bundle) error = "the scene's bundle did not load";
    // Must follow LoadScene, which reads the scene file through the bundle. It runs on failure
    // too.
    UnloadSceneAssetBundle(sceneName);
    if (!scene.IsValid()) {
        Log::e("SceneManager LoadABSceneFromSync Failed! SceneName:" + sceneName);
        Log::e(error);
        return false;
    }
    return true;
}

void SceneMgr::LoadABSceneAsync(const std::string& sceneName, const LoadCallback& callback,
                                Engine::SceneLoadMode mode) {
    ResLoader* loader = ResLoader::Allocate("SceneMgr", nullptr);
    if (!AddSceneAB2Loader(sceneName, loader)) {
        loader->Recycle2Cache();
        // For an unlisted scene the callback runs before this method returns.
        if (callback) callback(sceneName, false);
        return;
    }
    ReplaceCurrentLoader(loader, sceneName, callback);
    if (m_CurrentLoader != loader) return; // the overtaken load's callback started another
    // The completion may arrive after this component is gone, so it holds a handle that can be
    // tested and not a raw pointer.
    Engine::Handle<SceneMgr> self(this);
    loader->LoadAsync(Run<>([self, loader, sceneName, callback, mode] {
        SceneMgr* mgr = self.Get();
        if (mgr == nullptr || mgr->m_CurrentLoader != loader) return; // replaced by a later load, which told it
        // From here the completion or the routine owns the report. Leaving the stored copy in
        // place would let a later ReplaceCurrentLoader call the same callback a second time.
        mgr->m_WaitingScene.clear();
        mgr->m_WaitingCallback = {};
        // "Finished" includes failed loads: start the scene only when its
        // bundle and dependencies are really there.
        if (!loader->IsAllResLoadSuccess() || !mgr->SceneBundle(sceneName)) {
            Log::e("SceneManager LoadABSceneAsync Failed! SceneName:" + sceneName);
            mgr->UnloadSceneAssetBundle(sceneName);
            if (callback) callback(sceneName, false);
            return;
        }
        mgr->StartRoutine(mgr->LoadSceneAsync(sceneName, callback, mode, true));
    }));
}

// Name and callback are taken by value because the coroutine outlives the call that started it,
// and references could dangle after the first co_await.
Engine::Routine SceneMgr::LoadSceneAsync(std::string sceneName, LoadCallback callback, Engine::SceneLoadMode mode,
                                         bool abMode) {
    bool result = false;
    if (abMode) {
        // A null bundle needs no check here: the operation then fails with "no bundle" and takes
        // the normal failure path.
        auto op = BundleSceneLoader::LoadSceneAsync(SceneBundle(sceneName), sceneName, mode);
        Engine::WaitForAsync wait{op};
        co_await wait;
        result = op->isDone() && !op->failed();
        if (!result) {
            Log::e("SceneManager LoadABSceneAsync Not Done! SceneName:" + sceneName);
            if (!op->error().empty()) Log::e(op->error());
        }
        // Waits until the operation has ended, as the scene file is read at a frame boundary after
        // the request.
        UnloadSceneAssetBundle(sceneName);
    } else {
        auto op = Engine::SceneLoader::LoadSceneAsync(sceneName, mode);
        Engine::WaitForAsync wait{op};
        co_await wait;
        result = op->isDone() && !op->failed();
        if (!result) {
            Log::e("SceneManager LoadBuindInSceneAsync Not Done! SceneName:" + sceneName);
            if (!op->error().empty()) Log::e(op->error());
        }
    }
    // Comes last, after the bundle's release, so a callback that starts another load does not have
    // its loader touched by this routine.
    if (callback) callback(sceneName, result);
}

void SceneMgr::OnDestroy() {
    m_CurrentLoader = nullptr;
    m_WaitingScene.clear();
    m_WaitingCallback = {};
}

} // namespace Ostrel
