// The key-value preference store: typed values (int, float, string) by key,
// kept in one SQLite database file.
//
// Every Set and Delete is its own committed transaction before the call
// returns, so a process killed at any moment keeps every write that had
// returned. Reads are served from an in-memory copy loaded at open.
//
// Types: a key holds one value of one type; the last Set decides it. A getter
// of another type than the stored one answers its default (a key set with
// SetInt reads as the default through GetString and GetFloat), the same as a
// missing key. HasKey is true whatever the type.
//
// Thread-safe. Writers are serialised on one lock, held while the write
// reaches storage; readers only take the cache's shared lock, so a read never
// waits for a write to be synced.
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

private:
    using Value = std::variant<std::int64_t, double, std::string>;

    bool OpenDatabase(const std::string& path, std::string& error, bool& corrupt);
    bool LoadAll(std::string& error, bool& corrupt);
    void CloseDatabase();
    void SetAside(const std::string& path);
    void Write(std::string_view key, const Value& value);
    void ClearCache();
    bool Exec(const char* sql, std::string& error);

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Lock order: m_Mutex, then m_CacheMutex.
    mutable std::mutex m_Mutex; // the database and the fields below it
    mutable std::shared_mutex m_CacheMutex; // m_Cache
    std::string m_Path;
    bool m_Open = false;
    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_UpsertStmt = nullptr;
    sqlite3_stmt* m_DeleteStmt = nullptr;
    using Cache = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
    Cache m_Cache;
};

} // namespace Engine
