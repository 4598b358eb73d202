// Counts the syncs SQLite asks of storage (each one an fsync or fdatasync on
// this system): a file layer over the default one, made the default for the
// life of a SyncCountingVfs, so that every database opened meanwhile goes
// through it. A test reads syncs() (every thread) or syncsOnThisThread()
// around the work it measures.
//
// A test can also hold the syncs of every other thread (HoldOtherThreads):
// each such sync waits, counted already, until Release, so that the test
// knows where a background sync or a flush on another thread stands.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace Engine::testing {

class SyncCountingVfs {
public:
    SyncCountingVfs() {
        Real() = sqlite3_vfs_find(nullptr);
        sqlite3_vfs& layer = Layer();
        layer = *Real();
        layer.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
        layer.zName = "sync-counting";
        layer.pNext = nullptr;
        layer.xOpen = &Open;
        Count().store(0);
        sqlite3_vfs_register(&layer, 1);
    }
    ~SyncCountingVfs() {
        Release();
        sqlite3_vfs_unregister(&Layer());
        sqlite3_vfs_register(Real(), 1);
    }
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    // Syncs asked for since the layer was made.
    static std::size_t syncs() { return Count().load(); }
    // Syncs the calling thread asked for (in the life of any layer).
    static std::size_t syncsOnThisThread() { return ThreadCount(); }

    // From now on a sync asked for on another thread than the caller's waits
    // until Release.
    static void HoldOtherThreads() {
        std::lock_guard lock(GateState().mutex);
        GateState().holder = std::this_thread::get_id();
        GateState().holding = true;
    }
    // Waits until a sync of another thread is held (forever if none comes).
    static void WaitUntilHeld() {
        std::unique_lock lock(GateState().mutex);
        GateState().changed.wait(lock, [] { return GateState().held > 0; });
    }
    // Lets the held syncs go on, and those after them.
    static void Release() {
        {
            std::lock_guard lock(GateState().mutex);
            GateState().holding = false;
        }
        GateState().changed.notify_all();
    }

private:
    // Our header, then the real file's own state.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_vfs*& Real() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static std::atomic<std::size_t>& Count() {
        static std::atomic<std::size_t> count{0};
        return count;
    }
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        std::thread::id holder;
        int held = 0; // syncs waiting now
    };
    static Gate& GateState() {
        static Gate gate;
        return gate;
    }
    static std::size_t& ThreadCount() {
        thread_local std::size_t count = 0;
        return count;
    }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), p, n, o); }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        return R(f)->pMethods->xWrite(R(f), p, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); }
    static int Sync(sqlite3_file* f, int flags) {
        Count().fetch_add(1);
        ++ThreadCount();
        {
            Gate& gate = GateState();
            std::unique_lock lock(gate.mutex);
            if (gate.holding && gate.holder != std::this_thread::get_id()) {
                ++gate.held;
                gate.changed.notify_all();
                gate.changed.wait(lock, [&] { return !gate.holding; });
                --gate.held;
            }
        }
        return R(f)->pMethods->xSync(R(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
    static int Lock(sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
    static int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
    static int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return R(f)->pMethods->xShmMap(R(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return R(f)->pMethods->xFetch(R(f), o, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        static const sqlite3_io_methods methods = {3,
                                                   &Close,
                                                   &Read,
                                                   &Write,
                                                   &Truncate,
                                                   &Sync,
                                                   &FileSize,
                                                   &Lock,
                                                   &Unlock,
                                                   &CheckReservedLock,
                                                   &FileControl,
                                                   &SectorSize,
                                                   &DeviceCharacteristics,
                                                   &ShmMap,
                                                   &ShmLock,
                                                   &ShmBarrier,
                                                   &ShmUnmap,
                                                   &Fetch,
                                                   &Unfetch};
        auto* shim = reinterpret_cast<File*>(file);
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        const int rc = Real()->xOpen(Real(), name, shim->real, flags, outFlags);
        // Without a real file behind it, the layer's file must not be closed.
        shim->base.pMethods = shim->real->pMethods != nullptr ? &methods : nullptr;
        return rc;
    }

    // Static, so a connection opened through the layer (a store still open,
    // its background sync) keeps working after the layer is gone.
    static sqlite3_vfs& Layer() {
        static sqlite3_vfs layer{};
        return layer;
    }
};

} // namespace Engine::testing
