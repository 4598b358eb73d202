/*
 * Queues entries on a libzip handle and leaves the reading, compressing and writing to zip_close.
 * Create opens the handle, AddBytes and AddFile check the name, make a source and hand it to the
 * archive, and Commit closes the handle; adding or committing without a handle fails with a
 * message. Data from memory stays in m_Buffers and disk files must stay in place until Commit,
 * because libzip reads its sources only then. The two free functions at the end run this sequence
 * over a list of folders.
 */
#include "platform/archive/ZipWriter.h"

#include "platform/archive/ZipEntryName.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Engine {
namespace {

// 2000-01-01 00:00:00 UTC, well inside the range of the ZIP time fields.
constexpr time_t kFixedTime = 946684800;

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

} // namespace

ZipWriter::~ZipWriter() {
    Abandon();
}

// Leaves the writer as if newly made, and does nothing harmful when no archive is open, so Create
// and the destructor can call it at any time. The handle goes first because its sources point into
// m_Buffers.
void ZipWriter::Abandon() {
    if (m_Zip != nullptr) {
        zip_discard(m_Zip);
        m_Zip = nullptr;
    }
    m_Buffers.clear();
    m_Count = 0;
}

bool ZipWriter::Create(const std::string& path, std::string* error) {
    Abandon();
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name such as "a.zip" has an empty parent path, and there is no folder to make.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    int code = 0;
    // ZIP_TRUNCATE makes libzip disregard the entries of an archive already at this path, so the
    // new one starts empty.
    m_Zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (m_Zip == nullptr) {
        // A failed zip_open gives no handle to ask for a message, so the text comes from the code
        // through a temporary zip_error_t. The message is copied before zip_error_fini releases
        // what belongs to it.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        SetError(error, "cannot create archive " + path + ": " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    return true;
}

// The common end of AddBytes and AddFile. A negative index is the failed result of zip_file_add,
// and the reason is still held by the archive handle.
bool ZipWriter::Added(long long index, std::string_view entryName, std::string* error) {
    if (index < 0) {
        SetError(error, "cannot add entry " + std::string(entryName) + ": " + zip_strerror(m_Zip));
        return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // Compression is set on each entry, which is why SetCompress affects later additions only.
    // Level 0 asks for the library's default level, not for no compression.
    zip_set_file_compression(m_Zip, i, m_Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(m_Zip, i, kFixedTime, 0);
    ++m_Count;
    return true;
}

bool ZipWriter::AddBytes(std::string_view entryName, std::string_view data, std::string* error) {
    if (m_Zip == nullptr) {
        SetError(error, "archive not created");
        return false;
    }
    if (auto why = CheckZipEntryName(entryName)) {
        SetError(error, *why);
        return false;
    }
    // The source refers to these bytes without copying them, and the final 0 below tells libzip
    // not to free them. A deque keeps its elements in place when it grows; in a vector, growth
    // would move short strings and leave earlier sources pointing at freed memory.
    m_Buffers.emplace_back(data);
    const std::string& kept = m_Buffers.back();
    zip_source_t* src = zip_source_buffer(m_Zip, kept.data(), kept.size(), 0);
    if (src == nullptr) {
        SetError(error, std::string("cannot add entry: ") + zip_strerror(m_Zip));
        return false;
    }
    // A string_view need not end in a zero byte, which the C call requires.
    const std::string name(entryName);
    const zip_int64_t index = zip_file_add(m_Zip, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only when it succeeds; after a failure it still belongs
    // to this method. On success it must not be freed here.
    if (index < 0) {
        zip_source_free(src);
    }
    return Added(index, entryName, error);
}

bool ZipWriter::AddFile(std::string_view entryName, const std::string& diskPath, std::string* error) {
    if (m_Zip == nullptr) {
        SetError(error, "archive not created");
        return false;
    }
    if (auto why = CheckZipEntryName(entryName)) {
        SetError(error, *why);
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(diskPath, ec)) {
        SetError(error, "not a file: " + diskPath);
        return false;
    }
    // Start 0 and length -1 mean the whole file. The content is read at Commit, so a change to the
    // file before then ends up in the archive.
    zip_source_t* src = zip_source_file(m_Zip, diskPath.c_str(), 0, -1);
    if (src == nullptr) {
        SetError(error, "cannot read " + diskPath + ": " + zip_strerror(m_Zip));
        return false;
    }
    const std::string name(entryName);
    const zip_int64_t index = zip_file_add(m_Zip, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
    }
    return Added(index, entryName, error);
}

bool ZipWriter::AddDirectory(std::string_view entryName, std::string* error) {
    if (m_Zip == nullptr) {
        SetError(error, "archive not created");
        return false;
    }
    std::string name(entryName);
    // zip_dir_add appends the slash itself, so "assets/" is cut to "assets" before the check and
    // the call.
    while (!name.empty() && name.back() == '/') {
        name.pop_back();
    }
    if (auto why = CheckZipEntryName(name)) {
        SetError(error, *why);
        return false;
    }
    const zip_int64_t index = zip_dir_add(m_Zip, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        SetError(error, "cannot add folder " + name + ": " + zip_strerror(m_Zip));
        return false;
    }
    zip_file_set_mtime(m_Zip, static_cast<zip_uint64_t>(index), kFixedTime, 0);
    // Folders count as entries, so an archive holding nothing but folders passes the empty check
    // in Commit.
    ++m_Count;
    return true;
}

// Lists the whole tree first and adds afterwards, since directory iteration has no defined order
// and the sort makes the entry order repeatable. Folders themselves get no entry, so empty ones
// leave no trace. When a file fails, those added before it stay queued.
bool ZipWriter::AddFolder(const std::string& folder, std::string_view prefix, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        SetError(error, "not a folder: " + folder);
        return false;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_symlink(ec)) {
            if (it->is_directory(ec)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    // An iteration error also ends the loop, so ec tells a broken listing from a complete one.
    // Nothing has been added yet at this point.
    if (ec) {
        SetError(error, "cannot list " + folder + ": " + ec.message());
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The prefix is joined as it is and needs its own final slash: with folder "game/config"
        // and prefix "assets/config/", the file "game/config/ui/a.json" becomes
        // "assets/config/ui/a.json".
        const std::string relative = fs::relative(file, folder, ec).generic_string();
        if (ec || !AddFile(std::string(prefix) + relative, file.string(), error)) {
            if (ec) {
                SetError(error, "cannot name " + file.string() + ": " + ec.message());
            }
            return false;
        }
    }
    return true;
}

bool ZipWriter::Commit(std::string* error) {
    if (m_Zip == nullptr) {
        SetError(error, "archive not created");
        return false;
    }
    if (m_Count == 0) {
        // The library writes no file for an archive without entries.
        SetError(error, "archive has no entries");
        Abandon();
        return false;
    }
    // A successful zip_close frees the handle, a failed one leaves it open. The failure branch
    // therefore reads the message first and then discards the handle, and the buffers are released
    // only after both.
    const int rc = zip_close(m_Zip);
    if (rc != 0) {
        SetError(error, std::string("cannot write archive: ") + zip_strerror(m_Zip));
        zip_discard(m_Zip);
    }
    m_Zip = nullptr;
    m_Buffers.clear();
    m_Count = 0;
    return rc == 0;
}

// Any early return lets the writer's destructor abandon the archive. When every source is skipped,
// Commit fails because there are no entries.
bool MakeZipFromFolders(const std::string& zipPath, const std::vector<ZipFolderSource>& sources, bool skipMissing,
                        std::string* error) {
    ZipWriter writer;
    if (!writer.Create(zipPath, error)) {
        return false;
    }
    for (const ZipFolderSource& source : sources) {
        std::error_code ec;
        // With skipMissing false, a missing folder goes on to AddFolder, which reports it as an
        // error.
        if (skipMissing && !std::filesystem::exists(source.folder, ec)) {
            continue;
        }
        if (!writer.AddFolder(source.folder, source.prefix, error)) {
            return false;
        }
    }
    return writer.Commit(error);
}

bool MakePackageArchive(const std::string& zipPath, const std::string& root, const std::vector<std::string>& folders,
                        std::string* error) {
    std::vector<ZipFolderSource> sources;
    for (const std::string& folder : folders) {
        // For root "game" and folder "config" this gives the disk folder "game/config" and the
        // prefix "assets/config/".
        sources.push_back({(std::filesystem::path(root) / folder).string(), "assets/" + folder + "/"});
    }
    return MakeZipFromFolders(zipPath, sources, true, error);
}

} // namespace Engine
