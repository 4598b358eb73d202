/*
 * Opens the two ad panels through the real UI manager and follows them by simulated time, from the
 * first frames to their removal. The effect panel reports to its opener through confirm and close
 * callbacks, while the loading panel runs one action after a second. Tests look a panel up again
 * after each step, since a closed one is no longer found. Some also render the screen to an image
 * and test a few pixels for colour, which shows that the layout is really drawn.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Run.h"
#include "framework/tables/I18Mgr.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "game/core/ads/EffectActivePanel.h"
#include "game/core/ads/InterAdFakeLoadPanel.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// The game has no row for the effect panel; the tests give it this id.
constexpr int kEffectPanelId = 4101;
constexpr const char* kIcon = "Resources/UI/Panels/GamePanels/EffectActivePanel/DoubleIncomeIcon";

class AdPanelsTest : public ::testing::Test {
protected:
    AdPanelsTest() {
        // Pixel checks below count from the middle of this screen, (270, 480).
        Engine::Screen::SetResolution(540, 960);
        UIDataModule::InitUIPath();
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::UIDataTable::AddPanelData(Ostrel::EngineUI::MaskPanel, "MaskPanel", "Common/MaskPanel", true, 1);
        Ostrel::UIDataTable::AddPanelData(kEffectPanelId, "EffectActivePanel",
                                          "GamePanels/EffectActivePanel/EffectActivePanel", true, 0);
        Ostrel::UIDataTable::AddPanelData(UIID::InterAdFakeLoadPanel, "InterAdFakeLoadPanel",
                                          "GamePanels/InterAdFakeLoadPanel/InterAdFakeLoadPanel", true, 0);
        // A static flag outlives the panel that set it, so each test starts from false.
        EffectActivePanel::s_IsOpening = false;
    }
    Ostrel::UIMgr* Mgr() { return Ostrel::UIMgr::S(); }
    // Gives null both when the panel isn't open and when the open object has another type, so one
    // null check covers both.
    EffectActivePanel* Effect() { return dynamic_cast<EffectActivePanel*>(Mgr()->FindPanel(kEffectPanelId)); }
    InterAdFakeLoadPanel* Loading() {
        return dynamic_cast<InterAdFakeLoadPanel*>(Mgr()->FindPanel(UIID::InterAdFakeLoadPanel));
    }
    // Both callbacks append to one string, so a single comparison shows which ran, in what order
    // and how often.
    EffectActivePanelData Data(std::string icon) {
        return EffectActivePanelData("", "Double income", "Every coin counts twice for 30 minutes", std::move(icon),
                                     Ostrel::Run<>([this] { calls += "confirm;"; }),
                                     Ostrel::Run<>([this] { calls += "close;"; }));
    }
    // A failed ASSERT here leaves only this helper, not the test that called it. The frames run
    // afterwards let the queued input play out, plus one for the panel to respond.
    void Tap(Engine::Component* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Engine::InputScript::TapObject(button->sceneObject())) << button->sceneObject()->name();
        scope.RunFrames(static_cast<int>(Engine::InputScript::pendingFrames()) + 1);
    }
    // The picture is written to disk and read back, so the pixels checked are those of the file a
    // person can open.
    Engine::Surface Picture(const std::string& name) {
        Engine::SoftwareRenderer renderer;
        std::filesystem::path out = std::filesystem::current_path() / "test-output" / "game";
        std::filesystem::create_directories(out);
        std::string error;
        EXPECT_TRUE(Engine::WriteScreenshot(renderer, (out / name).string(), &error)) << error;
        Engine::Surface shot;
        EXPECT_TRUE(shot.ReadPng((out / name).string(), &error)) << error;
        return shot;
    }

    GameStartScope scope;
    GameLogCapture log;
    std::string calls;
};

TEST_F(AdPanelsTest, EffectPanelShowsItsDataOverTheMaskAndClosesItselfAfterOneAndAHalfSeconds) {
    Mgr()->OpenPanel(kEffectPanelId, Ostrel::PanelListener(), Ostrel::MakeArgs(Data(kIcon)));
    scope.RunFrames(2);
    EffectActivePanel* panel = Effect();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(Mgr()->FindPanel(Ostrel::EngineUI::MaskPanel), nullptr);
    EXPECT_TRUE(EffectActivePanel::s_IsOpening);
    EXPECT_EQ(panel->titleText()->text(), "Double income");
    EXPECT_EQ(panel->detailText()->text(), "Every coin counts twice for 30 minutes");
    ASSERT_NE(panel->contentImage()->sprite(), nullptr);
    // The image takes its width from the loaded sprite rather than from the template.
    EXPECT_EQ(panel->contentImage()->rectTransform()->sizeDelta().x, 160); // native size

    scope.engine().AdvanceSeconds(1.3);
    EXPECT_EQ(calls, "");
    EXPECT_NE(Effect(), nullptr);
    // About 1.6 s in, the close callback has already run although the panel is still animating
    // out. Callers hear of the close when hiding starts, not when the panel is gone.
    scope.engine().AdvanceSeconds(0.3); // hiding began at 1.5 s
    EXPECT_EQ(calls, "close;");
    scope.engine().AdvanceSeconds(0.5); // the hide animation ended
    EXPECT_EQ(Effect(), nullptr);
    EXPECT_EQ(Mgr()->FindPanel(Ostrel::EngineUI::MaskPanel), nullptr);
    EXPECT_FALSE(EffectActivePanel::s_IsOpening);
    // The end of the hide animation must not report the close a second time.
    EXPECT_EQ(calls, "close;");
}

TEST_F(AdPanelsTest, ConfirmCallsConfirmThenCloseOnceAndHidesAtOnce) {
    Mgr()->OpenPanel(kEffectPanelId, Ostrel::PanelListener(), Ostrel::MakeArgs(Data("")));
    scope.RunFrames(2);
    // Lets the opening animation finish before the button is tapped.
    scope.engine().AdvanceSeconds(0.3); // shown
    EffectActivePanel* panel = Effect();
    ASSERT_NE(panel, nullptr);
    Tap(panel->confirmBtn());
    EXPECT_EQ(calls, "confirm;close;");
    // The automatic close falls due at 1.5 s. After a tap it must find nothing left to do, or
    // "close;" would appear twice.
    scope.engine().AdvanceSeconds(2.0); // past the automatic close
    EXPECT_EQ(Effect(), nullptr);
    EXPECT_EQ(calls, "confirm;close;");
}

TEST_F(AdPanelsTest, EffectPanelWithoutAPictureKeepsTheTemplateImageAndAScaleResizesTheIcon) {
    Mgr()->OpenPanel(kEffectPanelId, Ostrel::PanelListener(), Ostrel::MakeArgs(Data("")));
    scope.RunFrames(2);
    ASSERT_NE(Effect(), nullptr);
    EXPECT_EQ(Effect()->contentImage()->sprite(), nullptr);
    EXPECT_EQ(Effect()->contentImage()->transform()->localScale().x, 1);
    // Long enough for the 1.5 s wait and the hide animation, so that the next open starts with no
    // panel on screen.
    scope.engine().AdvanceSeconds(2.5);
    ASSERT_EQ(Effect(), nullptr);

    // The scale is an optional second argument after the data; the first open left it out and kept
    // a scale of 1.
    Mgr()->OpenPanel(kEffectPanelId, Ostrel::PanelListener(),
                     Ostrel::MakeArgs(Data(kIcon), Engine::Vector3{1.5f, 1.5f, 1.0f}));
    scope.RunFrames(2);
    ASSERT_NE(Effect(), nullptr);
    EXPECT_NE(Effect()->contentImage()->sprite(), nullptr);
    EXPECT_FLOAT_EQ(Effect()->contentImage()->transform()->localScale().x, 1.5f);
}

TEST_F(AdPanelsTest, TheDetailTextIsSmallerInEnglish) {
    struct Row {
        const char* lang;
        int size;
    };
    for (const Row r : {Row{"en", 35}, Row{"zh", 40}}) {
        // Set before opening, as the size is checked on a newly opened panel. Each row closes its
        // panel before the next language is tried.
        Ostrel::I18Mgr::ResetInstance().SetLang(r.lang);
        Mgr()->OpenPanel(kEffectPanelId, Ostrel::PanelListener(), Ostrel::MakeArgs(Data("")));
        scope.RunFrames(2);
        ASSERT_NE(Effect(), nullptr) << r.lang;
        EXPECT_EQ(Effect()->detailText()->fontSize(), r.size) << r.lang;
        scope.engine().AdvanceSeconds(2.5);
        ASSERT_EQ(Effect(), nullptr);
    }
    // Drops the last row's language so that it doesn't reach later tests.
    Ostrel::I18Mgr::ResetInstance();
}

TEST_F(AdPanelsTest, PictureOfTheEffectPanel) {
    Mgr()->OpenPanel(kEffectPanelId, Ostrel::PanelListener(), Ostrel::MakeArgs(Data(kIcon)));
    scope.RunFrames(2);
    scope.engine().AdvanceSeconds(0.5); // fully shown
    const Engine::Surface shot = Picture("effect-active-panel.png");
    auto at = [&](int x, int y) { return shot.GetPixel(x, y); };
    // The orange header above the middle, the gold coin, the green button low.
    const auto header = at(270, 480 - 245 + 20);
    EXPECT_GT(header.r, 200);
    EXPECT_LT(header.b, 100);
    const auto coin = at(270 + 30, 480 - 75);
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 130);
    EXPECT_LT(coin.b, 120);
    const auto button = at(270 - 80, 480 + 180);
    EXPECT_GT(button.g, button.r + 40);
}

TEST_F(AdPanelsTest, LoadingPanelRunsItsActionOnceAfterASecondAndCloses) {
    int runs = 0;
    Mgr()->OpenPanel(UIID::InterAdFakeLoadPanel, Ostrel::PanelListener(),
                     Ostrel::MakeArgs(Ostrel::Run<>([&] { ++runs; })));
    // A single frame, so the label is read before the second dot is due.
    scope.RunFrames(1);
    InterAdFakeLoadPanel* panel = Loading();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->txtLoading()->text(), "loading.");
    scope.engine().AdvanceSeconds(0.95);
    EXPECT_EQ(runs, 0);
    // Dots arrive at about 0, 0.3, 0.6 and 0.9 s, which makes four by 0.95 s. The text is copied
    // because the panel is gone after the next step.
    const std::string label = panel->txtLoading()->text();
    EXPECT_EQ(label, "loading...."); // a dot at once, then one each 0.3 s
    // About 1.05 s in: the action has run and the panel has closed within the same short step.
    scope.engine().AdvanceSeconds(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Loading(), nullptr);
    scope.engine().AdvanceSeconds(2.0);
    EXPECT_EQ(runs, 1);
}

TEST_F(AdPanelsTest, LoadingPanelClosedEarlyStillRunsItsActionOnceAndClosesNothing) {
    int runs = 0;
    Mgr()->OpenPanel(UIID::InterAdFakeLoadPanel, Ostrel::PanelListener(),
                     Ostrel::MakeArgs(Ostrel::Run<>([&] { ++runs; })));
    scope.RunFrames(1);
    // Closed long before its second is up, as when something else dismisses the panel.
    Mgr()->ClosePanelAsUIID(UIID::InterAdFakeLoadPanel);
    scope.RunFrames(2);
    EXPECT_EQ(Loading(), nullptr);
    // The action still comes due after the panel has gone, so whoever waits for it isn't left
    // hanging. The late close finds no panel and must not log an error.
    scope.engine().AdvanceSeconds(1.2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Loading(), nullptr);
    EXPECT_TRUE(log.OfType(Engine::LogKind::Error).empty());
}

TEST_F(AdPanelsTest, LoadingPanelWithoutAnActionClosesAfterASecond) {
    // Opened with no arguments at all: the missing action must not stop the timed close.
    Mgr()->OpenPanel(UIID::InterAdFakeLoadPanel);
    scope.RunFrames(1);
    ASSERT_NE(Loading(), nullptr);
    scope.engine().AdvanceSeconds(0.5);
    const Engine::Surface shot = Picture("inter-ad-loading.png");
    // Light text on the dark bar in the middle, a dark screen around it.
    bool text = false;
    // Searches a box around the middle of the screen and stops at the first bright pixel, so the
    // check doesn't depend on where exactly the letters fall.
    for (int y = 450; y < 510 && !text; ++y)
        for (int x = 160; x < 380 && !text; ++x) text = shot.GetPixel(x, y).r > 200;
    EXPECT_TRUE(text);
    EXPECT_LT(shot.GetPixel(20, 100).r, 80);
    // 0.5 + 0.6 = 1.1 s, just past the panel's one second.
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_EQ(Loading(), nullptr);
}

} // namespace
} // namespace Corbell::Game
