/*
 * Drives two panels that show a short text: the float message, shown through MyFloatMessage, and
 * the toast, opened directly through the UI manager. The fixture registers both templates, Find
 * fetches the live panel by its id, and the tests advance the clock to watch it fade or close. The
 * two end differently: the message panel stays open at an alpha near 0 and is reused for the next
 * text, while the toast closes itself. The last test draws both into a picture and looks for
 * bright pixels in the rows where the texts belong.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/Args.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "game/core/panels/MyFloatMessage.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class FloatPanelsTest : public ::testing::Test {
protected:
    FloatPanelsTest() {
        UIDataModule::InitUIPath();
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::UIDataTable::AddPanelData(UIID::MyFloatMessagePanel, "",
                                          "GamePanels/MyFloatMessagePanel/MyFloatMessagePanel", true, 0);
        // The toast has no row in the game; tests register its template.
        Ostrel::UIDataTable::AddPanelData(UIID::ToastPanel, "", "GamePanels/ToastPanel/ToastPanel", true, 0);
    }
    template <class P>
    P* Find(UIID id) {
        // Null when the panel is closed or of another type, so the same helper serves to check
        // that a panel has gone.
        return dynamic_cast<P*>(Ostrel::UIMgr::S()->FindPanel(id));
    }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(FloatPanelsTest, MyFloatMessageShowsOnlyTheLatestTextAndRestartsItsAnimation) {
    MyFloatMessage::S().ShowMsg("first");
    scope.RunFrames(2);
    auto* panel = Find<MyFloatMessagePanel>(UIID::MyFloatMessagePanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->valueText(), nullptr);
    EXPECT_EQ(panel->valueText()->text(), "first");
    const Engine::Vector3 start = panel->messageObject()->transform()->localPosition();

    scope.engine().AdvanceSeconds(1.5); // moved up, half faded
    ASSERT_NE(panel->canvasGroup(), nullptr);
    EXPECT_LT(panel->canvasGroup()->alpha(), 0.9f);
    // The second text arrives while the first is still fading, so the open panel has to drop the
    // old animation and not queue the new text behind it.
    MyFloatMessage::S().ShowMsg("second");
    scope.RunFrames(1);
    EXPECT_EQ(panel->valueText()->text(), "second");
    // The tolerance leaves room for the one frame the new animation has already run.
    EXPECT_NEAR(panel->canvasGroup()->alpha(), 1.0f, 0.05f);
    // The height has gone back as well: the object is less than 30 above where the first message
    // began.
    EXPECT_LT(panel->messageObject()->transform()->localPosition().y, start.y + 30);

    // The panel stays open once faded.
    scope.engine().AdvanceSeconds(3);
    EXPECT_EQ(Find<MyFloatMessagePanel>(UIID::MyFloatMessagePanel), panel);
    // Three seconds are enough for the restarted fade to reach its end.
    EXPECT_NEAR(panel->canvasGroup()->alpha(), 0.0f, 0.01f);
}

TEST_F(FloatPanelsTest, ToastShowsItsTextAndClosesOnceMoreThanOneSecondPassed) {
    Ostrel::UIMgr::S()->OpenPanel(UIID::ToastPanel, Ostrel::PanelListener(), Ostrel::MakeArgs(std::string("Saved")));
    scope.RunFrames(1);
    auto* toast = Find<ToastPanel>(UIID::ToastPanel);
    ASSERT_NE(toast, nullptr);
    ASSERT_NE(toast->content(), nullptr);
    EXPECT_EQ(toast->content()->text(), "Saved");
    scope.engine().AdvanceSeconds(0.9);
    EXPECT_NE(Find<ToastPanel>(UIID::ToastPanel), nullptr);
    // 0.9 + 0.3 = 1.2 s, past the one second after which the toast closes.
    scope.engine().AdvanceSeconds(0.3);
    EXPECT_EQ(Find<ToastPanel>(UIID::ToastPanel), nullptr);
}

TEST_F(FloatPanelsTest, PictureOfTheMessageAndTheToast) {
    // The picture takes this size, and the column limit of 540 and the row bands below depend on
    // it.
    Engine::Screen::SetResolution(540, 960);
    Ostrel::UIMgr::S()->OpenPanel(UIID::ToastPanel, Ostrel::PanelListener(),
                                  Ostrel::MakeArgs(std::string("Level saved")));
    MyFloatMessage::S().ShowMsg("Press again to quit");
    scope.RunFrames(2);
    scope.engine().AdvanceSeconds(0.4); // the message on its way up, the toast still shown
    Engine::SoftwareRenderer renderer;
    std::filesystem::path out = std::filesystem::current_path() / "test-output" / "game";
    std::filesystem::create_directories(out);
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, (out / "float-message.png").string(), &error)) << error;
    Engine::Surface shot;
    // Reads back the file just written, so the checks cover the picture as it is on disk.
    ASSERT_TRUE(shot.ReadPng((out / "float-message.png").string(), &error)) << error;
    // White text in two bands: the message above the middle, the toast low.
    auto textInRows = [&](int y0, int y1) {
        // Rows run from the top, y0 included and y1 not. One pixel with red above 200 is enough to
        // count as text.
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 540; ++x)
                if (shot.GetPixel(x, y).r > 200) return true;
        return false;
    };
    EXPECT_TRUE(textInRows(400, 480));
    EXPECT_TRUE(textInRows(770, 830));
    // The counter-check: a bright background would satisfy the two bands above without any text,
    // but would fail here.
    EXPECT_FALSE(textInRows(100, 300));
}

} // namespace
} // namespace Corbell::Game
