// The picture checks of the played game: the current frame drawn off
// screen, written under build/test-output/game/ and compared with its golden
// in tests/integration/data/ (CORBELL_UPDATE_GOLDEN=1 rewrites the golden).
//
// The bottom band is left out of the comparison: the SDK layer starts on its
// stand-ins' threads, so whether the drawn banner is up yet depends on the
// machine, not on the game.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"

namespace Corbell::Game::testing {

// The current frame written as test-output/game/`name`.png, for a person to
// look at (start, middle and end of a game); answers the file's path.
inline std::string SaveGamePicture(const std::string& name) {
    Engine::SoftwareRenderer renderer;
    const std::filesystem::path out = std::filesystem::current_path() / "test-output" / "game";
    std::filesystem::create_directories(out);
    const std::string file = (out / (name + ".png")).string();
    std::string error;
    EXPECT_TRUE(Engine::WriteScreenshot(renderer, file, &error)) << error;
    return file;
}

// `shotName` names the written picture when several tests compare with one golden.
inline void ExpectGamePicture(const std::string& name, const std::string& shotName = {}) {
    const std::string file = SaveGamePicture(shotName.empty() ? name : shotName);
    std::string error;
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(file, &error)) << error;
    const auto golden = std::filesystem::path(CORBELL_SOURCE_DIR) / "tests/integration/data" / (name + ".png");
    if (const char* update = std::getenv("CORBELL_UPDATE_GOLDEN");
        shotName.empty() && update && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(shot.WritePng(golden.string(), &error)) << error;
        GTEST_SKIP() << "rewrote " << golden;
    }
    Engine::Surface expected;
    ASSERT_TRUE(expected.ReadPng(golden.string(), &error)) << error;
    ASSERT_EQ(shot.width(), expected.width());
    ASSERT_EQ(shot.height(), expected.height());
    const int rows = shot.height() * 85 / 100;
    int over = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const Engine::Color32 a = shot.GetPixel(x, y), b = expected.GetPixel(x, y);
            if (std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8) ++over;
        }
    }
    EXPECT_LE(over, shot.width() * rows / 500) << name << " differs from its golden; the picture is " << file;
}

} // namespace Corbell::Game::testing
