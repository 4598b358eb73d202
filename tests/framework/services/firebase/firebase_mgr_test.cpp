#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "framework/foundation/log_capture.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/services/firebase/FirebaseMgr.h"
#include "framework/services/revenue/GgMgr.h"
#include "framework/services/revenue/TaichiMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/SdkRecord.h"
#include "tests/framework/services/services_test_support.h"
#include "tests/platform/net/local_http_server.h"

namespace {

using namespace Ostrel;

class FirebaseTest : public Ostrel::testing::ServicesTest {
protected:
    // Not the packaged sample script: an empty console, answered a frame later.
    FirebaseTest() { Script("Firebase", "{}"); }

    // Counts OnFirebaseRemoteFinish and notes the thread it came on.
    void CountFinish() {
        // finishOnMain is overwritten by each event, so it tells the thread of the latest one
        // only.
        Listen(SDKEventID::OnFirebaseRemoteFinish, OnEvent([this](int, const Args&) {
                   ++finishCount;
                   finishOnMain = std::this_thread::get_id() == mainThread;
               }));
    }
    // The five default frames cover the dependency answer, the fetch, the completion and the
    // activation that follows a frame later. Listeners have to be registered before this call.
    void Run(int frames = 5) {
        FirebaseMgr::S()->Init();
        Frames(frames);
    }
    static std::vector<Engine::SdkEntry> FirebaseEvents(const std::string& name) {
        std::vector<Engine::SdkEntry> out;
        // The manager logs events of its own, such as login, so the record is filtered by name.
        for (auto& e : Engine::SdkRecord::Entries("firebase", "analytics", "logEvent")) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }

    int finishCount = 0;
    bool finishOnMain = false;
    // Taken while the fixture is built, on the thread that also runs the test body and its frames.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Flattens one country's thresholds for comparison. A slot without a value becomes -1, and an
// unknown country gives an empty list, so the two cases stay distinct.
std::vector<int> Values(const ThresholdMap& map, const std::string& country) {
    std::vector<int> out;
    auto it = map.find(country);
    if (it == map.end()) return out;
    for (const auto& v : it->second) out.push_back(v.value_or(-1));
    return out;
}

// ---- the road of one run ----

TEST_F(FirebaseTest, AFirstRunServesTheDefaultsAndTheFetchedValuesFromTheNextRun) {
    Script("Firebase", R"({"values": {"Taichi25_Top50Percent": "id=40|us=50"}})");
    CountFinish();
    // Keeps the value as it was during the event. By the time Run() returns, the fetched value is
    // already active, and reading it then would not show what listeners saw.
    std::string seenAtFinish;
    Listen(SDKEventID::OnFirebaseRemoteFinish,
           OnEvent([&](int, const Args&) { seenAtFinish = Engine::RemoteValues::Text("Taichi25_Top50Percent"); }));
    Run();
    EXPECT_TRUE(FirebaseMgr::S()->remoteFinish());
    EXPECT_TRUE(FirebaseMgr::S()->remoteSuccess());
    EXPECT_EQ(finishCount, 1);
    EXPECT_TRUE(finishOnMain);
    EXPECT_EQ(seenAtFinish, "id=32");
    EXPECT_EQ(Engine::RemoteValues::Text("Taichi25_Top50Percent"), "id=40|us=50");

    NewRun();
    // Read before Init(), so the value can only come from what the earlier run activated and
    // stored.
    EXPECT_EQ(Engine::RemoteValues::Text("Taichi25_Top50Percent"), "id=40|us=50");
    Run();
    // The fetched text "id=40|us=50" fills the first slot for us. The other four thresholds have
    // no value for us, which gives 50 and four times -1.
    EXPECT_EQ(Values(TaichiMgr::S()->configByCountry(), "us"), (std::vector<int>{50, -1, -1, -1, -1}));
}

TEST_F(FirebaseTest, TheConsumersGetTheDefaultsInTheirArgumentOrderOnAFirstRun) {
    Script("Firebase", R"({"values": {"Taichi25_Top50Percent": "id=1", "LevelEvents_Top40Percent": "id=2",
                                      "intervideo_config": "5|10|6|20"}})");
    // What each consumer finds of the others when its hand-over logs.
    std::vector<std::string> order;
    const int listener =
        Engine::LogSink::AddListener([&](const std::string& message, const std::string&, Engine::LogKind) {
            // The empty() check keeps only the first line with this prefix, so further lines of
            // the same hand-over add no entries.
            if (message.rfind("pelko  taichi config", 0) == 0 && order.empty()) {
                order.push_back(std::string("taichi, gg ") + (GgMgr::S()->isInit() ? "ready" : "not yet"));
            }
            if (message.rfind("pelko inter config", 0) == 0) {
                order.push_back(std::string("ads, gg ") + (GgMgr::S()->isInit() ? "ready" : "not yet"));
            }
        });
    Run();
    // The listener refers to the local list, so it is removed before that list goes out of scope.
    Engine::LogSink::RemoveListener(listener);
    // TaichiMgr is served first, while GgMgr is not ready, and AdsMgr last, when it is.
    EXPECT_EQ(order, (std::vector<std::string>{"taichi, gg not yet", "ads, gg ready"}));
    // The default "-1|22|-1|-1" puts 22 in the second field, which is the interstitial cool-down.
    // The fetched "5|10|6|20" would give 10, but it is not active yet on a first run.
    EXPECT_FLOAT_EQ(AdsMgr::S().interCd(), 22.0f);
    EXPECT_FLOAT_EQ(AdsMgr::S().subInterCd(), -1.0f);
    ASSERT_TRUE(TaichiMgr::S()->isInit());
    // The list starts with the default 32, not with the fetched 1.
    EXPECT_EQ(Values(TaichiMgr::S()->configByCountry(), "id"), (std::vector<int>{32, 46, 65, 96, 162}));
    ASSERT_TRUE(GgMgr::S()->isInit());
    EXPECT_EQ(Values(GgMgr::S()->configByCountryLevel(), "id"), (std::vector<int>{14, 16, 18}));
    EXPECT_EQ(Values(GgMgr::S()->configByCountryIPU(), "id"), (std::vector<int>{1, 5, 6}));
    auto defaults = Engine::SdkRecord::Entries("firebase", "remoteconfig", "setDefaults");
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].args.size(), 13u);
    EXPECT_EQ(defaults[0].args["Ecpm_bonus"], "a");
    EXPECT_EQ(defaults[0].args["intervideo_config"], "-1|22|-1|-1");
}

TEST_F(FirebaseTest, TheSettingsNameTheSegmentKeyAndTheCoolDownDefault) {
    // remoteName replaces Ecpm_bonus as the key of the segment value, whose default stays "a".
    // remoteInter replaces the whole cool-down text.
    UseSettings(R"({"firebaseConfig": {"remoteName": "Seg_x", "remoteInter": "1|2|3|4", "description": "d"}})");
    Run();
    auto defaults = Engine::SdkRecord::Entries("firebase", "remoteconfig", "setDefaults");
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].args["Seg_x"], "a");
    EXPECT_EQ(defaults[0].args["intervideo_config"], "1|2|3|4");
}

TEST_F(FirebaseTest, TheDependencyContinuationOnlyHandsItsWorkToTheMainThread) {
    CountFinish();
    FirebaseMgr::S()->Init();
    // No frame has run since Init(), so anything the continuation did by itself on the worker
    // would already show in the next two checks.
    Engine::StandInQueue::WaitIdle(); // the worker has answered
    EXPECT_EQ(FirebaseMgr::S()->app(), nullptr);
    EXPECT_TRUE(Engine::SdkRecord::Entries("firebase", "remoteconfig").empty());
    engine.RunFrames(1);
    // A single frame is enough for the queued work to create the app and log the login event.
    EXPECT_NE(FirebaseMgr::S()->app(), nullptr);
    EXPECT_EQ(FirebaseEvents("login").size(), 1u);
    Frames(4);
    EXPECT_TRUE(finishOnMain);
}

TEST_F(FirebaseTest, UnavailableDependenciesStopTheRunAfterOneErrorLine) {
    Script("Firebase", R"({"dependencies": "UnavailableMissing"})");
    // Sets a known cool-down, so the last check can tell that the default of 22 was not handed
    // over.
    AdsMgr::S().SetInterCd(-1, -1, -1, -1);
    Ostrel::testing::LogCapture log;
    CountFinish();
    Run();
    EXPECT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_EQ(log.Count("Firebase init"), 0);
    EXPECT_EQ(FirebaseMgr::S()->app(), nullptr);
    // The run stops before the defaults are set, so there is no fetch that could finish and no
    // event.
    EXPECT_FALSE(FirebaseMgr::S()->remoteFinish());
    EXPECT_EQ(finishCount, 0);
    EXPECT_TRUE(Engine::SdkRecord::Entries("firebase", "remoteconfig").empty());
    EXPECT_FALSE(TaichiMgr::S()->isInit());
    EXPECT_FALSE(GgMgr::S()->isInit());
    EXPECT_FLOAT_EQ(AdsMgr::S().interCd(), -1.0f);
}

// ---- the user segment ----

TEST_F(FirebaseTest, TheUserSegmentEventFollowsStatusAttributionAndTheOnceOnlyFlag) {
    struct Case {
        const char* fetch;
        const char* attribution;
        int flag;
        bool sent;
        // The segment value active at completion: the default on a first
        // run, the value an earlier run fetched after it.
        const char* type = "a";
    };
    // The event needs a successful fetch, an attribution other than organic and a flag not yet
    // set. The spaces around " Organic " do not make it count as something else.
    const Case cases[] = {
        {"success", "Non-organic", 0, true},
        {"success", "Non-organic", 1, false},
        {"success", " Organic ", 0, false},
        {"success", "organic", 1, false},
        // Not known yet: non-organic.
        {"success", "", 0, true, "b"},
        {"failure", "Non-organic", 0, false},
        {"pending", "Non-organic", 0, false},
        {"pending", "", 0, false},
    };
    CountFinish();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fetch) + " / \"" + c.attribution + "\" / flag " + std::to_string(c.flag));
        NewRun();
        // This clears the attribution and the flag of the row before, but not the activated remote
        // values. The first row runs with the default "a" and activates "b" at its end, which is
        // why the fifth row expects "b".
        Engine::Prefs::DeleteAll();
        Script("Firebase", std::string(R"({"fetch": ")") + c.fetch + R"(", "values": {"Ecpm_bonus": "b"}})");
        // An empty attribution leaves the key absent, as on a device where it has not arrived yet.
        if (*c.attribution) Engine::Prefs::SetString(FirebaseMgr::kAttributionKey, c.attribution);
        if (c.flag) Engine::Prefs::SetInt("ABTestEcpm_bonus", c.flag);
        StartHub();
        // The listener was registered once, before the loop, and counts across rows.
        finishCount = 0;
        Run();
        // A failed or pending fetch is announced as well; only remoteSuccess tells them apart from
        // a success.
        EXPECT_EQ(finishCount, 1);
        EXPECT_EQ(FirebaseMgr::S()->remoteSuccess(), std::string(c.fetch) == "success");
        auto hub = HubEvents("w_user_segment");
        auto direct = FirebaseEvents("w_user_segment");
        EXPECT_EQ(hub.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(direct.size(), c.sent ? 1u : 0u);
        if (c.sent && !hub.empty() && !direct.empty()) {
            // The dumps are compared as text, so the order of the parameters counts too.
            EXPECT_EQ(hub[0].args.dump(),
                      std::string(R"({"description":"Ecpm_bonus_events","type":")") + c.type + R"("})");
            EXPECT_EQ(direct[0].args.dump(), hub[0].args.dump());
        }
        // The condition reads as (flag or sent) ? 1 : 0. The mark is set by sending or was there
        // before, and a row that sends nothing does not set it.
        EXPECT_EQ(Engine::Prefs::GetInt("ABTestEcpm_bonus", 0), c.flag || c.sent ? 1 : 0);
    }
}

TEST_F(FirebaseTest, AnUnknownAttributionCountsAsNonOrganicAndTheEventGoesOutOnce) {
    StartHub();
    Run();
    EXPECT_EQ(HubEvents("w_user_segment").size(), 1u);
    EXPECT_EQ(Engine::Prefs::GetInt("ABTestEcpm_bonus", 0), 1);
    // The attribution arriving later changes nothing: the mark holds.
    Engine::Prefs::SetString(FirebaseMgr::kAttributionKey, "Non-organic");
    // Asking for the segment now, with a known attribution, must not send a second event.
    EXPECT_FALSE(FirebaseMgr::S()->GetABTest()); // the default "a"
    EXPECT_EQ(HubEvents("w_user_segment").size(), 1u);
}

TEST_F(FirebaseTest, GetABTestIsFalseBeforeTheFetchAndThenReadsTheSegmentValue) {
    Engine::Prefs::SetString(FirebaseMgr::kAttributionKey, "Non-organic");
    Script("Firebase", R"({"values": {"Ecpm_bonus": "b"}})");
    FirebaseMgr::S()->Init();
    EXPECT_FALSE(FirebaseMgr::S()->GetABTest());
    // Asking too early must not leave the mark, because a set mark would hold back the event once
    // the fetch succeeds.
    EXPECT_FALSE(Engine::Prefs::HasKey("ABTestEcpm_bonus"));
    Frames(5);
    EXPECT_TRUE(FirebaseMgr::S()->GetABTest()); // activated a frame after the completion
}

// ---- remote values from the console ----

class FirebaseConsoleTest : public FirebaseTest {
protected:
    void SetUp() override { server.Start(); }
    void TearDown() override {
        // Open requests are ended before the server they talk to stops.
        Engine::Http::AbortAll();
        server.Stop();
    }
    void Serve(const std::string& body) {
        // The body is captured by copy, since the handler runs when the request comes in, after
        // Serve() has returned.
        server.Get("/console.json", [body](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.body = body;
            res.contentType = "application/json";
        });
        Script("Firebase", R"({"consoleUrl": ")" + server.Url("/console.json") + R"("})");
    }
    // Frames until the manager has seen the end of its fetch.
    void RunUntilFinished() {
        FirebaseMgr::S()->Init();
        // The limit of 600 turns makes a fetch that does not end fail the caller's checks instead
        // of hanging the test. Each turn waits for the real network first and then gives the
        // manager one frame to take up the answer.
        for (int i = 0; i < 600 && !FirebaseMgr::S()->remoteFinish(); ++i) {
            Engine::Http::WaitUntilIdle();
            Frames(1);
        }
        // Activation comes after the completion, so the fetched values need these extra frames.
        Frames(2);
    }

    LocalHttpServer server;
};

TEST_F(FirebaseConsoleTest, ConsoleValuesAreReadOverTheNetAndNumbersAndBooleansCountAsText) {
    Ostrel::testing::LogCapture log;
    Serve(R"({"RewardVideo_special": 30, "LazadaEntrance_Ipu": 7, "flag": true, "Ecpm_bonus": "b", "list": [1]})");
    RunUntilFinished();
    ASSERT_TRUE(FirebaseMgr::S()->remoteSuccess());
    EXPECT_EQ(server.hits("/console.json"), 1);
    EXPECT_DOUBLE_EQ(Engine::RemoteValues::Double("RewardVideo_special"), 30.0);
    EXPECT_EQ(Engine::RemoteValues::Int64("LazadaEntrance_Ipu"), 7);
    EXPECT_EQ(Engine::RemoteValues::Text("flag"), "true");
    // A list has no text form here: its key reads as empty and is named in one log line, while the
    // other keys of the same answer still count.
    EXPECT_EQ(Engine::RemoteValues::Text("list"), "");
    EXPECT_EQ(log.Count("\"list\""), 1);
}

TEST_F(FirebaseConsoleTest, AnAnswerThatIsNoJsonObjectIsAFailureAndTheActiveValuesServe) {
    CountFinish();
    // The first body is valid JSON but an array, the second is no JSON at all and the third is
    // empty. All three must end the same way.
    for (const char* body : {"[1, 2]", "not json", ""}) {
        SCOPED_TRACE(body);
        NewRun();
        // Made anew for each body, after NewRun(), so the counts below cover this run alone.
        Ostrel::testing::LogCapture log;
        Serve(body);
        finishCount = 0;
        RunUntilFinished();
        EXPECT_TRUE(FirebaseMgr::S()->remoteFinish());
        EXPECT_FALSE(FirebaseMgr::S()->remoteSuccess());
        EXPECT_EQ(finishCount, 1);
        EXPECT_EQ(log.Count("Firebase.RemoteConfig.LastFetchStatus.Failure"), 1);
        EXPECT_EQ(log.Count("remoteconfig Failure"), 1);
        EXPECT_GE(log.Count("no JSON"), 1);
        // The text is the default, which still serves after the failure.
        EXPECT_EQ(Engine::RemoteValues::Text("Taichi25_Top50Percent"), "id=32");
    }
}

TEST_F(FirebaseConsoleTest, AnUnreachableConsoleIsAFailure) {
    // The server is running and answers with status 500, so this covers an error status, not a
    // refused connection.
    server.Get("/gone.json", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.status = 500; });
    Script("Firebase", R"({"consoleUrl": ")" + server.Url("/gone.json") + R"("})");
    RunUntilFinished();
    EXPECT_TRUE(FirebaseMgr::S()->remoteFinish());
    EXPECT_FALSE(FirebaseMgr::S()->remoteSuccess());
}

TEST_F(FirebaseTest, ADamagedActiveValuesFileIsSetAsideAndTheDefaultsServe) {
    const auto path = std::filesystem::path(Engine::RemoteValues::ActiveFilePath());
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << R"({"Taichi25_Top50Percent": 5})"; // values must be text
    Ostrel::testing::LogCapture log;
    // A pending fetch activates nothing, so no new values file is written in place of the damaged
    // one and the check for its absence holds.
    Script("Firebase", R"({"fetch": "pending"})");
    Run();
    EXPECT_EQ(log.Count("damaged"), 1);
    EXPECT_EQ(Values(TaichiMgr::S()->configByCountry(), "id"), (std::vector<int>{32, 46, 65, 96, 162}));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".corrupt-1"));
}

TEST_F(FirebaseTest, APendingFetchStillHandsOverAndAnnouncesButActivatesNothing) {
    Script("Firebase", R"({"fetch": "pending", "values": {"Taichi25_Top50Percent": "id=1"}})");
    CountFinish();
    Run();
    EXPECT_TRUE(FirebaseMgr::S()->remoteFinish());
    EXPECT_FALSE(FirebaseMgr::S()->remoteSuccess());
    EXPECT_EQ(finishCount, 1);
    EXPECT_TRUE(TaichiMgr::S()->isInit());
    EXPECT_TRUE(Engine::SdkRecord::Entries("firebase", "remoteconfig", "fetchAndActivate").empty());
    NewRun();
    // The new run has not called Init(), so no defaults are set yet. Empty text therefore shows
    // that the pending run stored nothing.
    EXPECT_EQ(Engine::RemoteValues::Text("Taichi25_Top50Percent"), "");
}

// ---- analytics, attribution start, messaging ----

TEST_F(FirebaseTest, AnalyticsEventsKeepTheirParameterTypesAndTheCallersOrder) {
    // Init() is not called, so the record holds just the seven events sent here, without the login
    // event.
    FirebaseMgr* mgr = FirebaseMgr::S();
    mgr->CustomEvent("plain");
    mgr->CustomEvent("d", "k", 1.5);
    mgr->CustomEvent("i", "k", 3);
    mgr->CustomEvent("s", "k", "v");
    EventDic dic;
    // The keys are set against alphabetical order, so a sorted container on the way would change
    // the dump.
    dic.Set("zeta", "1");
    dic.Set("alpha", "2");
    mgr->CustomEventWithStruct("st", dic);
    mgr->CustomEventWithTaichi25("AdLTV_OneDay_Top50Percent", 32);
    mgr->CustomEventWithTaichi30(0.5f);
    auto all = Engine::SdkRecord::Entries("firebase", "analytics", "logEvent");
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0].args.dump(), "{}");
    EXPECT_EQ(all[1].args.dump(), R"({"k":1.5})");
    EXPECT_EQ(all[2].args.dump(), R"({"k":3})");
    EXPECT_EQ(all[3].args.dump(), R"({"k":"v"})");
    EXPECT_EQ(all[4].args.dump(), R"({"zeta":"1","alpha":"2"})");
    // The whole number 32 is sent as the floating-point 32.0, unlike the plain int event above,
    // which stays 3.
    EXPECT_EQ(all[5].args.dump(), R"({"value":32.0,"currency":"USD"})");
    EXPECT_EQ(all[6].name, "Total_Ads_Revenue_001");
    // 0.5 has an exact float form, so the dump shows no rounding digits.
    EXPECT_EQ(all[6].args.dump(), R"({"value":0.5,"currency":"USD"})");
}

TEST_F(FirebaseTest, TheAttributionStartReachesTheActivityOnlyOnceInitListens) {
    Engine::Application::identifier("org.corbell.fb");
    // Nobody listens before Init(), and the event is not kept for later: the count after the
    // second send is 1, not 2.
    EventSystem::S().Send(SDKEventID::OnSDKConfSuccFetched);
    EXPECT_TRUE(Engine::SdkRecord::Entries("bridge", "activity", "AfInitSuccess").empty());
    FirebaseMgr::S()->Init();
    EventSystem::S().Send(SDKEventID::OnSDKConfSuccFetched, MakeArgs(std::string("ignored")));
    EXPECT_EQ(Engine::SdkRecord::Entries("bridge", "activity", "AfInitSuccess").size(), 1u);
    DefauleFirebaseAdapter other;
    // The default adapter's own version adds no call to the record, so the count stays at 1.
    other.AfInitSuccessEvent();
    EXPECT_EQ(Engine::SdkRecord::Entries("bridge", "activity", "AfInitSuccess").size(), 1u);
}

TEST_F(FirebaseTest, MessagingNoticesAreLoggedWithoutTheToken) {
    Script("Firebase", R"({"token": "secret-token-123", "messages": [{"from": "sender-9", "afterFrames": 2}]})");
    Ostrel::testing::LockedLogCapture log; // the notices come on the stand-in's threads
    // The message is scripted for two frames later, so this run is longer than the default.
    Run(8);
    EXPECT_EQ(log.Count("pelko Received a new message from: sender-9"), 1);
    EXPECT_EQ(log.Count("Registration Token"), 1);
    EXPECT_EQ(log.Count("secret-token-123"), 0);
    std::ifstream record(Engine::SdkRecord::FilePath("firebase"));
    std::string text((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("secret-token-123"), std::string::npos);
}

TEST_F(FirebaseTest, TheManagerIsOnlyNominallyAnAdapter) {
    EXPECT_EQ(FirebaseMgr::S()->GetPriorityScore(), 0);
    // The config-based start of the adapter interface throws, so the manager has to be started
    // through Init().
    EXPECT_THROW(FirebaseMgr::S()->InitWithConfig(nullptr, nullptr), SDKNotImplementedError);
}

} // namespace
