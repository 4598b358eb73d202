// Asset bundles of our own: a folder, or a ZIP archive of the same folder,
// holding a manifest and assets in the layout of the built-in resources.
//
//   <bundle>/bundle.json          the manifest (below)
//   <bundle>/Resources/...        assets, loaded by resource path through
//                                 the engine's asset kinds (PNG, sprite sets,
//                                 templates, text, audio, ...)
//   <bundle>/Scenes/...           scene files named by the manifest
//
//   { "name": "ui/main",
//     "dependencies": ["common/fonts"],
//     "assets": [ { "name": "MainPanel", "path": "UI/MainPanel" },
//                 { "name": "Level1", "path": "Scenes/Level1.scene.json", "kind": "scene" } ] }
//
// A manifest with "source": "packaged" describes a bundle whose assets are
// the application's built-in resources ("path" is then a built-in resource
// path, a scene path is relative to the packaged folder): it lets a package
// list name packaged templates by bare asset names.
//
// Asset names are matched without letter case. Paths in the manifest are
// confined to the bundle (no "..", no absolute paths). A ZIP bundle is
// checked whole and extracted into a private folder under the persistent
// folder ("BundleCache/"), removed again when the bundle is unloaded.
//
// Loading a bundle file that is missing or broken logs the reason and gives
// null. Asynchronous loads (bundle and asset) finish at the next frame.
// Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Routine.h"

namespace Ostrel {

// A loaded bundle is itself an asset, so that a bundle resource can hold it.
class AssetBundle : public Engine::Asset {
public:
    static constexpr const char* kManifestName = "bundle.json";
    static constexpr std::size_t kMaxManifestBytes = 4u * 1024 * 1024;

    struct Entry {
        std::string name; // as written
        std::string path; // resource path under Resources/, or the scene file
        bool scene = false;
    };

    // A folder or a ZIP file; null (logged) when it cannot be read.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);

    ~AssetBundle() override;
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // name(): the manifest's bundle name.
    const std::vector<std::string>& dependencies() const { return m_Dependencies; }
    const std::vector<Entry>& entries() const { return m_Entries; }
    // Every asset and scene name, in manifest order.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& assetName) const { return Find(assetName) != nullptr; }
    const Entry* Find(const std::string& assetName) const;

    // The asset of that name (not a scene); null when absent or unreadable.
    Engine::AssetPtr LoadAsset(const std::string& assetName);
    // The scene file of that scene name; empty when the bundle has none.
    std::filesystem::path GetScenePath(const std::string& sceneName) const;

    // Drops the bundle's loaded assets (holders keep theirs) and its
    // extracted files. `unloadAllLoadedObjects` is kept for the callers'
    // sake: assets already handed out stay valid either way.
    void Unload(bool unloadAllLoadedObjects);
    bool isLoaded() const { return m_Loaded; }
    // The assets are the built-in resources ("source": "packaged").
    bool isPackagedSource() const { return m_Packaged; }
    const std::filesystem::path& root() const { return m_Root; }

    // Bundles loaded and not yet unloaded.
    static int loadedCount();

private:
    AssetBundle() = default;
    bool ReadManifest(std::string* error);

    std::string m_ManifestName;
    std::filesystem::path m_Root;      // folder holding the manifest
    std::filesystem::path m_Extracted; // private copy of a ZIP bundle ("" for a folder)
    std::vector<std::string> m_Dependencies;
    std::vector<Entry> m_Entries;
    std::map<std::string, std::size_t> m_Index; // lower-cased name -> entry
    std::unique_ptr<Engine::Resources> m_Resources; // null for a packaged-source bundle
    bool m_Packaged = false;
    bool m_Loaded = false;
};

// Loading a bundle at the next frame.
class AssetBundleCreateRequest : public Engine::LoadOperation {
public:
    std::shared_ptr<AssetBundle> assetBundle() const { return isDone() ? m_Bundle : nullptr; }

private:
    friend class AssetBundleAsync;
    std::string m_Path;
    std::shared_ptr<AssetBundle> m_Bundle;
};

// Loading an asset from a bundle at the next frame.
class AssetBundleRequest : public Engine::LoadOperation {
public:
    Engine::AssetPtr asset() const { return isDone() ? m_Asset : nullptr; }

private:
    friend class AssetBundleAsync;
    std::weak_ptr<AssetBundle> m_Bundle;
    std::string m_Name;
    Engine::AssetPtr m_Asset;
};

class AssetBundleAsync {
public:
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::shared_ptr<AssetBundle>& bundle,
                                                              const std::string& assetName);
    // Requests still waiting for their frame.
    static int pendingCount();

private:
    static void EnsureHook();
    static void Pump();
};

} // namespace Ostrel
