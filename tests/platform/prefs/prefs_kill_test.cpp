// A writer killed with SIGKILL in the middle of a stream of writes loses none
// of the writes it had completed, and leaves a sound database behind.
#include "platform/prefs/PrefsStore.h"

#include "platform/engine/LogSink.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Child side: writes <prefix>key_i = i (and "last" = i) for ever, reporting each
// completed write through the pipe, and checkpoints now and then so that the
// kill may also land inside a checkpoint.
[[noreturn]] void WriterChild(const std::string& path, const std::string& prefix, int reportFd) {
    Engine::PrefsStore store;
    if (!store.Open(path)) {
        _exit(2);
    }
    for (int i = 0; i < 1000000; ++i) {
        store.SetInt(prefix + "key_" + std::to_string(i), i);
        store.SetString("last", std::to_string(i));
        if (i % 50 == 49) {
            store.Flush();
        }
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(3);
        }
    }
    _exit(0);
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string verdict = "no result";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return verdict;
}

} // namespace

TEST(PrefsStoreKill, EveryCompletedWriteSurvivesSigkill) {
    std::string tmpl = (fs::temp_directory_path() / "prefs-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string path = tmpl + "/prefs.sqlite";

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string prefix = "r" + std::to_string(round) + "_";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriterChild(path, prefix, fds[1]);
        }
        close(fds[1]);

        // Let the child get well into its stream (each round on top of the
        // keys of the rounds before), then kill it without warning.
        const int killAfter = 120 + round * 37;
        int lastReported = -1;
        int value = 0;
        while (lastReported < killAfter && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            lastReported = value;
        }
        kill(pid, SIGKILL);
        // Reports already in the pipe still count as completed writes.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            lastReported = value;
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended before the kill, status " << status;
        ASSERT_GE(lastReported, killAfter);

        Engine::PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        for (int i = 0; i <= lastReported; ++i) {
            ASSERT_EQ(store.GetInt(prefix + "key_" + std::to_string(i), -1), i) << "lost write " << i;
        }
        // The write in flight at the kill may or may not have landed; nothing later can.
        const int last = std::atoi(store.GetString("last", "-1").c_str());
        EXPECT_TRUE(last == lastReported || last == lastReported + 1) << last;
        EXPECT_FALSE(store.HasKey(prefix + "key_" + std::to_string(lastReported + 2)));
        store.Close();
        EXPECT_EQ(IntegrityCheck(path), "ok");
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}
