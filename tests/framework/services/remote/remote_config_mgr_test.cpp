/*
 * Runs the remote configuration download from end to end against a local HTTP server, then checks
 * the rules it rests on. The fixture points the shared settings at that server and serves three
 * small tables. A pass fetches them, validates them, stores them as local files, writes the update
 * time and has the tables read again. The download tests start a pass, step engine frames until
 * its listener fires, and then compare server hits, log lines, files and preferences. The settings
 * live in process-wide objects, so SetUp changes them and TearDown puts them back.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/util/TimeHelper.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/services/remote/ConfigServer.h"
#include "framework/services/remote/RemoteConfigMgr.h"
#include "framework/tables/TDAppConfigTable.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/local_http_server.h"
#include "platform/prefs/Prefs.h"
#include "tests/framework/foundation/log_capture.h"
#include "tests/framework/services/analytics_recorder.h"

namespace Ostrel {
namespace {

// Three header rows come before the data, and the validity check depends on the first and the
// third. The 7 can be followed from the download through the table into
// AdInterface::MAX_LOADING_AD_COUNT.
const char* const kRemoteTable = "ID\tValue\nstring\tstring\nId\tValue\nad_max_loading_count\t7\n";
// Lists some other app, which shows that a valid file need not have an entry for the running one,
// org.test.game.
const char* const kAppTable = "ID\tValue\nstring\tstring\nId\tValue\norg.other.app\tAndroid\n";
const char* const kAdTable = "ID\tAdInterface\nint\tstring\nId\tAdInterface\n";

class RemoteConfigMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Serve("app_config.txt", kAppTable);
        Serve("remote_config.txt", kRemoteTable);
        Serve("ad_config.txt", kAdTable);
        server.Start();
        testing::RecordedEvents().clear();
        testing::UseRecorderSettings();
        ASSERT_NE(AppConfig::S(), nullptr);
        ASSERT_NE(SDKConfig::S(), nullptr);
        // These three are process-wide and overwritten by the tests, so their values are kept for
        // TearDown.
        m_OldActive = AppConfig::S()->m_IsResUpdateActive;
        m_OldVersion = AppConfig::S()->m_ResUpdateVersion;
        m_OldLoading = AdInterface::MAX_LOADING_AD_COUNT;
        AppConfig::S()->m_IsResUpdateActive = true;
        // An empty version leaves the version folder out of the address, which gives the
        // /org.test.game/config/ paths that Serve registers.
        AppConfig::S()->m_ResUpdateVersion = "";
        // The blanks are trimmed when an address is built; with them left in, no request would
        // match a served path.
        SDKConfig::S()->bundleIDAndroid = " org.test.game ";
        ConfigServer::S().scheme = "http";
        // Read from the server after its Start, and set before any pass builds an address.
        ConfigServer::S().host = "127.0.0.1:" + std::to_string(server.port());
        RemoteConfigMgr::ResetInstance();
        DataAnalysisMgr::S()->InitSupplement();
        FilePath::ResetCache();
    }
    void TearDown() override {
        // Requests still in flight are dropped first, before the state their handlers work with is
        // put back.
        Engine::Http::AbortAll();
        AppConfig::S()->m_IsResUpdateActive = m_OldActive;
        AppConfig::S()->m_ResUpdateVersion = m_OldVersion;
        SDKConfig::SetInstance(nullptr);
        AdInterface::MAX_LOADING_AD_COUNT = m_OldLoading;
        ConfigServer::Reload();
        TDRemoteConfigTable::Clear();
        FilePath::ResetCache();
    }

    // The lambda holds its own copy of the body because it answers long after this call has
    // returned. Serving the same file name again replaces the earlier answer, which is how a test
    // swaps in a broken file.
    void Serve(const std::string& file, std::string body) {
        server.Get("/org.test.game/config/" + file,
                   [body](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = body; });
    }
    // The sum over the three files since the server was created, so it keeps growing across
    // passes: 3 after a full one, and still 3 if the next pass downloads nothing.
    int Hits() {
        return server.hits("/org.test.game/config/app_config.txt") +
               server.hits("/org.test.game/config/remote_config.txt") +
               server.hits("/org.test.game/config/ad_config.txt");
    }
    // The hub's requests to the adapters to re-read their remote configuration.
    static int RemoteConfigAsks() {
        const auto& events = testing::RecordedEvents();
        return static_cast<int>(std::count(events.begin(), events.end(), "CheckRemoteConfig"));
    }
    static bool Exists(const std::string& file) { return std::filesystem::exists(RemoteConfigMgr::LocalPath(file)); }
    // Starts a pass and runs frames until it has finished; the frames it took.
    int RunPass(bool* finished) {
        // The listener writes through the pointer, so the caller's flag must outlive the pass. It
        // has to be false on entry, or the loop below ends before the first frame.
        RemoteConfigMgr::S().StartChecker(Ostrel::Run<>([finished] { *finished = true; }));
        int frames = 0;
        // The limit turns a pass that never finishes into a failed check of the flag instead of a
        // hang. A full pass needs about 540 frames, well below 2000.
        while (!*finished && frames < 2000) {
            // The network runs in real time and the frames in simulated time. Waiting here lets
            // the answers arrive before the next frame handles them, so the frame count does not
            // depend on the speed of the machine.
            Engine::Http::WaitUntilIdle();
            engine.RunFrames(1);
            ++frames;
        }
        return frames;
    }

    Engine::EngineTestScope engine;
    testing::LogCapture log;
    LocalHttpServer server;
    bool m_OldActive = false;
    std::string m_OldVersion;
    int m_OldLoading = 0;
};

TEST_F(RemoteConfigMgrTest, SwitchedOffCallsTheListenerAtOnceAndDownloadsNothing) {
    AppConfig::S()->m_IsResUpdateActive = false;
    int calls = 0;
    RemoteConfigMgr::S().StartChecker(Ostrel::Run<>([&] { ++calls; }));
    // Checked before any frame has run: with updates off, the listener is called from within
    // StartChecker.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(RemoteConfigAsks(), 1);
    // Frames run on to show that nothing was merely postponed: no download begins and the listener
    // is not called a second time.
    engine.RunFrames(30);
    EXPECT_EQ(Hits(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("Config Update Finish."), 0);
}

// The limit is 3 * 3600 = 10800 s, and the cases sit one second to either side of it. A stored
// time ahead of the clock counts as due, so a clock that was once set forward cannot block updates
// until that time comes.
TEST_F(RemoteConfigMgrTest, DownloadIsDueAfterThreeHoursOrWhenTheStoredTimeIsAhead) {
    struct Case {
        const char* what;
        std::int64_t secondsAgo; // stored = now - secondsAgo
        bool empty;
        bool due;
    } cases[] = {
        {"never downloaded", 0, true, true},
        {"10799 s ago", 10799, false, false},
        {"10801 s ago", 10801, false, true},
        {"an hour ahead", -3600, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.empty) {
            // Removes the key instead of storing an empty text, as on an installation that has
            // never downloaded.
            Engine::Prefs::DeleteKey(RemoteConfigMgr::KEY_LAST_UPDATE_TIME);
        } else {
            // A negative secondsAgo moves the stored time into the future: -3600 gives now + 3600
            // s.
            const std::int64_t ticks = TimeHelper::NowTicks() - c.secondsAgo * TimeHelper::kTicksPerSecond;
            Engine::Prefs::SetString(RemoteConfigMgr::KEY_LAST_UPDATE_TIME, std::to_string(ticks));
        }
        EXPECT_EQ(RemoteConfigMgr::IsUpdateDue(), c.due);
    }
    // Text that does not parse as ticks is treated like a missing time, so a damaged preference
    // leads to a new download.
    Engine::Prefs::SetString(RemoteConfigMgr::KEY_LAST_UPDATE_TIME, "not ticks");
    EXPECT_TRUE(RemoteConfigMgr::IsUpdateDue());
}

TEST_F(RemoteConfigMgrTest, AllFilesValidStoreTheTimeRereadTheTablesAndRebuildTheAdData) {
    bool finished = false;
    const int frames = RunPass(&finished);
    ASSERT_TRUE(finished);
    EXPECT_EQ(Hits(), 3);
    EXPECT_TRUE(Exists("app_config.txt") && Exists("remote_config.txt") && Exists("ad_config.txt"));
    EXPECT_FALSE(Engine::Prefs::GetString(RemoteConfigMgr::KEY_LAST_UPDATE_TIME).empty());
    // The time just stored is less than three hours old, which is what keeps the second pass below
    // from downloading.
    EXPECT_FALSE(RemoteConfigMgr::IsUpdateDue());
    EXPECT_EQ(log.Count("Update Config Success:HotUpdateRes:"), 3);
    EXPECT_EQ(log.Count("Config Update Finish."), 1);
    // The finish comes after the 9 s of step two (60 frames a second).
    EXPECT_GE(frames, 9 * 60);
    EXPECT_LE(frames, 9 * 60 + 120);
    // One more than in the switched-off case, where the adapters are asked once.
    EXPECT_EQ(RemoteConfigAsks(), 2);
    // The downloaded remote table is read (on the table worker) and the ad data rebuilt from it.
    for (int i = 0; i < 20000 && AdInterface::MAX_LOADING_AD_COUNT != 7; ++i) {
        engine.RunFrames(1);
        std::this_thread::yield();
    }
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("ad_max_loading_count", 0), 7);
    EXPECT_EQ(AdInterface::MAX_LOADING_AD_COUNT, 7);

    // Within three hours a second pass asks the server nothing and still ends.
    finished = false;
    RunPass(&finished);
    EXPECT_TRUE(finished);
    EXPECT_EQ(Hits(), 3);
    EXPECT_EQ(log.Count("Config Update Finish."), 2);
}

// One bad file out of three is enough to withhold the time and the re-read of the tables, while
// the two good files are still stored. With no time stored, the next check finds an update due
// again.
TEST_F(RemoteConfigMgrTest, AnErrorPageKeepsTheOldFileAndStoresNoTime) {
    Serve("ad_config.txt", "<html>Service unavailable</html>");
    std::filesystem::create_directories(
        std::filesystem::path(RemoteConfigMgr::LocalPath("ad_config.txt")).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the pass starts.
    std::ofstream(RemoteConfigMgr::LocalPath("ad_config.txt")) << kAdTable;
    bool finished = false;
    RunPass(&finished);
    ASSERT_TRUE(finished);
    EXPECT_EQ(log.Count("Update Config Error:HotUpdateRes:ad_config.txt"), 1);
    EXPECT_TRUE(Exists("app_config.txt") && Exists("remote_config.txt"));
    std::ifstream in(RemoteConfigMgr::LocalPath("ad_config.txt"));
    // Compares the whole content, since a mere existence check would also pass if the error page
    // had overwritten the table.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), kAdTable);
    EXPECT_TRUE(Engine::Prefs::GetString(RemoteConfigMgr::KEY_LAST_UPDATE_TIME).empty());
    EXPECT_EQ(TDRemoteConfigTable::count(), 0); // nothing re-read
    EXPECT_EQ(log.Count("Config Update Finish."), 1);
}

TEST_F(RemoteConfigMgrTest, ServerDownOrNoHostEndsThePassWithoutATime) {
    // The addresses stay well formed and only the connection fails, so there is one error for each
    // of the three files.
    server.Stop();
    bool finished = false;
    RunPass(&finished);
    EXPECT_TRUE(finished);
    EXPECT_EQ(log.Count("Update Config Error:"), 3);
    EXPECT_TRUE(RemoteConfigMgr::IsUpdateDue());

    // Without a host there is no address to ask, and the pass logs one line instead of three. The
    // log is cleared first so that the errors above do not count here.
    ConfigServer::S().host.clear();
    log.Clear();
    finished = false;
    RunPass(&finished);
    EXPECT_TRUE(finished);
    EXPECT_EQ(log.Count("no configuration server host"), 1);
    EXPECT_TRUE(RemoteConfigMgr::IsUpdateDue());
}

TEST_F(RemoteConfigMgrTest, ServerAddressesAndTheValidityCheck) {
    ConfigServer::S().scheme = "https";
    ConfigServer::S().host = "config.example.org";
    EXPECT_EQ(RemoteConfigMgr::ServerUrl("ad_config.txt"),
              "https://config.example.org/org.test.game/config/ad_config.txt");
    // The version is trimmed like the bundle name and becomes a folder between it and "config".
    AppConfig::S()->m_ResUpdateVersion = " v2 ";
    EXPECT_EQ(RemoteConfigMgr::ServerUrl("ad_config.txt"),
              "https://config.example.org/org.test.game/v2/config/ad_config.txt");
    // A newly constructed object shows the default; the shared one was changed above.
    EXPECT_EQ(ConfigServer().scheme, "https"); // plain http only when the settings say so

    // A file is valid when its first row starts with "ID" in capitals and its third row has an
    // "Id" column. A UTF-8 byte order mark in front is accepted. The last case has a good third
    // row and fails on the lower-case "id" alone.
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {kRemoteTable, true},
        {"\xEF\xBB\xBF" + std::string(kRemoteTable), true},
        {"<html>", false},
        {"", false},
        {"ID\tValue\n", false},                             // no name row
        {"ID\tValue\nstring\tstring\nKey\tValue\n", false}, // no "Id" column
        {"id\tValue\nstring\tstring\nId\tValue\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoteConfigMgr::ConfigFileValidChecker(std::vector<std::uint8_t>(c.text.begin(), c.text.end())),
                  c.valid);
    }
}

// Both versions go through SafetyParseFloat and are compared as numbers. The table's 1.2 becomes
// 1.02 and the running 1.10 becomes 1.010, so the table counts as newer; 1.0.1 against 1.0.2 is
// 1.0001 against 1.0002 and does not.
TEST_F(RemoteConfigMgrTest, ANewVersionIsOneTheAppTableRatesAboveTheRunningApp) {
    const std::string oldVersion = Engine::Application::version();
    struct Case {
        const char* table; // rows after the header
        const char* running;
        bool newer;
    } cases[] = {
        {"org.test.game\tAndroid\norg.test.game.version\t1.2\n", "1.10", true},
        {"org.test.game\tAndroid\norg.test.game.version\t1.9\n", "1.10", true},
        {"org.test.game\tAndroid\norg.test.game.version\t1.0.1\n", "1.0.2", false},
        {"org.test.game\tAndroid\n", "1.0", false},                           // no version
        {"org.other.app\tAndroid\norg.other.app.version\t9\n", "1.0", false}, // no entry of this app
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TDAppConfigTable::ParseText(std::string("ID\tValue\nstring\tstring\nId\tValue\n") + c.table);
        TDAppConfigTable::Reset();
        Engine::Application::version(c.running);
        EXPECT_EQ(RemoteConfigMgr::S().CheckAppHasNewVersion(), c.newer);
    }
    // The running version is process-wide, so it is put back for the tests that follow.
    Engine::Application::version(oldVersion);
    TDAppConfigTable::Clear();
    TDAppConfigTable::Reset();
}

TEST(RemoteConfigVersion, SafetyParseFloat) {
    testing::LogCapture log;
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.2.3", 1.0203}, {"2.5", 2.05}, {"1.10", 1.010}, {"1.9", 1.09}, {"1.2", 1.02},
        {"3", 3.0},        {"12", 12.0},  {"", 0.0},       {"abc", 0.0},  {"1.x", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(RemoteConfigMgr::SafetyParseFloat(c.text), c.value);
    }
    // One line each for "", "abc" and "1.x".
    EXPECT_EQ(log.Count("is no version number"), 3);
    EXPECT_GT(RemoteConfigMgr::SafetyParseFloat("1.2"), RemoteConfigMgr::SafetyParseFloat("1.10"));
}

} // namespace
} // namespace Ostrel
