/*
 * Finds and reads files by relative name, first in an ordered list of search folders and then in
 * the package, which is a zip archive when one could be opened and the streaming assets folder
 * otherwise. Lookups by relative name refuse names that leave their folder, then work on a copy of
 * the shared state, so no lock is held during file access. Taking that copy also rebuilds the
 * state after an engine world reset. Other functions open absolute paths and list packaged files
 * by the end of their name.
 */
#include "framework/foundation/data/FileMgr.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/PathSafety.h"
#include "platform/engine/World.h"

namespace fs = std::filesystem;

namespace Ostrel {

namespace {

constexpr std::string_view kAssetsPrefix = "assets/";
constexpr std::string_view kInZipMarker = "!/assets/";

std::mutex& ArchivePathMutex() {
    static std::mutex* m = new std::mutex();
    return *m;
}

// Callers hold ArchivePathMutex for as long as they use the returned reference.
std::string& ArchivePathOverride() {
    static std::string* path = new std::string();
    return *path;
}

// The error_code overload makes a missing or unreadable path false instead of an exception.
// Folders are false too.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A relative name from outside; refusals are logged once here.
bool Confined(std::string_view name) {
    if (PathSafety::IsConfinedName(name)) return true;
    Log::w("Refused path outside its folder:{0}", std::string(name));
    return false;
}

// The length test spares making two lowered copies when the names cannot match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Engine::ZipLowerName(a) == Engine::ZipLowerName(b);
}

// The file root/relative, matching each name of the path ignoring ASCII
// case when the exact one is missing (the first match in name order wins).
std::optional<std::string> FindInFolder(const std::string& root, std::string_view relative, bool ignoreCase) {
    if (root.empty()) return std::nullopt;
    fs::path exact = fs::path(root) / std::string(relative);
    // The exact path is tried first, so the folder scans below run only after a miss.
    if (IsFile(exact.string())) return exact.string();
    if (!ignoreCase) return std::nullopt;
    fs::path current(root);
    std::size_t start = 0;
    // Resolves one path part at a time. For "ui/Icon.png" it settles "ui" under the root, then
    // looks for "Icon.png" in the folder it chose. A chosen folder is final: a second folder
    // differing only in case is not tried.
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!part.empty() && part != ".") {
            fs::path next = current / std::string(part);
            std::error_code ec;
            if (!fs::exists(next, ec)) {
                std::vector<fs::path> candidates;
                for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
                    if (EqualsIgnoringCase(it->path().filename().string(), part)) candidates.push_back(it->path());
                }
                if (candidates.empty()) return std::nullopt;
                // Directory order is unspecified, so sorting makes the choice repeatable. With
                // "Icon.png" and "ICON.png" present and "icon.png" asked for, "ICON.png" wins
                // because capitals sort first.
                std::sort(candidates.begin(), candidates.end());
                next = candidates.front();
            }
            current = next;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // The parts were only tested for existence, so a name that ends at a folder is turned down
    // here.
    if (IsFile(current.string())) return current.string();
    return std::nullopt;
}

// The stream owns its own copy of the data and does not depend on the lifetime of the bytes.
std::unique_ptr<std::istream> StreamOf(Bytes bytes) {
    return std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

} // namespace

// Counts engine world resets. The first call registers the listener, and the counter is never
// freed, so the captured pointer stays valid. Snapshot compares this count with the one Init
// stored.
std::atomic<int>& FileMgr::WorldGeneration() {
    static std::atomic<int>* generation = [] {
        auto* g = new std::atomic<int>(0);
        Engine::World::AddResetListener([g] { g->fetch_add(1); });
        return g;
    }();
    return *generation;
}

void FileMgr::OnSingletonInit() {
    std::lock_guard lock(m_Mutex);
    Init();
}

// Runs with m_Mutex held by the caller. Replaces the whole state, so folders added through
// AddSearchPath are gone after a rebuild and must be added again.
void FileMgr::Init() {
    // Read before the paths are gathered: a reset arriving meanwhile leaves the stored count
    // behind, and the next Snapshot builds again.
    m_Generation = WorldGeneration().load();
    State s;
    try {
        s.m_SearchDirList.push_back(FilePath::persistentDataPath4Res());
        s.m_StreamingAssetsPath = FilePath::streamingAssetsPath();
        std::string archivePath = PackageArchivePath();
        if (!archivePath.empty() && IsFile(archivePath)) {
            auto zip = std::make_shared<Engine::ZipArchive>();
            std::string error;
            if (zip->Open(archivePath, &error)) {
                // The archive is kept only after a successful open. Otherwise m_ZipFile stays null
                // and lookups use the streaming assets folder.
                s.m_ZipFile = std::move(zip);
            } else {
                Log::e("FileMgr OnSingletonInit==》{0}", error);
            }
        }
    } catch (const std::exception& ex) {
        Log::e(std::string("FileMgr OnSingletonInit==》") + ex.what());
    }
    // Also reached after an exception, with whatever was gathered up to then.
    m_State = std::move(s);
}

// Returns a copy, whose shared pointer keeps the archive alive for its reader even if another
// thread rebuilds the state meanwhile. The const_cast allows that rebuild from const lookups.
FileMgr::State FileMgr::Snapshot() const {
    std::lock_guard lock(m_Mutex);
    if (m_Generation != WorldGeneration().load()) const_cast<FileMgr*>(this)->Init();
    return m_State;
}

// A path set in code goes before the environment variable. The empty string means no archive, and
// the null test matters because a std::string cannot be built from a null pointer.
std::string FileMgr::PackageArchivePath() {
    {
        std::lock_guard lock(ArchivePathMutex());
        if (!ArchivePathOverride().empty()) return ArchivePathOverride();
    }
    const char* env = std::getenv(kPackageArchiveEnv);
    return env != nullptr ? std::string(env) : std::string();
}

// Init is what reads this path, so a change after start-up takes effect at the next rebuild. An
// empty path brings the environment variable back into use.
void FileMgr::SetPackageArchivePath(std::string path) {
    std::lock_guard lock(ArchivePathMutex());
    ArchivePathOverride() = std::move(path);
}

void FileMgr::InitStreamingAssetPath() {
    std::string path = FilePath::streamingAssetsPath();
    // Carries out a pending rebuild first; otherwise the next lookup would rebuild and overwrite
    // the path set below. Snapshot takes and releases m_Mutex by itself, ahead of the lock here.
    Snapshot();
    std::lock_guard lock(m_Mutex);
    m_State.m_StreamingAssetsPath = std::move(path);
}

// The new folder goes last, so files in folders listed earlier hide its files of the same name.
// The Snapshot call settles a pending rebuild that would drop the addition.
void FileMgr::AddSearchPath(std::string dir) {
    Snapshot();
    std::lock_guard lock(m_Mutex);
    m_State.m_SearchDirList.push_back(std::move(dir));
}

std::vector<std::string> FileMgr::searchDirs() const { return Snapshot().m_SearchDirList; }

bool FileMgr::hasPackageArchive() const { return Snapshot().m_ZipFile != nullptr; }

std::string FileMgr::FindFilePathInExteral(std::string_view file) const {
    if (!Confined(file)) return {};
    // The list is a member of the temporary copy, so the loop keeps that copy alive. The result of
    // Join is used without a test, relying on the Confined check above.
    for (const std::string& dir : Snapshot().m_SearchDirList) {
        std::string path = *PathSafety::Join(dir, file);
        if (IsFile(path)) return path;
    }
    return {};
}

// Finds real files only and does not look into the archive. The name is appended as plain text, so
// the stored folder path has to end with its separator.
std::optional<std::string> FileMgr::FindFilePathInternal(std::string_view file) const {
    if (!Confined(file)) return std::nullopt;
    std::string path = Snapshot().m_StreamingAssetsPath + std::string(file);
    if (IsFile(path)) return path;
    return std::nullopt;
}

std::optional<std::string> FileMgr::FindFilePath(std::string_view file) const {
    std::string external = FindFilePathInExteral(file);
    if (!external.empty()) return external;
    return FindFilePathInternal(file);
}

// Looks at the package alone and, in the folder case, wants the exact spelling. FileExists is
// wider: it tries the search folders first and ignores case in the package.
bool FileMgr::FindResInAppInternal(std::string_view fileRelativePath) const {
    if (!Confined(fileRelativePath)) return false;
    State s = Snapshot();
    if (s.m_ZipFile) return s.m_ZipFile->HasEntry(std::string(kAssetsPrefix) + std::string(fileRelativePath), false);
    return FindInFolder(s.m_StreamingAssetsPath, fileRelativePath, false).has_value();
}

bool FileMgr::FileExists(std::string_view fileRelativePath) const {
    if (!Confined(fileRelativePath)) return false;
    State s = Snapshot();
    for (const std::string& dir : s.m_SearchDirList) {
        if (IsFile(*PathSafety::Join(dir, fileRelativePath))) return true;
    }
    if (s.m_ZipFile) return s.m_ZipFile->HasEntry(std::string(kAssetsPrefix) + std::string(fileRelativePath), true);
    return FindInFolder(s.m_StreamingAssetsPath, fileRelativePath, true).has_value();
}

std::optional<Bytes> FileMgr::ReadSync(std::string_view fileRelativePath) const {
    if (!Confined(fileRelativePath)) return std::nullopt;
    State s = Snapshot();
    for (const std::string& dir : s.m_SearchDirList) {
        std::string path = *PathSafety::Join(dir, fileRelativePath);
        // The first existing file decides. If reading it fails, the result is empty and neither
        // later folders nor the package are tried.
        if (IsFile(path)) return ReadFile(path);
    }
    return ReadPackage(s, fileRelativePath, std::string(fileRelativePath));
}

std::optional<Bytes> FileMgr::ReadSyncExtenal(std::string_view fileRelativePath) const {
    if (!Confined(fileRelativePath)) return std::nullopt;
    for (const std::string& dir : Snapshot().m_SearchDirList) {
        std::string path = *PathSafety::Join(dir, fileRelativePath);
        if (IsFile(path)) return ReadFile(path);
    }
    return std::nullopt;
}

std::optional<Bytes> FileMgr::ReadSyncInternal(std::string_view fileRelativePath) const {
    return ReadDataInAndriodApk(fileRelativePath);
}

std::optional<Bytes> FileMgr::ReadSyncByAbsoluteFilePath(const std::string& absoluteFilePath) const {
    if (!IsFile(absoluteFilePath)) return std::nullopt;
    return ReadFile(absoluteFilePath);
}

// An empty file gives an empty byte list, which is different from the nullopt of a failure. The
// size limit is tested before the buffer is allocated, and a file that shrinks before the read
// counts as a failure.
std::optional<Bytes> FileMgr::ReadFile(const std::string& path) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    if (size > kMaxFileSize) {
        Log::e("File too large to read:{0}", path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<Bytes> FileMgr::ReadDataInAndriodApk(std::string_view fileRelativePath) const {
    if (!Confined(fileRelativePath)) return std::nullopt;
    return ReadPackage(Snapshot(), fileRelativePath, std::string(fileRelativePath));
}

// Archive entries lie under "assets/", so "cfg/a.txt" is looked up as "assets/cfg/a.txt"; the
// folder is searched with the bare name. shownName serves the log lines only.
std::optional<Bytes> FileMgr::ReadPackage(const State& s, std::string_view relative, const std::string& shownName) const {
    if (s.m_ZipFile) {
        std::string entry = std::string(kAssetsPrefix) + std::string(relative);
        if (!s.m_ZipFile->HasEntry(entry, true)) {
            Log::e("Can't Find File {0}", shownName);
            return std::nullopt;
        }
        return s.m_ZipFile->ReadEntry(entry, true);
    }
    if (s.m_StreamingAssetsPath.empty()) {
        Log::e("can't open apk");
        return std::nullopt;
    }
    auto path = FindInFolder(s.m_StreamingAssetsPath, relative, true);
    if (!path) {
        Log::e("Can't Find File {0}", shownName);
        return std::nullopt;
    }
    return ReadFile(*path);
}

std::unique_ptr<std::istream> FileMgr::OpenReadStream(const std::string& absFilePath) const {
    if (absFilePath.empty()) return nullptr;
    // The slash after the extension marks a path leading into an archive. A path ending in ".apk"
    // is opened as an ordinary file.
    if (absFilePath.find(".apk/") != std::string::npos || absFilePath.find(".obb/") != std::string::npos) {
        return OpenStreamInZip(absFilePath);
    }
    if (!IsFile(absFilePath)) return nullptr;
    auto stream = std::make_unique<std::ifstream>(absFilePath, std::ios::binary);
    if (!*stream) return nullptr;
    return stream;
}

// Only the part after the marker counts: "/x/base.apk/!/assets/cfg/a.txt" becomes "cfg/a.txt",
// read from the current package whatever archive the path names. The whole entry is loaded into
// memory before the stream is made.
std::unique_ptr<std::istream> FileMgr::OpenStreamInZip(const std::string& absPath) const {
    std::size_t marker = absPath.find(kInZipMarker);
    if (marker == std::string::npos) {
        Log::e("Can't Find File {0}", absPath);
        return nullptr;
    }
    std::string relative = absPath.substr(marker + kInZipMarker.size());
    if (!Confined(relative)) return nullptr;
    State s = Snapshot();
    std::optional<Bytes> bytes;
    if (s.m_ZipFile) {
        std::string entry = std::string(kAssetsPrefix) + relative;
        if (s.m_ZipFile->HasEntry(entry, true)) bytes = s.m_ZipFile->ReadEntry(entry, true);
    } else if (auto path = FindInFolder(s.m_StreamingAssetsPath, relative, true)) {
        bytes = ReadFile(*path);
    }
    if (!bytes) {
        Log::e("Can't Find File {0}", absPath);
        return nullptr;
    }
    return StreamOf(std::move(*bytes));
}

// Appends to outResult without clearing it. Names are matched by their ending, so "a.json" also
// finds "data.json", and an empty name matches every file visited.
void FileMgr::GetFileInInner(std::string_view fileName, std::vector<std::string>* outResult) const {
    if (outResult == nullptr) return;
    State s = Snapshot();
    if (s.m_ZipFile) {
        GetFileInZip(*s.m_ZipFile, fileName, outResult);
        return;
    }
    if (s.m_StreamingAssetsPath.empty()) return;
    std::vector<std::string> found;
    for (const char* folder : kPackagedFolders) {
        std::error_code ec;
        fs::path root = fs::path(s.m_StreamingAssetsPath) / folder;
        // A folder that is missing sets ec, which ends this walk and lets the next folder follow.
        // The type query has its own error code, so one unreadable entry is skipped without
        // stopping the walk.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeEc;
            if (!it->is_regular_file(typeEc)) continue;
            std::string path = it->path().string();
            if (path.size() >= fileName.size() &&
                path.compare(path.size() - fileName.size(), fileName.size(), fileName) == 0) {
                found.push_back(std::move(path));
            }
        }
    }
    // Sorts the new finds alone, since directory order is unspecified; what the caller already had
    // stays in front.
    std::sort(found.begin(), found.end());
    outResult->insert(outResult->end(), found.begin(), found.end());
}

void FileMgr::GetFileInZip(const Engine::ZipArchive& zipFile, std::string_view fileName,
                           std::vector<std::string>* outResult) {
    if (outResult == nullptr) return;
    for (const std::string& name : zipFile.FileEntriesEndingWith(fileName)) {
        // Gives paths such as "/x/base.apk/!/assets/cfg/a.txt", the form that OpenReadStream
        // accepts for archives named .apk or .obb.
        outResult->push_back(zipFile.Path() + "/!/" + name);
    }
}

} // namespace Ostrel
