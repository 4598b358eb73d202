// Writing a ZIP archive, and making the application package from folders.
//
// Entries are written when Commit runs: the library writes a temporary file
// beside the target and renames it over the target, so a failed or abandoned
// write leaves any older archive at that path as it was. Entry names are
// checked (see CheckZipEntryName); entries get a fixed time stamp so that the
// same inputs make the same archive.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace Engine {

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter(); // abandons an archive that was not committed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new archive at path (replacing the file there on Commit).
    bool Create(const std::string& path, std::string* error = nullptr);
    // Deflate (the default) or stored, for the entries added after the call.
    void SetCompress(bool deflate) { m_Deflate = deflate; }

    bool AddBytes(std::string_view entryName, std::string_view data, std::string* error = nullptr);
    bool AddFile(std::string_view entryName, const std::string& diskPath, std::string* error = nullptr);
    bool AddDirectory(std::string_view entryName, std::string* error = nullptr);
    // Every regular file below folder, in sorted path order, as prefix + its
    // path relative to folder (with "/" separators). Symbolic links are not
    // followed and not added. A missing folder is an error.
    bool AddFolder(const std::string& folder, std::string_view prefix, std::string* error = nullptr);

    // Writes the archive. After Commit (either way) the writer is closed.
    bool Commit(std::string* error = nullptr);
    // Drops the archive without writing.
    void Abandon();

    std::size_t EntryCount() const { return m_Count; }

private:
    bool Added(long long index, std::string_view entryName, std::string* error);

    zip* m_Zip = nullptr;
    bool m_Deflate = true;
    std::size_t m_Count = 0;
    std::deque<std::string> m_Buffers; // data of AddBytes, alive until Commit
};

struct ZipFolderSource {
    std::string folder; // on disk
    std::string prefix; // entry name prefix, e.g. "assets/config/"
};

// One archive at zipPath made of every file of the given folders. Folders
// that do not exist are skipped when skipMissing is true.
bool MakeZipFromFolders(const std::string& zipPath, const std::vector<ZipFolderSource>& sources,
                        bool skipMissing = true, std::string* error = nullptr);

// The application package: each named folder of root (e.g. "Resources",
// "config", "Data", "Scenes") under "assets/" + its name + "/".
bool MakePackageArchive(const std::string& zipPath, const std::string& root, const std::vector<std::string>& folders,
                        std::string* error = nullptr);

} // namespace Engine
