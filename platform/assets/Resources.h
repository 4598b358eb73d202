// The packaged "Resources/" loader.
//
// Load("UI/Panels/X") resolves the path under "<packaged folder>/Resources/"
// through the registered asset kinds (AssetKinds.h), loads the file once and
// keeps the asset in a cache: a second load of the same path gives the same
// object until Unload drops it. Paths are confined to the folder: ".."
// segments, absolute paths and backslashes are refused with an error.
// Paths under "Data/" are looked up in "Resources/Data/" first, then in the
// package's own "Data/" folder beside "Resources/".
// "UI/Icons#star" names the part "star" of the asset "UI/Icons" (a sprite of
// a sprite set); parts are not cached on their own.
//
// LoadAsync gives a ResourceRequest that PumpAsync completes: the file is
// loaded at the first pump after the request and the request is done at the
// kAsyncFrames-th, so an asynchronous load takes the same number of frames on
// every run. The frame loop pumps the default instance once per frame.
//
// Main thread only.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/AssetKinds.h"
#include "platform/assets/ResourcePath.h"
#include "platform/engine/Routine.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Engine {

class Shader;

// An asynchronous load: progress() 0 when made, 1 when done; a routine can
// co_await it (std::shared_ptr).
class ResourceRequest : public LoadOperation {
public:
    using Callback = std::function<void(ResourceRequest&)>;

    // The loaded asset once done; null before, or when the load failed.
    AssetPtr asset() const { return isDone() ? m_Asset : nullptr; }
    const std::string& path() const { return m_Path; }

    // Called once when the request is done; at once when it already is. A
    // callback that throws is logged and the others still run.
    void completed(Callback callback);

private:
    friend class Resources;
    std::string m_Path;
    std::optional<std::type_index> m_Type;
    int m_Frames = 0;
    AssetPtr m_Asset;
};

using ResourceRequestPtr = std::shared_ptr<ResourceRequest>;

class Resources {
public:
    static constexpr int kAsyncFrames = 2;
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    // A loader over "<packageDir>/Resources/".
    explicit Resources(std::filesystem::path packageDir);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The loader over the application's packaged folder (PackagedDataDir()).
    // It follows a change of that folder, and the frame loop pumps it once
    // per frame, after the update phase.
    static Resources& Default();

    const std::filesystem::path& root() const { return m_Root; }
    // Loads from "<packageDir>/Resources/" from now on; the cache is emptied
    // and pending requests load from the new folder.
    void SetPackageDir(const std::filesystem::path& packageDir);

    // Untyped: the first kind (in resolution order, byDefault kinds only)
    // whose file exists. Null when nothing is found (quietly), when the path
    // is refused or the file is malformed (both logged).
    AssetPtr Load(std::string_view path);
    // Typed: the kinds producing exactly `type` first, byDefault or not;
    // when none has a file, the untyped result if it is of that class.
    AssetPtr Load(std::string_view path, std::type_index type);

    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        if constexpr (std::is_same_v<T, Asset>)
            return Load(path);
        else
            return AssetCast<T>(Load(path, std::type_index(typeid(T))));
    }

    ResourceRequestPtr LoadAsync(std::string_view path);
    ResourceRequestPtr LoadAsync(std::string_view path, std::type_index type);

    // One frame of asynchronous loading. Requests made during a pump start
    // at the next one.
    void PumpAsync();
    std::size_t pendingCount() const { return m_Pending.size(); }

    // Drops the cache entries holding this asset; false when none does.
    // Holders keep their reference; the next load reads the file again.
    bool Unload(const AssetPtr& asset);
    // Drops every cached asset nobody else holds; gives the count dropped.
    std::size_t UnloadUnusedAssets();
    void UnloadAll();

    bool IsLoaded(std::string_view path) const;
    std::size_t loadedCount() const { return m_Cache.size(); }

    // A shader of this shader name among the "*.shader.json" files of the
    // folder (indexed on first use), loaded through the cache; null if none.
    std::shared_ptr<Shader> FindShader(std::string_view shaderName);

private:
    struct Resolved {
        const AssetKind* kind = nullptr;
        std::filesystem::path file;
    };

    AssetPtr LoadWith(std::string_view path, const std::optional<std::type_index>& type);
    AssetPtr LoadSubAsset(std::string_view container, std::string_view name);
    bool Resolve(const std::vector<AssetKind>& kinds, std::string_view path, bool typed, std::type_index type,
                 Resolved& out) const;
    bool ResolveIn(const std::filesystem::path& folder, const std::vector<AssetKind>& kinds, std::string_view path,
                   bool typed, std::type_index type, Resolved& out) const;
    AssetPtr LoadResolved(std::string_view path, const Resolved& resolved);
    ResourceRequestPtr StartRequest(std::string_view path, std::optional<std::type_index> type);

    std::filesystem::path m_PackageDir;
    std::filesystem::path m_Root;
    std::map<std::string, AssetPtr, std::less<>> m_Cache; // "<kind>:<path>" -> asset
    std::map<std::string, std::string, std::less<>> m_Resolved; // "<path>\n<type>" -> cache key
    std::vector<std::string> m_Loading;                    // keys being loaded (cycle guard)
    std::vector<ResourceRequestPtr> m_Pending;
    bool m_Pumping = false;
    std::optional<std::map<std::string, std::string, std::less<>>> m_ShaderIndex; // shader name -> path
};

} // namespace Engine
