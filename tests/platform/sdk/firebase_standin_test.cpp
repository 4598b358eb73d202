#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"

namespace {

using namespace Engine;

class FirebaseStandInTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so its folder is already known here. The
    // empty object gives each test a valid script to start from.
    FirebaseStandInTest() { Script("{}"); }
    // The writer from PlainFiles holds a pointer to a counter on the test's stack, so it must not
    // stay installed once the test is over.
    ~FirebaseStandInTest() override { RemoteValues::SetFiles({}); }

    void Script(const std::string& json) {
        const auto folder = std::filesystem::path(engine.persistentFolder()) / "StandIns";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Firebase.json") << json;
    }
    // Waiting before each frame makes the count dependable: work queued earlier is finished by the
    // time the frame runs, however slow the other thread is.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            StandInQueue::WaitIdle();
            engine.RunFrames(1);
        }
    }
    // A plain writer: these tests check what the stand-in hands to it.
    static void PlainFiles(int* writes) {
        // The pointer is captured by value and the counter belongs to the caller, which must keep
        // it alive as long as this writer is installed.
        RemoteValues::SetFiles({[writes](const std::string& path, std::string_view text, std::string*) {
                                    ++*writes;
                                    std::ofstream(path) << text;
                                    return true;
                                },
                                nullptr});
    }

    EngineTestScope engine;
};

TEST_F(FirebaseStandInTest, ValuesReadAsTextWholeNumbersAndNumbers) {
    RemoteValues::SetDefaults({{"int", "42"},
                               {"neg", "-7"},
                               {"frac", "2.5"},
                               {"word", "abc"},
                               {"nan", "nan"},
                               {"mixed", "12abc"},
                               {"big", "9007199254740993"},
                               {"empty", ""}});
    struct Case {
        const char* key;
        const char* text;
        std::int64_t whole;
        double number;
    };
    // A whole number needs the entire text to be one: "2.5" gives 0 and not 2, and "12abc" gives 0
    // and not 12. The big value is 2^53 + 1, which an int64 holds exactly but a double rounds to
    // 9007199254740992. A missing key reads just like an empty text.
    const Case cases[] = {
        {"int", "42", 42, 42.0},
        {"neg", "-7", -7, -7.0},
        {"frac", "2.5", 0, 2.5},
        {"word", "abc", 0, 0.0},
        {"nan", "nan", 0, 0.0},
        {"mixed", "12abc", 0, 0.0},
        {"big", "9007199254740993", 9007199254740993LL, 9007199254740992.0},
        {"empty", "", 0, 0.0},
        {"missing", "", 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RemoteValues::Text(c.key), c.text);
        EXPECT_EQ(RemoteValues::Int64(c.key), c.whole);
        EXPECT_DOUBLE_EQ(RemoteValues::Double(c.key), c.number);
    }
}

TEST_F(FirebaseStandInTest, TheDependencyAnswerComesOnAThreadOfItsOwn) {
    for (const char* name : {"", "UnavailableUpdating", "bogus"}) {
        SCOPED_TRACE(name);
        Script(std::string(R"({"dependencies": ")") + name + "\"}");
        // Each pass resets after rewriting the script, so the answer comes from this pass's name
        // and not from state left by the one before.
        World::Reset();
        std::thread::id answeredOn;
        FirebaseDependency status = FirebaseDependency::Available;
        FirebaseServices::CheckDependencies([&](FirebaseDependency s) {
            answeredOn = std::this_thread::get_id();
            status = s;
        });
        // The callback writes to the two locals from another thread. Without this wait the checks
        // could read them before the answer is in, or the locals could be gone when it comes.
        StandInQueue::WaitIdle();
        EXPECT_NE(answeredOn, std::this_thread::get_id());
        // The empty name means available, and a name that is not recognised must turn into
        // UnavailableOther instead of passing as available.
        const FirebaseDependency expected = *name == 0                     ? FirebaseDependency::Available
                                            : std::string(name) == "bogus" ? FirebaseDependency::UnavailableOther
                                                                           : FirebaseDependency::UnavailableUpdating;
        EXPECT_EQ(status, expected);
    }
}

TEST_F(FirebaseStandInTest, FetchedValuesBecomeActiveAFrameAfterActivationAndAreKept) {
    int writes = 0;
    PlainFiles(&writes);
    Script(R"({"values": {"k": "fetched"}})");
    RemoteValues::SetDefaults({{"k", "default"}});
    EXPECT_EQ(RemoteValues::lastStatus(), RemoteFetchStatus::Pending);
    bool done = false;
    RemoteValues::Fetch(0, [&] { done = true; });
    Frames(1);
    ASSERT_TRUE(done);
    EXPECT_EQ(RemoteValues::lastStatus(), RemoteFetchStatus::Success);
    EXPECT_STREQ(RemoteFetchStatusName(RemoteValues::lastStatus()), "Success");
    // A finished fetch alone changes nothing that callers read; the default stays until
    // activation.
    EXPECT_EQ(RemoteValues::Text("k"), "default");
    RemoteValues::FetchAndActivate();
    // Still the default directly after the call: the switch comes with the next frame, so values
    // do not change in the middle of this one.
    EXPECT_EQ(RemoteValues::Text("k"), "default");
    Frames(1);
    EXPECT_EQ(RemoteValues::Text("k"), "fetched");
    EXPECT_EQ(writes, 1);
    World::Reset();
    // Nothing is fetched and no defaults are set after the reset, so the value has to come from
    // what was kept.
    EXPECT_EQ(RemoteValues::Text("k"), "fetched");
}

TEST_F(FirebaseStandInTest, WithoutAWriterNothingIsKeptAndADamagedFileIsOnlyIgnored) {
    RemoteValues::SetFiles({});
    const auto path = std::filesystem::path(RemoteValues::ActiveFilePath());
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "{broken";
    RemoteValues::SetDefaults({{"k", "default"}});
    EXPECT_EQ(RemoteValues::Text("k"), "default");
    EXPECT_TRUE(std::filesystem::exists(path));
    // Activation is asked for inside the fetch callback, so it needs further frames after the one
    // that ends the fetch.
    RemoteValues::Fetch(0, [] { RemoteValues::FetchAndActivate(); });
    Frames(3);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With no writer installed even a successful activation must leave the damaged file byte for
    // byte as it was.
    EXPECT_EQ(text, "{broken");
}

TEST_F(FirebaseStandInTest, RemovedMessagingListenersHearNothing) {
    Script(R"({"token": "t", "messages": [{"from": "a", "afterFrames": 2}]})");
    // The counters are atomic because the listeners may run on a thread other than the one that
    // reads them.
    std::atomic<int> tokens = 0;
    std::atomic<int> messages = 0;
    const int token = FirebaseMessaging::AddTokenListener([&](const std::string&) { ++tokens; });
    const int message = FirebaseMessaging::AddMessageListener([&](const std::string&) { ++messages; });
    FirebaseMessaging::RemoveListener(message);
    // The message is due after 2 frames, so 4 frames go past it and a zero count means the
    // listener was really removed. The token listener stays in place to show that messaging was
    // running.
    Frames(4);
    StandInQueue::WaitIdle();
    EXPECT_EQ(tokens.load(), 1);
    EXPECT_EQ(messages.load(), 0);
    FirebaseMessaging::RemoveListener(token);
}

} // namespace
