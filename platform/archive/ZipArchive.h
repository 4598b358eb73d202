// Reading a ZIP archive: the application package (its packaged files lie
// under "assets/"), downloaded package archives and the like.
//
// Entries are found by their exact name or ignoring letter case (ASCII letters;
// when several names differ only in case, the first in archive order wins).
// Stored and Deflate entries are read whole into memory, bounded by a size
// limit, and checked against their recorded size and CRC.
//
// Thread-safe: one archive may be read from several threads; the reads are
// serialised on the archive's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;

namespace Engine {

using Bytes = std::vector<std::uint8_t>;

struct ZipEntryInfo {
    std::string name;
    std::uint64_t size = 0;           // uncompressed
    std::uint64_t compressedSize = 0;
    bool isDirectory = false;         // the name ends with "/"
    bool isSymlink = false;           // recorded as a symbolic link (Unix attributes)
};

class ZipArchive {
public:
    // Largest entry ReadEntry accepts unless told otherwise.
    static constexpr std::uint64_t kDefaultMaxEntrySize = 256ull * 1024 * 1024;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens the archive file for reading (closing any archive open before).
    // A missing, unreadable or inconsistent archive answers false with the
    // reason in error (when given).
    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();
    bool IsOpen() const;
    std::string Path() const;

    // Every entry, in archive order.
    std::vector<ZipEntryInfo> Entries() const;
    std::size_t EntryCount() const;

    // The stored name of the entry matching name, or nullopt.
    std::optional<std::string> FindEntry(std::string_view name, bool ignoreCase) const;
    bool HasEntry(std::string_view name, bool ignoreCase) const;

    // The whole uncompressed content of a file entry. nullopt when there is
    // no such file entry, when it is larger than maxSize, or when its data is
    // damaged (these last two are also logged as errors; error gets the
    // reason in every case).
    std::optional<Bytes> ReadEntry(std::string_view name, bool ignoreCase,
                                   std::uint64_t maxSize = kDefaultMaxEntrySize, std::string* error = nullptr) const;
    std::optional<std::string> ReadEntryText(std::string_view name, bool ignoreCase,
                                             std::uint64_t maxSize = kDefaultMaxEntrySize,
                                             std::string* error = nullptr) const;

    // Reads file entry `index` (archive order) whole into out, checking its
    // size against maxSize and its recorded size, and its CRC.
    bool ReadIndex(std::uint64_t index, std::uint64_t maxSize, std::string& out, std::string& error) const;
    // The same, handing the content over in pieces (at most 64 KiB each) as it
    // is inflated; a sink answering false stops the read. On failure some
    // pieces may already have been handed over.
    using ChunkSink = std::function<bool(const char* data, std::size_t size)>;
    bool ReadIndexTo(std::uint64_t index, std::uint64_t maxSize, const ChunkSink& sink, std::string& error) const;

    // Names of the file entries (not folders) whose names end with suffix,
    // in archive order.
    std::vector<std::string> FileEntriesEndingWith(std::string_view suffix) const;

private:
    std::optional<std::uint64_t> FindIndex(std::string_view name, bool ignoreCase) const;
    void CloseLocked();

    mutable std::mutex m_Mutex;
    std::string m_Path;
    zip* m_Zip = nullptr;
    std::vector<ZipEntryInfo> m_Entries;
    std::unordered_map<std::string, std::uint64_t> m_ByName;
    std::unordered_map<std::string, std::uint64_t> m_ByLowerName;
};

// ASCII lower case, as the case-ignoring lookups compare names.
std::string ZipLowerName(std::string_view name);

} // namespace Engine
