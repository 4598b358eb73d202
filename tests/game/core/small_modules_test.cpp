/*
 * Checks colour blending, the palette module built on it, screen classification and the preloader
 * gate, mostly as tables of inputs and expected results. Blending and classification need no
 * engine, while the palette tests run inside an engine scope and reset the shared module
 * afterwards.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/assets/AssetPreloaderMgr.h"
#include "game/core/base/ColorGradientHelper.h"
#include "game/core/base/ColorModule.h"
#include "game/core/base/ScreenAdjustMgr.h"
#include "game_test_support.h"

namespace {

using namespace Corbell::Game;
using Corbell::Game::testing::GameLogCapture;
using Engine::Color;

// Channels are compared with a small tolerance because blended floats need not be exact; the label
// names the failing row.
void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5) << what;
}

TEST(ColorGradientHelperTest, Table) {
    const std::vector<Color> three{Color::red(), Color::green(), Color::blue()};
    const std::vector<Color> one{Color(0.2f, 0.4f, 0.6f, 0.8f)};
    const std::vector<Color> none;
    struct Row {
        const std::vector<Color>* colors;
        float at;
        Color want;
        const char* what;
    };
    // Three colours split 0 to 1 into two equal spans, so 0.25 is halfway from red to green and
    // 0.75 halfway from green to blue. Positions above 1 give the last colour, NaN and minus
    // infinity the first, and an empty list white.
    const Row rows[] = {
        {&three, 0.0f, Color::red(), "three at 0"},
        {&three, 0.25f, Color(0.5f, 0.5f, 0, 1), "three at 0.25"},
        {&three, 0.75f, Color(0, 0.5f, 0.5f, 1), "three at 0.75"},
        {&three, 1.0f, Color::blue(), "three at 1"},
        {&three, 1.2f, Color::blue(), "three at 1.2"},
        {&one, 0.0f, one[0], "one at 0"},
        {&one, 0.5f, one[0], "one at 0.5"},
        {&one, 1.2f, one[0], "one at 1.2"},
        {&none, 0.5f, Color::white(), "none"},
        {&three, std::numeric_limits<float>::quiet_NaN(), Color::red(), "three at NaN"},
        {&three, -std::numeric_limits<float>::infinity(), Color::red(), "three at -inf"},
    };
    for (const Row& r : rows) ExpectColor(ColorGradientHelper::CalcualteColor(*r.colors, r.at), r.want, r.what);
}

struct ColorModuleTest : ::testing::Test {
    Engine::EngineTestScope engine;
    // A destructor body runs before the members are destroyed, so the module is reset while the
    // engine scope still exists.
    ~ColorModuleTest() override { ColorModule::ResetInstance(); }
};

TEST_F(ColorModuleTest, ReadsThePaletteAndGuardsItsGetters) {
    GameLogCapture log;
    ColorModule& module = ColorModule::ResetInstance();
    module.Init();
    EXPECT_EQ(log.Count("Init ColorModule."), 1);
    ASSERT_NE(module.colorConfig(), nullptr);
    ASSERT_EQ(module.colorConfig()->colors.size(), 3u);
    ExpectColor(module.GetColor(0.25f), Color(0.5f, 0.5f, 0, 1), "0.25");
    ExpectColor(module.GetColor(1.0f), Color::blue(), "1");
    ExpectColor(module.GetColorByIndex(1), Color::green(), "index 1");
    ExpectColor(module.GetColorByIndex(3), Color::white(), "index 3");
    ExpectColor(module.GetColorByIndex(-1), Color::white(), "index -1");
    // The two errors come from indices 3 and -1, both outside the three-colour palette.
    EXPECT_EQ(log.OfType(Engine::LogKind::Error).size(), 2u);
}

TEST(ScreenAdjustMgrTest, Table) {
    struct Row {
        int w, h;
        ScreenType type;
        float ratio;
    };
    // The ratio is the longer side over the shorter, so 2160x1080 gives 2.0 just as 1080x2160
    // does. About 1.78 still counts as Normal.
    const Row rows[] = {
        {1080, 2160, ScreenType::IPhoneX, 2.0f},
        {1080, 1920, ScreenType::Normal, 1920.0f / 1080.0f},
        {2160, 1080, ScreenType::IPhoneX, 2.0f},
        {1000, 1000, ScreenType::Normal, 1.0f},
    };
    for (const Row& r : rows) {
        ScreenAdjustMgr mgr;
        mgr.SetScreenType(r.w, r.h);
        EXPECT_EQ(mgr.GetScreenType(), r.type) << r.w << "x" << r.h;
        EXPECT_NEAR(mgr.GetWedthHeightRatio(), r.ratio, 1e-5) << r.w << "x" << r.h;
    }
}

// It only counts starts and never reports completion, so the test decides when the load ends.
struct CountingPreloader : IAssetPreloader {
    int started = 0;
    void StartPreload() override { ++started; }
};

TEST(AssetPreloaderMgrTest, OpenWithNoneAndStartsEachOnce) {
    AssetPreloaderMgr gate;
    EXPECT_TRUE(gate.IsPreloaderDone());
    CountingPreloader a;
    gate.AddAssetPreloader(&a);
    // Adding the same preloader again must neither restart it nor raise the number awaited: one
    // OnLoadDone opens the gate.
    gate.AddAssetPreloader(&a);
    EXPECT_EQ(a.started, 1);
    EXPECT_FALSE(gate.IsPreloaderDone());
    gate.OnLoadDone();
    EXPECT_TRUE(gate.IsPreloaderDone());
}

} // namespace
