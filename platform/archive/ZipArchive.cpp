/*
 * Lists a ZIP archive once when it is opened, then serves lookups and reads from that list through
 * libzip. A name is turned into a position in m_Entries, which is also libzip's entry index, and
 * ReadIndexTo streams the content in checked pieces; the whole-content reads are layers over it.
 * Locking is done in the public methods. As m_Mutex is not recursive, the private helpers expect
 * it to be held already, and no method calls a locking one while holding it.
 */
#include "platform/archive/ZipArchive.h"

#include "platform/engine/LogSink.h"

#include <zip.h>

#include <algorithm>

#include <sys/stat.h>

namespace Engine {

// Only A to Z change, whatever the locale; bytes of non-ASCII characters pass through unchanged.
std::string ZipLowerName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

ZipArchive::~ZipArchive() {
    Close();
}

// Needs m_Mutex held. m_Path is left, so Path still names the last archive asked for after a
// close.
void ZipArchive::CloseLocked() {
    if (m_Zip != nullptr) {
        zip_discard(m_Zip); // read-only: nothing to write back
        m_Zip = nullptr;
    }
    m_Entries.clear();
    m_ByName.clear();
    m_ByLowerName.clear();
}

bool ZipArchive::Open(const std::string& path, std::string* error) {
    std::lock_guard lock(m_Mutex);
    // The earlier archive is gone even when the new one fails to open.
    CloseLocked();
    m_Path = path;
    int code = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks and refuse an archive that fails
    // them.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (za == nullptr) {
        if (error != nullptr) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, code);
            *error = "cannot open archive " + path + ": " + zip_error_strerror(&ze);
            zip_error_fini(&ze);
        }
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(za, 0);
    m_Entries.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, index, 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
            if (error != nullptr) {
                *error = "damaged entry " + std::to_string(i) + " in archive " + path + ": " + zip_strerror(za);
            }
            zip_discard(za);
            m_Entries.clear();
            return false;
        }
        ZipEntryInfo info;
        info.name = st.name;
        // A field of st counts only when its valid bit is set. An unrecorded size becomes 0, and
        // reading such an entry fails if it holds data.
        info.size = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
        info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) != 0 ? st.comp_size : 0;
        info.isDirectory = !info.name.empty() && info.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // Unix hosts keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF,
            // whose type bits 0xA000 mean a symbolic link.
            info.isSymlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        }
        // emplace keeps the first of equal names, so a later duplicate is reachable only by index.
        // Both maps are filled before the move below empties info.name.
        m_ByName.emplace(info.name, index);
        m_ByLowerName.emplace(ZipLowerName(info.name), index); // keeps the first
        m_Entries.push_back(std::move(info));
    }
    m_Zip = za;
    return true;
}

void ZipArchive::Close() {
    std::lock_guard lock(m_Mutex);
    CloseLocked();
}

bool ZipArchive::IsOpen() const {
    std::lock_guard lock(m_Mutex);
    return m_Zip != nullptr;
}

std::string ZipArchive::Path() const {
    std::lock_guard lock(m_Mutex);
    return m_Path;
}

std::vector<ZipEntryInfo> ZipArchive::Entries() const {
    std::lock_guard lock(m_Mutex);
    return m_Entries;
}

std::size_t ZipArchive::EntryCount() const {
    std::lock_guard lock(m_Mutex);
    return m_Entries.size();
}

std::vector<std::string> ZipArchive::FileEntriesEndingWith(std::string_view suffix) const {
    std::lock_guard lock(m_Mutex);
    std::vector<std::string> names;
    for (const ZipEntryInfo& e : m_Entries) {
        // The size test comes first, as the subtraction would wrap for a name shorter than suffix.
        // An empty suffix matches every file entry; symbolic links are listed too.
        if (!e.isDirectory && e.name.size() >= suffix.size() &&
            e.name.compare(e.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(e.name);
        }
    }
    return names;
}

// Expects m_Mutex held. The result indexes m_Entries directly.
std::optional<std::uint64_t> ZipArchive::FindIndex(std::string_view name, bool ignoreCase) const {
    const auto& map = ignoreCase ? m_ByLowerName : m_ByName;
    const auto it = map.find(ignoreCase ? ZipLowerName(name) : std::string(name));
    if (it == map.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> ZipArchive::FindEntry(std::string_view name, bool ignoreCase) const {
    std::lock_guard lock(m_Mutex);
    const auto index = FindIndex(name, ignoreCase);
    if (!index) {
        return std::nullopt;
    }
    return m_Entries[*index].name;
}

bool ZipArchive::HasEntry(std::string_view name, bool ignoreCase) const {
    std::lock_guard lock(m_Mutex);
    return FindIndex(name, ignoreCase).has_value();
}

bool ZipArchive::ReadIndexTo(std::uint64_t index, std::uint64_t maxSize, const ChunkSink& sink,
                             std::string& error) const {
    // Held until the read ends, calls to sink included: a sink that calls a locking method of this
    // archive would deadlock.
    std::lock_guard lock(m_Mutex);
    if (m_Zip == nullptr) {
        error = "archive not open";
        return false;
    }
    if (index >= m_Entries.size()) {
        error = "no entry " + std::to_string(index);
        return false;
    }
    const ZipEntryInfo& info = m_Entries[index];
    if (info.isDirectory || info.isSymlink) {
        error = "not a file entry: " + info.name;
        return false;
    }
    if (info.size > maxSize) {
        error = "entry " + info.name + " is larger (" + std::to_string(info.size) + " bytes) than the limit of " +
                std::to_string(maxSize) + " bytes";
        return false;
    }
    zip_file_t* file = zip_fopen_index(m_Zip, index, 0);
    if (file == nullptr) {
        error = "cannot read entry " + info.name + ": " + zip_strerror(m_Zip);
        return false;
    }
    // For 100 recorded bytes the buffer takes 101: a first read asks for 101 and may get 100, the
    // next asks for 1 and gets 0, the end. total never exceeds info.size when a request is made,
    // so the request is at least 1 and a result of 0 means the end of the data.
    std::vector<char> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(info.size, 64 * 1024)) + 1);
    std::uint64_t total = 0;
    bool ok = true;
    for (;;) {
        // One byte more than the recorded size is asked for at the end: the
        // library checks the CRC when it reaches the end of the data, and
        // data beyond the recorded size shows.
        const std::uint64_t want = std::min<std::uint64_t>(chunk.size(), info.size - total + 1);
        const zip_int64_t got = zip_fread(file, chunk.data(), want);
        if (got < 0) {
            error = "damaged entry " + info.name + ": " + zip_file_strerror(file);
            ok = false;
            break;
        }
        if (got == 0) {
            if (total != info.size) {
                error = "entry " + info.name + " ends before its recorded size";
                ok = false;
            }
            break;
        }
        total += static_cast<std::uint64_t>(got);
        // Tested before the sink is called, so a piece running past the recorded size is not
        // handed over.
        if (total > info.size) {
            error = "entry " + info.name + " holds more data than its recorded size";
            ok = false;
            break;
        }
        if (!sink(chunk.data(), static_cast<std::size_t>(got))) {
            error = "cannot store the content of entry " + info.name;
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    return ok;
}

bool ZipArchive::ReadIndex(std::uint64_t index, std::uint64_t maxSize, std::string& out, std::string& error) const {
    out.clear();
    {
        // Scoped, because ReadIndexTo locks again. Memory is reserved only for a size within
        // maxSize; a bad index or size is left for ReadIndexTo to report.
        std::lock_guard lock(m_Mutex);
        if (index < m_Entries.size() && m_Entries[index].size <= maxSize) {
            out.reserve(static_cast<std::size_t>(m_Entries[index].size));
        }
    }
    const bool ok = ReadIndexTo(
        index, maxSize,
        [&out](const char* data, std::size_t size) {
            out.append(data, size);
            return true;
        },
        error);
    if (!ok) {
        // Pieces received before the failure are dropped, so out is whole or empty.
        out.clear();
    }
    return ok;
}

std::optional<Bytes> ZipArchive::ReadEntry(std::string_view name, bool ignoreCase, std::uint64_t maxSize,
                                           std::string* error) const {
    auto text = ReadEntryText(name, ignoreCase, maxSize, error);
    if (!text) {
        return std::nullopt;
    }
    // Copies the text, so the content is in memory twice for a moment.
    return Bytes(text->begin(), text->end());
}

std::optional<std::string> ZipArchive::ReadEntryText(std::string_view name, bool ignoreCase, std::uint64_t maxSize,
                                                     std::string* error) const {
    std::optional<std::uint64_t> index;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Zip != nullptr) {
            index = FindIndex(name, ignoreCase);
        }
        if (index && (m_Entries[*index].isDirectory || m_Entries[*index].isSymlink)) {
            index.reset(); // a folder or a link holds no file content
        }
    }
    if (!index) {
        if (error != nullptr) {
            *error = "no file entry " + std::string(name);
        }
        return std::nullopt;
    }
    std::string out;
    std::string why;
    if (!ReadIndex(*index, maxSize, out, why)) {
        LogSink::Write(LogKind::Error, "Zip read failed: " + why);
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    }
    return out;
}

} // namespace Engine
