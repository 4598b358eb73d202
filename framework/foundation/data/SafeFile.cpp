/*
 * Replaces files so that a reader finds either the old content or the new, and moves unreadable
 * files aside. A write goes through a temporary file in the target's own folder, is flushed and
 * closed, and only then renamed over the target. Errors on the way are collected in one flag, so
 * that closing and removing the temporary file happen on each failure after it was opened.
 */
#include "framework/foundation/data/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "framework/foundation/core/Log.h"

namespace Ostrel {

namespace {

void SetError(std::string* error, const std::string& what, int code) {
    if (error != nullptr) *error = what + ": " + std::strerror(code);
}

// Writes all of data to fd, retrying short writes and interruptions.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& code) {
    // A write may take only part of the data: if 4 of 10 bytes go out, the next round starts at
    // offset 4 with 6 left. An interrupted call wrote nothing and is repeated unchanged.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            code = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is no
// failure of the write.
void SyncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent part, so the current folder is synced.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool SafeFile::WriteAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string* error) {
    if (path.empty()) {
        if (error != nullptr) *error = "empty path";
        return false;
    }
    const std::string temp = path + std::string(kTempSuffix);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create " + temp, errno);
        return false;
    }
    int code = 0;
    bool ok = WriteAll(fd, data.data(), data.size(), code);
    if (!ok) SetError(error, "cannot write " + temp, code);
    // Must come before the rename; otherwise a crash could leave the new name pointing at content
    // that never reached storage.
    if (ok && ::fsync(fd) != 0) {
        SetError(error, "cannot flush " + temp, errno);
        ok = false;
    }
    // Closes even after a failure, so the descriptor is not leaked, but reports its own error only
    // if no earlier one was recorded.
    if (::close(fd) != 0 && ok) {
        SetError(error, "cannot close " + temp, errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace " + path, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool SafeFile::WriteAtomic(const std::string& path, std::string_view text, std::string* error) {
    return WriteAtomic(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                       error);
}

std::optional<std::string> SafeFile::SetAside(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        // rename silently replaces an existing target, so taken names must be skipped: with copies
        // 1 and 2 present, the file becomes copy 3.
        if (std::filesystem::exists(target, ec)) continue;
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            Log::e("Cannot set aside {0}: {1}", path, std::string(std::strerror(errno)));
            return std::nullopt;
        }
        Log::w("Unreadable file set aside as {0}", target);
        return target;
    }
    Log::e("Cannot set aside {0}: too many earlier copies", path);
    return std::nullopt;
}

} // namespace Ostrel
