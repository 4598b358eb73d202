/*
 * Checks runtime permission requests, from the CustomExtensions helpers through a scripted
 * permission service to the caller's three actions. A test writes the service's answers to a JSON
 * file, sends the request and lets frames run until the answers are back, then compares the
 * recorded lines. The service may answer on its own thread, so the recorder also notes where each
 * action ran. Without a script the service grants what it is asked for.
 */
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "framework/foundation/kit/AndroidPermissions.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/PermissionService.h"
#include "platform/sdk/SdkRecord.h"

namespace {

using namespace Ostrel;

constexpr const char* kPhone = AndroidPermissionDefine::READ_PHONE_STATE;
constexpr const char* kStorage = AndroidPermissionDefine::WRITE_EXTERNAL_STORAGE;
constexpr const char* kLocation = AndroidPermissionDefine::ACCESS_COARSE_LOCATION;

// Each answer the helpers delivered: which action, the name, whether it ran
// on the main thread.
struct Answers {
    // Guards the list and the flag, in case an action does run on the service's thread.
    std::mutex mutex;
    std::vector<std::string> lines;
    bool allOnMain = true;
    // Taken when the object is built, so an Answers must be made on the test's own thread.
    std::thread::id mainThread = std::this_thread::get_id();

    // The action keeps a pointer to this object, which must therefore outlive the request; the
    // tests settle before it goes out of scope.
    Run<std::string> Action(const std::string& kind) {
        return Run<std::string>([this, kind](std::string name) {
            std::lock_guard lock(mutex);
            lines.push_back(kind + ":" + name);
            // Once false it stays false, so a single answer on the wrong thread is enough to fail
            // the check.
            allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        });
    }
};

class PermissionsTest : public ::testing::Test {
protected:
    // Replaces the whole script, and has to be called before the request that should use it.
    void Script(const std::string& json) {
        std::filesystem::create_directories(std::filesystem::path(engine.persistentFolder()) / "StandIns");
        std::ofstream(std::filesystem::path(engine.persistentFolder()) / "StandIns" / "Permissions.json") << json;
    }
    // Frames for the answers to come back from the service's thread and
    // through the main thread.
    void Settle() {
        // Each round runs a frame and then waits for the service. Answers that arrive during the
        // last wait still need the one frame after the loop to reach the caller.
        for (int i = 0; i < 4; ++i) {
            engine.RunFrames(1);
            Engine::WaitPermissionServiceIdle();
        }
        engine.RunFrames(1);
    }
    void RequestAll(Answers& a) {
        CustomExtensions::RequestPermissions({kPhone, kStorage, kLocation}, a.Action("granted"), a.Action("denied"),
                                             a.Action("dontAsk"));
    }

    Engine::EngineTestScope engine;
};

TEST_F(PermissionsTest, EachAnswerKindReachesItsOwnActionOnceOnTheMainThread) {
    // The storage permission has no entry and so gets the default answer, granted. With
    // fromOwnThread set, the answers start off the main thread, which gives the allOnMain check
    // its meaning.
    Script(R"({"answers": {"android.permission.READ_PHONE_STATE": "denied",
                           "android.permission.ACCESS_COARSE_LOCATION": "deniedDontAsk"},
               "fromOwnThread": true})");
    Answers a;
    RequestAll(a);
    EXPECT_TRUE(a.lines.empty()); // returns at once
    Settle();
    EXPECT_EQ(a.lines, (std::vector<std::string>{std::string("denied:") + kPhone, std::string("granted:") + kStorage,
                                                 std::string("dontAsk:") + kLocation}));
    EXPECT_TRUE(a.allOnMain);
}

TEST_F(PermissionsTest, SilentNamesGetNoAnswerAndGrantedOnesCountAsGrantedAfterwards) {
    Script(R"({"answers": {"android.permission.READ_PHONE_STATE": "silent"}})");
    Answers a;
    EXPECT_FALSE(CustomExtensions::IsPermissionGranted(kStorage));
    RequestAll(a);
    Settle();
    // Three names were asked for and one stays silent, so a caller must not wait for as many
    // answers as names.
    EXPECT_EQ(a.lines.size(), 2u);
    EXPECT_TRUE(CustomExtensions::IsPermissionGranted(kStorage));
    EXPECT_FALSE(CustomExtensions::IsPermissionGranted(kPhone));
}

// A single request checks first; the list request does not.
TEST_F(PermissionsTest, AnAlreadyGrantedPermissionIsAskedOnlyByTheListRequest) {
    struct Case {
        const char* answer;
        const char* action;
    };
    // Three answers, each with and without an earlier grant, make six cases.
    for (const Case& c : {Case{"granted", "granted"}, Case{"denied", "denied"}, Case{"deniedDontAsk", "dontAsk"}}) {
        for (bool alreadyGranted : {false, true}) {
            SCOPED_TRACE(std::string(c.answer) + (alreadyGranted ? " already granted" : ""));
            // All cases share the fixture's one scope, so grants from the case before have to be
            // wiped before the new script is written.
            Engine::World::Reset();
            // Builds, for example, a default of "denied" with the phone permission in the granted
            // list, or with that list empty.
            Script(std::string(R"({"default": ")") + c.answer + R"(", "granted": [)" +
                   (alreadyGranted ? std::string("\"") + kPhone + "\"" : "") + "]}");
            Answers single;
            CustomExtensions::RequestPermission(kPhone, single.Action("granted"), single.Action("denied"),
                                                single.Action("dontAsk"));
            Answers list;
            CustomExtensions::RequestPermissions({kPhone}, list.Action("granted"), list.Action("denied"),
                                                 list.Action("dontAsk"));
            Settle();
            const std::vector<std::string> expected{std::string(c.action) + ":" + kPhone};
            // For a permission already held, the single request runs no action at all, not even
            // the granted one, so code that waits for an answer must check the permission first.
            // The list request still passes on whatever the service says.
            EXPECT_EQ(single.lines, alreadyGranted ? std::vector<std::string>{} : expected);
            EXPECT_EQ(list.lines, expected);
        }
    }
}

TEST_F(PermissionsTest, OffAndroidEveryPermissionIsGrantedWithoutTheService) {
    Engine::Application::SetPlatform(Engine::PlatformKind::LinuxPlayer);
    Answers a;
    RequestAll(a);
    Settle();
    EXPECT_EQ(a.lines.size(), 3u);
    EXPECT_TRUE(a.allOnMain);
    EXPECT_TRUE(CustomExtensions::IsPermissionGranted(kPhone));
    // An empty record shows that the grants came from the helper and that the service was not
    // called.
    EXPECT_TRUE(Engine::SdkRecord::Entries("bridge", "permission").empty());
}

TEST_F(PermissionsTest, TheCallbackProxyRunsItsActionsWhereTheAnswerArrivesAndStopsAfterRemoval) {
    std::vector<std::string> seen;
    // Kept in a variable because the removal below needs the same action that was added.
    AndroidPermissionCallback::Action granted([&seen](std::string name) { seen.push_back("g:" + name); });
    auto callback = std::make_shared<AndroidPermissionCallback>();
    callback->AddOnPermissionGrantedAction(granted);
    // Invoke runs the action directly, so no frames are needed before the result is read.
    callback->Invoke("OnPermissionGranted", {std::string("p")});
    callback->Invoke("OnPermissionDenied", {std::string("p")}); // no action set: nothing
    callback->RemoveOnPermissionGrantedAction(granted);
    callback->Invoke("OnPermissionGranted", {std::string("q")});
    EXPECT_EQ(seen, (std::vector<std::string>{"g:p"}));
}

TEST_F(PermissionsTest, TheServiceRecordsItsCalls) {
    Answers a;
    RequestAll(a);
    Settle();
    auto requests = Engine::SdkRecord::Entries("bridge", "permission", "RequestPermissionAsync");
    // The three names travel in one call to the service, while the answers come back one for each
    // name.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].args["permissions"].size(), 3u);
    EXPECT_EQ(Engine::SdkRecord::Entries("bridge", "permission", "OnPermissionGranted").size(), 3u);
}

} // namespace
