/*
 * Turns resource paths into cached assets. A load checks the path, looks for a remembered cache
 * key, and otherwise tries the registered kinds' files until one fits, then runs that kind's
 * loader and stores the result. Asynchronous requests wait in a queue and go through the same
 * loading code when pumped, and shader lookups by name end in an ordinary load too. The cache, the
 * remembered keys and the shader index all depend on the current folder, so changing it resets
 * them together.
 */
#include "platform/assets/Resources.h"

#include "platform/assets/Material.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine {

namespace {

void LogError(const std::string& message) { LogSink::Write(LogKind::Error, message); }

// The kind is part of the key, so one path loaded as two kinds has two entries, such as
// "record:Data/A" and "template:Data/A".
std::string CacheKey(const AssetKind& kind, std::string_view path) { return kind.name + ":" + std::string(path); }

bool CheckPath(std::string_view path) {
    std::string why;
    if (IsConfinedResourcePath(path, &why))
        return true;
    LogError("Resources: refused path \"" + std::string(path) + "\": " + why);
    return false;
}

} // namespace

void ResourceRequest::completed(Callback callback) {
    if (!callback)
        return;
    // The downcast relies on OnCompleted passing back the operation the listener was added to,
    // which here is a ResourceRequest.
    OnCompleted([callback = std::move(callback)](LoadOperation& op) {
        callback(static_cast<ResourceRequest&>(op));
    });
}

Resources::Resources(std::filesystem::path packageDir)
    : m_PackageDir(std::move(packageDir)), m_Root(m_PackageDir / "Resources") {}

Resources& Resources::Default() {
    // The loader and its frame hook are made once, at the first call, so an instance nobody asks
    // for is never pumped.
    static Resources instance(PackagedDataDir());
    static const int pumpHook = FrameLoop::AddSystemHook(FramePhase::AfterUpdate, [] { Default().PumpAsync(); });
    (void)pumpHook;
    // Compared on every call, so a changed package folder takes effect at the next use.
    if (auto root = PackagedDataDir() / "Resources"; root != instance.m_Root)
        instance.SetPackageDir(root.parent_path());
    return instance;
}

void Resources::SetPackageDir(const std::filesystem::path& packageDir) {
    m_PackageDir = packageDir;
    m_Root = packageDir / "Resources";
    // None of these keys contains the folder, so entries kept here would answer for files of the
    // old one.
    m_Cache.clear();
    m_Resolved.clear();
    m_ShaderIndex.reset();
}

AssetPtr Resources::Load(std::string_view path) { return LoadWith(path, std::nullopt); }

AssetPtr Resources::Load(std::string_view path, std::type_index type) {
    // Plain Asset asks for no particular class, so it takes the untyped search.
    if (type == std::type_index(typeid(Asset)))
        return LoadWith(path, std::nullopt);
    return LoadWith(path, type);
}

bool Resources::Resolve(const std::vector<AssetKind>& kinds, std::string_view path, bool typed, std::type_index type,
                        Resolved& out) const {
    if (ResolveIn(m_Root, kinds, path, typed, type, out))
        return true;
    // "Data/..." also lives beside the Resources folder, in the package's own
    // Data folder.
    constexpr std::string_view kDataPrefix = "Data/";
    // The prefix stays in the path: "Data/A" is tried as "<package>/Data/A" plus the kind's
    // suffix. substr clamps, so a path shorter than the prefix simply does not match.
    return path.substr(0, kDataPrefix.size()) == kDataPrefix && ResolveIn(m_PackageDir, kinds, path, typed, type, out);
}

bool Resources::ResolveIn(const std::filesystem::path& folder, const std::vector<AssetKind>& kinds,
                          std::string_view path, bool typed, std::type_index type, Resolved& out) const {
    for (const auto& kind : kinds) {
        // A typed search wants the exact class and ignores byDefault; an untyped one takes
        // byDefault kinds only. The record kind has byDefault false, so its files are found only
        // when RecordAsset is asked for.
        if (typed ? kind.type != type : !kind.byDefault)
            continue;
        std::filesystem::path file = folder / (std::string(path) + kind.suffix);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            continue;
        // A probe can turn down a file that has the right suffix. One that throws counts as a
        // refusal, so the remaining kinds still get their turn.
        if (kind.probe) {
            bool accepted = false;
            try {
                accepted = kind.probe(file);
            } catch (const std::exception& e) {
                LogError("Resources: the probe of kind " + kind.name + " threw on " + file.string() + ": " + e.what());
            } catch (...) {
                LogError("Resources: the probe of kind " + kind.name + " threw on " + file.string());
            }
            if (!accepted)
                continue;
        }
        // This points into the caller's kinds vector, which must outlive the Resolved. LoadWith
        // keeps its vector until the load is over.
        out.kind = &kind;
        out.file = std::move(file);
        return true;
    }
    return false;
}

AssetPtr Resources::LoadWith(std::string_view path, const std::optional<std::type_index>& type) {
    // Split before the path check: the container part comes back through this method and is
    // checked then. The requested type is not passed on, so Load<T> casts the part it gets.
    if (auto hash = path.find('#'); hash != std::string_view::npos)
        return LoadSubAsset(path.substr(0, hash), path.substr(hash + 1));
    if (!CheckPath(path))
        return nullptr;
    // A path loaded before goes straight to its cache entry, without trying
    // the kinds' files again.
    std::string memoKey(path);
    // The class name keeps typed and untyped results apart: an untyped load of "UI/X" is
    // remembered under "UI/X\n", a typed one has the type's name after the newline.
    memoKey += '\n';
    if (type)
        memoKey += type->name();
    // A remembered key may outlive its cache entry, since Unload and UnloadUnusedAssets leave
    // m_Resolved alone. Such a key misses in m_Cache and the full search below runs again.
    if (auto memo = m_Resolved.find(memoKey); memo != m_Resolved.end()) {
        if (auto cached = m_Cache.find(memo->second); cached != m_Cache.end())
            return cached->second;
    }
    const std::vector<AssetKind> kinds = AssetKinds::Ordered();
    Resolved resolved;
    bool found = type && Resolve(kinds, path, true, *type, resolved);
    // A base class asked for (Texture for a Texture2D) still matches the
    // untyped result: the caller's AssetCast decides.
    if (!found && !Resolve(kinds, path, false, typeid(Asset), resolved))
        return nullptr;
    AssetPtr asset = LoadResolved(path, resolved);
    // Failures are not remembered, so the next call looks at the files again.
    if (asset)
        m_Resolved[memoKey] = CacheKey(*resolved.kind, path);
    return asset;
}

AssetPtr Resources::LoadResolved(std::string_view path, const Resolved& resolved) {
    const std::string key = CacheKey(*resolved.kind, path);
    // Typed and untyped loads can settle on the same kind and path under different remembered
    // keys. This check makes them share one object.
    if (auto it = m_Cache.find(key); it != m_Cache.end())
        return it->second;
    // A loader may load other assets through the source it is given. If A needs B and B needs A,
    // the second A is not cached yet but is still listed here, so it fails instead of recursing
    // without end.
    if (std::find(m_Loading.begin(), m_Loading.end(), key) != m_Loading.end()) {
        LogError("Resources: " + resolved.file.string() + " refers to itself through its references");
        return nullptr;
    }
    m_Loading.push_back(key);
    AssetSource source{*this, std::string(path), resolved.file, *resolved.kind};
    AssetPtr asset;
    // Exceptions stop here so that the key is always taken off m_Loading below. A key left behind
    // would make later loads of this path report a cycle.
    try {
        asset = resolved.kind->load(source);
    } catch (const std::exception& e) {
        source.Fail(std::string("load failed: ") + e.what());
        asset = nullptr;
    } catch (...) {
        source.Fail("load failed");
        asset = nullptr;
    }
    m_Loading.erase(std::find(m_Loading.begin(), m_Loading.end(), key));
    if (!asset)
        return nullptr;
    // A name set by the loader stands; an unnamed asset from "UI/Icons/Star" becomes "Star".
    if (asset->name().empty())
        asset->name(ResourceBaseName(path));
    asset->path(std::string(path));
    asset->kind(resolved.kind->name);
    m_Cache[key] = asset;
    return asset;
}

AssetPtr Resources::LoadSubAsset(std::string_view container, std::string_view name) {
    // The split was made at the first '#', so "A#b#c" arrives as "A" and "b#c" and is refused.
    if (name.empty() || name.find('#') != std::string_view::npos) {
        LogError("Resources: refused path \"" + std::string(container) + "#" + std::string(name) +
                 "\": a sub-asset needs one non-empty name after '#'");
        return nullptr;
    }
    AssetPtr whole = LoadWith(container, std::nullopt);
    if (!whole)
        return nullptr;
    AssetPtr part = whole->FindSubAsset(name);
    if (!part)
        LogError("Resources: \"" + std::string(container) + "\" has no part named \"" + std::string(name) + "\"");
    return part;
}

ResourceRequestPtr Resources::LoadAsync(std::string_view path) { return StartRequest(path, std::nullopt); }

ResourceRequestPtr Resources::LoadAsync(std::string_view path, std::type_index type) {
    if (type == std::type_index(typeid(Asset)))
        return StartRequest(path, std::nullopt);
    return StartRequest(path, type);
}

// Nothing is checked or opened yet. A refused path is logged at the first pump, and its request
// still completes, with a null asset.
ResourceRequestPtr Resources::StartRequest(std::string_view path, std::optional<std::type_index> type) {
    auto request = std::make_shared<ResourceRequest>();
    request->m_Path = std::string(path);
    request->m_Type = type;
    m_Pending.push_back(request);
    return request;
}

void Resources::PumpAsync() {
    if (m_Pumping)
        return; // a completion callback pumping again would skip frames
    m_Pumping = true;
    // Only the requests made before this pump take part in it.
    std::vector<ResourceRequestPtr> batch = m_Pending;
    std::vector<ResourceRequestPtr> finished;
    for (auto& request : batch) {
        // With kAsyncFrames at 2, the first pump loads the file and sets progress to 1/2 = 0.5,
        // and the second completes the request. A failed load keeps the same timing.
        ++request->m_Frames;
        if (request->m_Frames == 1)
            request->m_Asset = LoadWith(request->m_Path, request->m_Type);
        if (request->m_Frames >= kAsyncFrames)
            finished.push_back(request);
        else
            request->SetProgress(static_cast<float>(request->m_Frames) / static_cast<float>(kAsyncFrames));
    }
    // Finished requests leave the queue before any listener runs, so pendingCount() no longer
    // includes them and a listener can add new requests without disturbing this loop.
    for (auto& request : finished)
        m_Pending.erase(std::find(m_Pending.begin(), m_Pending.end(), request));
    // Completion listeners (guarded by the engine) may start new requests.
    for (auto& request : finished)
        request->Complete();
    m_Pumping = false;
}

bool Resources::Unload(const AssetPtr& asset) {
    if (!asset)
        return false;
    bool dropped = false;
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        if (it->second == asset) {
            it = m_Cache.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

std::size_t Resources::UnloadUnusedAssets() {
    // Dropping one asset can free those it held (a sprite set's texture), so
    // sweep until nothing more goes.
    std::size_t total = 0;
    for (;;) {
        std::size_t dropped = 0;
        for (auto it = m_Cache.begin(); it != m_Cache.end();) {
            // A count of one means the cache is the only holder. If a texture's key sorts before
            // that of the set using it, the first pass drops the set, the second the texture, and
            // the third finds nothing and returns 2.
            if (it->second.use_count() == 1) {
                it = m_Cache.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
        if (dropped == 0)
            return total;
        total += dropped;
    }
}

void Resources::UnloadAll() {
    m_Cache.clear();
    m_Resolved.clear();
}

bool Resources::IsLoaded(std::string_view path) const {
    // Scans by path because the keys start with the kind; an asset of whichever kind matches.
    for (const auto& [key, asset] : m_Cache) {
        if (asset->path() == path)
            return true;
    }
    return false;
}

std::shared_ptr<Shader> Resources::FindShader(std::string_view shaderName) {
    static const std::string kSuffix = ".shader.json";
    // Built once and kept until SetPackageDir, so shader files added later are not seen. A folder
    // that cannot be opened gives an empty index.
    if (!m_ShaderIndex) {
        m_ShaderIndex.emplace();
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        auto it = std::filesystem::recursive_directory_iterator(m_Root, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::string file = it->path().generic_string();
            if (it->is_regular_file(ec) && file.size() > kSuffix.size() &&
                file.compare(file.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end()); // the first file in path order keeps a shared name
        for (const auto& file : files) {
            std::vector<std::uint8_t> bytes;
            if (!ReadFileBytes(file, kMaxFileBytes, bytes, nullptr))
                continue;
            // With exceptions turned off, malformed text gives a discarded value, which is not an
            // object and is skipped.
            auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (!json.is_object())
                continue; // the shader loader reports it when someone loads it
            std::string rel = std::filesystem::relative(file, m_Root, ec).generic_string();
            if (ec)
                continue;
            // Cuts the suffix to get a loadable path: "UI/Glow.shader.json" becomes "UI/Glow".
            rel.resize(rel.size() - kSuffix.size());
            // The same rule as the shader loader: "name", else the file's name.
            auto name = json.find("name");
            m_ShaderIndex->emplace(name != json.end() && name->is_string() ? name->get<std::string>()
                                                                           : ResourceBaseName(rel),
                                   rel);
        }
    }
    auto found = m_ShaderIndex->find(shaderName);
    if (found == m_ShaderIndex->end())
        return nullptr;
    // Also null when the indexed file fails to load or its path resolves to an asset that is not a
    // Shader.
    return Load<Shader>(found->second);
}

} // namespace Engine
