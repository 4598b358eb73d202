// The social layer against the scripted social-network SDK: its states,
// the one-request-per-kind commands, the score walk and ranking, posting
// scores, names, friends, the photo and the dialogs.
#include <functional>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "platform/sdk/SdkRecord.h"
#include "tests/framework/services/facebook/facebook_test_support.h"

namespace Ostrel::testing {
namespace {

using Steps = std::function<void(FacebookSocialAdapter&, Engine::EngineTestScope&)>;

// Adds nothing to the shared fixture; the separate name puts the table of states in a suite of its
// own, which a test filter can pick out.
class FacebookStateTest : public FacebookTest {};

// A case gets a fresh adapter and SDK, loads its script, runs Init with one frame and then its
// optional steps. The state is read right after that, so a step that waits for an answer has to
// run its own frames.
TEST_F(FacebookStateTest, StatesFollowInitLoginLogoutAndResume) {
    // Plays one trip to the background and back: pause on, pause off, then a frame in which
    // whatever the resume asked of the SDK can be answered. It captures nothing, so the cases can
    // hold it by copy.
    auto resume = [](FacebookSocialAdapter&, Engine::EngineTestScope& engine) {
        EventSystem::S().Send(EngineEventID::OnApplicationPauseChange, MakeArgs(true));
        EventSystem::S().Send(EngineEventID::OnApplicationPauseChange, MakeArgs(false));
        engine.RunFrames(1);
    };
    struct Case {
        const char* name;
        const char* script;
        Steps steps;
        SocialState state;
    };
    const Case cases[] = {
        {"init ok", "{}", nullptr, SocialState::Init},
        {"init failed", R"({"init": {"ok": false}})", nullptr, SocialState::Error},
        {"logged in from an earlier run", R"({"loggedIn": true})", nullptr, SocialState::Logined},
        {"read login", "{}",
         [](FacebookSocialAdapter& a, Engine::EngineTestScope& e) {
             a.PromptForLogin();
             e.RunFrames(1);
         },
         SocialState::Logined},
        {"publish login", "{}",
         [](FacebookSocialAdapter& a, Engine::EngineTestScope& e) {
             a.PromptForPublishLogin();
             e.RunFrames(1);
         },
         SocialState::PublishPermission},
        {"read login cancelled", R"({"login": {"read": "cancelled"}})",
         [](FacebookSocialAdapter& a, Engine::EngineTestScope& e) {
             a.PromptForLogin();
             e.RunFrames(1);
         },
         SocialState::Init},
        {"logout", "{}",
         [](FacebookSocialAdapter& a, Engine::EngineTestScope& e) {
             // The publish login gives the logout something to undo. No frame follows the logout,
             // because the state is back at Init as soon as the call returns.
             a.PromptForPublishLogin();
             e.RunFrames(1);
             a.LogOutSocialPlatform();
         },
         SocialState::Init},
        {"resume with publish rights", "{}",
         [resume](FacebookSocialAdapter& a, Engine::EngineTestScope& e) {
             // The login alone ends in PublishPermission, as the "publish login" case shows. After
             // the resume the state is Logined, so coming back to the app does not keep the
             // publish state.
             a.PromptForPublishLogin();
             e.RunFrames(1);
             resume(a, e);
         },
         SocialState::Logined},
        {"resume after a failed init tries again", R"({"init": {"ok": false}})",
         [resume](FacebookSocialAdapter& a, Engine::EngineTestScope& e) {
             // The working script has to be in place before the resume. Start() has already failed
             // under the first one, and another try under it would end in Error again.
             Engine::SocialNetworkStandIn::Local()->LoadScript("{}");
             resume(a, e);
         },
         SocialState::Init},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adapter and SDK are both renewed so that no login leaks into the next case: "read login
        // cancelled" expects Init right after a case that ended in PublishPermission. The pointer
        // is taken anew because the reset replaces the instance it referred to.
        m_Adapter = &FacebookSocialAdapter::ResetInstance();
        Engine::SocialNetworkSdk::Install(nullptr);
        Script(c.script);
        Start();
        // Cases without steps hold an empty std::function, and calling one of those throws.
        if (c.steps) c.steps(*m_Adapter, m_Engine);
        EXPECT_EQ(m_Adapter->socialState(), c.state);
    }
    // The log spans the whole table. The two cases whose script fails Init each leave the message,
    // hence at least two.
    EXPECT_GE(m_Log.Count("FaceBook SDK Init Failed"), 2);
}

TEST_F(FacebookTest, ReadLoginFetchesTheOwnNameAndReportsBoth) {
    Script(R"({"user": {"id": "1001"},
               "graph": {"GET /1001?fields=first_name,last_name": {"data": {"first_name": "Ada", "last_name": "Moss"}}}})");
    Start();
    m_Adapter->PromptForLogin();
    m_Adapter->PromptForLogin(); // under way: dropped
    // The first frame answers the login, the second answers the name request that the successful
    // login started.
    Frame(2);
    // The exact list also proves that the second prompt was dropped, since a second login would
    // have added another login event.
    EXPECT_EQ(events, (std::vector<std::string>{"OnFBLoginEvent true", "OnFBRefreshPlayerInfoEvent 1001 true"}));
    ASSERT_NE(m_Adapter->selfUserInfo(), nullptr);
    EXPECT_EQ(m_Adapter->selfUserInfo()->userName, "Ada Moss");
    EXPECT_FALSE(m_Adapter->havePublishActions());
}

TEST_F(FacebookTest, FailedLoginLogsTheSdkErrorAndReportsFalse) {
    // Only the publish login is scripted to fail, so the test has to go through
    // PromptForPublishLogin to meet the error.
    Script(R"({"login": {"publish": {"result": "error", "error": "rights refused"}}})");
    Start();
    m_Adapter->PromptForPublishLogin();
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"OnFBLoginEvent false"});
    // Two messages are expected: the SDK's own error text, and the adapter's line that names the
    // kind of permission refused.
    EXPECT_EQ(m_Log.Count("rights refused"), 1);
    EXPECT_EQ(m_Log.Count("#Facebook Not Logged In with public permission."), 1);
}

TEST_F(FacebookTest, CommandsBeforeInitAreDroppedSilently) {
    m_Adapter->PromptForLogin();
    m_Adapter->RefreshRankScore(30);
    // Init has not run here. Three frames are more than a login and its follow-up take elsewhere,
    // so a command that had been queued instead of dropped would show up.
    Frame(3);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(GraphRequests().empty());
}

// A command goes from Idle to Execute when its request leaves and back to Idle when the answer
// arrives. In between, a further call of the same kind is swallowed: it makes no request and no
// event of its own.
TEST_F(FacebookTest, TwoRankRefreshesBeforeTheAnswerMakeOneRequestAndOneEvent) {
    StartLoggedIn();
    m_Adapter->RefreshRankScore(30);
    m_Adapter->RefreshRankScore(30);
    // The state changes inside the call, before any frame has run, and that is what the second
    // refresh runs into.
    EXPECT_EQ(m_Adapter->rankScoreCommand().state(), FacebookSocialAdapter::FBCommand::ExecuteState::Execute);
    Frame(2);
    // The argument ends up in the request key: 30 becomes "user.limit(30)". A script that should
    // answer another limit needs another key.
    EXPECT_EQ(Requests("GET /app/scores?fields=score,user.limit(30)"), 1);
    EXPECT_EQ(events, std::vector<std::string>{"OnFBRefreshRankScoreEvent true"});
    EXPECT_EQ(m_Adapter->rankScoreCommand().state(), FacebookSocialAdapter::FBCommand::ExecuteState::Idle);
    m_Adapter->RefreshRankScore(30); // idle again: a new request
    Frame();
    EXPECT_EQ(Requests("GET /app/scores?fields=score,user.limit(30)"), 2);
}

class FacebookScoreTest : public FacebookTest {
protected:
    // Logs in, then answers the app's scores with `data` (JSON array text).
    void RankWith(const std::string& data) {
        // The data is spliced into the text, and the four closing braces end the inner data
        // object, the answer, "graph" and the root. The "js" delimiter is needed because
        // "limit(30)" followed by a quote would end a plain raw string early.
        Script(R"js({"user": {"id": "1"}, "graph": {
            "GET /me/friends?fields=first_name,last_name": {"raw": "{\"data\":[{\"id\":\"9\",\"first_name\":\"Ivy\"}]}"},
            "GET /app/scores?fields=score,user.limit(30)": {"data": {"data": )js" +
               data + "}}}}");
        StartLoggedIn();
        // Friends are loaded before the scores, so user 9 is known before the walk begins. The
        // order of all users checked in the first test depends on this.
        m_Adapter->RefreshFriends();
        Frame();
        m_Adapter->RefreshRankScore(30);
        Frame();
    }
    // Writes a ranked player as "rank name score", for example "3 Bo 50", in the order of the
    // adapter's list, so one comparison covers all three values and the position.
    std::vector<std::string> Ranking() const {
        std::vector<std::string> out;
        for (const auto& u : m_Adapter->allGamerUserInfoList())
            out.push_back(std::to_string(u->rank) + " " + u->userName + " " + std::to_string(u->gameSocre));
        return out;
    }
};

// Nine entries go in and four are ranked. Two drop out for a missing or empty id, three for their
// score: 5000000000 is above the 32-bit maximum of 2147483647, "high" is no number, and one has no
// score at all. The text "40" is accepted as a number.
TEST_F(FacebookScoreTest, TheWalkRanksTiesConsecutivelyAndSkipsWhatItCannotRead) {
    RankWith(R"([
        {"score": 50, "user": {"id": "2", "name": "Bo"}},
        {"score": 90, "user": {"id": "3", "name": "Cy"}},
        {"score": 90, "user": {"id": "4", "name": "Di"}},
        {"score": 70, "user": {"name": "no id"}},
        {"score": 70, "user": {"id": "", "name": "empty id"}},
        {"score": 5000000000, "user": {"id": "5", "name": "too big"}},
        {"score": "high", "user": {"id": "6", "name": "not a number"}},
        {"score": "40", "user": {"id": "7", "name": "Ed"}},
        {"user": {"id": "8", "name": "no score"}}
    ])");
    // Stops the test on a wrong size, because the fixed indices below would otherwise reach past
    // the end.
    ASSERT_EQ(Ranking().size(), 4u);
    // Equal scores in no defined order, but both there with consecutive ranks.
    const auto ranking = Ranking();
    EXPECT_TRUE((ranking[0] == "1 Cy 90" && ranking[1] == "2 Di 90") ||
                (ranking[0] == "1 Di 90" && ranking[1] == "2 Cy 90"));
    // Two players share 90, yet 50 gets rank 3: a tie takes up two ranks instead of sharing one.
    EXPECT_EQ(ranking[2], "3 Bo 50");
    EXPECT_EQ(ranking[3], "4 Ed 40");
    // The three entries with a bad score are logged with this text. The two without a usable id
    // have a readable 70, so they do not count here.
    EXPECT_EQ(m_Log.Count("is not a 32-bit integer; entry skipped"), 3);
    // The friend without a score is known, not ranked; the walk went from the last entry.
    std::vector<std::string> all;
    for (const auto& u : m_Adapter->allUserInfoList()) all.push_back(u->userID);
    // Users 5, 6 and 8 are missing, so an entry with an unreadable score does not even make its
    // player known.
    EXPECT_EQ(all, (std::vector<std::string>{"9", "7", "4", "3", "2"}));
    EXPECT_FALSE(m_Adapter->isRankDataNeedRefresh());
}

// The event tells whether the request succeeded, not whether it brought scores: an answer without
// the inner "data" array still reports true. The ranking stays due for a refresh, so a later
// caller can ask again.
TEST_F(FacebookScoreTest, AnAnswerWithoutDataChangesNothingAndRecordsNoTime) {
    Script(R"js({"graph": {"GET /app/scores?fields=score,user.limit(30)": {"data": {"paging": {}}},
                         "GET /me/scores": {"error": "timeout"}}})js");
    StartLoggedIn();
    // Two different kinds of command may be under way together. Both are answered in the same
    // frame, in the order they were issued.
    m_Adapter->RefreshRankScore(30);
    m_Adapter->RefreshSelfScore();
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"OnFBRefreshRankScoreEvent true", "OnFBRefreshSelfScoreEvent false"}));
    EXPECT_TRUE(m_Adapter->allGamerUserInfoList().empty());
    EXPECT_TRUE(m_Adapter->isRankDataNeedRefresh());
}

TEST_F(FacebookScoreTest, TheNextPlayerToOvertakeIsTheLowestWhoScoresMore) {
    RankWith(R"([{"score": 100, "user": {"id": "2", "name": "A"}}, {"score": 60, "user": {"id": "3", "name": "B"}},
                 {"score": 30, "user": {"id": "4", "name": "C"}}])");
    struct Case {
        int score;
        const char* next; // "" for nobody
    };
    // The comparison is strict: a score of 30 skips C, who also has 30, and finds B with 60, while
    // 60 leads on to A. From 100 upwards nobody scores more.
    for (const Case& c : {Case{0, "C"}, Case{30, "B"}, Case{59, "B"}, Case{60, "A"}, Case{100, ""}, Case{500, ""}}) {
        SCOPED_TRACE(c.score);
        UserInfoPtr next = m_Adapter->fbUserInfoMgr().GetNextUserInfoBeyondScore(c.score);
        // A null result is turned into the empty string so that "nobody" fits the same table; the
        // three ranked players all have names.
        EXPECT_EQ(next ? next->userName : "", c.next);
    }
    FacebookUserInfoMgr empty;
    EXPECT_EQ(empty.GetNextUserInfoBeyondScore(0), nullptr);
}

TEST_F(FacebookScoreTest, LogoutForgetsUsersAndTheOldRanking) {
    RankWith(R"([{"score": 10, "user": {"id": "2", "name": "A"}}])");
    ASSERT_FALSE(m_Adapter->allGamerUserInfoList().empty());
    events.clear();
    m_Adapter->LogOutSocialPlatform();
    // The event is sent inside the call, as no frame has run since.
    EXPECT_EQ(events, std::vector<std::string>{"OnFBLogoutEvent"});
    EXPECT_TRUE(m_Adapter->allUserInfoList().empty());
    EXPECT_TRUE(m_Adapter->allGamerUserInfoList().empty());
    EXPECT_FALSE(m_Adapter->isRankDataNeedRefresh()); // not logged in
    m_Adapter->LogOutSocialPlatform();                // not logged in: nothing
    EXPECT_EQ(events.size(), 1u);
}

// The own score of 80 is fetched first, so PostScore has something to compare with. What was
// posted shows in the events, the number of POST requests and the score kept in the own record.
TEST_F(FacebookTest, PostScoreKeepsTheHigherOneAndNeedsPublishRights) {
    struct Case {
        const char* name;
        bool publish;
        int posted;
        std::vector<std::string> events;
        int requests;
        int stored;
    };
    const Case cases[] = {
        {"lower: nothing", true, 10, {}, 0, 80},
        {"equal: posted again", true, 80, {"OnFBPostScoreEvent true"}, 1, 80},
        {"higher with publish rights", true, 95, {"OnFBPostScoreEvent true"}, 1, 95},
        {"read rights only: false at once, stored all the same", false, 95, {"OnFBPostScoreEvent false"}, 0, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Adapter = &FacebookSocialAdapter::ResetInstance();
        Engine::SocialNetworkSdk::Install(nullptr);
        Script(
            R"({"user": {"id": "1"}, "graph": {"GET /me/scores": {"data": {"data": [{"score": 80, "user": {"id": "1", "name": "Me"}}]}},
                         "POST /me/scores": {"data": {"success": true}}}})");
        StartLoggedIn(c.publish);
        m_Adapter->RefreshSelfScore();
        Frame();
        // Drops the event of the score refresh, leaving the list to PostScore alone.
        events.clear();
        // Counting from here measures just the posts this case adds.
        const int before = Requests("POST /me/scores");
        m_Adapter->PostScore(c.posted);
        if (!c.publish) {
            // Without publish rights there is no answer to wait for, so the event must be there
            // before the next frame. The same check after the frame shows that no second one
            // follows.
            EXPECT_EQ(events, c.events); // at once
        }
        Frame();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(Requests("POST /me/scores") - before, c.requests);
        EXPECT_EQ(m_Adapter->selfUserInfo()->gameSocre, c.stored);
    }
}

TEST_F(FacebookTest, PostErrorsAreLoggedAndReportedFalse) {
    Script(R"({"graph": {"POST /me/scores": {"error": "no rights"}}})");
    StartLoggedIn(true);
    m_Adapter->PostScore(5);
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"OnFBPostScoreEvent false"});
    // The prefix and the SDK's error are joined without a separator, which is why the expected
    // text runs together.
    EXPECT_EQ(m_Log.Count("The Post Score Errorno rights"), 1);
    auto posts = Engine::SdkRecord::Entries("social", "facebook", "graphRequest");
    ASSERT_FALSE(posts.empty());
    // The post was the last graph request, so it is the last record. The score travels as text,
    // not as a number.
    EXPECT_EQ(posts.back().args["formFields"]["score"], "5");
}

TEST_F(FacebookTest, NamesJoinWithOneSpaceAndFriendsWithoutIdAreSkipped) {
    struct Case {
        const char* json;
        const char* name;
    };
    // A missing part leaves no stray space, a part that is not a string (the 3) counts as missing,
    // and a JSON null gives an empty name instead of an exception.
    for (const Case& c :
         {Case{R"({"first_name": "Ada", "last_name": "Moss"})", "Ada Moss"}, Case{R"({"first_name": "Ada"})", "Ada"},
          Case{R"({"last_name": "Moss"})", "Moss"}, Case{R"({"first_name": 3, "last_name": "Moss"})", "Moss"},
          Case{"{}", ""}, Case{"null", ""}}) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(FacebookSocialAdapter::JoinName(nlohmann::json::parse(c.json)), c.name);
    }

    Script(R"({"graph": {"GET /me/friends?fields=first_name,last_name":
        {"raw": "{\"data\":[{\"id\":\"2\",\"first_name\":\"Bo\",\"last_name\":\"Lin\"},{\"first_name\":\"Nobody\"},{\"id\":\"3\"}]}"}}})");
    StartLoggedIn();
    m_Adapter->RefreshFriends();
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"OnFBRefreshFriendEvent true"});
    ASSERT_NE(m_Adapter->fbUserInfoMgr().GetUserBase("2"), nullptr);
    EXPECT_EQ(m_Adapter->fbUserInfoMgr().GetUserBase("2")->userName, "Bo Lin");
    // An entry without a name is still a friend, with an empty name; it is the missing id that
    // gets an entry skipped.
    EXPECT_EQ(m_Adapter->fbUserInfoMgr().GetUserBase("3")->userName, "");
    EXPECT_FALSE(m_Adapter->isFriendsDataNeedRefresh());
}

TEST_F(FacebookTest, AFriendsAnswerThatIsNoJsonKeepsTheDataAndReportsFalse) {
    Script(R"({"graph": {"GET /me/friends?fields=first_name,last_name": {"raw": "<html>busy</html>"}}})");
    StartLoggedIn();
    // Counted before the request, so the check below can tell that the unreadable answer neither
    // added nor removed a user.
    const std::size_t known = m_Adapter->allUserInfoList().size();
    m_Adapter->RefreshFriends();
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"OnFBRefreshFriendEvent false"});
    EXPECT_EQ(m_Adapter->allUserInfoList().size(), known);
    EXPECT_TRUE(m_Adapter->isFriendsDataNeedRefresh());
}

TEST_F(FacebookTest, ThePlayerNameRequestReportsErrorsWithTheId) {
    Script(R"({"graph": {"GET /77?fields=first_name,last_name": {"error": "gone"}}})");
    StartLoggedIn();
    m_Adapter->RefreshPlayerInfo("77");
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"OnFBRefreshPlayerInfoEvent 77 false"});
    // The failed request leaves no half-filled record behind for the id.
    EXPECT_EQ(m_Adapter->fbUserInfoMgr().GetUserBase("77"), nullptr);
}

TEST_F(FacebookTest, TheProfilePhotoComesWithItsTexture) {
    std::shared_ptr<Engine::Texture2D> got;
    // A second listener next to the fixture's journal, which can only write "<value>" for a
    // texture. ArgAs gives null when the argument is missing or of another type, so an event
    // without a texture leaves the pointer empty.
    EventSystem::S().Register(SDKEventID::OnFBRetrievePhoto, OnEvent([&](int, const Args& args) {
                                  if (auto* t = ArgAs<std::shared_ptr<Engine::Texture2D>>(args, 1)) got = *t;
                              }));
    StartLoggedIn();
    m_Adapter->RetrieveProfilePhoto();
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"OnFBRetrievePhoto true <value>"});
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width(), 96); // the packaged script's photo of the own user

    Engine::SocialNetworkSdk::Install(nullptr);
    Script(R"({"graph": {"GET /me/picture": {"error": "private"}}})");
    // The new adapter starts without the first half's login, while the event system stays as it
    // was, so the journal registered by the fixture goes on recording.
    m_Adapter = &FacebookSocialAdapter::ResetInstance();
    StartLoggedIn();
    m_Adapter->RetrieveProfilePhoto();
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"OnFBRetrievePhoto false"});
    EXPECT_EQ(m_Log.Count("Retrieve Profile Photo Errorprivate"), 1);
}

TEST_F(FacebookTest, DialogsBeforeInitCallBackFalseAndErrorsAreLogged) {
    std::vector<std::string> calls;
    // Makes a callback that writes its label and the result into one shared list, so the list
    // shows the order of the calls as well as their outcome.
    auto note = [&](const char* what) {
        return [&calls, what](bool ok) { calls.push_back(std::string(what) + (ok ? " true" : " false")); };
    };
    m_Adapter->ShareLink("https://a", "t", "d", "", note("share"));
    m_Adapter->FeedShare("", "https://a", "n", "c", "d", "", "", note("feed"));
    m_Adapter->RequestFriends("come", note("request"));
    m_Adapter->ShareLink("https://a", "t", "d", "", nullptr); // nothing to call
    // No frame has run: before Init the callbacks are called with false inside the dialog calls
    // themselves.
    EXPECT_EQ(calls, (std::vector<std::string>{"share false", "feed false", "request false"}));
    EXPECT_TRUE(Engine::SdkRecord::Entries("social", "facebook", "shareLink").empty());

    calls.clear();
    // Two of the three dialogs are scripted to fail. The feed dialog is left out and succeeds,
    // which shows that an error stays with its own dialog.
    Script(R"({"dialogs": {"shareLink": {"error": "closed"}, "appRequest": {"error": "no friends"}}})");
    Start();
    m_Adapter->ShareLink("https://a", "t", "d", "", note("share"));
    m_Adapter->FeedShare("", "https://a", "n", "c", "d", "", "", note("feed"));
    m_Adapter->RequestFriends("come", "title", "data", note("request"));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"share false", "feed true", "request false"}));
    EXPECT_EQ(m_Log.Count("Share Context 2 FB Error:closed"), 1);
    EXPECT_EQ(m_Log.Count("RequestFriends2 FB Error:no friends"), 1);
    auto request = Engine::SdkRecord::Entries("social", "facebook", "appRequest");
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].args["title"], "title");
}

} // namespace
} // namespace Ostrel::testing
