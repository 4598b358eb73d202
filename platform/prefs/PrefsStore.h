// The key-value preference store: typed values (int, float, string) by key,
// kept in one SQLite database file.
//
// Every Set and Delete is its own committed transaction before the call
// returns, so a process killed at any moment keeps every write that had
// returned. Reads are served from an in-memory copy loaded at open.
//
// A batch (Batch, or BeginBatch ... EndBatch) gathers the writes one thread
// makes in a row into one transaction, committed with one sync when the
// batch ends: a process killed before that keeps none of them, one killed
// after keeps them all. Use it where a frame writes several keys at once.
//
// Types: a key holds one value of one type; the last Set decides it. A getter
// of another type than the stored one answers its default (a key set with
// SetInt reads as the default through GetString and GetFloat), the same as a
// missing key. HasKey is true whatever the type.
//
// Thread-safe. Writers are serialised on one lock, held while the write
// reaches storage (and for the whole of a batch, so another thread's write
// waits for the batch's commit and is still durable when it returns);
// readers only take the cache's shared lock, so a read never waits for a
// write to be synced.
#pragma once

#include <cstdint>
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
    PrefsStore() = default;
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
    // Every write is already durable; Save folds the write-ahead log back into
    // the database file (a checkpoint), which keeps the log short.
    void Save();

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
    using Cache = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
    Cache m_Cache;
};

} // namespace Engine
