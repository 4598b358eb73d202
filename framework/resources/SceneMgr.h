// Loading scenes by name: scenes of the packaged scene list, or scenes packed
// in asset bundles, at once or asynchronously, replacing the loaded scenes or
// added to them.
//
//   SceneMgr::S()->LoadBuildInSceneSync("Main", Engine::SceneLoadMode::Single);
//   SceneMgr::S()->LoadABSceneAsync("Level1", SceneMgr::LoadCallback(this, &X::OnLoaded),
//                                   Engine::SceneLoadMode::Additive);
//
// For a bundle scene the package lists name its bundle; the bundle and its
// dependencies are loaded through a loader, the scene is built from the
// bundle's scene file, and then the scene's own bundle is let go while its
// dependencies stay held until the next scene load through this manager.
// Asynchronous loads return at once; the callback is their one report and
// runs once.
//
// A component singleton on "[Tools]/SceneMgr"; main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/resources/ResDefine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/serialize/ObjectTree.h"

namespace Ostrel {

class ResLoader;
class AssetBundle;

// A scene built from a bundle's scene file at the coming frame boundaries:
// the file is read and checked at the end of the frame of the request and
// applied at the end of the next one.
class BundleSceneLoadOperation : public Engine::LoadOperation {
public:
    Engine::Scene scene() const { return m_Scene; }
    bool failed() const { return m_Failed; }
    const std::string& error() const { return m_Error; }

private:
    friend class BundleSceneLoader;
    std::shared_ptr<AssetBundle> m_Bundle;
    std::string m_Name;
    Engine::SceneLoadMode m_Mode = Engine::SceneLoadMode::Single;
    std::shared_ptr<const Engine::ObjectTree> m_Tree;
    bool m_Read = false;
    Engine::Scene m_Scene;
    bool m_Failed = false;
    std::string m_Error;
};

class BundleSceneLoader {
public:
    // Builds the scene now; the invalid scene and *error on failure.
    static Engine::Scene LoadScene(const AssetBundle& bundle, const std::string& sceneName, Engine::SceneLoadMode mode,
                                   std::string* error);
    static std::shared_ptr<BundleSceneLoadOperation> LoadSceneAsync(std::shared_ptr<AssetBundle> bundle,
                                                                     const std::string& sceneName,
                                                                     Engine::SceneLoadMode mode);

private:
    static void RunFrameBoundary();
};

class SceneMgr : public TMonoSingleton<SceneMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::SceneMgr;
    using LoadCallback = Delegate<void(const std::string&, bool)>;

    SceneMgr() = default;
    SceneMgr(const SceneMgr&) : SceneMgr() {}

    bool LoadBuildInSceneSync(const std::string& sceneName, Engine::SceneLoadMode mode);
    void LoadBuildInSceneAsync(const std::string& sceneName, const LoadCallback& callback, Engine::SceneLoadMode mode);
    bool LoadABSceneFromSync(const std::string& sceneName, Engine::SceneLoadMode mode);
    void LoadABSceneAsync(const std::string& sceneName, const LoadCallback& callback, Engine::SceneLoadMode mode);

    std::string GetSceneAssetBundleName(const std::string& sceneName) const;
    bool AddSceneAB2Loader(const std::string& sceneName, ResLoader* loader) const;
    void UnloadSceneAssetBundle(const std::string& sceneName);
    Engine::Routine LoadSceneAsync(std::string sceneName, LoadCallback callback, Engine::SceneLoadMode mode, bool abMode);

    ResLoader* currentLoader() const { return m_CurrentLoader; }

protected:
    void OnDestroy() override;

private:
    void DropCurrentLoader();
    // Makes `next` the current loader (with the callback of the bundle
    // scene it loads), then releases the previous one; a bundle scene load
    // still waiting for its bundles is told false.
    void ReplaceCurrentLoader(ResLoader* next, std::string sceneName, LoadCallback callback);
    // The loaded bundle holding the scene; null when it is not loaded.
    std::shared_ptr<AssetBundle> SceneBundle(const std::string& sceneName) const;

    ResLoader* m_CurrentLoader = nullptr;
    // The bundle scene whose bundles m_CurrentLoader is loading, and who waits for it.
    std::string m_WaitingScene;
    LoadCallback m_WaitingCallback;
};

} // namespace Ostrel
