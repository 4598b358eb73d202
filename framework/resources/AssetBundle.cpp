/*
 * Opens a bundle from a folder or ZIP file, checks its manifest and resolves asset and scene names
 * to paths. LoadFromFile settles on a root folder (the given one or a fresh extraction), lets
 * ReadManifest fill the entry list and its index, and only then marks the bundle loaded. Unload
 * undoes this and is also what the destructor runs. Asynchronous requests wait in one process-wide
 * list until Pump, hooked into the frame loop, runs the same synchronous loads and completes them.
 */
#include "framework/resources/AssetBundle.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <system_error>

#include <nlohmann/json.hpp>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/PathSafety.h"
#include "framework/foundation/util/TextCase.h"
#include "platform/archive/ZipExtract.h"
#include "platform/assets/ResourcePath.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

std::atomic<int>& LoadedCounter() {
    static std::atomic<int> count{0};
    return count;
}

// Returns a path that does not exist yet, without creating it. The serial starts again at 1 in
// each process, so "b1" may still be there from an earlier run; the loop then tries "b2", "b3" and
// so on. If the check itself fails, exists() gives false and that path is returned.
std::filesystem::path NewExtractFolder() {
    static std::atomic<unsigned> serial{0};
    std::filesystem::path base = std::filesystem::path(Engine::Application::persistentDataPath()) / "BundleCache";
    for (;;) {
        std::filesystem::path folder = base / ("b" + std::to_string(++serial));
        std::error_code ec;
        if (!std::filesystem::exists(folder, ec)) return folder;
    }
}

} // namespace

int AssetBundle::loadedCount() { return LoadedCounter().load(); }

// An empty `why` means no step has failed so far. A failing step fills it, which skips the later
// steps and leads to the one place that logs and reports.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
    std::string why;
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    std::error_code ec;
    if (path.empty()) {
        why = "empty path";
    } else if (std::filesystem::is_directory(path, ec)) {
        bundle->m_Root = path;
    } else if (std::filesystem::is_regular_file(path, ec)) {
        std::filesystem::path folder = NewExtractFolder();
        Engine::ZipExtractResult extracted = Engine::ExtractZip(path, folder.string());
        if (!extracted.ok) {
            why = "not a readable bundle archive: " + extracted.error;
            std::filesystem::remove_all(folder, ec);
        } else {
            bundle->m_Root = folder;
            bundle->m_Extracted = folder;
        }
    } else {
        why = "no such file";
    }
    if (why.empty() && !bundle->ReadManifest(&why)) {
        // Unload does nothing for a bundle that was not marked loaded, so the destructor would
        // leave this extracted folder behind; it has to be removed here.
        if (!bundle->m_Extracted.empty()) std::filesystem::remove_all(bundle->m_Extracted, ec);
        bundle->m_Extracted.clear();
    }
    if (!why.empty()) {
        Log::e("AssetBundle {0}: {1}", path, why);
        if (error != nullptr) *error = why;
        return nullptr;
    }
    // LoadAsset goes through m_Resources for every bundle that is not packaged, so it must exist
    // before the bundle counts as loaded.
    if (!bundle->m_Packaged) bundle->m_Resources = std::make_unique<Engine::Resources>(bundle->m_Root);
    bundle->m_Loaded = true;
    bundle->name(bundle->m_ManifestName);
    bundle->kind("assetbundle");
    ++LoadedCounter();
    return bundle;
}

// `error` must not be null. A failure can leave the members half filled, so the caller has to drop
// the bundle, as LoadFromFile does.
bool AssetBundle::ReadManifest(std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!Engine::ReadFileBytes(m_Root / kManifestName, kMaxManifestBytes, bytes, error)) {
        *error = "no manifest: " + *error;
        return false;
    }
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value
    // instead.
    nlohmann::json manifest = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        *error = "manifest is not a JSON object";
        return false;
    }
    // A missing key and a value that is not a string both read as empty text, so the checks below
    // test only for that.
    auto text = [](const nlohmann::json& j, const char* key) -> std::string {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    m_ManifestName = text(manifest, "name");
    const std::string source = text(manifest, "source");
    if (!source.empty() && source != "packaged" && source != "bundle") {
        *error = "unknown \"source\": " + source;
        return false;
    }
    m_Packaged = source == "packaged";
    if (auto it = manifest.find("dependencies"); it != manifest.end()) {
        if (!it->is_array()) {
            *error = "\"dependencies\" is not a list";
            return false;
        }
        for (const auto& d : *it) {
            if (!d.is_string() || d.get<std::string>().empty()) {
                *error = "a dependency is not a name";
                return false;
            }
            m_Dependencies.push_back(d.get<std::string>());
        }
    }
    auto assets = manifest.find("assets");
    if (assets != manifest.end() && !assets->is_array()) {
        *error = "\"assets\" is not a list";
        return false;
    }
    if (assets == manifest.end()) return true;
    for (const auto& a : *assets) {
        if (!a.is_object()) {
            *error = "an asset entry is not an object";
            return false;
        }
        Entry entry{text(a, "name"), text(a, "path"), text(a, "kind") == "scene"};
        if (entry.name.empty() || entry.path.empty()) {
            *error = "an asset entry lacks its name or path";
            return false;
        }
        std::string why;
        if (!Engine::IsConfinedResourcePath(entry.path, &why)) {
            *error = "refused path \"" + entry.path + "\"";
            return false;
        }
        // The key is lower-cased, so "MainPanel" and "mainpanel" clash. Scenes share the index, so
        // a scene cannot reuse an asset's name either.
        std::string key = TextCase::ToLower(entry.name);
        if (m_Index.count(key) != 0) {
            *error = "asset \"" + entry.name + "\" listed twice";
            return false;
        }
        // The size before the push is the position the entry is about to take: 0 for the first, 1
        // for the second. Swapping these two lines would make each index one too high.
        m_Index.emplace(key, m_Entries.size());
        m_Entries.push_back(std::move(entry));
    }
    return true;
}

AssetBundle::~AssetBundle() { Unload(false); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const Entry& e : m_Entries) names.push_back(e.name);
    return names;
}

// The pointer refers into m_Entries, which does not change after ReadManifest, so it is good for
// as long as the bundle object lives. Unload keeps the entries, so names are still found
// afterwards.
const AssetBundle::Entry* AssetBundle::Find(const std::string& assetName) const {
    auto it = m_Index.find(TextCase::ToLower(assetName));
    return it == m_Index.end() ? nullptr : &m_Entries[it->second];
}

Engine::AssetPtr AssetBundle::LoadAsset(const std::string& assetName) {
    if (!m_Loaded) return nullptr;
    const Entry* entry = Find(assetName);
    if (entry == nullptr || entry->scene) return nullptr;
    return m_Packaged ? Engine::Resources::Default().Load(entry->path) : m_Resources->Load(entry->path);
}

std::filesystem::path AssetBundle::GetScenePath(const std::string& sceneName) const {
    if (!m_Loaded) return {};
    const Entry* entry = Find(sceneName);
    if (entry == nullptr || !entry->scene) return {};
    if (m_Packaged) return std::filesystem::path(Engine::Application::streamingAssetsPath()) / entry->path;
    return m_Root / entry->path;
}

// m_Loaded makes a second call do nothing, so an explicit Unload followed by the destructor lowers
// the counter only once.
void AssetBundle::Unload(bool /*unloadAllLoadedObjects*/) {
    if (!m_Loaded) return;
    m_Loaded = false;
    m_Resources.reset();
    --LoadedCounter();
    if (!m_Extracted.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_Extracted, ec);
        m_Extracted.clear();
    }
}

// ---- asynchronous ---------------------------------------------------------------------------------

namespace {

struct Pending {
    std::vector<std::shared_ptr<AssetBundleCreateRequest>> bundles;
    std::vector<std::shared_ptr<AssetBundleRequest>> assets;
};

Pending& PendingRequests() {
    static auto* pending = new Pending();
    return *pending;
}

} // namespace

// The static initialiser runs its lambda once per process, at the first request, so later calls
// add no second hook. Requests still waiting at a world reset are dropped and not run.
void AssetBundleAsync::EnsureHook() {
    static const bool hooked = [] {
        Engine::FrameLoop::AddSystemHook(Engine::FramePhase::AfterUpdate, [] { AssetBundleAsync::Pump(); });
        Engine::World::AddResetListener([] {
            PendingRequests().bundles.clear();
            PendingRequests().assets.clear();
        });
        return true;
    }();
    (void)hooked;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundleAsync::LoadFromFileAsync(const std::string& path) {
    EnsureHook();
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->m_Path = path;
    PendingRequests().bundles.push_back(request);
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundleAsync::LoadAssetAsync(const std::shared_ptr<AssetBundle>& bundle,
                                                                     const std::string& assetName) {
    EnsureHook();
    auto request = std::make_shared<AssetBundleRequest>();
    // Held weakly: a waiting request does not keep its bundle alive, so the caller must hold the
    // bundle until the request is done.
    request->m_Bundle = bundle;
    request->m_Name = assetName;
    PendingRequests().assets.push_back(request);
    return request;
}

int AssetBundleAsync::pendingCount() {
    return static_cast<int>(PendingRequests().bundles.size() + PendingRequests().assets.size());
}

// The lists are swapped out first, so a request made while these run goes into the fresh lists and
// waits for the next pump, instead of growing the vector being walked. A failed load, or a bundle
// already gone, still completes its request with a null result, so a waiter can go on.
void AssetBundleAsync::Pump() {
    Pending taken;
    std::swap(taken, PendingRequests());
    for (auto& request : taken.bundles) {
        request->m_Bundle = AssetBundle::LoadFromFile(request->m_Path);
        request->Complete();
    }
    for (auto& request : taken.assets) {
        if (auto bundle = request->m_Bundle.lock()) request->m_Asset = bundle->LoadAsset(request->m_Name);
        request->Complete();
    }
}

} // namespace Ostrel
