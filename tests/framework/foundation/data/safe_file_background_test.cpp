// Saves written in the background: no sync on the saving thread, the newest
// write of a path wins, a process killed right after a save returned keeps
// it, a failure on the background thread is reported, and a flush puts
// everything on storage.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/foundation/data/DataClassHandler.h"
#include "framework/foundation/data/SafeFile.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

// ThreadSanitizer: GCC says so with __SANITIZE_THREAD__, clang through
// __has_feature.
#if defined(__SANITIZE_THREAD__)
#define CORBELL_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORBELL_UNDER_TSAN 1
#endif
#endif

namespace fs = std::filesystem;
using Ostrel::SafeFile;

namespace SafeFileBackgroundTest {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool Leftovers(const std::string& path) {
    for (std::string_view suffix : {SafeFile::kTempSuffix, SafeFile::kPendingSuffix, SafeFile::kSyncingSuffix}) {
        if (fs::exists(path + std::string(suffix))) return true;
    }
    return false;
}

class Score : public Ostrel::IDataClass {
public:
    static constexpr const char* kDataClassFullName = "Corbell.SafeFileTest.Score";
    int points = 0;
    Score() { SetDirtyRecorder(std::make_shared<Ostrel::DataDirtyRecorder>()); }
    void InitWithEmptyData() override { points = 0; }
};
void to_json(nlohmann::ordered_json& j, const Score& s) { j = {{"points", s.points}}; }
void from_json(const nlohmann::ordered_json& j, Score& s) { j.at("points").get_to(s.points); }
using ScoreHandler = Ostrel::DataClassHandler<Score>;

class SafeFileBackground : public ::testing::Test {
protected:
    void TearDown() override {
        SafeFile::Flush();
        ScoreHandler::Unload();
    }
    std::string PathOf(const std::string& name) const { return m_Engine.persistentFolder() + "/" + name; }
    Engine::EngineTestScope m_Engine;
    Ostrel::testing::LogCapture m_Log;
};

TEST_F(SafeFileBackground, TheSavingThreadNeverSyncsAndTheNewestWriteWins) {
    const std::string path = PathOf("record");
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("old")));
    const std::size_t mine = SafeFile::SyncsOnThisThread();
    const std::uint64_t replaces = SafeFile::BackgroundReplaces();
    constexpr int kWrites = 20;
    for (int i = 1; i <= kWrites; ++i) {
        const std::string text = "version " + std::to_string(i);
        ASSERT_TRUE(SafeFile::WriteAtomicInBackground(path, Bytes(text)));
    }
    EXPECT_EQ(SafeFile::SyncsOnThisThread() - mine, 0u);
    // Read as a loader does: the pending replace lands first.
    SafeFile::RecoverPending(path, [](std::string_view) { return true; });
    EXPECT_EQ(ReadAll(path), "version 20");
    SafeFile::Flush();
    EXPECT_EQ(ReadAll(path), "version 20");
    EXPECT_GE(SafeFile::BackgroundReplaces() - replaces, 1u);
    EXPECT_LE(SafeFile::BackgroundReplaces() - replaces, static_cast<std::uint64_t>(kWrites));
    EXPECT_FALSE(Leftovers(path));
    EXPECT_EQ(SafeFile::SyncsOnThisThread() - mine, 0u);

    // A synchronous replace after a pending one is the one that stays.
    ASSERT_TRUE(SafeFile::WriteAtomicInBackground(path, Bytes("pending")));
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("now")));
    SafeFile::Flush();
    EXPECT_EQ(ReadAll(path), "now");
    EXPECT_FALSE(Leftovers(path));
}

TEST_F(SafeFileBackground, AProcessKilledRightAfterASaveReturnedKeepsIt) {
#ifdef CORBELL_UNDER_TSAN
    // The child starts the background thread after the fork of a process
    // with threads, which ThreadSanitizer does not follow.
    GTEST_SKIP() << "not under ThreadSanitizer";
#endif
    const std::string path = PathOf("record");
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("old")));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!SafeFile::WriteAtomicInBackground(path, Bytes("first"))) _exit(2);
        if (!SafeFile::WriteAtomicInBackground(path, Bytes("second"))) _exit(2);
        _exit(0); // at once: as a kill leaves it, the background thread may not have run
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::vector<std::string> offered;
    SafeFile::RecoverPending(path, [&](std::string_view text) {
        offered.emplace_back(text);
        return true;
    });
    EXPECT_EQ(ReadAll(path), "second");
    EXPECT_FALSE(Leftovers(path));
    EXPECT_LE(offered.size(), 1u); // only the newest when one was left
}

TEST_F(SafeFileBackground, ALeftoverThatDoesNotReadIsSetAsideAndTheOldFileKept) {
    const std::string path = PathOf("record");
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("whole")));
    std::ofstream(path + std::string(SafeFile::kPendingSuffix), std::ios::binary) << "torn"; // a power cut's leftover
    std::ofstream(path + std::string(SafeFile::kTempSuffix), std::ios::binary) << "to";
    SafeFile::RecoverPending(path, [](std::string_view text) { return text == "whole"; });
    EXPECT_EQ(ReadAll(path), "whole");
    EXPECT_FALSE(Leftovers(path));
    EXPECT_EQ(ReadAll(path + std::string(SafeFile::kPendingSuffix) + ".corrupt-1"), "torn");
    EXPECT_GE(m_Log.CountOfType(Engine::LogKind::Error), 1);
}

TEST_F(SafeFileBackground, ASynchronousReplaceAfterAFailedBackgroundOneIsTheOneThatStays) {
    const std::string path = PathOf("record");
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("old")));
    // The background replace takes its file but cannot put it over the
    // target: a folder with something inside stands at the target's place.
    fs::remove(path);
    fs::create_directories(path + "/inside");
    ASSERT_TRUE(SafeFile::WriteAtomicInBackground(path, Bytes("failed")));
    SafeFile::Flush();
    ASSERT_TRUE(SafeFile::BackgroundWriteFailed(path));
    ASSERT_EQ(ReadAll(path + std::string(SafeFile::kSyncingSuffix)), "failed");
    fs::remove_all(path);

    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("newer")));
    EXPECT_FALSE(SafeFile::BackgroundWriteFailed(path));
    EXPECT_FALSE(Leftovers(path));
    // The next load keeps the newer file.
    SafeFile::RecoverPending(path, [](std::string_view) { return true; });
    EXPECT_EQ(ReadAll(path), "newer");
}

TEST_F(SafeFileBackground, ACrashBetweenTheTwoRenamesIsCompletedByTheNextLoad) {
    const std::string path = PathOf("record");
    const std::string pending = path + std::string(SafeFile::kPendingSuffix);
    const std::string syncing = path + std::string(SafeFile::kSyncingSuffix);
    struct Case {
        const char* name;
        bool withPending;
        const char* expected;
    };
    for (const Case c : {Case{"a pending file and an older one being synced", true, "pending"},
                         Case{"only a file being synced", false, "syncing"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string_view("old")));
        // As a run killed after taking the pending file left it (and, in the
        // first case, after it saved once more).
        std::ofstream(syncing, std::ios::binary) << "syncing";
        if (c.withPending) std::ofstream(pending, std::ios::binary) << "pending";
        std::vector<std::string> offered;
        SafeFile::RecoverPending(path, [&](std::string_view text) {
            offered.emplace_back(text);
            return true;
        });
        EXPECT_EQ(ReadAll(path), c.expected);
        EXPECT_EQ(offered, std::vector<std::string>{c.expected}) << "only the newest is offered";
        EXPECT_FALSE(Leftovers(path));
        EXPECT_FALSE(fs::exists(syncing + ".corrupt-1")) << "an older leftover is dropped, not set aside";
    }
}

TEST_F(SafeFileBackground, ADataClassSavesWithoutASyncAndStaysDirtyWhenTheBackgroundWriteFails) {
    ScoreHandler::Load();
    Score* score = ScoreHandler::data();
    ASSERT_NE(score, nullptr);
    const std::string path = ScoreHandler::dataFilePath();
    const std::size_t mine = SafeFile::SyncsOnThisThread();
    score->points = 5;
    score->SetDataDirty();
    ASSERT_TRUE(ScoreHandler::Save(false));
    EXPECT_EQ(SafeFile::SyncsOnThisThread() - mine, 0u);
    // Until that save has landed its own ".syncing" file may stand where the
    // blocking folder goes.
    SafeFile::Flush();

    // The background thread cannot take the pending file: a folder stands
    // in the way. The save is reported and counts as not done.
    const std::string blocker = path + std::string(SafeFile::kSyncingSuffix);
    fs::create_directories(blocker + "/inside");
    score->points = 6;
    score->SetDataDirty();
    ASSERT_TRUE(ScoreHandler::Save(false));
    SafeFile::Flush();
    EXPECT_TRUE(SafeFile::BackgroundWriteFailed(path));
    EXPECT_GE(m_Log.CountOfType(Engine::LogKind::Error), 1);
    EXPECT_FALSE(score->GetIsDataDirty()); // the flag was reset when the save was handed over...
    fs::remove_all(blocker);
    EXPECT_TRUE(ScoreHandler::Save(false)); // ...but the next save writes again
    SafeFile::Flush();
    EXPECT_FALSE(SafeFile::BackgroundWriteFailed(path));
    EXPECT_FALSE(ScoreHandler::Save(false)); // now nothing is owed
    EXPECT_FALSE(Leftovers(path));

    // The next run reads what was saved last.
    ScoreHandler::Unload();
    ScoreHandler::Load();
    ASSERT_NE(ScoreHandler::data(), nullptr);
    EXPECT_EQ(ScoreHandler::data()->points, 6);
}

} // namespace SafeFileBackgroundTest
