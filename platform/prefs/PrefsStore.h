// The key-value preference store: typed values (int, float, string) by key,
// kept in one SQLite database file.
//
// Every Set and Delete is its own committed transaction before the call
// returns, so a process killed at any moment keeps every write that had
// returned. Reads are served from an in-memory copy loaded at open.
//
// Durability: a commit writes the write-ahead log but does not wait for
// storage. A background thread syncs the log soon after each burst of
// commits (within about kSyncDelayMs), so a write survives a power cut or an
// OS crash once that sync has run, and always once Flush has returned. The
// application flushes when it goes to the background and at exit. A power
// cut never damages the file: at worst the latest unsynced writes are gone.
//
// A batch (Batch, or BeginBatch ... EndBatch) gathers the writes one thread
// makes in a row into one transaction, committed when the batch ends: a
// process killed before that keeps none of them, one killed after keeps them
// all. Use it where a frame writes several keys at once.
//
// Types: a key holds one value of one type; the last Set decides it. A getter
// of another type than the stored one answers its default (a key set with
// SetInt reads as the default through GetString and GetFloat), the same as a
// missing key. HasKey is true whatever the type.
//
// Thread-safe. Writers are serialised on one lock, held while the write is
// committed (and for the whole of a batch, so another thread's write waits
// for the batch's commit and is committed when it returns); readers only
// take the cache's shared lock, so a read never waits for a write. The
// background sync never takes the writers' lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PrefsStore {
public:
    // How long the background sync waits after a commit for more commits to
    // join it before syncing the log.
    static constexpr int kSyncDelayMs = 200;
    // A log grown past this is folded back into the database file by the
    // background thread (the database never does it on a writer's thread).
    // It is also the log's size limit: the commit that restarts a folded log
    // cuts its file back to this size, so the next fold waits for as many
    // bytes of new writes.
    static constexpr std::int64_t kCheckpointLogBytes = 4 << 20;

    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (creating when missing) the database file at path, creating its
    // folder too, and loads its contents. A file that is not a readable
    // preference database is logged as an error and set aside under the name
    // path + ".corrupt-<n>", and the store starts empty. Answers false only
    // when no database could be opened at all; the store then keeps values in
    // memory for the rest of the run (and logs each write it could not keep).
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;
    // True while the store has a database behind it (false in memory-only
    // mode after a failed open).
    bool IsPersistent() const;
    std::string Path() const;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    double GetDouble(std::string_view key, double defaultValue = 0.0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetDouble(std::string_view key, double value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Asks the background sync to run now rather than after its delay;
    // returns at once (every write is already committed).
    void Save();
    // Makes every committed write durable on storage before it returns: syncs
    // the log and folds it back into the database file (a checkpoint), on the
    // calling thread. Inside a batch it waits for nothing the batch holds: it
    // flushes what was committed before. False when the sync failed (logged).
    bool Flush();
    // Waits until the background sync has covered every commit made before
    // the call (for tests and diagnostics; the application uses Flush).
    void WaitForBackgroundSync();

    // Commits made since Open (single writes and batches; for tests and
    // diagnostics).
    std::uint64_t Commits() const;
    // Number of keys held (for tests and diagnostics).
    std::size_t Count() const;

    // Starts a batch on the calling thread (batches nest: the outermost one
    // commits). Reads see each write of the batch at once. Save inside a
    // batch does nothing: the log is folded back by the next Save outside
    // one, or by the database's own checkpoints.
    void BeginBatch();
    // Ends the batch begun last by this thread; the outermost end commits.
    // False when the commit failed: logged, and nothing of the batch is
    // stored (the values stay readable for the rest of the run, as a failed
    // single write's do). Close and Open commit a batch still open.
    bool EndBatch();

    // A batch for the life of the value.
    class Batch {
    public:
        explicit Batch(PrefsStore& store) : m_Store(store) { m_Store.BeginBatch(); }
        ~Batch() { m_Store.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsStore& m_Store;
    };

private:
    using Value = std::variant<std::int64_t, double, std::string>;

    bool OpenDatabase(const std::string& path, std::string& error, bool& corrupt);
    bool LoadAll(std::string& error, bool& corrupt);
    void CloseDatabase();
    void SetAside(const std::string& path);
    void Write(std::string_view key, const Value& value);
    // Inside a batch: its transaction, begun at its first write (false
    // outside a batch, or when it could not be begun; the write is then its
    // own transaction).
    bool EnsureTransaction();
    // Commits the batch's transaction when one is open (true when none is).
    bool CommitTransaction();
    // After a failed statement: notes a batch's transaction rolled back.
    void NoteFailedStatement();
    void ClearCache();
    bool Exec(const char* sql, std::string& error);
    // After a statement or a batch committed: counts it, wakes the sync.
    void NoteCommit();

    class BackgroundSync;

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Lock order: m_Mutex, then m_CacheMutex. m_Mutex is recursive: a batch
    // holds it from BeginBatch to EndBatch while its thread writes.
    mutable std::recursive_mutex m_Mutex;   // the database and the fields below it
    mutable std::shared_mutex m_CacheMutex; // m_Cache, m_Path and m_Open
    std::string m_Path;                     // written under both locks
    bool m_Open = false;                    // written under both locks
    sqlite3* m_Db = nullptr;
    int m_BatchDepth = 0;
    bool m_InTransaction = false;    // the batch's transaction is begun
    bool m_TransactionTried = false; // the batch tried to begin one
    bool m_BatchLost = false;        // the batch's transaction was rolled back
    sqlite3_stmt* m_UpsertStmt = nullptr;
    sqlite3_stmt* m_DeleteStmt = nullptr;
    std::unique_ptr<BackgroundSync> m_Sync; // while a database is open
    using Cache = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
    Cache m_Cache;
};

} // namespace Engine
