// The mixed-ad panel as a player meets it: the game's mixed-view placement
// shown by the mediation stand-in, centred over the panel's card, and gone
// with the panel when the back button is tapped. Played headless on the
// simulated clock; the picture goes to "test-output/sdk/mixed-panel.png" in
// the build folder.
#include <filesystem>

#include "ad_displayer_fixture.h"
#include "framework/foundation/core/Run.h"
#include "framework/sdk/ads/CreditMixAdDisplayPanel.h"
#include "framework/tables/TDAdNativeViewTable.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/sdk/MediationScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/platform/render/RenderTestUtil.h"
#include "torvane_fixture.h"

namespace Ostrel::adtest {
namespace {

using Engine::Color32;
using Engine::RenderTest::CountPixels;

// The game's id of the mixed-ad panel.
constexpr int kMixPanelId = 24;

// The panel's card.
bool Card(Color32 c) { return c.r > 230 && c.g > 228 && c.b > 220; }
// The game behind, a warm paper colour; dimmed by the panel's mask.
bool Game(Color32 c) { return c.r > 215 && c.g > 205 && c.b > 175 && c.r - c.b > 15; }
bool DimmedGame(Color32 c) { return c.r > 40 && c.r < 90 && c.r > c.b; }
// The stand-in's advert: its picture is none of the colours above.
bool MixedAd(Color32 c) { return !Card(c) && !Game(c) && !DimmedGame(c); }

class MixedPanelPicture : public TorvaneTest {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    MixedPanelPicture() {
        Engine::Screen::SetResolution(kWidth, kHeight);
        Engine::Screen::dpi(240.0f);
        UIDataTable::AddPanelData(kMixPanelId, "CreditMixAdDisplayPanel", CreditMixAdDisplayPanel::kTemplate, true, 1);
        // A mixed view of 80 % of the screen's width and 45 % of its height.
        TDAdNativeViewTable::ParseText("Id\tLayoutName\tWidthType\tWidth\tInteractiveArea\tHeightType\tHeight\n"
                                       "string\tstring\tstring\tfloat\tstring\tstring\tfloat\n"
                                       "Id\tLayoutName\tWidthType\tWidth\tInteractiveArea\tHeightType\tHeight\n"
                                       "MixView0\ttorvane_native_layout\tRatio\t0.8\ttitle|icon\tRatio\t0.45\n");
        StartTorvane(DefaultAdRows() + AdRow("mv_a", 5, "MixView0", "ravsdk", 60, "mv-60"),
                     DefaultPlacementRows() + PlacementRow("MainMixView", "MixView0", "", 0, -1));
        BuildGamePage();
    }
    Engine::Surface Shot(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::current_path() / "test-output" / "sdk";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / name).string();
        Engine::SoftwareRenderer renderer;
        std::string error;
        EXPECT_TRUE(Engine::WriteScreenshot(renderer, file, &error)) << error;
        Engine::Surface shot;
        EXPECT_TRUE(shot.ReadPng(file, &error)) << error;
        return shot;
    }

    DisplayerUI ui;
};

TEST_F(MixedPanelPicture, TheMixedAdShowsCentredOverThePanelAndLeavesWithIt) {
    AdMixAdInterface* mix = dynamic_cast<AdMixAdInterface*>(AdsMgr::S().GetAdInterface("MixView0"));
    ASSERT_NE(mix, nullptr);
    auto handler = Handler<TorvaneAdMixViewHandler>("MixView0");
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->PreLoadAd());
    for (int i = 0; i < 10 && !mix->isAdReady(); ++i) {
        engine.RunFrames(1);
        standIn.WaitIdle();
    }
    ASSERT_TRUE(mix->isAdReady());

    int closed = 0;
    UIMgr::S()->OpenPanel(kMixPanelId, MakeArgs(std::string("MainMixView"), Ostrel::Run<>([&] { ++closed; })));
    engine.RunFrames(3);
    standIn.WaitIdle();
    ASSERT_NE(UIMgr::S()->FindPanel(kMixPanelId), nullptr);

    Engine::Surface shot = Shot("mixed-panel.png");
    ASSERT_EQ(shot.width(), kWidth);
    // The ad: 432 x 432 pixels centred, so from (54, 264) to (486, 696),
    // its picture in the upper part.
    EXPECT_GT(CountPixels(shot, 74, 284, 392, 260, MixedAd), 392 * 260 * 70 / 100);
    EXPECT_EQ(CountPixels(shot, 0, 0, 40, kHeight, MixedAd), 0);
    EXPECT_EQ(CountPixels(shot, 0, 0, kWidth, 180, MixedAd), 0);
    // The card shows around it, the dimmed game outside the card.
    EXPECT_GT(CountPixels(shot, 32, 200, 20, 500, Card), 20 * 500 * 90 / 100);
    EXPECT_EQ(CountPixels(shot, 0, 0, 12, kHeight, Card), 0);
    EXPECT_GT(CountPixels(shot, 0, 0, 12, kHeight, DimmedGame), 12 * kHeight * 95 / 100);

    // The back button closes the panel; the ad goes with it.
    ASSERT_TRUE(Engine::InputScript::TapObject("BtnBack"));
    engine.RunFrames(3);
    standIn.WaitIdle();
    EXPECT_EQ(UIMgr::S()->FindPanel(kMixPanelId), nullptr);
    EXPECT_EQ(closed, 1);
    Engine::Surface after = Shot("mixed-panel-closed.png");
    EXPECT_LT(CountPixels(after, 74, 284, 392, 260, MixedAd), 392 * 260 * 5 / 100);
    EXPECT_GT(CountPixels(after, 0, 0, kWidth, kHeight, Game), kWidth * kHeight * 85 / 100);
}

} // namespace
} // namespace Ostrel::adtest
