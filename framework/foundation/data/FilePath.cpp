/*
 * Works out the application's folders, searches folder trees and cuts names out of paths. The
 * getters for the fixed folders share one locked cache: the first request computes a path and
 * keeps it, and later requests get a copy of the kept text. The first request also registers a
 * world-reset listener that empties the cache, after which paths are computed afresh. The tree
 * searches and name helpers keep no state.
 */
#include "framework/foundation/data/FilePath.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/PathSafety.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"

namespace fs = std::filesystem;

namespace Ostrel {

namespace {

// An empty optional means the path has not been computed since the last reset. The mutex guards
// all the fields, resetHooked included.
struct PathCache {
    std::mutex mutex;
    bool resetHooked = false;
    std::optional<std::string> m_PersistentDataPath;
    std::optional<std::string> m_StreamingAssetsPath;
    std::optional<std::string> m_PersistentDataPath4Res;
    std::optional<std::string> m_PersistentDataPath4Photo;
    std::optional<std::string> m_PersistentDownloadCachePath;

    // Leaves resetHooked alone: clearing it would register one more listener after each reset.
    void Clear() {
        m_PersistentDataPath.reset();
        m_StreamingAssetsPath.reset();
        m_PersistentDataPath4Res.reset();
        m_PersistentDataPath4Photo.reset();
        m_PersistentDownloadCachePath.reset();
    }
};

// Allocated once and never deleted, so code that still runs while the program exits finds a live
// mutex.
PathCache& Cache() {
    static PathCache* cache = new PathCache();
    return *cache;
}

// A folder that already exists is no error. A failure is only logged, so callers hand out the path
// even when the folder could not be made.
void EnsureFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) Log::e("Cannot create folder {0}: {1}", path, ec.message());
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// Called with the cache locked.
void HookReset(PathCache& c) {
    if (c.resetHooked) return;
    c.resetHooked = true;
    Engine::World::AddResetListener([] { FilePath::ResetCache(); });
}

// The caller must hold c.mutex and copy the text before releasing it, since a reset on another
// thread empties the field behind the reference.
const std::string& PersistentLocked(PathCache& c) {
    HookReset(c);
    if (!c.m_PersistentDataPath) c.m_PersistentDataPath = WithSlash(Engine::Application::persistentDataPath());
    return *c.m_PersistentDataPath;
}

// The member pointer selects the cache slot, which lets the three sub-folder getters share this
// code. It goes through PersistentLocked because persistentDataPath() would lock the same
// non-recursive mutex a second time.
std::string SubFolder(std::optional<std::string> PathCache::*field, const char* name) {
    PathCache& c = Cache();
    std::lock_guard lock(c.mutex);
    std::optional<std::string>& slot = c.*field;
    if (!slot) {
        // The folder is created only when the slot is filled, so one deleted later stays missing
        // until a reset empties the slot.
        slot = PersistentLocked(c) + name;
        EnsureFolder(*slot);
    }
    return *slot;
}

void Walk(const fs::path& dir, const std::string& fileName, bool wantFolders, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // is_directory follows links, so the symlink test is what keeps linked folders out of both
        // lists and stops a link to a parent from recursing forever. A link to a regular file
        // still counts as a file.
        bool isFolder = it->is_directory(typeEc) && !it->is_symlink(typeEc);
        if (isFolder) {
            folders.push_back(it->path());
        } else if (it->is_regular_file(typeEc)) {
            files.push_back(it->path());
        }
    }
    // Directory iteration has no defined order; sorting makes the results repeatable.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    const std::vector<fs::path>& matches = wantFolders ? folders : files;
    for (const fs::path& p : matches) {
        if (p.filename() == fileName) out.push_back(p.string());
    }
    // Folders that matched are searched too, so a match nested inside another match is also
    // reported.
    for (const fs::path& sub : folders) Walk(sub, fileName, wantFolders, out);
}

} // namespace

std::string FilePath::persistentDataPath() {
    PathCache& c = Cache();
    std::lock_guard lock(c.mutex);
    return PersistentLocked(c);
}

std::string FilePath::streamingAssetsPath() {
    PathCache& c = Cache();
    std::lock_guard lock(c.mutex);
    HookReset(c);
    if (!c.m_StreamingAssetsPath) c.m_StreamingAssetsPath = WithSlash(Engine::Application::streamingAssetsPath());
    return *c.m_StreamingAssetsPath;
}

std::string FilePath::persistentDataPath4Res() { return SubFolder(&PathCache::m_PersistentDataPath4Res, "Res/"); }

std::string FilePath::persistentDataPath4Photo() {
    return SubFolder(&PathCache::m_PersistentDataPath4Photo, "Photos\\");
}

std::string FilePath::persistentDownloadCachePath() {
    return SubFolder(&PathCache::m_PersistentDownloadCachePath, "Download/");
}

std::string FilePath::GetPersistentPath(std::string_view subFolder) {
    std::string path = persistentDataPath() + std::string(subFolder);
    EnsureFolder(path);
    return path;
}

std::string FilePath::GetResPathInPersistentOrStream(std::string_view relativePath) {
    auto persistent = PathSafety::Join(persistentDataPath4Res(), relativePath);
    // A refused name leaves here, so the plain concatenation below sees only names that Join
    // accepted.
    if (!persistent) return {};
    std::error_code ec;
    if (fs::is_regular_file(*persistent, ec)) return *persistent;
    return streamingAssetsPath() + std::string(relativePath);
}

// "a/b/c" with floor 2 becomes "a/b", then "a"; with floor 3 no slash is left and the result is
// empty. A trailing slash uses up one step: "a/b/" with floor 1 gives "a/b".
std::string FilePath::GetParentDir(std::string_view dir, int floor) {
    std::string result(dir);
    for (int i = 0; i < floor; ++i) {
        std::size_t slash = result.rfind('/');
        if (slash == std::string::npos) return {};
        result.erase(slash);
    }
    return result;
}

void FilePath::GetFileInFolder(const std::string& dirName, const std::string& fileName,
                               std::vector<std::string>* outResult) {
    if (outResult == nullptr) return;
    Walk(dirName, fileName, false, *outResult);
}

void FilePath::GetFolderInFolder(const std::string& dirName, const std::string& fileName,
                                 std::vector<std::string>* outResult) {
    if (outResult == nullptr) return;
    Walk(dirName, fileName, true, *outResult);
}

void FilePath::ResetCache() {
    PathCache& c = Cache();
    std::lock_guard lock(c.mutex);
    c.Clear();
}

std::string PathHelper::FileNameWithoutSuffix(std::string_view name) {
    std::size_t dot = name.rfind('.');
    // "a.tar.gz" gives "a.tar", while ".profile" stays whole because its only dot is at index 0.
    if (dot != std::string_view::npos && dot > 0) return std::string(name.substr(0, dot));
    return std::string(name);
}

std::string PathHelper::FullAssetPath2Name(std::string_view fullPath) {
    std::string name = FileNameWithoutSuffix(fullPath);
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > 0) return name.substr(slash + 1);
    return name;
}

std::string PathHelper::GetFolderPath(std::string_view filePath) {
    std::error_code ec;
    // A relative name is resolved against the current working directory; if that fails, the text
    // is used as given.
    fs::path absolute = fs::absolute(fs::path(std::string(filePath)), ec);
    if (ec) absolute = fs::path(std::string(filePath));
    std::string folder = absolute.parent_path().string();
    return WithSlash(folder);
}

} // namespace Ostrel
