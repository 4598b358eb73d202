/*
 * Unpacks an archive into a folder in two passes. The first judges the names, links and recorded
 * sizes of all entries and can refuse the archive before anything is created; the second creates
 * folders and streams each file to a temporary name, then renames it. Summing recorded sizes is
 * enough for the limits because ReadIndexTo fails an entry that holds more. A failure in the
 * second pass stops there and leaves earlier files in place.
 */
#include "platform/archive/ZipExtract.h"

#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipEntryName.h"
#include "platform/engine/LogSink.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// The failing returns of ExtractZip pass through here, so each is logged once, with the archive's
// path.
ZipExtractResult Fail(const std::string& zipPath, std::string error) {
    LogSink::Write(LogKind::Error, "Unzip failed for " + zipPath + ": " + error);
    ZipExtractResult result;
    result.error = std::move(error);
    return result;
}

// True when no part of target/relative that exists below target is a
// symbolic link (which could lead the write out of the target folder).
bool NoLinkOnTheWay(const fs::path& target, const fs::path& relative, std::string& error) {
    // Starts below target, so target itself may be a link. For "a/b/c.txt" it looks at a, a/b and
    // a/b/c.txt in turn; symlink_status reports a link itself rather than what it points to.
    fs::path current = target;
    for (const fs::path& part : relative) {
        current /= part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (ec || status.type() == fs::file_type::not_found) {
            return true; // nothing there yet: created by us below
        }
        if (status.type() == fs::file_type::symlink) {
            error = "path goes through a symbolic link: " + current.string();
            return false;
        }
    }
    return true;
}

// Streams entry `index` into path through a temporary file beside it, so the
// file at path is either as it was or whole.
bool WriteEntry(const ZipArchive& archive, std::uint64_t index, std::uint64_t maxSize, const fs::path& path,
                std::string& error) {
    fs::path temp = path;
    // Appends to the file name: "a.txt" becomes "a.txt.unzip-part" in the same folder, so the
    // rename does not have to move data between folders.
    temp += ".unzip-part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + temp.string();
        return false;
    }
    bool ok = archive.ReadIndexTo(
        index, maxSize,
        [&out](const char* data, std::size_t size) {
            out.write(data, static_cast<std::streamsize>(size));
            return static_cast<bool>(out);
        },
        error);
    // Buffered bytes may fail to be written only now, so the stream is tested again before the
    // rename. An earlier error keeps its message.
    out.flush();
    if (ok && !out) {
        error = "cannot write " + temp.string();
        ok = false;
    }
    out.close();
    std::error_code ec;
    if (ok) {
        fs::rename(temp, path, ec);
        if (ec) {
            error = "cannot put " + path.string() + " in place: " + ec.message();
            ok = false;
        }
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return ok;
}

} // namespace

ZipExtractResult ExtractZip(const std::string& zipPath, const std::string& targetFolder,
                            const ZipExtractLimits& limits) {
    ZipArchive archive;
    std::string error;
    if (!archive.Open(zipPath, &error)) {
        return Fail(zipPath, error);
    }
    const auto entries = archive.Entries();
    if (entries.size() > limits.maxEntries) {
        return Fail(zipPath, "archive has " + std::to_string(entries.size()) + " entries, more than the limit of " +
                                 std::to_string(limits.maxEntries));
    }

    // Check everything first: a refused archive writes nothing.
    std::uint64_t total = 0;
    // With maxTotalSize 100, entries of 60 and 50 bytes are refused at the second, where total is
    // 110.
    for (const ZipEntryInfo& entry : entries) {
        if (auto why = CheckZipEntryName(entry.name)) {
            return Fail(zipPath, *why);
        }
        if (entry.isSymlink) {
            return Fail(zipPath, "entry is a symbolic link: " + entry.name);
        }
        if (entry.size > limits.maxEntrySize) {
            return Fail(zipPath, "entry " + entry.name + " is larger than the limit of " +
                                     std::to_string(limits.maxEntrySize) + " bytes");
        }
        total += entry.size;
        if (total > limits.maxTotalSize) {
            return Fail(zipPath, "archive content is larger than the limit of " +
                                     std::to_string(limits.maxTotalSize) + " bytes");
        }
    }

    std::error_code ec;
    const fs::path target = fs::path(targetFolder).lexically_normal();
    fs::create_directories(target, ec);
    // Tested on its own, so a folder that already existed passes and a file of that name does not.
    if (!fs::is_directory(target, ec)) {
        return Fail(zipPath, "cannot create folder " + target.string());
    }

    ZipExtractResult result;
    // Entries are in archive order, so i is also the index WriteEntry needs.
    for (std::uint64_t i = 0; i < entries.size(); ++i) {
        const ZipEntryInfo& entry = entries[i];
        const fs::path relative = fs::path(entry.name).lexically_normal().relative_path();
        if (relative.empty() || relative == ".") {
            continue; // "./" and the like
        }
        if (!NoLinkOnTheWay(target, relative, error)) {
            return Fail(zipPath, error);
        }
        const fs::path out = target / relative;
        if (entry.isDirectory) {
            fs::create_directories(out, ec);
            if (ec) {
                return Fail(zipPath, "cannot create folder " + out.string() + ": " + ec.message());
            }
            continue;
        }
        // An archive may hold "a/b.txt" without an entry for "a/".
        fs::create_directories(out.parent_path(), ec);
        if (ec) {
            return Fail(zipPath, "cannot create folder " + out.parent_path().string() + ": " + ec.message());
        }
        // Damaged data shows only while it is read, so this can fail after other files are
        // written; the count of those is passed on.
        if (!WriteEntry(archive, i, limits.maxEntrySize, out, error)) {
            ZipExtractResult failed = Fail(zipPath, error);
            failed.filesWritten = result.filesWritten;
            return failed;
        }
        ++result.filesWritten;
    }
    result.ok = true;
    return result;
}

std::future<ZipExtractResult> ExtractZipAsync(std::string zipPath, std::string targetFolder,
                                              ZipExtractLimits limits) {
    // The strings are moved into the task, so it needs nothing of the caller's. Destroying the
    // returned future waits for the extraction to end.
    return std::async(std::launch::async, [zipPath = std::move(zipPath), targetFolder = std::move(targetFolder),
                                           limits] { return ExtractZip(zipPath, targetFolder, limits); });
}

} // namespace Engine
