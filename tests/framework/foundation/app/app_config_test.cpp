/*
 * Loads app settings from JSON files that the tests write into a package folder of their own, and
 * checks which file is read, which values come out and what is logged. The fixture points the
 * streaming assets path at that folder; a test then writes its files, calls AppConfig::S() and
 * reads the getters. A successful load is kept, so a file must be written before the S() call
 * meant to read it, and World::Reset() comes before a second load.
 */
#include "framework/foundation/app/AppConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/log_capture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

using Ostrel::AppConfig;
using Ostrel::Log;
using Ostrel::LogLevel;

// A packaged folder of the test's own, with the settings files it writes.
class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Package = std::filesystem::path(engine.persistentFolder()) / "package";
        // The output stream in Write does not create folders, so without this the files would be
        // missing and no error would show.
        std::filesystem::create_directories(m_Package / "Resources" / "Config");
        Engine::Application::SetStreamingAssetsPath(m_Package.string());
        // InitAppConfig changes the process-wide log level, so the level is kept here for
        // TearDown.
        m_Level = Log::Level();
    }
    void TearDown() override {
        Engine::Application::SetStreamingAssetsPath({});
        Log::Level(m_Level);
    }
    // Takes the name without its extension and replaces an earlier file of that name. The
    // temporary stream closes with the statement, so the next S() call sees the whole text.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_Package / "Resources" / "Config" / (name + ".json")) << text;
    }

    Engine::EngineTestScope engine;
    Ostrel::testing::LogCapture log;

private:
    std::filesystem::path m_Package;
    LogLevel m_Level = LogLevel::Normal;
};

TEST_F(AppConfigTest, ReadsTheMainAssetAndItsLevelSilencesLaterInfoLines) {
    Write("AppConfig", R"({"m_LogLevel": "Warning", "m_IsCloudLanguage": true, "m_CloudUtl": "https://cloud.test"})");
    // The two files differ in level, so Warning below proves that the main asset wins when both
    // exist.
    Write("DefaultAppConfig", R"({"m_LogLevel": "Error"})");
    AppConfig* config = AppConfig::S();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->logLevel(), LogLevel::Warning);
    EXPECT_TRUE(config->isCloudLanguage());
    EXPECT_EQ(config->cloudUrl(), "https://cloud.test");
    EXPECT_EQ(AppConfig::S(), config);

    config->InitAppConfig();
    EXPECT_EQ(log.Count("Init[AppConfig]"), 1); // printed before the level changes
    Log::i("Init[Later]");
    Log::w("still warned");
    EXPECT_EQ(log.Count("Init[Later]"), 0);
    EXPECT_EQ(log.Count("still warned"), 1);
    EXPECT_EQ(log.Count("Default"), 0);
}

TEST_F(AppConfigTest, FallsBackToTheDefaultAssetWithAWarning) {
    // The level is given as a number here: 2 reads as Error, just as the name would.
    Write("DefaultAppConfig", R"({"m_LogLevel": 2})");
    AppConfig* config = AppConfig::S();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->logLevel(), LogLevel::Error);
    EXPECT_EQ(log.Count("Not Find App Config, Will Use Default App Config."), 1);
}

// A null answer is not kept: once the main asset exists, the next S() call loads it, and the empty
// object leaves the members checked below at their defaults.
TEST_F(AppConfigTest, WithoutEitherAssetAnswersNullAndTriesAgainLater) {
    EXPECT_EQ(AppConfig::S(), nullptr);
    EXPECT_EQ(log.Count("Not Find Default App Config File!"), 1);
    Write("AppConfig", "{}");
    AppConfig* config = AppConfig::S();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->logLevel(), LogLevel::Max); // the default level
    EXPECT_FALSE(config->isCloudLanguage());
}

TEST_F(AppConfigTest, MalformedSettingsAreLoggedAndFallBack) {
    struct Case {
        const char* mainText;
        const char* logPart;
    };
    // The first text fails to parse; the second parses, but to an array, which has no named
    // members to read.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        Engine::World::Reset(); // forget the loaded copy
        // Without this the second pass would also count the first pass's fallback line and find 2
        // instead of 1.
        log.Clear();
        Write("AppConfig", c.mainText);
        Write("DefaultAppConfig", R"({"m_LogLevel": "Normal"})");
        AppConfig* config = AppConfig::S();
        ASSERT_NE(config, nullptr) << c.mainText;
        EXPECT_EQ(config->logLevel(), LogLevel::Normal) << c.mainText;
        EXPECT_EQ(log.Count(c.logPart), 1) << c.mainText;
        EXPECT_EQ(log.Count("Will Use Default App Config"), 1) << c.mainText;
    }
}

// A bad member does not reject the file: 9 is no level, "yes" is no bool and 5 is no string, so
// three defaults stay and three lines are logged.
TEST_F(AppConfigTest, WrongTypedMembersKeepTheirDefaults) {
    Write("AppConfig", R"({"m_LogLevel": 9, "m_IsCloudLanguage": "yes", "m_CloudUtl": 5})");
    AppConfig* config = AppConfig::S();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->logLevel(), LogLevel::Max);
    EXPECT_FALSE(config->isCloudLanguage());
    EXPECT_EQ(config->cloudUrl(), "");
    EXPECT_EQ(log.Count("the default is kept"), 3);
}

TEST(AppConfigPackaged, TheShippedAssetLoads) {
    Engine::EngineTestScope engine;
    Ostrel::testing::LogCapture log;
    AppConfig* config = AppConfig::S();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Warning) + log.CountOfType(Engine::LogKind::Error), 0);
}

} // namespace

namespace {

TEST_F(AppConfigTest, ReadsEveryFieldAndTheTestModeChoosesTheTestAddresses) {
    Write("AppConfig", R"({"m_ServerIp": "10.0.0.1", "m_ServerPort": 8080, "m_ServerMode": "kRemote",
        "m_AppMode": "TestMode", "m_DebugSetting": {"m_DumpPath": "dump", "m_DumpToScreen": true, "m_DumpToFile": false},
        "m_IsGuideActive": true, "m_IsResUpdateActive": true, "m_ResUpdateVersion": "v3",
        "m_RavMobAppKey": "rk", "m_RavMobChannelID": "rc", "m_WebsocketUri": "wss://live",
        "m_IsCloudCashout": true, "m_IsCloudLevel": true,
        "m_TestServerIp": "10.0.0.2", "m_TestWebsocketUri": "wss://test"})");
    AppConfig* c = AppConfig::S();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->serverPort(), 8080u);
    EXPECT_EQ(c->serverMode(), Ostrel::eServerMode::kRemote);
    EXPECT_EQ(c->dumpPath(), "dump");
    EXPECT_TRUE(c->dumpToScreen());
    EXPECT_FALSE(c->dumpToFile());
    EXPECT_TRUE(c->isGuideActive());
    EXPECT_TRUE(c->isResUpdateActive());
    EXPECT_EQ(c->resUpdateVersion(), "v3");
    EXPECT_EQ(c->RavMobAppkey(), "rk");
    EXPECT_EQ(c->RavMobChannelID(), "rc");
    EXPECT_TRUE(c->isCloudCashout());
    EXPECT_TRUE(c->isCloudLevel());
    const std::pair<Ostrel::APP_MODE, bool> modes[] = {
        {Ostrel::APP_MODE::TestMode, true}, {Ostrel::APP_MODE::DebugMode, false}, {Ostrel::APP_MODE::ReleaseMode, false}};
    for (const auto& [mode, test] : modes) {
        // The address getters look at the mode on each call, so switching it on the loaded copy is
        // enough to change both results.
        c->appMode(mode);
        EXPECT_EQ(c->serverIp(), test ? "10.0.0.2" : "10.0.0.1");
        EXPECT_EQ(c->websocketUri(), test ? "wss://test" : "wss://live");
    }
    // The change stays in the copy: a new load gives the asset's mode.
    Engine::World::Reset();
    ASSERT_NE(AppConfig::S(), nullptr);
    // The loop left the old copy in ReleaseMode, so TestMode can only come from reading the file
    // again.
    EXPECT_EQ(AppConfig::S()->appMode(), Ostrel::APP_MODE::TestMode);
}

TEST_F(AppConfigTest, AnInstalledPathSourceChoosesTheMainAsset) {
    Write("OtherAppConfig", R"({"m_ResUpdateVersion": "other"})");
    auto previous = AppConfig::InstallPathSource([] { return std::string("Resources/Config/OtherAppConfig"); });
    AppConfig* c = AppConfig::S();
    // Put back before the first ASSERT, which returns on failure and would leave the source
    // installed for later tests.
    AppConfig::InstallPathSource(previous);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->resUpdateVersion(), "other");
    EXPECT_EQ(c->serverPort(), 0u);
    EXPECT_TRUE(c->dumpToFile());
}

} // namespace
