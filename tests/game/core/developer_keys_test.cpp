// Debug mode: off in the shipped settings and without a settings file, on
// with the --debug switch or a settings file that asks for it; the stand-in
// ads show their figures only then.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/app/AppConfig.h"
#include "game/core/base/DeveloperKeys.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/MediationScreen.h"
#include "tests/game/core/debug_mode_scope.h"

namespace Corbell::Game {
namespace {

// A packaged folder of the test's own with this AppConfig.json, or none.
void Package(Engine::EngineTestScope& engine, const std::optional<std::string>& appConfig) {
    const auto folder = std::filesystem::path(engine.persistentFolder()) / "package";
    std::filesystem::create_directories(folder / "Resources" / "Config");
    if (appConfig) std::ofstream(folder / "Resources" / "Config" / "AppConfig.json") << *appConfig;
    Engine::Application::SetStreamingAssetsPath(folder.string());
}

TEST(DeveloperKeysTest, TheShippedSettingsAreARelease) {
    Engine::EngineTestScope engine;
    ASSERT_NE(Ostrel::AppConfig::S(), nullptr);
    EXPECT_EQ(Ostrel::AppConfig::S()->appMode(), Ostrel::APP_MODE::ReleaseMode);
    EXPECT_FALSE(DeveloperKeys::On());
    EXPECT_FALSE(Engine::MediationScreen::ShowsFigures());
}

TEST(DeveloperKeysTest, DebugModeComesFromTheSwitchOrTheSettingsNeverFromMissingSettings) {
    struct Case {
        const char* name;
        std::optional<std::string> appConfig;
        bool forced;
        bool on;
    };
    const Case cases[] = {
        {"no settings file", std::nullopt, false, false},
        {"release settings", R"({"m_AppMode": "ReleaseMode"})", false, false},
        {"debug settings", R"({"m_AppMode": "DebugMode"})", false, true},
        {"test settings", R"({"m_AppMode": "TestMode"})", false, true},
        {"--debug over release settings", R"({"m_AppMode": "ReleaseMode"})", true, true},
        {"--debug without settings", std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::EngineTestScope engine; // the settings are read again
        Package(engine, c.appConfig);
        std::optional<testing::DebugModeScope> debug;
        if (c.forced) debug.emplace();
        EXPECT_EQ(DeveloperKeys::On(), c.on);
        EXPECT_EQ(Engine::MediationScreen::ShowsFigures(), c.on);
        Engine::Application::SetStreamingAssetsPath({});
    }
    EXPECT_FALSE(DeveloperKeys::Forced());
}

} // namespace
} // namespace Corbell::Game
