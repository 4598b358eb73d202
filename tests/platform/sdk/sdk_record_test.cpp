/*
 * Tests a record of SDK calls that is kept in memory and as JSON lines in a file under the
 * engine's persistent folder. A test opens an EngineTestScope first, because the file paths lie in
 * that scope's folder, then writes entries and compares what Entries and ReadFile give back.
 * Between them the tests fix the numbering, the refusal of names, the move of a full file, the
 * reuse of the open file, and writing from threads and from a forked child.
 */
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/foundation/log_capture.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/SdkRecord.h"

namespace {

using Engine::SdkEntry;
using Engine::SdkRecord;

TEST(SdkRecord, WritesTypedLinesToTheFileAndKeepsThemInMemory) {
    Engine::EngineTestScope engine;
    engine.RunFrames(3);
    SdkRecord::Write("unit", "svc", "sendEvent", "first", {{"count", 3}, {"price", 2.99}, {"ok", true}, {"text", "a"}});
    SdkRecord::Write("unit", "other", "start", "");

    auto memory = SdkRecord::Entries("unit");
    ASSERT_EQ(memory.size(), 2u);
    EXPECT_EQ(memory[0].seq, 1);
    // Numbers run per file name, not per service: "other" gets 2 for its first entry.
    EXPECT_EQ(memory[1].seq, 2);
    EXPECT_EQ(memory[0].frame, 3);
    EXPECT_EQ(SdkRecord::Entries("unit", "other").size(), 1u);
    EXPECT_EQ(SdkRecord::Entries("unit", "svc", "start").size(), 0u);

    auto file = SdkRecord::ReadFile(SdkRecord::FilePath("unit"));
    ASSERT_EQ(file.size(), 2u);
    const SdkEntry& e = file[0];
    EXPECT_EQ(e.service, "svc");
    EXPECT_EQ(e.call, "sendEvent");
    EXPECT_EQ(e.name, "first");
    EXPECT_TRUE(e.args["count"].is_number_integer());
    EXPECT_TRUE(e.args["price"].is_number_float());
    EXPECT_DOUBLE_EQ(e.args["price"].get<double>(), 2.99);
    EXPECT_TRUE(e.args["ok"].is_boolean());
    EXPECT_EQ(e.args["text"], "a");
    // Member order survives the file.
    EXPECT_EQ(e.args.begin().key(), "count");
}

TEST(SdkRecord, RefusesFileNamesThatLeaveTheFolder) {
    Engine::EngineTestScope engine;
    Ostrel::testing::LogCapture log;
    for (const char* name : {"../escape", "/abs", "a/b", ""}) {
        SdkRecord::Write(name, "svc", "call", "x");
        EXPECT_TRUE(SdkRecord::Entries(name).empty()) << name;
    }
    EXPECT_EQ(log.Count("SdkRecord: refused file name"), 4);
    // From the sdk folder, "../escape" would land directly in the persistent folder, so that is
    // where to look.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(engine.persistentFolder()) / "escape.jsonl"));
}

TEST(SdkRecord, AFullFileMovesAsideAndANewOneBegins) {
    Engine::EngineTestScope engine;
    // Nothing has been written yet, and an ofstream does not create missing folders.
    std::filesystem::create_directories(std::filesystem::path(engine.persistentFolder()) / "sdk");
    {
        std::ofstream big(SdkRecord::FilePath("rot"), std::ios::binary);
        // 1023 characters and the newline make 1024 bytes, so the loop fills the file exactly to
        // kRotateBytes, which must be a multiple of 1024.
        std::string line(1023, 'x');
        for (std::size_t i = 0; i < SdkRecord::kRotateBytes / 1024; ++i) big << line << '\n';
    }
    SdkRecord::Write("rot", "svc", "call", "after");
    auto current = SdkRecord::ReadFile(SdkRecord::FilePath("rot"));
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].name, "after");
    auto old = std::filesystem::path(engine.persistentFolder()) / "sdk" / "rot.1.jsonl";
    // An unchanged size shows that the move came before the new entry was written.
    EXPECT_EQ(std::filesystem::file_size(old), SdkRecord::kRotateBytes);
}

// How many of this process's open files are the file at path.
int OpenHandlesOf(const std::string& path) {
    int n = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkEc;
        // Linux adds " (deleted)" to the link of a removed file, so a handle still held on one is
        // not counted.
        if (std::filesystem::read_symlink(fd.path(), linkEc) == std::filesystem::path(path)) ++n;
    }
    return n;
}

TEST(SdkRecord, TheFileStaysOpenAKilledWriterKeepsEveryLineAndADeletedFileStartsAgain) {
    Engine::EngineTestScope engine;
    const std::string path = SdkRecord::FilePath("kept");
    SdkRecord::Write("kept", "svc", "call", "one");
    EXPECT_EQ(OpenHandlesOf(path), 1);
    SdkRecord::Write("kept", "svc", "call", "two");
    EXPECT_EQ(OpenHandlesOf(path), 1); // the same one

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SdkRecord::Write("kept", "svc", "call", "three");
        SdkRecord::Write("kept", "svc", "call", "four");
        // _exit runs no destructors and flushes no streams, so the child's lines survive only if
        // Write has already handed them to the system.
        _exit(0); // no close: as a kill leaves it
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    std::vector<std::string> names;
    for (const SdkEntry& e : SdkRecord::ReadFile(path)) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three", "four"}));

    // This process still holds the file open here, so the next Write has to notice the removal and
    // create the path anew.
    std::filesystem::remove(path);
    SdkRecord::Write("kept", "svc", "call", "five");
    names.clear();
    for (const SdkEntry& e : SdkRecord::ReadFile(path)) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"five"}));
    EXPECT_EQ(OpenHandlesOf(path), 1);
}

TEST(SdkRecord, WritersOnSeveralThreadsGetDistinctSequenceNumbers) {
    Engine::EngineTestScope engine;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) SdkRecord::Write("threads", "svc", "call", std::to_string(t));
        });
    }
    for (auto& th : threads) th.join();
    auto entries = SdkRecord::ReadFile(SdkRecord::FilePath("threads"));
    ASSERT_EQ(entries.size(), 200u);
    // Slot 0 stays unused. 4 threads times 50 writes give 200 entries; in range and without
    // repeats, they must use each number from 1 to 200 once.
    std::vector<bool> seen(201, false);
    for (const auto& e : entries) {
        ASSERT_GE(e.seq, 1);
        ASSERT_LE(e.seq, 200);
        EXPECT_FALSE(seen[e.seq]);
        seen[e.seq] = true;
    }
}

TEST(SdkRecord, BadLinesInAFileAreSkipped) {
    Engine::EngineTestScope engine;
    SdkRecord::Write("mixed", "svc", "call", "good");
    { std::ofstream(SdkRecord::FilePath("mixed"), std::ios::app) << "not json\n[1,2]\n"; }
    SdkRecord::Write("mixed", "svc", "call", "good2");
    auto entries = SdkRecord::ReadFile(SdkRecord::FilePath("mixed"));
    // "[1,2]" is valid JSON but no object, so parsing alone does not make a line an entry.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "good2");
}

} // namespace
