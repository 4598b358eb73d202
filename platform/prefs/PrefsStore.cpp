#include "platform/prefs/PrefsStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include <sqlite3.h>

#include "platform/engine/LogSink.h"

namespace Engine {
namespace {

void LogError(const std::string& message) {
    LogSink::Write(LogKind::Error, message);
}

// Result codes that mean the file itself is damaged or is no database; only
// these make the store set the file aside. A locked or unreadable file is left
// alone so that nothing saved is thrown away.
bool IsCorruption(int code) {
    // An extended code carries its primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT. OpenDatabase switches extended codes on, so a plain
    // comparison would miss these.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Syncs the write-ahead log that the connection db has open (its own file
// handle on the shared log file, so this never touches another
// connection's state); true when the log is on storage.
bool SyncLog(sqlite3* db, std::string& error) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || log == nullptr ||
        log->pMethods == nullptr) {
        error = "the log is not open";
        return false;
    }
    const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK) {
        error = std::string("sync: ") + sqlite3_errstr(rc);
        return false;
    }
    return true;
}

} // namespace

// The thread that makes commits durable: after a commit it waits
// kSyncDelayMs for the rest of a burst, then syncs the log once for all of
// them, through a connection of its own (so it never waits for the writers'
// lock, nor a writer for it). It also folds a long log back into the
// database file. Syncs that fail are logged and tried again a second later.
class PrefsStore::BackgroundSync {
public:
    explicit BackgroundSync(std::string path) : m_Path(std::move(path)), m_Thread([this] { Run(); }) {}
    ~BackgroundSync() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    void Committed() {
        {
            std::lock_guard lock(m_Mutex);
            ++m_Committed;
        }
        m_Wake.notify_all();
    }
    void Hurry() {
        {
            std::lock_guard lock(m_Mutex);
            if (m_Committed == m_Synced) return; // nothing waits
            m_Hurry = true;
        }
        m_Wake.notify_all();
    }
    std::uint64_t Commits() const {
        std::lock_guard lock(m_Mutex);
        return m_Committed;
    }
    // A sync made on another thread covered the commits up to `through`.
    void Covered(std::uint64_t through) {
        {
            std::lock_guard lock(m_Mutex);
            m_Synced = std::max(m_Synced, through);
        }
        m_Done.notify_all();
    }
    void WaitSynced() {
        std::unique_lock lock(m_Mutex);
        const std::uint64_t target = m_Committed;
        const std::uint64_t failures = m_Failures;
        m_Done.wait(lock, [&] { return m_Synced >= target || m_Stop || m_Failures != failures; });
    }

private:
    void Run() {
        sqlite3* db = nullptr;
        std::unique_lock lock(m_Mutex);
        while (true) {
            m_Wake.wait(lock, [&] { return m_Stop || m_Committed > m_Synced; });
            if (m_Stop) break;
            m_Wake.wait_for(lock, std::chrono::milliseconds(kSyncDelayMs), [&] { return m_Stop || m_Hurry; });
            if (m_Stop) break;
            m_Hurry = false;
            const std::uint64_t target = m_Committed;
            lock.unlock();
            std::string error;
            const bool ok = SyncOnce(db, error);
            lock.lock();
            if (ok) {
                m_Synced = std::max(m_Synced, target);
                m_Failing = false;
            } else {
                if (!m_Failing) LogError("Prefs could not sync its log, trying again (" + error + "): " + m_Path);
                m_Failing = true;
                ++m_Failures;
            }
            m_Done.notify_all();
            if (!ok) m_Wake.wait_for(lock, std::chrono::seconds(1), [&] { return m_Stop; });
        }
        lock.unlock();
        if (db != nullptr) sqlite3_close_v2(db);
    }

    bool SyncOnce(sqlite3*& db, std::string& error) {
        if (db == nullptr) {
            const int rc = sqlite3_open_v2(m_Path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            // A read opens the connection's handle on the log.
            if (rc != SQLITE_OK || sqlite3_exec(db, "PRAGMA schema_version;", nullptr, nullptr, nullptr) != SQLITE_OK) {
                error = std::string("open: ") + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
                sqlite3_close_v2(db);
                db = nullptr;
                return false;
            }
        }
        if (!SyncLog(db, error)) return false;
        sqlite3_file* log = nullptr;
        sqlite3_int64 size = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log != nullptr &&
            log->pMethods != nullptr && log->pMethods->xFileSize(log, &size) == SQLITE_OK &&
            size > kCheckpointLogBytes) {
            const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (rc != SQLITE_OK)
                LogSink::Write(LogKind::Warning,
                               std::string("Prefs could not fold its log back: ") + sqlite3_errstr(rc));
        }
        return true;
    }

    const std::string m_Path;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake; // to the thread: a commit, a hurry, the stop
    std::condition_variable m_Done; // from the thread: a sync ended
    std::uint64_t m_Committed = 0;
    std::uint64_t m_Synced = 0;
    std::uint64_t m_Failures = 0;
    bool m_Failing = false;
    bool m_Hurry = false;
    bool m_Stop = false;
    std::thread m_Thread; // last: starts once the fields above are made
};

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
    Close();
}

// Takes the cache lock itself, so a caller may hold m_Mutex but not m_CacheMutex, which is not
// recursive.
void PrefsStore::ClearCache() {
    std::unique_lock cache(m_CacheMutex);
    m_Cache.clear();
}

bool PrefsStore::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_Db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // SQLite can fail without a message, so the general text for the code stands in. The text
        // is copied before it is freed; sqlite3_free accepts null.
        error = std::string(sql) + ": " + (message != nullptr ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool PrefsStore::OpenDatabase(const std::string& path, std::string& error, bool& corrupt) {
    corrupt = false;
    int rc = sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        error = std::string("cannot open: ") + (m_Db != nullptr ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3_extended_result_codes(m_Db, 1);
    sqlite3_busy_timeout(m_Db, 5000);
    // Until the file has passed its checks, closing must not fold a leftover
    // log into it: a damaged file is set aside with its log as they were found.
    sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Look before changing anything: a file that is damaged or holds some
    // other table of this name is set aside untouched by the caller.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(m_Db, "PRAGMA quick_check;", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        error = std::string("quick_check: ") + sqlite3_errmsg(m_Db);
        corrupt = IsCorruption(sqlite3_extended_errcode(m_Db));
        return false;
    }
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW || verdict != "ok") {
        error = "quick_check: " + (rc == SQLITE_ROW ? verdict : std::string(sqlite3_errmsg(m_Db)));
        corrupt = rc == SQLITE_ROW || IsCorruption(sqlite3_extended_errcode(m_Db));
        return false;
    }
    std::string columns;
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(m_Db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid;", -1, &info, nullptr) !=
        SQLITE_OK) {
        error = std::string("schema: ") + sqlite3_errmsg(m_Db);
        corrupt = IsCorruption(sqlite3_extended_errcode(m_Db));
        return false;
    }
    while (sqlite3_step(info) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(info, 0);
        columns += std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "") + ",";
    }
    sqlite3_finalize(info);
    if (!columns.empty() && columns != "key,value,") {
        error = "schema: table prefs has the columns " + columns;
        corrupt = true;
        return false;
    }
    sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // Durability: write-ahead log with synchronous=NORMAL. Each write is its
    // own transaction; its commit is in the log (in the system's file cache)
    // when the call returns, which a killed process cannot undo, but the log
    // is not synced on the writer's thread: the background sync does that
    // soon after, and Flush at once. A power cut before the sync loses the
    // latest writes, never the file's soundness. The database folds its log
    // back only on the background thread or in Flush (no automatic
    // checkpoint on a writer's commit). The log also lets a reader in another
    // process never block a writer.
    // The log file never shrinks by itself: without a size limit, a log once
    // grown past kCheckpointLogBytes would be folded by every later
    // background sync, and each fold makes the next commit restart the log
    // and sync its header on the writer's thread. With the limit, the commit
    // that restarts the log cuts it back to the fold size, so a fold happens
    // once per kCheckpointLogBytes of writes.
    const std::string sizeLimit = "PRAGMA journal_size_limit=" + std::to_string(kCheckpointLogBytes) + ";";
    if (!Exec("PRAGMA journal_mode=WAL;", error) || !Exec("PRAGMA synchronous=NORMAL;", error) ||
        !Exec("PRAGMA wal_autocheckpoint=0;", error) || !Exec(sizeLimit.c_str(), error) ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);", error)) {
        corrupt = IsCorruption(sqlite3_extended_errcode(m_Db));
        return false;
    }

    const char* upsert = "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value;";
    if (sqlite3_prepare_v2(m_Db, upsert, -1, &m_UpsertStmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_Db, "DELETE FROM prefs WHERE key = ?1;", -1, &m_DeleteStmt, nullptr) != SQLITE_OK) {
        error = std::string("prepare: ") + sqlite3_errmsg(m_Db);
        // A table of this name with other columns is no store of ours.
        const int code = sqlite3_extended_errcode(m_Db);
        corrupt = IsCorruption(code) || code == SQLITE_ERROR;
        return false;
    }
    return LoadAll(error, corrupt);
}

// Reads into a map of its own and swaps it in only after the last row came without error, so a
// failure midway leaves the cache as it was.
bool PrefsStore::LoadAll(std::string& error, bool& corrupt) {
    Cache loaded;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(m_Db, "SELECT key, value FROM prefs;", -1, &select, nullptr) != SQLITE_OK) {
        error = std::string("read: ") + sqlite3_errmsg(m_Db);
        // A table of this name with other columns is no store of ours.
        const int code = sqlite3_extended_errcode(m_Db);
        corrupt = IsCorruption(code) || code == SQLITE_ERROR;
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        // The schema check compares column names only, so a table made elsewhere may allow a null
        // key. Such a row is skipped.
        if (keyText == nullptr) {
            continue;
        }
        // The explicit length keeps a key with a zero byte inside whole. The text is fetched
        // first, since fetching it may convert the value and change its byte count.
        std::string key(reinterpret_cast<const char*>(keyText), static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
        case SQLITE_INTEGER: loaded[key] = static_cast<std::int64_t>(sqlite3_column_int64(select, 1)); break;
        case SQLITE_FLOAT: loaded[key] = sqlite3_column_double(select, 1); break;
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(select, 1);
            loaded[key] = std::string(reinterpret_cast<const char*>(text),
                                       static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
            break;
        }
        case SQLITE_BLOB:
            // Write stores a NaN as a blob of this size. The bytes are copied because the blob's
            // pointer need not be aligned for a double; a blob of another length goes on to the
            // warning.
            if (sqlite3_column_bytes(select, 1) == static_cast<int>(sizeof(double))) {
                double d;
                std::memcpy(&d, sqlite3_column_blob(select, 1), sizeof d);
                loaded[key] = d; // a NaN float
                break;
            }
            [[fallthrough]];
        default:
            // Not a value this store writes: ignored.
            LogSink::Write(LogKind::Warning, "Prefs ignores a value of unknown type under key: " + key);
            break;
        }
    }
    // Finalized before the result is checked, so that the error path releases the statement too.
    const int finalRc = sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        const int code = finalRc != SQLITE_OK ? finalRc : rc;
        error = std::string("read: ") + sqlite3_errstr(code);
        corrupt = IsCorruption(code);
        return false;
    }
    // The lock is declared after the map, so it is released before the swapped-out contents are
    // freed.
    std::unique_lock cache(m_CacheMutex);
    m_Cache.swap(loaded);
    return true;
}

void PrefsStore::CloseDatabase() {
    m_Sync.reset(); // its connection closes first, so ours is the last
    if (m_UpsertStmt != nullptr) {
        sqlite3_finalize(m_UpsertStmt);
        m_UpsertStmt = nullptr;
    }
    if (m_DeleteStmt != nullptr) {
        sqlite3_finalize(m_DeleteStmt);
        m_DeleteStmt = nullptr;
    }
    if (m_Db != nullptr) {
        sqlite3_close_v2(m_Db);
        m_Db = nullptr;
    }
}

// Runs after CloseDatabase, so this store no longer has the file open when it is renamed. The
// first free number is taken: with ".corrupt-1" and ".corrupt-2" present, the file becomes
// ".corrupt-3".
void PrefsStore::SetAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string aside;
    for (int n = 1; n < 10000; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!fs::exists(aside, ec)) {
            break;
        }
    }
    fs::rename(path, aside, ec);
    // When the file cannot be moved, its log stays beside it, since the two are only of use
    // together.
    if (ec) {
        LogError("Prefs could not set the damaged file aside (" + ec.message() + "): " + path);
        return;
    }
    // The log and its index belong to the damaged file: they go with it, as
    // they were found (the closed connection folded nothing into the file).
    for (const char* suffix : {"-wal", "-shm"}) {
        // The suffix goes after the new name, as in ".corrupt-3-wal", which is where SQLite looks
        // for the log if the renamed file is opened.
        std::error_code moved;
        if (fs::exists(path + suffix, moved)) {
            fs::rename(path + suffix, aside + suffix, moved);
            if (moved) LogError("Prefs could not set aside " + path + suffix + " (" + moved.message() + ")");
        }
    }
    LogError("Prefs set the damaged file aside as: " + aside);
}

bool PrefsStore::Open(const std::string& path) {
    std::lock_guard lock(m_Mutex);
    CommitTransaction();
    Flush();
    CloseDatabase();
    ClearCache();
    {
        std::unique_lock cache(m_CacheMutex);
        m_Path = path;
        m_Open = true;
    }

    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }

    std::string error;
    bool corrupt = false;
    if (OpenDatabase(path, error, corrupt)) {
        m_Sync = std::make_unique<BackgroundSync>(path);
        return true;
    }
    CloseDatabase();
    ClearCache();
    if (corrupt) {
        LogError("Prefs file is damaged (" + error + "): " + path);
        SetAside(path);
        std::string retryError;
        if (OpenDatabase(path, retryError, corrupt)) {
            m_Sync = std::make_unique<BackgroundSync>(path);
            return true;
        }
        error = retryError;
        CloseDatabase();
        ClearCache();
    }
    LogError("Prefs cannot open its file (" + error + "), values are kept in memory only: " + path);
    return false;
}

void PrefsStore::Close() {
    std::lock_guard lock(m_Mutex);
    CommitTransaction();
    Flush();
    CloseDatabase();
    std::unique_lock cache(m_CacheMutex);
    m_Cache.clear();
    m_Open = false;
}

bool PrefsStore::IsOpen() const {
    std::shared_lock cache(m_CacheMutex);
    return m_Open;
}

bool PrefsStore::IsPersistent() const {
    std::lock_guard lock(m_Mutex);
    return m_Db != nullptr;
}

std::string PrefsStore::Path() const {
    std::shared_lock cache(m_CacheMutex);
    return m_Path;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    std::shared_lock lock(m_CacheMutex);
    const auto it = m_Cache.find(key);
    if (it == m_Cache.end()) {
        return defaultValue;
    }
    const auto* v = std::get_if<std::int64_t>(&it->second);
    // The map holds 64-bit integers, and a row written elsewhere may exceed an int: 3000000000
    // answers the default and is not cut down.
    if (v == nullptr || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*v);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    // A double holds each float value exactly, so 0.1f set through SetFloat comes back as 0.1f.
    return static_cast<float>(GetDouble(key, static_cast<double>(defaultValue)));
}

double PrefsStore::GetDouble(std::string_view key, double defaultValue) const {
    std::shared_lock lock(m_CacheMutex);
    const auto it = m_Cache.find(key);
    if (it == m_Cache.end()) {
        return defaultValue;
    }
    const auto* v = std::get_if<double>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::shared_lock lock(m_CacheMutex);
    const auto it = m_Cache.find(key);
    if (it == m_Cache.end()) {
        return std::string(defaultValue);
    }
    const auto* v = std::get_if<std::string>(&it->second);
    // The copy is made while the shared lock is held, so a writer cannot change the string
    // halfway.
    return v != nullptr ? *v : std::string(defaultValue);
}

void PrefsStore::Write(std::string_view key, const Value& value) {
    {
        std::unique_lock cache(m_CacheMutex);
        auto it = m_Cache.find(key);
        if (it == m_Cache.end()) {
            m_Cache.emplace(std::string(key), value);
        } else {
            it->second = value;
        }
    }
    if (m_Db == nullptr) {
        return; // memory only: logged when the open failed
    }
    const bool inBatch = EnsureTransaction();
    sqlite3_stmt* stmt = m_UpsertStmt;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(stmt, 2, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (std::isnan(*d)) {
            // SQLite turns a NaN real into NULL; keep its bits in a blob.
            sqlite3_bind_blob(stmt, 2, d, sizeof(double), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_double(stmt, 2, *d);
        }
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        LogError("Prefs failed to write key " + std::string(key) + ": " + sqlite3_errmsg(m_Db));
        NoteFailedStatement();
    } else if (!inBatch) {
        NoteCommit();
    }
}

void PrefsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(m_Mutex);
    Write(key, Value(static_cast<std::int64_t>(value)));
}

// Takes no lock here, because SetDouble locks m_Mutex and a second lock on the same thread would
// hang.
void PrefsStore::SetFloat(std::string_view key, float value) { SetDouble(key, static_cast<double>(value)); }

void PrefsStore::SetDouble(std::string_view key, double value) {
    std::lock_guard lock(m_Mutex);
    Write(key, Value(value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_Mutex);
    Write(key, Value(std::string(value)));
}

bool PrefsStore::HasKey(std::string_view key) const {
    std::shared_lock lock(m_CacheMutex);
    return m_Cache.find(key) != m_Cache.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_Mutex);
    {
        std::unique_lock cache(m_CacheMutex);
        const auto it = m_Cache.find(key);
        if (it == m_Cache.end()) {
            return;
        }
        m_Cache.erase(it);
    }
    if (m_Db == nullptr) {
        return;
    }
    const bool inBatch = EnsureTransaction();
    sqlite3_reset(m_DeleteStmt);
    sqlite3_bind_text(m_DeleteStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(m_DeleteStmt);
    sqlite3_reset(m_DeleteStmt);
    if (rc != SQLITE_DONE) {
        LogError("Prefs failed to delete key " + std::string(key) + ": " + sqlite3_errmsg(m_Db));
        NoteFailedStatement();
    } else if (!inBatch) {
        NoteCommit();
    }
}

void PrefsStore::DeleteAll() {
    std::lock_guard lock(m_Mutex);
    ClearCache();
    if (m_Db == nullptr) {
        return;
    }
    const bool inBatch = EnsureTransaction();
    std::string error;
    if (!Exec("DELETE FROM prefs;", error)) {
        LogError("Prefs failed to delete all keys: " + error);
        NoteFailedStatement();
    } else if (!inBatch) {
        NoteCommit();
    }
}

void PrefsStore::Save() {
    std::lock_guard lock(m_Mutex);
    if (m_Sync) m_Sync->Hurry();
}

bool PrefsStore::Flush() {
    std::lock_guard lock(m_Mutex);
    if (m_Db == nullptr || !m_Sync) return true; // memory only: nothing to sync
    const std::uint64_t through = m_Sync->Commits();
    if (through == 0) return true; // nothing written through this store since it opened
    std::string error;
    if (!SyncLog(m_Db, error)) {
        LogError("Prefs failed to flush (" + error + "): " + m_Path);
        return false;
    }
    m_Sync->Covered(through);
    // Fold the log back to keep it short; a batch's open transaction has
    // nothing to give the database file yet.
    if (m_BatchDepth == 0 && !Exec("PRAGMA wal_checkpoint(PASSIVE);", error)) {
        LogSink::Write(LogKind::Warning, "Prefs could not fold its log back: " + error);
    }
    return true;
}

void PrefsStore::WaitForBackgroundSync() {
    BackgroundSync* sync = nullptr;
    {
        std::lock_guard lock(m_Mutex);
        sync = m_Sync.get();
    }
    // Not under the writers' lock: the sync never needs it. The store is not
    // closed meanwhile by a caller that waits.
    if (sync != nullptr) sync->WaitSynced();
}

std::uint64_t PrefsStore::Commits() const {
    std::lock_guard lock(m_Mutex);
    return m_Sync ? m_Sync->Commits() : 0;
}

void PrefsStore::NoteCommit() {
    if (m_Sync) m_Sync->Committed();
}

std::size_t PrefsStore::Count() const {
    std::shared_lock lock(m_CacheMutex);
    return m_Cache.size();
}

void PrefsStore::BeginBatch() {
    m_Mutex.lock(); // held until the matching EndBatch
    if (m_BatchDepth++ == 0) {
        m_TransactionTried = false;
        m_BatchLost = false;
    }
}

bool PrefsStore::EndBatch() {
    bool ok = true;
    if (--m_BatchDepth == 0) {
        ok = CommitTransaction() && !m_BatchLost;
        m_BatchLost = false;
    }
    m_Mutex.unlock();
    return ok;
}

bool PrefsStore::EnsureTransaction() {
    if (m_BatchDepth == 0) return false;
    if (m_InTransaction) return true;
    if (m_TransactionTried || m_Db == nullptr) return false;
    m_TransactionTried = true;
    // IMMEDIATE takes the write lock now, so the commit cannot find another
    // connection's write in its way.
    std::string error;
    if (!Exec("BEGIN IMMEDIATE;", error)) {
        LogError("Prefs could not begin a batch, its writes are stored one by one: " + error);
        return false;
    }
    m_InTransaction = true;
    return true;
}

bool PrefsStore::CommitTransaction() {
    if (!m_InTransaction) return true;
    m_InTransaction = false;
    std::string error;
    if (Exec("COMMIT;", error)) {
        NoteCommit();
        return true;
    }
    LogError("Prefs failed to commit a batch, none of its writes is stored: " + error);
    std::string ignored;
    if (sqlite3_get_autocommit(m_Db) == 0) Exec("ROLLBACK;", ignored);
    return false;
}

void PrefsStore::NoteFailedStatement() {
    // Some failures (a full disk, an I/O error) roll the whole transaction
    // back: the batch's earlier writes are gone, and the later ones are
    // stored one by one.
    if (m_InTransaction && sqlite3_get_autocommit(m_Db) != 0) {
        m_InTransaction = false;
        m_BatchLost = true;
        LogError("Prefs lost the writes of a batch before its failed write");
    }
}

} // namespace Engine
