#include <set>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/log_capture.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDSocialAdapterTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/SdkRecord.h"
#include "tests/framework/services/services_test_support.h"

namespace {

using namespace Ostrel;

// Zero point for At: At(1201) sets the wall clock to kStart + 1201, so the tests can speak in
// plain seconds.
constexpr std::int64_t kStart = Engine::EngineTestScope::kDefaultWallClock;

class SocialTest : public Ostrel::testing::ServicesTest {
protected:
    // The base constructor has already installed the settings, which StartHub needs to find
    // HubRecorder.
    SocialTest() {
        Engine::Application::identifier("org.corbell.social");
        Script("GameCentre", "{}");
        StartHub();
    }
    // The wall clock `seconds` after the start of the test.
    static void At(std::int64_t seconds) { Engine::WallClock::Set(kStart + seconds); }
    // Sends the event straight through the event system, so just its listeners react and no real
    // focus change of the application is involved.
    static void Focus(bool focus) { EventSystem::S().Send(EngineEventID::OnApplicationFocusChange, MakeArgs(focus)); }
    // Puts the three heading lines in front, so callers pass data rows alone. A row is key, Param1
    // and Param2 with a tab between them, and both tabs are needed even when a value is empty, as
    // in "lb_empty\t\t\n".
    static void Table(const std::string& rows) {
        TDSocialAdapterTable::ParseText("key\tparam 1\tparam 2\nstring\tstring\tstring\nId\tParam1\tParam2\n" + rows);
    }
};

// ---- play time and rate prompt ----

TEST_F(SocialTest, AFreshInstallQualifiesForTheRatePromptAfterMoreThan1201Seconds) {
    // Init happens at second 0, so play time equals the At offset. The limit is strict: 1201 is
    // still too little, 1202 is enough.
    SocialMgr::S().Init();
    At(1201);
    EXPECT_FALSE(SocialMgr::S().NeedShowRatePanel());
    At(1202);
    EXPECT_TRUE(SocialMgr::S().NeedShowRatePanel());
}

// The next prompt is due more than 1200 seconds of play after the recorded one: 3000 + 1200 = 4200
// still says no, 4201 says yes. The preference holds the play time at the prompt, not a date.
TEST_F(SocialTest, APromptRecordedAt3000SecondsQualifiesAgainOnlyPast4200) {
    SocialMgr::S().Init();
    At(3000);
    SocialMgr::S().RecordOpenRatePanel();
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat(SocialMgr::RATE_RECORD_KEY), 3000.0f);
    At(4200);
    EXPECT_FALSE(SocialMgr::S().NeedShowRatePanel());
    At(4201);
    EXPECT_TRUE(SocialMgr::S().NeedShowRatePanel());
}

// Pass 0 keeps the adapter SocialMgr picks itself, pass 1 installs the iOS one and pass 2 the
// default one.
TEST_F(SocialTest, OpeningTheRatingPageEndsThePromptForGoodOnEveryAdapterAndIsRecordedOnce) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // The order matters: the new run keeps preferences, so they are deleted after it, or the
        // rating stored by the pass before would already have ended the prompt. The hub is started
        // again because the run was reset, and the adapter goes in before Init so that Init works
        // with it.
        NewRun();
        Engine::Prefs::DeleteAll();
        Engine::SdkRecord::ClearMemory();
        StartHub();
        if (which == 1) SocialMgr::InstallAdapter(std::make_unique<IOSSocialAdapter>());
        if (which == 2) SocialMgr::InstallAdapter(std::make_unique<DefauleSocialAdapter>());
        // Addresses are counted as a difference, so those opened by earlier passes cannot disturb
        // the result.
        const std::size_t urlsBefore = Engine::Application::openedUrls().size();
        SocialMgr::S().Init();
        SocialMgr::S().OpenMarketRatePage();
        EXPECT_EQ(HubEvents("OpenMarketRatePage").size(), 1u);
        const auto urls = Engine::Application::openedUrls();
        // Just the first pass opens an address. The other two open none here, yet the rating still
        // counts as done and the hub event is still sent.
        EXPECT_EQ(urls.size() - urlsBefore, which == 0 ? 1u : 0u);
        if (which == 0 && !urls.empty()) {
            EXPECT_EQ(urls.back(), "market://details?id=org.corbell.social");
        }
        // Far beyond the 1202 seconds a fresh install needs, so a refusal here must come from the
        // opened page and not from too little play time.
        At(100000);
        EXPECT_FALSE(SocialMgr::S().NeedShowRatePanel());
        // The second run gets no installed adapter and no hub: what the first run stored in the
        // preferences has to be enough to keep the prompt away.
        NewRun();
        SocialMgr::S().Init();
        At(200000);
        EXPECT_FALSE(SocialMgr::S().NeedShowRatePanel());
    }
}

// Each focus loss adds the time since the last mark and moves the mark: 100 at the first, then 50
// more makes 150. Gaining focus moves the mark without adding, so ten seconds later the total is
// 160.
TEST_F(SocialTest, FocusLossStoresThePlayTimeOnceAndTimeWithoutFocusIsNotCounted) {
    SocialMgr::S().Init();
    At(100);
    Focus(false);
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat(SocialMgr::APP_RUNTIME_RECORD_KEY), 100.0f);
    At(150);
    Focus(false); // lost again: the clock restarted at the first loss
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat(SocialMgr::APP_RUNTIME_RECORD_KEY), 150.0f);
    At(400);
    Focus(true); // back: the 250 s away are not counted
    At(410);
    EXPECT_FLOAT_EQ(SocialMgr::S().GetGameTotalPlayingTime(), 160.0f);
    // The stored time carries into the next run; time before Init does not count.
    NewRun();
    At(500);
    SocialMgr::S().Init();
    At(520);
    // 150 stored at the last focus loss plus 20 since Init. The 10 seconds counted after focus
    // came back were not stored, as no loss followed them, so the new run does not have them.
    EXPECT_FLOAT_EQ(SocialMgr::S().GetGameTotalPlayingTime(), 170.0f);
}

// ---- sharing ----

TEST_F(SocialTest, ATextShareBuildsTheShareSheetInOrderCountsAndAnnounces) {
    int shares = 0;
    Listen(EngineEventID::OnShare2Social, OnEvent([&](int, const Args&) { ++shares; }));
    SocialMgr::S().Init();
    SocialMgr::S().ShareTextWithURL("Title", "msg", "https://example.org/x");
    std::vector<std::string> calls;
    // Keeps the steps on the intent and the final start, and drops other bridge entries. A step
    // without a name leaves a trailing space, hence "new " in the expected list.
    for (const auto& e : Engine::SdkRecord::Entries("bridge")) {
        if (e.service == "intent" || e.call == "startActivity") calls.push_back(e.call + " " + e.name);
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"new ", "setAction android.intent.action.SEND", "setType text/plain",
                                        "putExtra android.intent.extra.SUBJECT", "putExtra android.intent.extra.TEXT",
                                        "createChooser Title", "startActivity android.content.Intent"}));
    // Same order as above: the subject comes first and carries the title, then the text, which is
    // the message and the address joined by a line break.
    auto extras = Engine::SdkRecord::Entries("bridge", "intent", "putExtra");
    ASSERT_EQ(extras.size(), 2u);
    EXPECT_EQ(extras[0].args["value"], "Title");
    EXPECT_EQ(extras[1].args["value"], "msg\nhttps://example.org/x");
    EXPECT_EQ(SocialMgr::S().GetShareTime(), 1);
    EXPECT_EQ(shares, 1);
    // Read before the second share below, so the single event belongs to the text share alone.
    EXPECT_EQ(HubEvents("Share2Social").size(), 1u);

    // Sharing to a named package goes through one bridge call instead of the chooser. The
    // arguments are compared as dumped text, so the key order matters and the title must be
    // absent. It counts and announces like the first share.
    SocialMgr::S().ShareTextWithURLByPackage("T", "m", "u", SocialMgr::ANDROID_TWITTER_PACKAGE);
    auto byPackage = Engine::SdkRecord::Entries("bridge", "share", "shareText");
    ASSERT_EQ(byPackage.size(), 1u);
    EXPECT_EQ(byPackage[0].args.dump(), R"({"text":"m\nu","package":"com.twitter.android"})");
    EXPECT_EQ(SocialMgr::S().GetShareTime(), 2);
    EXPECT_EQ(shares, 2);
}

// An image share still sends the hub event, but it neither raises OnShare2Social nor adds to the
// share counter.
TEST_F(SocialTest, AnImageShareAnnouncesItsEndFiveSecondsLaterAndLeavesTheCounter) {
    int finished = 0;
    Listen(SDKEventID::OnShareImageFinish, OnEvent([&](int, const Args&) { ++finished; }));
    int shares = 0;
    Listen(EngineEventID::OnShare2Social, OnEvent([&](int, const Args&) { ++shares; }));
    SocialMgr::S().Init();
    SocialMgr::S().ShareImage("Look", "/tmp/capture.png");
    EXPECT_EQ(Engine::SdkRecord::Entries("bridge", "share", "sharePicture").size(), 1u);
    EXPECT_EQ(HubEvents("Share2Social").size(), 1u);
    // Checks both sides of the five seconds: 4.9 is too early, 4.9 + 0.2 = 5.1 is past it. The
    // further 10 seconds show that the end is announced once and does not repeat.
    engine.AdvanceSeconds(4.9);
    EXPECT_EQ(finished, 0);
    engine.AdvanceSeconds(0.2);
    EXPECT_EQ(finished, 1);
    engine.AdvanceSeconds(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(SocialMgr::S().GetShareTime(), 0);
    EXPECT_EQ(shares, 0);
}

// The first pass uses the adapter SocialMgr picks itself, the second the default one, which opens
// nothing but still reports "CrossExt" with the package as its label.
TEST_F(SocialTest, ADownloadPageOpensTheStoreAndLeavesTheRatePromptAlone) {
    for (bool defaultAdapter : {false, true}) {
        SCOPED_TRACE(defaultAdapter);
        NewRun();
        Engine::Prefs::DeleteAll();
        Engine::SdkRecord::ClearMemory();
        StartHub();
        if (defaultAdapter) SocialMgr::InstallAdapter(std::make_unique<DefauleSocialAdapter>());
        SocialMgr::S().Init();
        const std::size_t urlsBefore = Engine::Application::openedUrls().size();
        SocialMgr::S().OpenMarketDownloadPage("com.other.game");
        auto cross = HubEvents("CrossExt");
        ASSERT_EQ(cross.size(), 1u);
        EXPECT_EQ(cross[0].args["label"], "com.other.game");
        EXPECT_TRUE(HubEvents("OpenMarketRatePage").empty());
        // Preferences were emptied above, so this also shows that Init writes no rating mark of
        // its own.
        EXPECT_FALSE(Engine::Prefs::HasKey(SocialMgr::RATE_RECORD_KEY));
        const auto urls = Engine::Application::openedUrls();
        // Has to stop the test on a mismatch, because back() below needs at least one address.
        ASSERT_EQ(urls.size() - urlsBefore, defaultAdapter ? 0u : 1u);
        if (!defaultAdapter) {
            EXPECT_EQ(urls.back(), "market://details?id=com.other.game");
        }
    }
}

// The adapters are used directly here, without SocialMgr or its Init in between.
TEST_F(SocialTest, TheAdaptersAnswerWhatTheirPlatformOffers) {
    AndroidSocialAdapter android;
    IOSSocialAdapter ios;
    DefauleSocialAdapter none;
    EXPECT_TRUE(android.supportShare2Social());
    EXPECT_TRUE(ios.supportShare2Social());
    EXPECT_FALSE(none.supportShare2Social());
    EXPECT_EQ(android.GetMarketDetailPageURL(), "market://details?id=org.corbell.social");
    // Replaces the settings after the adapters were built, so the iOS adapter must read the app id
    // at the call and not keep one from its construction.
    UseSettings(R"({"iosAppID": "123456"})");
    EXPECT_EQ(ios.GetMarketDetailPageURL(), "itms-apps://apps.apple.com/app/id123456");
    EXPECT_EQ(none.GetMarketDetailPageURL(), "");
    EXPECT_TRUE(none.InitWithConfig(nullptr));
    android.RecommandApp("com.friend.app");
    auto market = Engine::SdkRecord::Entries("bridge", "market", "openMarket");
    ASSERT_EQ(market.size(), 1u);
    EXPECT_EQ(market[0].name, "com.friend.app");
    // SocialMgr has no priority score and no two-argument init of its own: both throw instead of
    // returning a value a caller might rely on.
    EXPECT_THROW(SocialMgr::S().GetPriorityScore(), SDKNotImplementedError);
    EXPECT_THROW(SocialMgr::S().InitWithConfig(nullptr, nullptr), SDKNotImplementedError);
}

// ---- game centre ----

TEST_F(SocialTest, TheIOSAdapterReportsScoresOnlyWhenSignedInAndThroughTheTable) {
    // Gives the three lookups that can happen: a row with a game centre name, a row whose name is
    // empty, and, for "lb_missing", no row at all.
    Table("lb_total\tgc.total\t\nlb_empty\t\t\n");
    Ostrel::testing::LogCapture log;
    // Must come before Init, which starts the sign-in on the installed adapter. The cast below is
    // valid for the same reason: the adapter is known to be this type.
    SocialMgr::InstallAdapter(std::make_unique<IOSSocialAdapter>());
    SocialMgr::S().Init();
    auto* ios = static_cast<IOSSocialAdapter*>(SocialMgr::adapter());
    EXPECT_FALSE(ios->gameCenterState());
    SocialMgr::S().ReportScore("lb_total", 10); // before the sign-in completes: nothing
    SocialMgr::S().ShowLeaderboardUI();
    EXPECT_EQ(log.Count("GameCenter Not Auth Now."), 1);
    EXPECT_TRUE(Engine::SdkRecord::Entries("social", "gamecentre", "reportScore").empty());
    Frames(2);
    EXPECT_TRUE(ios->gameCenterState());
    EXPECT_EQ(log.Count("[GameCenter]OnAuthenticatedEvent:True Auth:True"), 1);
    // Each of the first three stops at a different check and logs its own line: empty name, no
    // table row, row without a game centre name. The fourth is sent as "gc.total", not under its
    // table key.
    SocialMgr::S().ReportScore("", 1);
    SocialMgr::S().ReportScore("lb_missing", 1);
    SocialMgr::S().ReportScore("lb_empty", 1);
    SocialMgr::S().ReportScore("lb_total", 1200);
    EXPECT_EQ(log.Count("Invalid Leaderboard."), 1);
    EXPECT_EQ(log.Count("Not Find Leaderboard Data:lb_missing"), 1);
    EXPECT_EQ(log.Count("Invalid GameCenter leaderboard Config"), 1);
    auto reports = Engine::SdkRecord::Entries("social", "gamecentre", "reportScore");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "gc.total");
    EXPECT_EQ(reports[0].args["score"], 1200);
    SocialMgr::S().ReportAchievementsUI("ach.first", 50.0);
    Frames(2);
    // One answer for the one score that was really sent; the rejected calls above produce none.
    EXPECT_EQ(log.Count("[GameCenter]OnReportScoreEvent:True"), 1);
    EXPECT_EQ(log.Count("[GameCenter]OnReportAchievementsEvent:True"), 1);
}

// Init returns false and asks for no sign-in, so the frames afterwards have nothing to deliver.
TEST_F(SocialTest, WithoutALocalPlayerTheIOSAdapterStartsNothing) {
    Script("GameCentre", R"({"player": false})");
    IOSSocialAdapter ios;
    EXPECT_FALSE(ios.InitWithConfig(nullptr, nullptr));
    Frames(2);
    EXPECT_FALSE(ios.gameCenterState());
    EXPECT_TRUE(Engine::SdkRecord::Entries("social", "gamecentre", "authenticate").empty());
}

TEST_F(SocialTest, AFailedSignInKeepsTheAdapterSignedOut) {
    Script("GameCentre", R"({"authenticates": false})");
    Ostrel::testing::LogCapture log;
    IOSSocialAdapter ios;
    // True means that the sign-in was started, not that it succeeded. The refusal arrives later,
    // during the frames.
    EXPECT_TRUE(ios.InitWithConfig(nullptr, nullptr));
    Frames(2);
    EXPECT_FALSE(ios.gameCenterState());
    EXPECT_EQ(log.Count("[GameCenter]OnAuthenticatedEvent:False Auth:False"), 1);
}

// ---- random texts ----

TEST_F(SocialTest, ARandomTextComesFromTheLanguageRowsOrElseTheRowsWithoutLanguage) {
    // One table and language with the full set of texts that draws may give. Keys are the prefix,
    // the language, then "_Count" or "_" and an index: "t_" with "en" gives "t_en_Count" and
    // "t_en_0". Without a language the middle is empty, which gives "t__Count" and "t__0".
    struct Case {
        const char* name;
        const char* rows;
        const char* lang;
        std::set<std::string> answers; // "" = none
        const char* error;
    };
    // A count of 0, or one that is not a number, still tries row 0. In "past its variants" the
    // count promises four rows and just row 0 exists: index 0 gives "f", indexes 1 to 3 give no
    // text, and the rows without language are not used, as "fr" has a count of its own.
    const Case cases[] = {
        {"own rows",
         "t_en_Count\t2\t\nt_en_0\ta\t\nt_en_1\tb\t\nt__Count\t1\t\nt__0\tg\t\n",
         "en",
         {"a", "b"},
         nullptr},
        {"fallback", "t__Count\t1\t\nt__0\tg\t\n", "fr", {"g"}, nullptr},
        {"count 0", "t_en_Count\t0\t\nt_en_0\tzero\t\n", "en", {"zero"}, nullptr},
        {"count 0, no row", "t_en_Count\t0\t\n", "en", {""}, "Invalid Count Config For RandomLanguageConfig:t_"},
        {"count x", "t_en_Count\tx\t\nt_en_0\tzero\t\n", "en", {"zero"}, nullptr},
        {"past its variants", "t_fr_Count\t4\t\nt_fr_0\tf\t\nt__Count\t1\t\nt__0\tg\t\n", "fr", {"f", ""}, nullptr},
        {"nothing", "", "en", {""}, "Not Find RandomLanguageConfig:t_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table(c.rows);
        I18Mgr::S().SetLang(c.lang);
        // Made anew in each pass, so the counts below start at zero for each case.
        Ostrel::testing::LogCapture log;
        std::set<std::string> seen;
        // The set must match exactly, so each possible text has to turn up. With an even draw,
        // missing "f" at a chance of one in four for 40 draws happens about once in 100000 runs.
        for (int i = 0; i < 40; ++i) seen.insert(SocialMgr::S().GetRandomLanguageConfig("t_").value_or(""));
        EXPECT_EQ(seen, c.answers);
        // The error is logged at each draw, not just at the first.
        if (c.error) {
            EXPECT_EQ(log.Count(c.error), 40);
        }
        // Covers the case that expects an empty answer without naming an error: a draw without a
        // text must still leave some line in the log.
        if (seen.count("")) {
            EXPECT_GT(log.Count("RandomLanguageConfig"), 0);
        }
    }
}

} // namespace
