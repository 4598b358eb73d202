// Reading files by relative path: a downloaded copy first, else the
// application package.
//
//   auto bytes = FileMgr::S().ReadSync("config/levels.txt");   // nullopt when in neither place
//   if (FileMgr::S().FileExists("config/language_fr.txt")) ...
//
// Search folders (by default only FilePath::persistentDataPath4Res()) are
// tried in order; the first that holds the file wins. Otherwise the file is
// looked up in the application package: a ZIP archive whose packaged files
// lie under "assets/", or, when no archive exists (a build without the
// packing step, most tests), the packaged folder itself
// (FilePath::streamingAssetsPath()). The package is searched ignoring letter
// case except by FindResInAppInternal.
//
// The archive's path comes from PackageArchivePath(): the path set with
// SetPackageArchivePath, else the environment variable
// CORBELL_PACKAGE_ARCHIVE; a path that names no file means "no archive".
//
// Relative paths usually come from tables and downloaded lists: a path that
// is absolute or has a ".." segment is refused (logged) and reads as a
// missing file.
//
// Threads: ReadSync and the other lookups may run on worker threads while
// the main thread uses the manager; archive reads are serialised by the
// archive. The manager re-reads its folders and reopens the package after an
// engine world reset (each test gets its own folders).
#pragma once

#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "platform/archive/ZipArchive.h"

namespace Ostrel {

using Bytes = std::vector<std::uint8_t>;

class FileMgr : public TSingleton<FileMgr> {
public:
    // Environment variable naming the application package archive.
    static constexpr const char* kPackageArchiveEnv = "CORBELL_PACKAGE_ARCHIVE";
    // The folders of the packaged folder that the package holds (what the
    // build packs under "assets/"); GetFileInInner walks only these.
    static constexpr const char* kPackagedFolders[] = {"Resources", "config", "Data", "Scenes"};
    // Largest file the manager reads whole.
    static constexpr std::uint64_t kMaxFileSize = Engine::ZipArchive::kDefaultMaxEntrySize;

    FileMgr() = default;

    // The search folder, the packaged folder and the package archive.
    void OnSingletonInit() override;

    // The archive the next (re)initialisation opens: the set path, else
    // CORBELL_PACKAGE_ARCHIVE, else the empty text.
    static std::string PackageArchivePath();
    // "" = back to the environment variable. Takes effect at the next
    // initialisation (a new manager, or after a world reset).
    static void SetPackageArchivePath(std::string path);

    // Stores FilePath::streamingAssetsPath() again.
    void InitStreamingAssetPath();
    void AddSearchPath(std::string dir);
    std::vector<std::string> searchDirs() const;
    // True when the package is read from an archive (false: from the folder).
    bool hasPackageArchive() const;

    // The first search-folder path that exists ("{folder}/{file}"), or "".
    std::string FindFilePathInExteral(std::string_view file) const;
    // Packaged folder + file when that file exists.
    std::optional<std::string> FindFilePathInternal(std::string_view file) const;
    std::optional<std::string> FindFilePath(std::string_view file) const;

    // The package holds "assets/" + path, compared with case.
    bool FindResInAppInternal(std::string_view fileRelativePath) const;
    // A search folder holds the file, or the package does (ignoring case).
    bool FileExists(std::string_view fileRelativePath) const;

    std::optional<Bytes> ReadSync(std::string_view fileRelativePath) const;
    std::optional<Bytes> ReadSyncExtenal(std::string_view fileRelativePath) const;
    std::optional<Bytes> ReadSyncInternal(std::string_view fileRelativePath) const;
    std::optional<Bytes> ReadSyncByAbsoluteFilePath(const std::string& absoluteFilePath) const;
    // The whole file, or nullopt when it cannot be read (or is too large).
    static std::optional<Bytes> ReadFile(const std::string& path);
    // The package entry "assets/" + path (ignoring case); logs "can't open
    // apk" without a package and "Can't Find File {0}" without the entry.
    std::optional<Bytes> ReadDataInAndriodApk(std::string_view fileRelativePath) const;

    // A read stream: nullptr for an empty or missing path. Paths holding
    // ".apk/" or ".obb/" are package entries (see OpenStreamInZip).
    std::unique_ptr<std::istream> OpenReadStream(const std::string& absFilePath) const;
    // The entry named by the part after the first "!/assets/", always looked
    // up in the application package (ignoring case); logs "Can't Find File
    // {0}" when missing.
    std::unique_ptr<std::istream> OpenStreamInZip(const std::string& absPath) const;

    // Package files whose names end with fileName, as paths OpenReadStream
    // takes: "<archive>/!/assets/..." for an archive, the file's own path for
    // the packaged folder.
    void GetFileInInner(std::string_view fileName, std::vector<std::string>* outResult) const;
    static void GetFileInZip(const Engine::ZipArchive& zipFile, std::string_view fileName,
                             std::vector<std::string>* outResult);

private:
    struct State {
        std::vector<std::string> m_SearchDirList;
        std::string m_StreamingAssetsPath;
        std::shared_ptr<Engine::ZipArchive> m_ZipFile;
    };

    void Init();
    // The state, first re-initialised when the world was reset since.
    State Snapshot() const;
    // The package entry (or packaged file) as bytes; logs as ReadDataInAndriodApk.
    std::optional<Bytes> ReadPackage(const State& s, std::string_view relative, const std::string& shownName) const;

    static std::atomic<int>& WorldGeneration();

    mutable std::mutex m_Mutex;
    mutable State m_State;
    mutable int m_Generation = -1;
};

} // namespace Ostrel
