#include <gtest/gtest.h>

#include "framework/foundation/log_capture.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/SocialNetwork.h"

namespace {

using namespace Engine;

class SocialNetworkStandInTest : public ::testing::Test {
protected:
    // Loads `script` and initialises; the completion has run on return.
    SocialNetworkStandIn& Start(const std::string& script) {
        SocialNetworkStandIn* sdk = SocialNetworkStandIn::Local();
        EXPECT_TRUE(sdk->LoadScript(script));
        sdk->Init(nullptr);
        // One frame is enough for scripts that give no `afterFrames`, as those passed to Start do.
        m_Engine.RunFrames(1);
        return *sdk;
    }
    // Turns the callback into a return value by running one frame. The callback writes to locals
    // by reference, so the answer has to arrive within that frame. If it does not, the test is
    // marked as failed and an empty result is returned.
    SocialGraphResult Ask(const std::string& path, SocialHttpMethod method = SocialHttpMethod::Get) {
        SocialGraphResult got;
        bool answered = false;
        SocialNetworkSdk::Current().GraphRequest(path, method, {}, [&](const SocialGraphResult& r) {
            got = r;
            answered = true;
        });
        m_Engine.RunFrames(1);
        EXPECT_TRUE(answered) << path;
        return got;
    }

    EngineTestScope m_Engine;
};

TEST_F(SocialNetworkStandInTest, InitCompletesAfterTheScriptedFramesOnTheMainThread) {
    SocialNetworkStandIn* sdk = SocialNetworkStandIn::Local();
    ASSERT_TRUE(sdk->LoadScript(R"({"init": {"ok": true, "afterFrames": 3}})"));
    int calls = 0;
    sdk->Init([&] { ++calls; });
    // Frame 2 of 3: neither the callback nor the initialised state may come early.
    m_Engine.RunFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(sdk->IsInitialized());
    m_Engine.RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_FALSE(sdk->IsLoggedIn());

    // A failed init still completes, and leaves the SDK uninitialised.
    SocialNetworkStandIn fresh;
    fresh.LoadScript(R"({"init": {"ok": false}})");
    fresh.Init([&] { ++calls; });
    m_Engine.RunFrames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(fresh.IsInitialized());
}

TEST_F(SocialNetworkStandInTest, LoginResultsFollowTheScript) {
    struct Case {
        const char* script;
        bool publish;
        bool loggedIn;
        bool cancelled;
        const char* error;
        std::vector<std::string> permissions;
    };
    // The last row scripts no login result at all: the login is granted, and the permission asked
    // for is added to those the user already has.
    const Case cases[] = {
        {R"({"login": {"read": "granted"}})", false, true, false, "", {"public_profile"}},
        {R"({"login": {"read": {"result": "cancelled"}}})", false, false, true, "", {}},
        {R"({"login": {"read": {"result": "error", "error": "network down"}}})",
         false,
         false,
         false,
         "network down",
         {}},
        {R"({"user": {"id": "7", "permissions": ["public_profile"]}})",
         true,
         true,
         false,
         "",
         {"public_profile", "publish_actions"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SocialNetworkStandIn& sdk = Start(c.script);
        SocialLoginResult got;
        auto callback = [&](const SocialLoginResult& r) { got = r; };
        if (c.publish) sdk.LogInWithPublishPermissions({"publish_actions"}, callback);
        else sdk.LogInWithReadPermissions({"public_profile"}, callback);
        m_Engine.RunFrames(1);
        EXPECT_EQ(sdk.IsLoggedIn(), c.loggedIn);
        EXPECT_EQ(got.cancelled, c.cancelled);
        EXPECT_EQ(got.error, c.error);
        // Without a login there is no token, and the optional must not be dereferenced.
        if (c.loggedIn) {
            EXPECT_EQ(sdk.CurrentAccessToken()->permissions, c.permissions);
        }
        // Also runs after cancelled and failed logins, where logging out must do no harm.
        sdk.LogOut();
        EXPECT_FALSE(sdk.IsLoggedIn());
        EXPECT_FALSE(sdk.CurrentAccessToken().has_value());
    }
}

TEST_F(SocialNetworkStandInTest, AnEarlierLoginIsKnownOnceInitialised) {
    SocialNetworkStandIn* sdk = SocialNetworkStandIn::Local();
    ASSERT_TRUE(sdk->LoadScript(R"({"loggedIn": true, "user": {"id": "42", "permissions": ["public_profile"]}})"));
    EXPECT_FALSE(sdk->IsLoggedIn()); // not before init
    // The script's earlier login counts from here on, without a login call from the test.
    sdk->Init(nullptr);
    m_Engine.RunFrames(1);
    ASSERT_TRUE(sdk->IsLoggedIn());
    EXPECT_EQ(sdk->CurrentAccessToken()->userId, "42");
}

TEST_F(SocialNetworkStandInTest, GraphAnswersComeFromTheTableByMethodAndPath) {
    // The keys are method, space and path, with the query string as part of the path. The same
    // path can therefore answer GET and POST differently.
    Start(R"({"graph": {
        "GET /me/friends?fields=first_name,last_name": {"raw": "{\"data\":[]}"},
        "GET /broken": {"raw": "not json"},
        "GET /me/scores": {"data": {"data": [{"score": 3}]}},
        "POST /me/scores": {"error": "no rights"}}})");
    SocialGraphResult friends = Ask("/me/friends?fields=first_name,last_name");
    EXPECT_EQ(friends.error, "");
    EXPECT_EQ(friends.rawText, R"({"data":[]})");
    // The raw text was valid JSON, so it is offered parsed as well.
    EXPECT_TRUE(friends.dictionary.is_object());

    SocialGraphResult broken = Ask("/broken");
    EXPECT_EQ(broken.rawText, "not json");
    // Raw text that does not parse is still handed over; only the parsed form stays null, and that
    // alone is no error.
    EXPECT_TRUE(broken.dictionary.is_null());

    SocialGraphResult scores = Ask("/me/scores");
    EXPECT_EQ(scores.dictionary["data"][0]["score"], 3);
    EXPECT_EQ(Ask("/me/scores", SocialHttpMethod::Post).error, "no rights");
    EXPECT_EQ(Ask("/nowhere").error, "unknown path");
    EXPECT_EQ(SocialNetworkStandIn::Local()->graphRequests().back(), "GET /nowhere");
    // Counts the five Ask calls above. The unknown path is recorded like the rest.
    EXPECT_EQ(SdkRecord::Entries("social", "facebook", "graphRequest").size(), 5u);
}

TEST_F(SocialNetworkStandInTest, PicturePathsAnswerTheNamedFileOrAPlainPictureOfTheAskedSize) {
    // Picture entries name files. The entry for 9 climbs out of the folder on purpose and has to
    // be refused.
    Start(R"({"pictures": {"1001": "Resources/UI/Panels/SDK/Facebook/SamplePhoto.jpg", "9": "../etc/passwd"}})");
    struct Case {
        const char* path;
        int width, height;
        bool error;
    };
    // Sizes apply to plain pictures only: 99999 is cut to 1024 and -3 raised to 1, while a file
    // keeps its own 96 by 96.
    const Case cases[] = {
        {"/1001/picture", 96, 96, false}, // the file, whatever size was asked
        {"/1001/picture?width=20&height=20", 96, 96, false},
        {"/55/picture", 50, 50, false}, // plain, default size
        {"/55/picture?width=120&height=60", 120, 60, false},
        {"/55/picture?width=99999&height=-3", 1024, 1, false}, // clamped
        {"/9/picture", 0, 0, true},                            // a path leaving the folder is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SocialGraphResult r = Ask(c.path);
        if (c.error) {
            EXPECT_FALSE(r.error.empty());
            EXPECT_EQ(r.texture, nullptr);
            // A refused picture has no texture, so the size checks below must be skipped.
            continue;
        }
        ASSERT_NE(r.texture, nullptr) << r.error;
        EXPECT_EQ(r.texture->width(), c.width);
        EXPECT_EQ(r.texture->height(), c.height);
    }
}

TEST_F(SocialNetworkStandInTest, BeforeInitEveryRequestAndDialogFails) {
    SocialNetworkStandIn* sdk = SocialNetworkStandIn::Local();
    // The script itself is valid and empty, so the errors below come only from the missing Init.
    ASSERT_TRUE(sdk->LoadScript("{}"));
    EXPECT_EQ(Ask("/me/picture").error, "not initialised");
    SocialDialogResult dialog;
    sdk->ShareLink("https://a", "t", "d", "", [&](const SocialDialogResult& r) { dialog = r; });
    m_Engine.RunFrames(1);
    EXPECT_EQ(dialog.error, "not initialised");
}

TEST_F(SocialNetworkStandInTest, DialogsAnswerTheirScriptedErrors) {
    SocialNetworkStandIn& sdk = Start(R"({"dialogs": {"feedShare": {"error": "closed"}}})");
    std::vector<std::string> errors;
    // One callback for all three dialogs, so the list also shows that they answer in the order of
    // the calls.
    auto note = [&](const SocialDialogResult& r) { errors.push_back(r.error); };
    sdk.ShareLink("https://a", "t", "d", "", note);
    sdk.FeedShare("", "https://a", "n", "c", "d", "", "", note);
    sdk.AppRequest("come", "", "", note);
    m_Engine.RunFrames(1);
    // Only feedShare has a scripted error. Dialogs the script does not mention succeed, which
    // shows as an empty error.
    EXPECT_EQ(errors, (std::vector<std::string>{"", "closed", ""}));
}

TEST_F(SocialNetworkStandInTest, AMalformedScriptIsLoggedAndInitFails) {
    // Has to exist before LoadScript, whose log line it counts.
    Ostrel::testing::LogCapture log;
    SocialNetworkStandIn* sdk = SocialNetworkStandIn::Local();
    EXPECT_FALSE(sdk->LoadScript("{\"init\":"));
    EXPECT_EQ(log.Count("the script is not a JSON object"), 1);
    // Init is still allowed after the refused script, but it must end uninitialised.
    sdk->Init(nullptr);
    m_Engine.RunFrames(1);
    EXPECT_FALSE(sdk->IsInitialized());
}

TEST_F(SocialNetworkStandInTest, ThePackagedScriptKnowsAPlayerThreeFriendsAndTheirScores) {
    // No script is loaded here, so the answers come from the packaged one.
    SocialNetworkSdk& sdk = SocialNetworkSdk::Current();
    sdk.Init(nullptr);
    m_Engine.RunFrames(1);
    ASSERT_TRUE(sdk.IsInitialized());
    // The callback may be null; the outcome is read from the state instead.
    sdk.LogInWithReadPermissions({"public_profile"}, nullptr);
    m_Engine.RunFrames(1);
    ASSERT_TRUE(sdk.IsLoggedIn());
    EXPECT_EQ(Ask("/me/friends?fields=first_name,last_name").dictionary["data"].size(), 3u);
    EXPECT_EQ(Ask("/app/scores?fields=score,user.limit(30)").dictionary["data"].size(), 3u);
    SocialGraphResult photo = Ask("/me/picture");
    ASSERT_NE(photo.texture, nullptr) << photo.error;
    EXPECT_EQ(photo.texture->width(), 96);
}

} // namespace
