/*
 * Checks the analytics hub from the outside: a test calls it, moves the engine clock, and compares
 * what the recording adapters put in the journal. Calls made before InitSupplement are held; that
 * call registers the adapters named by the settings and then sends what was held, so the settings
 * must be in place first. Once-only marks, counters and the install date live in Prefs, which
 * survive NewRun, and many tests use that to play several runs or days. The storage tests near the
 * end also count commits and syncs, to show that marks are stored before their events go out.
 */
#include "framework/sdk/analytics/DataAnalysisMgr.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/Application.h"
#include "tests/framework/sdk/analytics/analytics_test_support.h"
#include "tests/platform/prefs/sync_counting_vfs.h"

namespace Ostrel::testing {
namespace {

using Engine::Prefs;
using Lines_t = std::vector<std::string>;

TEST_F(AnalyticsTest, TheRegistryFollowsTheRecordsAndSkipsWhatCannotStart) {
    // This must be set before InitSupplement, because the adapter's init reads it while the
    // adapters are being registered.
    Behaviours()["c"].initResult = false;
    // appsflyer off, facebook unknown, talkingData refuses, rangers b, embed a, thinking off, firebase default name.
    SDKConfig& config = UseSettings({"", "Ostrel.NoSuchAdapter", "Test.RecC", "Test.RecB", "Test.RecA", "", "*"});
    (void)config;
    Hub().InitSupplement();
    EXPECT_TRUE(Hub().isAdapterInited());
    // Of the five enabled records two have unknown class names and one refuses to start, which
    // leaves RecB and RecA.
    ASSERT_EQ(Hub().adapters().size(), 2u);
    EXPECT_EQ(log.Count("Not Support DataAnalysis:Ostrel.NoSuchAdapter"), 1);
    EXPECT_EQ(log.Count("Not Support DataAnalysis:Ostrel.FirebaseDataAdapter"), 1);
    EXPECT_EQ(log.Count("Failed Register DataAnalysisAdapter:Test.RecC"), 1);
    EXPECT_EQ(log.Count("Success Register DataAnalysisAdapter:Test.RecB"), 1);
    Hub().LevelBegin("7");
    // Calls reach the adapters in the order of the records, not of the names: rangers (b) stands
    // before embedsdk (a).
    EXPECT_EQ(AdapterJournal(), (Lines_t{"b:LevelBegin:7", "a:LevelBegin:7"}));
}

TEST_F(AnalyticsTest, AnalyticsSwitchedOffRegistersNothingAndDropsHeldEventsWithOneWarning) {
    // The record for RecA stays enabled; only the switch for the whole analytics part is turned
    // off, through the reference to the settings already installed.
    UseSettings({"Test.RecA"}).dataAnalysisConfig.isEnable = false;
    Hub().CustomEvent("early");
    Hub().CustomEvent("early2");
    Hub().InitSupplement();
    EXPECT_TRUE(Hub().isAdapterInited());
    EXPECT_TRUE(Hub().adapters().empty());
    EXPECT_EQ(log.Count("DataAnalysis System Is Not Enable."), 1);
    EXPECT_EQ(log.Count("2 events sent before the analytics start reach no adapter"), 1);
    // Once the start is over a new event is not held either, so the journal stays empty.
    Hub().CustomEvent("late");
    EXPECT_TRUE(AdapterJournal().empty());
}

TEST_F(AnalyticsTest, PlainCustomEventsSkipTheAttributionAdapter) {
    UseSettings({"Test.RecAF", "Test.RecA"});
    Hub().InitSupplement();
    // The adapter with platform "appsflyer" is passed over by CustomEvent and by the
    // WithoutAppsflyer variant. The other two calls reach it first, since its record leads the
    // order.
    Hub().CustomEvent("plain", "x");
    Hub().CustomEventWithAppsflyer("both", "y");
    EventDic dic{{"k", "v"}};
    Hub().CustomEventDicWithoutAppsflyer("dicPlain", &dic);
    Hub().CustomEventDic("dicBoth", &dic);
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEvent:plain:x", "appsflyer:CustomEvent:both:y", "a:CustomEvent:both:y",
                                         "a:CustomEventDic:dicPlain:{\"k\":\"v\"}",
                                         "appsflyer:CustomEventDic:dicBoth:{\"k\":\"v\"}",
                                         "a:CustomEventDic:dicBoth:{\"k\":\"v\"}"}));
}

TEST_F(AnalyticsTest, OnceOnlyVariantsKeepTheirMarks) {
    UseSettings({"Test.RecA"});
    // The start events must stay out of this journal: "a:CustomEvent:AppStart:coldLa" also
    // contains "CustomEvent:A" and would raise the first count below from 2 to 3.
    StartHub(false);
    // Per run: keys A and Ab.
    Hub().CustomEventSingleton("A", "");
    // The key is id and label joined, so this call has key "Ab" and goes out although "A" was
    // already sent. The two calls after it repeat both keys and are dropped.
    Hub().CustomEventSingleton("A", "b");
    Hub().CustomEventSingleton("A", "");
    Hub().CustomEventSingleton("A", "b");
    EXPECT_EQ(Lines("CustomEvent:A").size(), 2u);
    // Per installation: the id is the key; an empty id does nothing.
    Hub().CustomEventLifeCircleSingle("", "x");
    Hub().CustomEventLifeCircleSingle("L", "one");
    // The label plays no part in this key, so "two" is dropped although it differs from "one".
    Hub().CustomEventLifeCircleSingle("L", "two");
    EXPECT_EQ(Lines("CustomEvent:L"), (Lines_t{"a:CustomEvent:L:one"}));
    EXPECT_EQ(Prefs::GetInt("L"), 1);
    EXPECT_FALSE(Prefs::HasKey(""));
    // Per install day: id + label, with the day appended.
    Hub().CustomEventDailySingle("D", "lab", false);
    Hub().CustomEventDailySingle("D", "lab", false);
    EXPECT_EQ(Lines("CustomEvent:D"), (Lines_t{"a:CustomEvent:D:lab_0"}));
    // The stored value is the install day of the last send, here 0. The default of -1 tells a
    // stored day 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("Dlab", -1), 0);
}

TEST_F(AnalyticsTest, StartEventsCarryTheInstallDayCappedAtThirty) {
    struct Case {
        int daysAgo;
        Lines_t expected;
    };
    const Case cases[] = {
        {0, {"a:CustomEvent:AppStart:coldLa", "a:CustomEvent:Retain:0", "a:CustomEvent:RetainDaily:Retain_0_0"}},
        {45, {"a:CustomEvent:AppStart:coldLa", "a:CustomEvent:Retain:45", "a:CustomEvent:RetainDaily:Retain_30_30",
              "a:CustomEvent:Login_Count_InDay5:0", "a:CustomEvent:Login_Count_OutDay7"}},
    };
    for (const Case& c : cases) {
        NewRun();
        // NewRun keeps the preferences, so the install date and marks of the case before would
        // otherwise carry over.
        Prefs::DeleteAll();
        AdapterJournal().clear();
        // With 0 days no date is stored, and Init writes today's. With 45 the stored date is
        // 2023-11-17, counted back from 2024-01-01.
        if (c.daysAgo > 0) {
            Engine::DateTime then = Engine::DateTime::FromUnixSeconds(Engine::EngineTestScope::kDefaultWallClock -
                                                                      c.daysAgo * 86400LL);
            Prefs::SetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME,
                             fmt::format("{:04}-{:02}-{:02}", then.year, then.month, then.day));
        }
        UseSettings({"Test.RecA"});
        StartHub(false);
        EXPECT_TRUE(AdapterJournal().empty());
        // 14.9 s and then 0.2 s put the clock just before and just after the 15 s delay, so the
        // events can be neither early nor late.
        engine.AdvanceSeconds(14.9);
        EXPECT_TRUE(AdapterJournal().empty()) << c.daysAgo;
        engine.AdvanceSeconds(0.2);
        // The cap touches only the RetainDaily label: on day 45 Retain still carries 45, while
        // RetainDaily carries "Retain_30_30".
        EXPECT_EQ(AdapterJournal(), c.expected) << c.daysAgo;
        EXPECT_EQ(Hub().installDays(), c.daysAgo);
    }
}

TEST_F(AnalyticsTest, TheStartEventsReadBackFromTheAnalyticsFile) {
    UseSettings({"Test.RecA"});
    StartHub();
    auto entries = Engine::SdkRecord::ReadFile(Engine::SdkRecord::FilePath("analytics"));
    // An assertion that stops the test, because the lines below index the first three entries.
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].service, "a");
    EXPECT_EQ(entries[0].name, "AppStart");
    EXPECT_EQ(entries[0].args["label"], "coldLa");
    EXPECT_EQ(entries[1].name, "Retain");
    EXPECT_EQ(entries[2].args["label"], "Retain_0_0");
}

TEST_F(AnalyticsTest, InstallDatesReadInBothFormsAndABadOneCountsAsDayZero) {
    struct Case {
        const char* text;
        int days;
    };
    const Case cases[] = {
        {"2023-12-22", 10}, {"Friday, December 22, 2023", 10}, {"December 22, 2023", 10}, {"22/12/2023", 0},
        {"2023-02-30", 0},
    };
    for (const Case& c : cases) {
        NewRun();
        // The log is shared by the cases, and the warning is counted for each of them on its own.
        log.Clear();
        Prefs::SetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME, c.text);
        Hub().Init();
        // From 2023-12-22 to the default date, 2024-01-01, is 10 days. "22/12/2023" is in no
        // accepted form and February 30 does not exist, so both give day 0.
        EXPECT_EQ(Hub().installDays(), c.days) << c.text;
        // A text that cannot be read is left as it was, not replaced by today's date.
        EXPECT_EQ(Prefs::GetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME), c.text);
        EXPECT_EQ(log.Count("does not read as a date"), c.days == 0 ? 1 : 0) << c.text;
    }
}

TEST_F(AnalyticsTest, TheFirstStartStoresTheInstallDateAsIso) {
    Hub().Init();
    // Two keys are written on the first start: this one with the date alone, the next with the
    // time of day as well.
    EXPECT_EQ(Prefs::GetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME), "2024-01-01");
    EXPECT_EQ(Prefs::GetString("game_first_install_time_9999"), "2024-01-01 12:00:00");
    EXPECT_EQ(log.Count("Init[DataAnalysisMgr]"), 1);
}

TEST_F(AnalyticsTest, EventsBeforeTheAdaptersAreHeldInOrderAndSentOnce) {
    UseSettings({"Test.RecA"});
    Hub().Init();
    Hub().CustomEvent("first");
    Hub().CustomEventLifeCircleSingle("install_once", "");
    Hub().LevelBegin("1");
    EXPECT_FALSE(Prefs::HasKey("install_once")); // the mark waits with its event
    EXPECT_TRUE(AdapterJournal().empty());
    // The once-only event is held as a call like the others, so it keeps its place between "first"
    // and the level event.
    EXPECT_EQ(Hub().heldCallCount(), 3u);
    Hub().InitSupplement();
    EXPECT_EQ(Prefs::GetInt("install_once"), 1);
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEvent:first", "a:CustomEvent:install_once", "a:LevelBegin:1"}));
    // A second InitSupplement neither sends the held calls again nor registers RecA twice, as the
    // unchanged count shows.
    Hub().InitSupplement();
    EXPECT_EQ(AdapterJournal().size(), 3u);
}

TEST_F(AnalyticsTest, OnceOnlyEventsOfARunThatEndsBeforeTheAdaptersGoOutInTheNextRun) {
    // Offers one event of each stored once-only kind: two kept per installation and two per
    // install day, with and without a dictionary. The dictionary is a local that is gone when the
    // lambda returns, before held calls are sent.
    const auto offer = [this] {
        EventDic dic;
        dic.Set("#device_id", "d-1");
        Hub().CustomEventDicLifeCircleSingle("new_device", &dic);
        Hub().CustomEventLifeCircleSingle("install_once", "");
        Hub().CustomEventDailySingle("daily_once", "x", false);
        Hub().CustomEventDailySingleDic("daily_dic", nullptr);
    };
    // Install day 5: the first-days login count goes out at the start too.
    NewRun(5);
    Prefs::SetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME, "2024-01-01"); // five days before
    UseSettings({"Test.RecA"});
    Hub().Init();
    offer();
    engine.AdvanceSeconds(DataAnalysisMgr::kStartEventsDelay + 0.1);
    // The game quits before the permission answer: nothing reached an adapter.
    EXPECT_TRUE(AdapterJournal().empty());
    // If a mark were stored when the event is offered, the next run would take it as sent and the
    // event would be lost. "daily_oncex" is the id "daily_once" joined with its label "x".
    for (const char* mark : {"new_device", "install_once", "daily_oncex", "daily_dic", DataAnalysisMgr::kLoginInDaySentKey})
        EXPECT_FALSE(Prefs::HasKey(mark)) << mark;

    // The same install day again, so the daily events would be blocked here if the first run had
    // left marks.
    NewRun(5);
    UseSettings({"Test.RecA"});
    Hub().Init();
    // Offered before InitSupplement, so these calls are held first and their marks are written as
    // they go out.
    offer();
    Hub().InitSupplement();
    engine.AdvanceSeconds(DataAnalysisMgr::kStartEventsDelay + 0.1);
    offer(); // offered again: the marks hold now
    EXPECT_EQ(Lines("new_device").size(), 1u);
    EXPECT_EQ(Lines("install_once").size(), 1u);
    // The label gets the install day appended: "x" on day 5 becomes "x_5".
    EXPECT_EQ(Lines("daily_once"), (Lines_t{"a:CustomEvent:daily_once:x_5"}));
    EXPECT_EQ(Lines("daily_dic").size(), 1u);
    EXPECT_EQ(Lines("Login_Count_InDay5").size(), 1u);
    EXPECT_EQ(Prefs::GetInt("install_once"), 1);
    EXPECT_EQ(Prefs::GetInt(DataAnalysisMgr::kLoginInDaySentKey), 1);
}

TEST_F(AnalyticsTest, HeldEventsKeepTheNewestFiveHundred) {
    UseSettings({"Test.RecA"});
    // The limit is 500, so of e0 to e499 the first five make room for e500 to e504, and e5 becomes
    // the oldest. The warning is logged once, not for each of the five.
    for (int i = 0; i < 505; ++i) Hub().CustomEvent("e" + std::to_string(i));
    EXPECT_EQ(Hub().heldCallCount(), DataAnalysisMgr::kMaxHeldCalls);
    EXPECT_EQ(log.Count("the oldest are dropped"), 1);
    Hub().InitSupplement();
    ASSERT_EQ(AdapterJournal().size(), 500u);
    EXPECT_EQ(AdapterJournal().front(), "a:CustomEvent:e5");
}

TEST_F(AnalyticsTest, AThrowingAdapterIsLoggedAndSparesTheNext) {
    // The throw names one operation, so RecA still starts normally and fails only when the event
    // arrives.
    Behaviours()["a"].throwIn = "CustomEvent";
    UseSettings({"Test.RecA", "Test.RecB"});
    Hub().InitSupplement();
    EXPECT_NO_THROW(Hub().CustomEvent("boom"));
    // RecA throws before it writes its journal line, so only RecB's line is there, which shows
    // that the loop went on after the failure.
    EXPECT_EQ(AdapterJournal(), (Lines_t{"b:CustomEvent:boom"}));
    EXPECT_EQ(log.Count("Test.RecA failed in CustomEvent: adapter a broke"), 1);
}

TEST_F(AnalyticsTest, DayOneRetentionIsReportedOnceOnTheNextUtcDay) {
    UseSettings({"Test.RecA"});
    StartHub(false);
    engine.AdvanceSeconds(5.1);
    // The start is 1704110400, so comparing nine digits accepts any stamp from 1704110400 to
    // 1704110409 and does not depend on the exact frame.
    EXPECT_EQ(Prefs::GetString("game_first_install_timestamp_2021").substr(0, 9), "170411040"); // 5 s after the start
    EXPECT_TRUE(Lines("retention").empty());
    // The clock is set to 86400 s after the start, a little under 24 hours after the stamp taken
    // about 5 s in. The report still goes out, so the calendar day decides and not the time
    // passed.
    Engine::WallClock::Set(Engine::EngineTestScope::kDefaultWallClock + 86400);
    Hub().CheckRetention(false);
    // The search text leaves out the first letter to match both "retention" and "Retention".
    EXPECT_EQ(Lines("etention"), (Lines_t{"a:CustomEvent:w_retention:7", "a:CustomEvent:Day1 Retention:7",
                                          "a:CustomEvent:day1_retention:7"}));
    EXPECT_EQ(Prefs::GetInt("retention_flag_day1"), 1);
    // The flag stored by the first report blocks this check, so the count stays at three.
    Hub().CheckRetention(true);
    EXPECT_EQ(Lines("etention").size(), 3u);
}

TEST_F(AnalyticsTest, AFirstReturnTwoDaysLaterIsNeverReported) {
    UseSettings({"Test.RecA"});
    Hub().InitSupplement();
    // The first check happens on the first day and reports nothing; the later ones are measured
    // against that day.
    Hub().CheckRetention(false);
    // Day one is skipped altogether. Neither day two nor day three may make up for it, and the
    // flag stays 0.
    Engine::WallClock::Set(Engine::EngineTestScope::kDefaultWallClock + 2 * 86400);
    Hub().CheckRetention(false);
    Engine::WallClock::Set(Engine::EngineTestScope::kDefaultWallClock + 3 * 86400);
    Hub().CheckRetention(false);
    EXPECT_TRUE(Lines("etention").empty());
    EXPECT_EQ(Prefs::GetInt("retention_flag_day1"), 0);
}

TEST_F(AnalyticsTest, PanelOpensAndClosesAreLoggedByType) {
    struct Case {
        PanelEventLogType type;
        Lines_t open;
        Lines_t close;
    };
    // The page view goes out on opening for each type, None included, and has no counterpart on
    // closing.
    const std::string view = "a:CustomEventDic:w_page_view:{\"page\":\"P\"}";
    const Case cases[] = {
        {PanelEventLogType::None, {view}, {}},
        {PanelEventLogType::Single, {view, "a:CustomEvent:SinglePanelEvent:P_open"}, {"a:CustomEvent:SinglePanelEvent:P_close"}},
        {PanelEventLogType::LifeCircleSingle, {view, "a:CustomEvent:P_open"}, {"a:CustomEvent:P_close"}},
        {PanelEventLogType::Repeat, {view, "a:CustomEvent:PanelEvent:P_open"}, {"a:CustomEvent:PanelEvent:P_close"}},
        {PanelEventLogType::Mix,
         {view, "a:CustomEvent:SinglePanelEvent:P_open", "a:CustomEvent:PanelEvent:P_open"},
         {"a:CustomEvent:SinglePanelEvent:P_close", "a:CustomEvent:PanelEvent:P_close"}},
    };
    for (const Case& c : cases) {
        // The Single and Mix cases send the same once-per-run label, so without a new run the Mix
        // case would find it already sent.
        NewRun();
        Prefs::DeleteAll();
        UseSettings({"Test.RecA"});
        Hub().Init();
        Hub().InitSupplement();
        EXPECT_EQ(UIMgr::S()->panelEventLogger(), &Hub());
        // The journal outlives NewRun, so lines of the case before are removed before the opening
        // is compared.
        AdapterJournal().clear();
        Hub().LogPanelOpen("P", c.type);
        EXPECT_EQ(AdapterJournal(), c.open) << static_cast<int>(c.type);
        AdapterJournal().clear();
        Hub().LogPanelClose("P", c.type);
        EXPECT_EQ(AdapterJournal(), c.close) << static_cast<int>(c.type);
    }
    // The once-per-run label goes out once; the repeated one every time.
    AdapterJournal().clear();
    // This is still the run of the last case, Mix, which has already sent "P_open" once.
    Hub().LogPanelOpen("P", PanelEventLogType::Mix);
    EXPECT_EQ(Lines("SinglePanelEvent").size(), 0u);
    // "SinglePanelEvent:P_open" would match this text too; the check above has shown there is
    // none, so the one line is the repeated event.
    EXPECT_EQ(Lines("PanelEvent:P_open").size(), 1u);
}

TEST_F(AnalyticsTest, FocusRegainedSendsAHotStartAndTheQuitIsForwardedOnlyBeforeTheQuitFlag) {
    UseSettings({"Test.RecA"});
    StartHub(false);
    // Losing the focus sends nothing; regaining it sends the hot start first and then forwards the
    // call to the adapters.
    EventSystem::S().Send(EngineEventID::OnApplicationFocusChange, MakeArgs(false));
    EXPECT_TRUE(AdapterJournal().empty());
    EventSystem::S().Send(EngineEventID::OnApplicationFocusChange, MakeArgs(true));
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEvent:AppStart:hotLa", "a:OnApplicationFocus:"}));

    AdapterJournal().clear();
    Engine::Application::NotifyQuit();
    EXPECT_EQ(Lines("OnApplicationQuit").size(), 1u);
    AdapterJournal().clear();
    // With the flag set, the same notification no longer reaches the adapters.
    MonoSingleton::isApplicationQuit(true);
    Engine::Application::NotifyQuit();
    EXPECT_TRUE(Lines("OnApplicationQuit").empty());
}

TEST_F(AnalyticsTest, CallsFromAnotherThreadArePostedToTheMainThread) {
    UseSettings({"Test.RecA"});
    Hub().InitSupplement();
    DataAnalysisMgr* hub = &Hub();
    // The dictionary dies with the thread, before any adapter is called. The expected line still
    // holds its content, so the posted call cannot depend on the caller's object.
    std::thread([hub] {
        EventDic dic{{"from", "thread"}};
        hub->CustomEventDic("offThread", &dic);
        hub->CustomEventSingleton("onceOff", "");
    }).join();
    // The thread has been joined, so an adapter called directly from it would have left its line
    // by now.
    EXPECT_TRUE(AdapterJournal().empty());
    // One frame is enough to run both posted calls, in the order they were made.
    engine.RunFrames(1);
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEventDic:offThread:{\"from\":\"thread\"}", "a:CustomEvent:onceOff"}));
}

TEST_F(AnalyticsTest, StartCountersReportRunsAndDays) {
    UseSettings({"Test.RecA"});
    // Five runs counted on install day 0, then a run on day 1.
    for (int run = 0; run < 5; ++run) {
        NewRun();
        UseSettings({"Test.RecA"});
        StartHub();
    }
    // The first run of a day stores 0 and each further one adds 1, so five runs give 4. The count
    // for the first days starts at 1 and gives 5.
    EXPECT_EQ(Prefs::GetInt("Log__Daily_Times5"), 4);
    EXPECT_EQ(Prefs::GetInt("Login_Count_InDay5"), 5);
    AdapterJournal().clear();
    NewRun(1);
    UseSettings({"Test.RecA"});
    StartHub();
    EXPECT_EQ(Lines("Login_Daily_Count5"), (Lines_t{"a:CustomEvent:Login_Daily_Count5:1"}));
    // Day 1 starts its own count, so its first run is back at 0.
    EXPECT_EQ(Prefs::GetInt("Log__Daily_Times5"), 0);

    // From day 5 the first-days count goes out once, its mark beside the count.
    AdapterJournal().clear();
    NewRun(5);
    UseSettings({"Test.RecA"});
    StartHub();
    // Five runs on day 0 and one on day 1 make 6; the run on day 5 reports the count without
    // adding itself.
    EXPECT_EQ(Lines("Login_Count_InDay5"), (Lines_t{"a:CustomEvent:Login_Count_InDay5:6"}));
    EXPECT_EQ(Prefs::GetInt(DataAnalysisMgr::kLoginInDaySentKey), 1);
    AdapterJournal().clear();
    NewRun(6);
    UseSettings({"Test.RecA"});
    StartHub();
    // The mark stored on day 5 keeps day 6 from reporting again.
    EXPECT_TRUE(Lines("Login_Count_InDay5").empty());
}

TEST_F(AnalyticsTest, TheStartEventsStoreTheirMarksInOneCommitBeforeAnyGoesOut) {
    // Install day 45: every start counter and once-only mark is written.
    const std::vector<std::string> marks = {"Retain", "RetainDailyRetain_30", "Login_Count_InDay5_sent",
                                            "Login_Count_OutDay7", "Log__Daily_Times5", "Login_Daily_Times10"};
    Engine::testing::SyncCountingVfs syncs;
    // The counting layer must exist before the store is opened again, or the writes would pass it
    // by.
    Prefs::Close(); // opened again through the counting layer
    const Engine::DateTime then =
        Engine::DateTime::FromUnixSeconds(Engine::EngineTestScope::kDefaultWallClock - 45 * 86400LL);
    Prefs::SetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME,
                     fmt::format("{:04}-{:02}-{:02}", then.year, then.month, then.day));
    UseSettings({"Test.RecA"});
    StartHub(false);
    // Stops 0.1 s short of the start events, so that the baselines below leave out all writes of
    // the setup and the start.
    engine.AdvanceSeconds(DataAnalysisMgr::kStartEventsDelay - 0.1);
    ASSERT_TRUE(AdapterJournal().empty());

    // What storage holds as each event reaches the adapter.
    std::vector<std::uint64_t> commitsAtEvent;
    std::vector<std::string> storedAtFirstEvent;
    const std::string path = Prefs::Path();
    const std::uint64_t before = Prefs::Store().Commits();
    const std::size_t mine = syncs.syncsOnThisThread();
    // Runs inside the adapter call, so it sees the storage as it is at the moment an event goes
    // out. The connection is opened for the first event only; later events just add their commit
    // count.
    Behaviours()["a"].onCall = [&](const std::string&) {
        commitsAtEvent.push_back(Prefs::Store().Commits() - before);
        if (commitsAtEvent.size() > 1) return;
        Engine::PrefsStore look; // another connection: only what is committed
        // A failed assertion leaves only this lambda. The list then stays empty, and the
        // comparison with marks fails further down.
        ASSERT_TRUE(look.Open(path));
        for (const std::string& mark : marks)
            if (look.HasKey(mark)) storedAtFirstEvent.push_back(mark);
    };
    engine.AdvanceSeconds(0.2); // the start events' frame
    // The handler writes into locals of this test through references and must not count the events
    // of the second run.
    Behaviours()["a"].onCall = nullptr;
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEvent:AppStart:coldLa", "a:CustomEvent:Retain:45",
                                         "a:CustomEvent:RetainDaily:Retain_30_30", "a:CustomEvent:Login_Count_InDay5:0",
                                         "a:CustomEvent:Login_Count_OutDay7"}));
    ASSERT_FALSE(commitsAtEvent.empty());
    // One commit before the first event means the marks were written together, not one by one.
    EXPECT_EQ(commitsAtEvent.front(), 1u);
    EXPECT_EQ(commitsAtEvent.front(), commitsAtEvent.back()); // nothing written while they went out
    // The list is filled in the order of marks, so it is equal only when all six were there.
    // "RetainDailyRetain_30" is the id joined with its label, before the day is appended.
    EXPECT_EQ(storedAtFirstEvent, marks);
    EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u) << "the frame waited for storage";

    // The marks hold in the next run of the same day, the file opened anew.
    Prefs::Close();
    AdapterJournal().clear();
    NewRun();
    UseSettings({"Test.RecA"});
    StartHub();
    // AppStart has no stored mark and goes out in each run; the others are blocked by marks read
    // from the reopened file.
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEvent:AppStart:coldLa"}));
}

TEST_F(AnalyticsTest, TheMinuteTickStoresItsCountsInOneCommitWithoutASyncOnItsFrame) {
    UseSettings({"Test.RecA"});
    StartHub();
    Engine::testing::SyncCountingVfs syncs;
    Prefs::Close(); // opened again through the counting layer
    // Twelve minutes counted for an earlier day: the tick closes that day
    // (a report), starts today's count and counts its minute.
    Prefs::SetInt("Login_Daily_Times", 12);
    // Login_Daily_Times10 holds the install day that the minutes belong to. Any day other than
    // today's 0 makes the tick close the old count; -5 is such a day.
    Prefs::SetInt("Login_Daily_Times10", -5);
    AdapterJournal().clear();
    std::vector<std::uint64_t> commitsAtEvent;
    // Read after the two values above are set, so that only the tick's own commit is counted.
    const std::uint64_t before = Prefs::Store().Commits();
    const std::size_t mine = syncs.syncsOnThisThread();
    Behaviours()["a"].onCall = [&](const std::string&) { commitsAtEvent.push_back(Prefs::Store().Commits() - before); };
    // One tick does it all: it reports the 12 old minutes, moves the stored day to 0 and leaves a
    // count of 1.
    engine.AdvanceSeconds(DataAnalysisMgr::kOnlineTick);
    Behaviours()["a"].onCall = nullptr;
    EXPECT_EQ(Prefs::Store().Commits() - before, 1u);
    EXPECT_EQ(syncs.syncsOnThisThread() - mine, 0u) << "the tick waited for storage";
    EXPECT_EQ(commitsAtEvent, (std::vector<std::uint64_t>{1u})); // the report went out after the commit
    // The label is the install day on which the report goes out, here 0, not the number of
    // minutes.
    EXPECT_EQ(Lines("Login_Daily_Times10"), (Lines_t{"a:CustomEvent:Login_Daily_Times10:0"}));
    EXPECT_EQ(Prefs::GetInt("Login_Daily_Times"), 1);
    EXPECT_EQ(Prefs::GetInt("Login_Daily_Times10"), 0);
}

TEST_F(AnalyticsTest, OnlineMinutesAreCountedAndReportedOnTheNextDay) {
    UseSettings({"Test.RecA"});
    StartHub();
    // Eleven ticks and one second to spare. Eleven minutes are also enough for a report, which
    // needs more than ten.
    engine.AdvanceSeconds(11 * 60 + 1);
    EXPECT_EQ(Prefs::GetInt("Login_Daily_Times"), 11);
    AdapterJournal().clear();
    NewRun(1);
    UseSettings({"Test.RecA"});
    StartHub();
    EXPECT_EQ(Lines("Login_Daily_Times10"), (Lines_t{"a:CustomEvent:Login_Daily_Times10:1"}));
    // The report closes the old day, and the new one starts at 0 because no tick has passed in
    // this run yet.
    EXPECT_EQ(Prefs::GetInt("Login_Daily_Times"), 0);
}

TEST_F(AnalyticsTest, MinutesPlayedAfterMidnightCountForTheNewDay) {
    // Day 0 from 23:44:30, up to 00:03:00: the minutes, counted from the
    // start events, fall fifteen before midnight and three after.
    NewRun(0);
    // The default clock stands at 12:00:00, so 11 h 44 min 30 s more gives 23:44:30. This has to
    // follow NewRun, which sets the clock itself.
    Engine::WallClock::Set(Engine::EngineTestScope::kDefaultWallClock + 11 * 3600 + 44 * 60 + 30);
    UseSettings({"Test.RecA"});
    StartHub();
    // StartHub has used up the delay and 0.1 s, so they are taken off to end at 00:03:00. Ticks
    // count from 23:44:45: the fifteenth falls at 23:59:45, and three more at 00:00:45, 00:01:45
    // and 00:02:45.
    engine.AdvanceSeconds(18 * 60 + 30 - DataAnalysisMgr::kStartEventsDelay - 0.1);
    // The first minute past midnight closed day 0 (more than ten minutes).
    EXPECT_EQ(Lines("Login_Daily_Times10"), (Lines_t{"a:CustomEvent:Login_Daily_Times10:1"}));
    // The tick that closes day 0 also counts its own minute for day 1, so the count is 3 and not
    // 2.
    EXPECT_EQ(Prefs::GetInt("Login_Daily_Times"), 3);
    EXPECT_EQ(Prefs::GetInt("Login_Daily_Times10"), 1);
    // The next start on day 1 finds day 1 still open: nothing more.
    AdapterJournal().clear();
    NewRun(1);
    UseSettings({"Test.RecA"});
    StartHub();
    EXPECT_TRUE(Lines("Login_Daily_Times10").empty());
    // A new run on the same day keeps the count, so the minutes of several runs add up.
    EXPECT_EQ(Prefs::GetInt("Login_Daily_Times"), 3);
}

} // namespace
} // namespace Ostrel::testing
