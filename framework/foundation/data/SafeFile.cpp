#include "framework/foundation/data/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "framework/foundation/core/Log.h"
#include "platform/engine/World.h"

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

thread_local std::size_t t_Syncs = 0;
std::atomic<std::uint64_t> s_BackgroundReplaces{0};

int Sync(int fd) {
    ++t_Syncs;
    return ::fsync(fd);
}

// Makes the rename itself durable; a folder that cannot be synced is no
// failure of the write.
void SyncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Sync(fd);
    ::close(fd);
}

// Writes data to a new file at path (replacing one there), synced to storage
// or not.
bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> data, bool sync, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create " + path, errno);
        return false;
    }
    int code = 0;
    bool ok = WriteAll(fd, data.data(), data.size(), code);
    if (!ok) SetError(error, "cannot write " + path, code);
    if (ok && sync && Sync(fd) != 0) {
        SetError(error, "cannot flush " + path, errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        SetError(error, "cannot close " + path, errno);
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Syncs the file at from, renames it over to and syncs the folder: the last
// steps of every replace.
bool SyncAndRename(const std::string& from, const std::string& to, std::string* error) {
    int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + from, errno);
        return false;
    }
    const bool synced = Sync(fd) == 0;
    const int code = errno;
    ::close(fd);
    if (!synced) {
        SetError(error, "cannot flush " + from, code);
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        SetError(error, "cannot replace " + to, errno);
        return false;
    }
    SyncFolderOf(to);
    return true;
}

// The one background thread of the replaces written in the background. A
// path is queued once however often it is written before the thread takes
// it: the thread takes the newest pending file.
class BackgroundWriter {
public:
    // The writer of this process, made on first use. After a fork the child
    // gets its own (the parent's thread is not in it).
    static BackgroundWriter* Get(bool make) {
        static const bool hooked = [] {
            pthread_atfork(nullptr, nullptr, [] { s_Writer.store(nullptr); });
            return true;
        }();
        (void)hooked;
        BackgroundWriter* writer = s_Writer.load();
        if (writer != nullptr || !make) return writer;
        static std::mutex making;
        std::lock_guard lock(making);
        writer = s_Writer.load();
        if (writer == nullptr) {
            // Never destroyed: the thread may still be working while the
            // process exits (the application flushes before).
            writer = new BackgroundWriter();
            s_Writer.store(writer);
            std::atexit([] { SafeFile::Flush(); }); // a program that ends without a quit notice
        }
        return writer;
    }

    bool Write(const std::string& path, std::span<const std::uint8_t> data, std::string* error) {
        const std::string temp = path + std::string(SafeFile::kTempSuffix);
        if (!WriteNewFile(temp, data, false, error)) return false;
        std::lock_guard lock(m_Mutex);
        // Under the lock, so the thread never takes a pending file half
        // replaced.
        if (std::rename(temp.c_str(), (path + std::string(SafeFile::kPendingSuffix)).c_str()) != 0) {
            SetError(error, "cannot replace " + path + std::string(SafeFile::kPendingSuffix), errno);
            ::unlink(temp.c_str());
            return false;
        }
        if (m_Queued.insert(path).second) m_Queue.push_back(path);
        if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
        m_Wake.notify_one();
        return true;
    }

    bool Failed(const std::string& path) {
        std::lock_guard lock(m_Mutex);
        return m_Failed.count(path) != 0;
    }

    // After a synchronous replace of path: a file a failed background
    // replace left (pending or being synced) is older than it and must not be
    // put over it by the next load, and no replace of path is owed any more.
    // A background write made since (queued or being done) is newer: left.
    void Superseded(const std::string& path) {
        std::lock_guard lock(m_Mutex);
        if (m_Queued.count(path) != 0 || m_Busy == path) return;
        for (std::string_view suffix : {SafeFile::kPendingSuffix, SafeFile::kSyncingSuffix}) {
            ::unlink((path + std::string(suffix)).c_str());
        }
        m_Failed.erase(path);
    }

    void WaitFor(const std::string& path) {
        std::unique_lock lock(m_Mutex);
        m_Done.wait(lock, [&] { return m_Queued.count(path) == 0 && m_Busy != path; });
    }

    void Flush() {
        std::unique_lock lock(m_Mutex);
        m_Done.wait(lock, [&] { return m_Queue.empty() && m_Busy.empty(); });
    }

private:
    static inline std::atomic<BackgroundWriter*> s_Writer{nullptr};

    void Run() {
        std::unique_lock lock(m_Mutex);
        while (true) {
            m_Wake.wait(lock, [&] { return !m_Queue.empty(); });
            const std::string path = std::move(m_Queue.front());
            m_Queue.pop_front();
            m_Queued.erase(path);
            m_Busy = path;
            const std::string syncing = path + std::string(SafeFile::kSyncingSuffix);
            // Take the newest pending file; a later write makes a new one.
            std::string error;
            bool ok = std::rename((path + std::string(SafeFile::kPendingSuffix)).c_str(), syncing.c_str()) == 0;
            if (!ok) SetError(&error, "cannot take " + path + std::string(SafeFile::kPendingSuffix), errno);
            lock.unlock();
            ok = ok && SyncAndRename(syncing, path, &error);
            if (ok) {
                s_BackgroundReplaces.fetch_add(1);
            } else {
                Log::e("Background save failed, kept for the next save:{0}", error);
            }
            lock.lock();
            if (ok) {
                m_Failed.erase(path);
            } else {
                m_Failed.insert(path);
            }
            m_Busy.clear();
            m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::string> m_Queue; // paths with a pending file, oldest first
    std::set<std::string> m_Queued;  // the same paths
    std::string m_Busy;              // the path the thread is replacing
    std::set<std::string> m_Failed;
    std::thread m_Thread;
};

// A world reset (a test's end) may remove the folders: the saves land first.
[[maybe_unused]] const int s_ResetFlush = Engine::World::AddResetListener([] { SafeFile::Flush(); });

} // namespace

bool SafeFile::WriteAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string* error) {
    if (path.empty()) {
        if (error != nullptr) *error = "empty path";
        return false;
    }
    WaitFor(path); // a replace still pending must not land after this one
    const std::string temp = path + std::string(kTempSuffix);
    if (!WriteNewFile(temp, data, true, error)) return false;
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace " + path, errno);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(path);
    if (BackgroundWriter* writer = BackgroundWriter::Get(false)) writer->Superseded(path);
    return true;
}

bool SafeFile::WriteAtomicInBackground(const std::string& path, std::span<const std::uint8_t> data,
                                       std::string* error) {
    if (path.empty()) {
        if (error != nullptr) *error = "empty path";
        return false;
    }
    return BackgroundWriter::Get(true)->Write(path, data, error);
}

bool SafeFile::BackgroundWriteFailed(const std::string& path) {
    BackgroundWriter* writer = BackgroundWriter::Get(false);
    return writer != nullptr && writer->Failed(path);
}

void SafeFile::WaitFor(const std::string& path) {
    if (BackgroundWriter* writer = BackgroundWriter::Get(false)) writer->WaitFor(path);
}

void SafeFile::Flush() {
    if (BackgroundWriter* writer = BackgroundWriter::Get(false)) writer->Flush();
}

void SafeFile::RecoverPending(const std::string& path, const std::function<bool(std::string_view)>& accept) {
    WaitFor(path);
    std::error_code ec;
    const std::string temp = path + std::string(kTempSuffix);
    if (std::filesystem::exists(temp, ec)) std::filesystem::remove(temp, ec); // cut short by the kill
    bool done = false;
    for (std::string_view suffix : {kPendingSuffix, kSyncingSuffix}) {
        const std::string left = path + std::string(suffix);
        if (!std::filesystem::is_regular_file(left, ec)) continue;
        if (done) {
            std::filesystem::remove(left, ec); // older than the one completed
            continue;
        }
        std::ifstream in(left, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.bad() && accept(text)) {
            std::string error;
            if (SyncAndRename(left, path, &error)) {
                Log::w("A save left pending was completed:{0}", path);
                done = true;
                continue;
            }
            Log::e("Cannot complete a save left pending:{0}", error);
        } else {
            Log::e("A save left pending is unreadable, the file before it is kept:{0}", left);
        }
        SetAside(left);
    }
}

bool SafeFile::Remove(const std::string& path) {
    WaitFor(path);
    bool gone = true;
    for (std::string_view suffix : {std::string_view(), kPendingSuffix, kSyncingSuffix, kTempSuffix}) {
        std::error_code ec;
        std::filesystem::remove(path + std::string(suffix), ec);
        if (ec) {
            Log::e("Cannot delete {0}: {1}", path + std::string(suffix), ec.message());
            gone = false;
        }
    }
    return gone;
}

std::size_t SafeFile::SyncsOnThisThread() { return t_Syncs; }

std::uint64_t SafeFile::BackgroundReplaces() { return s_BackgroundReplaces.load(); }

bool SafeFile::WriteAtomic(const std::string& path, std::string_view text, std::string* error) {
    return WriteAtomic(path, text, Mode::Now, error);
}

bool SafeFile::WriteAtomic(const std::string& path, std::string_view text, Mode mode, std::string* error) {
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return mode == Mode::InBackground ? WriteAtomicInBackground(path, data, error) : WriteAtomic(path, data, error);
}

std::optional<std::string> SafeFile::SetAside(const std::string& path) {
    WaitFor(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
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
