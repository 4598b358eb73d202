#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/sync_counting_vfs.h"

namespace fs = std::filesystem;
using Engine::PrefsStore;

namespace {

// Binary mode keeps the bytes exact for the comparisons below. A file that cannot be opened reads
// as an empty string, so callers check that it exists first.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_Dir = tmpl;
        m_Path = (m_Dir / "sub" / "prefs.sqlite").string();
        Engine::LogSink::SetTerminalEnabled(false);
        m_Listener = Engine::LogSink::AddListener([this](const std::string& m, const std::string&, Engine::LogKind t) {
            if (t == Engine::LogKind::Error) {
                std::lock_guard lock(m_LogMutex);
                m_Errors.push_back(m);
            }
        });
    }
    void TearDown() override {
        Engine::LogSink::RemoveListener(m_Listener);
        Engine::LogSink::SetTerminalEnabled(true);
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    // Opens the store and makes its first write, which syncs the new log's
    // header: not what a test of later writes measures.
    void OpenPastTheFirstWrite(PrefsStore& store) {
        ASSERT_TRUE(store.Open(m_Path));
        store.SetInt("first", 0);
        store.WaitForBackgroundSync();
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(m_LogMutex);
        return m_Errors;
    }

    fs::path m_Dir;
    std::string m_Path;
    int m_Listener = 0;
    std::mutex m_LogMutex;
    std::vector<std::string> m_Errors;
};

} // namespace

TEST_F(PrefsStoreTest, TypedValuesDefaultsAndTypeMismatch) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(m_Path));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("missing", 5), 5);
    EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(store.HasKey("missing"));

    store.SetInt("i", -42);
    store.SetFloat("f", 0.1f);
    store.SetString("s", "h\xC3\xA9llo | : \n");
    store.SetString("empty", "");

    EXPECT_EQ(store.GetInt("i", 0), -42);
    EXPECT_EQ(store.GetFloat("f", 0.0f), 0.1f);
    EXPECT_EQ(store.GetString("s", ""), "h\xC3\xA9llo | : \n");
    // A stored empty string is a value, not a missing key, so the default is not used.
    EXPECT_EQ(store.GetString("empty", "dflt"), "");
    // A getter of another type answers its default, like a missing key.
    EXPECT_EQ(store.GetString("i", "dflt"), "dflt");
    // No conversion takes place between int and float either, not even where it would be exact.
    // The empty error list at the end shows that a mismatch is not logged as an error.
    EXPECT_EQ(store.GetFloat("i", 2.0f), 2.0f);
    EXPECT_EQ(store.GetInt("f", 7), 7);
    EXPECT_EQ(store.GetInt("s", 7), 7);
    EXPECT_TRUE(store.HasKey("i") && store.HasKey("f") && store.HasKey("s") && store.HasKey("empty"));

    // The last Set decides the type.
    store.SetString("i", "now text");
    EXPECT_EQ(store.GetInt("i", 9), 9);
    EXPECT_EQ(store.GetString("i"), "now text");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsStoreTest, WritesAndDeletesSurviveReopen) {
    // SQL text as a key: it only comes back whole if the store passes keys as data and does not
    // paste them into a statement.
    const std::string hostileKey = "k'); DROP TABLE prefs; --";
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(m_Path));
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetFloat("f", 3.25f);
        // SQLite turns a bound NaN into NULL, so getting NaN back below needs care from the store.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetString(hostileKey, "v");
        store.SetDouble("money", 0.012);
        store.SetInt("a", 10);
        store.DeleteKey("b");
        store.DeleteKey("never-set");
        // Not closed and not saved: every write is already committed.
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(m_Path));
    EXPECT_EQ(store.GetInt("a"), 10);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetFloat("f"), 3.25f);
    EXPECT_EQ(store.GetString(hostileKey), "v");
    // NaN is unequal to itself, hence isnan; the default of 1 would show up if the value had been
    // lost.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // 0.012 has no exact binary form, so passing through a float would change it and fail this
    // comparison. 3.25 is exact in both widths, so the float reads back equal as a double.
    EXPECT_EQ(store.GetDouble("money"), 0.012); // at full width
    EXPECT_EQ(store.GetDouble("f"), 3.25);
    // The six are a, f, nan, inf, the SQL-like key and money. Setting a twice adds no row, b was
    // deleted, and deleting an unknown key does nothing.
    EXPECT_EQ(store.Count(), 6u);

    store.DeleteAll();
    store.Save();
    store.Close();
    ASSERT_TRUE(store.Open(m_Path));
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsStoreTest, DamagedFileIsSetAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything. Each one
        // returns the bytes of a bad file and leaves nothing at the path.
        std::string (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", [](const std::string&) { return std::string("this is no database at all, just text\n"); }},
        {"damaged pages",
         [](const std::string& path) {
             {
                 PrefsStore s;
                 s.Open(path);
                 for (int i = 0; i < 400; ++i) {
                     s.SetString("key_" + std::to_string(i), std::string(64, 'x'));
                 }
             } // closing folds the log into the file
             std::string bytes = ReadAll(path);
             // The first 4096 bytes stay intact, so the file still starts with a proper SQLite
             // header and the damage lies further in. The 400 rows make the file long enough to
             // have such pages.
             for (std::size_t i = 4096; i < bytes.size(); i += 7) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             fs::remove(path);
             return bytes;
         }},
        {"foreign table",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             // A sound database whose prefs table has the wrong columns: SQLite opens it without
             // complaint, so the store has to check the table's layout itself.
             sqlite3_exec(db, "CREATE TABLE prefs(a, b, c); INSERT INTO prefs VALUES(1,2,3);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             std::string bytes = ReadAll(path);
             fs::remove(path);
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case lets the set-aside copy be number 1 every time.
        const fs::path dir = m_Dir / c.name;
        fs::create_directories(dir);
        const std::string path = (dir / "prefs.sqlite").string();
        const std::string bad = c.make(path);
        WriteAll(path, bad);
        // Drops messages from the case before, so the check below sees only what this Open
        // reports.
        m_Errors.clear();

        PrefsStore store;
        // A damaged file is no reason for Open to fail: it is moved aside and a new, persistent
        // store takes its place.
        EXPECT_TRUE(store.Open(path));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Count(), 0u);
        EXPECT_FALSE(Errors().empty());
        ASSERT_TRUE(fs::exists(path + ".corrupt-1"));
        EXPECT_TRUE(ReadAll(path + ".corrupt-1") == bad); // nothing of the old file is lost

        store.SetInt("fresh", 1);
        store.Close();
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("fresh"), 1);
    }
}

// A writer killed after its last commit leaves that commit in the log beside
// the file. When the file is damaged, both are set aside exactly as found:
// the log is neither folded into the file nor lost.
TEST_F(PrefsStoreTest, DamagedFileWithALeftoverLogIsSetAsideByteForByte) {
    const std::string path = (m_Dir / "prefs.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "PRAGMA journal_mode=WAL; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);";
    for (int i = 0; i < 400; ++i) sql += "INSERT INTO prefs VALUES('key_" + std::to_string(i) + "', '" + std::string(64, 'x') + "');";
    // Moves the 400 rows into the main file and empties the log, so that the later insert is the
    // only thing left in it.
    sql += "PRAGMA wal_checkpoint(TRUNCATE);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The killed writer: its last commit stays in the log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('late', 'in the log');", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(path + "-wal"));

    std::string bytes = ReadAll(path);
    for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    WriteAll(path, bytes);
    // Read before the store opens the path, as opening a database can itself change or remove the
    // log.
    const std::string log = ReadAll(path + "-wal");
    ASSERT_FALSE(log.empty());

    PrefsStore store;
    EXPECT_TRUE(store.Open(path));
    EXPECT_EQ(store.Count(), 0u);
    ASSERT_TRUE(fs::exists(path + ".corrupt-1"));
    EXPECT_TRUE(ReadAll(path + ".corrupt-1") == bytes) << "the file as found";
    ASSERT_TRUE(fs::exists(path + ".corrupt-1-wal"));
    EXPECT_TRUE(ReadAll(path + ".corrupt-1-wal") == log) << "the log as found";

    store.SetInt("fresh", 1);
    store.Close();
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("fresh"), 1);
    // Only the new key may be there: a count of 2 would mean that the row from the old log had
    // found its way into the new file.
    EXPECT_EQ(store.Count(), 1u);
}

TEST_F(PrefsStoreTest, ConcurrentWritersKeepEveryValue) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 40;
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(m_Path));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value because the loop goes on changing its
            // variable; the store is shared by reference on purpose.
            threads.emplace_back([&store, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                    // Thread and index together make the value unique, for example 2005 for thread
                    // 2 and index 5, so a mixed-up write would be noticed.
                    store.SetInt(key, t * 1000 + i);
                    EXPECT_EQ(store.GetInt(key, -1), t * 1000 + i);
                }
            });
        }
        for (auto& th : threads) {
            // The threads must finish before the block ends, because the store they use is
            // destroyed there.
            th.join();
        }
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(m_Path));
    ASSERT_EQ(store.Count(), static_cast<std::size_t>(kThreads * kPerThread));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_EQ(store.GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), t * 1000 + i);
        }
    }
}

TEST_F(PrefsStoreTest, UnopenableFileKeepsValuesInMemoryAndLogs) {
    // A folder where the file should be: cannot be opened, must not be moved.
    fs::create_directories(m_Path);
    PrefsStore store;
    EXPECT_FALSE(store.Open(m_Path));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(fs::is_directory(m_Path));
    EXPECT_FALSE(fs::exists(m_Path + ".corrupt-1"));
    // Without a file the store still works for as long as it lives, holding values in memory; the
    // failure shows in the result of Open, in IsPersistent and in the log.
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k"), 3);
    EXPECT_FALSE(Errors().empty());
}

TEST_F(PrefsStoreTest, FacadeUsesExplicitPathThenPersistentFolder) {
    ASSERT_TRUE(Engine::Prefs::Open(m_Path));
    Engine::Prefs::SetInt("level", 7);
    Engine::Prefs::SetFloat("volume", 0.5f);
    Engine::Prefs::SetString("name", "p");
    Engine::Prefs::Save();
    Engine::Prefs::Close();

    // A separate store on the same path shows that the static front wrote to the file it was
    // given.
    PrefsStore direct;
    ASSERT_TRUE(direct.Open(m_Path));
    EXPECT_EQ(direct.GetInt("level"), 7);
    direct.Close();

    const std::string dataDir = (m_Dir / "data").string();
    const char* old = std::getenv("CORBELL_DATA_DIR");
    // Copied because setenv may invalidate the text that getenv returned; afterwards the old
    // pointer is only compared with null.
    const std::string saved = old != nullptr ? old : "";
    setenv("CORBELL_DATA_DIR", dataDir.c_str(), 1);
    EXPECT_EQ(Engine::Application::persistentDataPath(), dataDir);
    // After Close the explicit path is forgotten and the default below the data folder applies
    // again.
    EXPECT_EQ(Engine::Prefs::Path(), dataDir + "/prefs.sqlite");
    EXPECT_FALSE(Engine::Prefs::HasKey("level")); // opens the default file lazily
    Engine::Prefs::SetInt("here", 1);
    EXPECT_TRUE(fs::exists(dataDir + "/prefs.sqlite"));
    Engine::Prefs::DeleteAll();
    EXPECT_FALSE(Engine::Prefs::HasKey("here"));
    // Closed before the variable is put back, so that later users of the static front do not go on
    // with this test's file.
    Engine::Prefs::Close();
    // An unset variable and an empty one are different things, so a variable that did not exist
    // before is removed, not set to an empty string.
    if (old != nullptr) {
        setenv("CORBELL_DATA_DIR", saved.c_str(), 1);
    } else {
        unsetenv("CORBELL_DATA_DIR");
    }
}

TEST_F(PrefsStoreTest, ABatchIsStoredWholeOrNotAtAll) {
    // A child process writes a batch over a stored value and exits at once,
    // before or after the batch's end: a kill either side of the commit.
    struct Case {
        const char* name;
        bool ended;
    };
    for (const Case c : {Case{"killed inside the batch", false}, Case{"killed after the batch", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_Dir / "sub");
        {
            PrefsStore store;
            ASSERT_TRUE(store.Open(m_Path));
            store.SetInt("kept", 1);
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PrefsStore store;
            if (!store.Open(m_Path)) _exit(2);
            store.BeginBatch();
            store.SetInt("kept", 2);
            store.SetString("a", "x");
            store.SetDouble("b", 2.5);
            store.DeleteKey("kept");
            store.SetInt("kept", 3);
            if (c.ended && !store.EndBatch()) _exit(3);
            _exit(0); // no destructor, no close: as a kill leaves it
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);

        PrefsStore store;
        ASSERT_TRUE(store.Open(m_Path));
        EXPECT_EQ(store.GetInt("kept"), c.ended ? 3 : 1);
        EXPECT_EQ(store.HasKey("a"), c.ended);
        EXPECT_EQ(store.HasKey("b"), c.ended);
        EXPECT_EQ(store.Count(), c.ended ? 3u : 1u);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsStoreTest, ABatchCommitsOnceAndNoWriteSyncsOnTheWritersThread) {
    Engine::testing::SyncCountingVfs syncs;
    PrefsStore store;
    ASSERT_NO_FATAL_FAILURE(OpenPastTheFirstWrite(store));
    const std::size_t mine = syncs.syncsOnThisThread();
    const std::size_t before = syncs.syncs();
    std::uint64_t commits = store.Commits();
    // The background sync of the first write is held in its sync while the
    // rest are made: one more sync covers them all, however slow this thread.
    syncs.HoldOtherThreads();
    store.SetInt("single0", 0);
    syncs.WaitUntilHeld();
    for (int i = 1; i < 10; ++i) store.SetInt("single" + std::to_string(i), i);
    EXPECT_EQ(store.Commits() - commits, 10u);

    commits = store.Commits();
    {
        PrefsStore::Batch batch(store);
        for (int i = 0; i < 20; ++i) {
            store.SetInt("mark" + std::to_string(i), i);
            // As callers of single writes do after each:
            store.Save();
            EXPECT_EQ(store.GetInt("mark" + std::to_string(i), -1), i); // read back at once
        }
        PrefsStore::Batch inner(store); // nested: the outer one commits
        store.SetString("inner", "x");
    }
    EXPECT_EQ(store.Commits() - commits, 1u);
    commits = store.Commits();
    { PrefsStore::Batch empty(store); }
    EXPECT_EQ(store.Commits() - commits, 0u);
    EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u) << "a write waited for storage";

    // The background sync covers the burst of 12 commits with two syncs:
    // the held one, and one for every commit made while it was held.
    syncs.Release();
    store.WaitForBackgroundSync();
    EXPECT_EQ(syncs.syncs() - before, 2u);
    EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u);

    store.Close();
    ASSERT_TRUE(store.Open(m_Path));
    EXPECT_EQ(store.GetInt("mark19", -1), 19);
    EXPECT_EQ(store.GetString("inner"), "x");
    EXPECT_EQ(store.Count(), 32u);
}

TEST_F(PrefsStoreTest, ALogFoldedBackOnceAddsNoSyncsToLaterWrites) {
    namespace fs = std::filesystem;
    Engine::testing::SyncCountingVfs syncs;
    PrefsStore store;
    ASSERT_NO_FATAL_FAILURE(OpenPastTheFirstWrite(store));
    // One commit that grows the log past the fold size: the background sync
    // after it folds the log back into the database file.
    {
        PrefsStore::Batch batch(store);
        const std::string big(1 << 20, 'x');
        for (int i = 0; i < 5; ++i) store.SetString("big" + std::to_string(i), big + std::to_string(i));
    }
    store.WaitForBackgroundSync();
    ASSERT_GT(static_cast<std::int64_t>(fs::file_size(m_Path)), PrefsStore::kCheckpointLogBytes) << "not folded";
    // The first write after the fold restarts the log (and may sync its
    // header); the bursts after it add nothing on the writer's thread.
    store.SetInt("restart", 1);
    store.WaitForBackgroundSync();
    const std::size_t mine = syncs.syncsOnThisThread();
    for (int burst = 0; burst < 2; ++burst) {
        SCOPED_TRACE(burst);
        for (int i = 0; i < 5; ++i) store.SetInt("burst" + std::to_string(burst) + "_" + std::to_string(i), i);
        store.WaitForBackgroundSync();
        EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u) << "a write after the fold waited for storage";
    }
    store.Close();
    ASSERT_TRUE(store.Open(m_Path));
    EXPECT_EQ(store.GetString("big4").size(), (1u << 20) + 1);
    EXPECT_EQ(store.GetInt("burst1_4", -1), 4);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsStoreTest, FlushSyncsTheLogOnTheCallingThread) {
    Engine::testing::SyncCountingVfs syncs;
    PrefsStore store;
    ASSERT_NO_FATAL_FAILURE(OpenPastTheFirstWrite(store));
    struct Case {
        const char* name;
        bool inBatch;
    };
    for (const Case c : {Case{"after single writes", false}, Case{"inside a batch", true}}) {
        SCOPED_TRACE(c.name);
        store.SetInt("a", 1);
        store.SetString("b", "two");
        std::optional<PrefsStore::Batch> batch;
        if (c.inBatch) {
            batch.emplace(store);
            store.SetInt("c", 3); // not committed yet: nothing of it to flush
        }
        const std::size_t mine = syncs.syncsOnThisThread();
        EXPECT_TRUE(store.Flush());
        EXPECT_GE(syncs.syncsOnThisThread() - mine, 1u);
        batch.reset();
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsStoreTest, AnotherThreadsWriteDuringABatchIsCommittedWhenItReturns) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(m_Path));
    std::promise<void> started;
    int readDuringBatch = -1;
    bool storedOnReturn = false;
    store.BeginBatch();
    store.SetInt("mine", 1);
    std::thread other([&] {
        readDuringBatch = store.GetInt("mine", -1); // a read does not wait for the batch
        started.set_value();
        store.SetInt("other", 7);
        PrefsStore look; // another connection sees only what storage holds
        storedOnReturn = look.Open(m_Path) && look.GetInt("other", -1) == 7;
    });
    started.get_future().wait();
    // Time for the other thread to reach the store: its write must wait for
    // the batch however long the batch lasts.
    std::future<void> joined = std::async(std::launch::async, [&] { other.join(); });
    EXPECT_EQ(joined.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_TRUE(store.EndBatch());
    joined.wait();
    EXPECT_EQ(readDuringBatch, 1);
    EXPECT_TRUE(storedOnReturn);
    PrefsStore look;
    ASSERT_TRUE(look.Open(m_Path));
    EXPECT_EQ(look.GetInt("mine"), 1);
}

TEST_F(PrefsStoreTest, CloseCommitsABatchStillOpen) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(m_Path));
    store.BeginBatch();
    store.SetInt("k", 4);
    store.Close();
    EXPECT_TRUE(store.EndBatch());
    ASSERT_TRUE(store.Open(m_Path));
    EXPECT_EQ(store.GetInt("k"), 4);
}

TEST_F(PrefsStoreTest, TheFacadesFlushLetsAnotherThreadReadWhileItWaitsForStorage) {
    Engine::testing::SyncCountingVfs syncs;
    ASSERT_TRUE(Engine::Prefs::Open(m_Path));
    Engine::Prefs::SetInt("k", 5);
    Engine::Prefs::Store().WaitForBackgroundSync(); // nothing left for the background sync
    // The flush is held in its sync of the log.
    syncs.HoldOtherThreads();
    bool flushed = false;
    std::thread flusher([&] { flushed = Engine::Prefs::Flush(); });
    syncs.WaitUntilHeld();
    std::future<int> read = std::async(std::launch::async, [] { return Engine::Prefs::GetInt("k", -1); });
    // Only a bound for a read that would never come back (the flush it
    // waits for is held by this thread).
    const bool answered = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    syncs.Release();
    flusher.join();
    EXPECT_TRUE(answered) << "a read waited for the flush";
    EXPECT_EQ(read.get(), 5);
    EXPECT_TRUE(flushed);
    Engine::Prefs::Close();
}

TEST_F(PrefsStoreTest, TheFacadesBatchCoversItsWritesAndLetsOtherThreadsIn) {
    ASSERT_TRUE(Engine::Prefs::Open(m_Path));
    Engine::testing::SyncCountingVfs syncs;
    Engine::Prefs::Close(); // reopened through the counting layer
    ASSERT_TRUE(Engine::Prefs::Open(m_Path));
    // The first write to a new log also syncs the log's header: not measured.
    Engine::Prefs::SetInt("first", 0);
    const std::uint64_t before = Engine::Prefs::Store().Commits();
    const std::size_t mine = syncs.syncsOnThisThread();
    int seen = -1;
    {
        Engine::Prefs::Batch batch;
        Engine::Prefs::SetInt("a", 1);
        {
            Engine::Prefs::Batch inner;
            Engine::Prefs::SetInt("b", 2);
        }
        Engine::Prefs::Save();
        // Another thread's facade calls find the store (reads at once).
        std::thread([&] { seen = Engine::Prefs::GetInt("a", -1); }).join();
    }
    EXPECT_EQ(Engine::Prefs::Store().Commits() - before, 1u);
    EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u);
    EXPECT_EQ(seen, 1);
    // At pause and exit the application flushes: the sync is its own.
    EXPECT_TRUE(Engine::Prefs::Flush());
    EXPECT_GE(syncs.syncsOnThisThread() - mine, 1u);
    Engine::Prefs::Close();
    PrefsStore direct;
    ASSERT_TRUE(direct.Open(m_Path));
    EXPECT_EQ(direct.GetInt("b"), 2);
}
