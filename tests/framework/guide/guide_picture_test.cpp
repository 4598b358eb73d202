// The hand and the highlight over a shipped panel, drawn.
#include <filesystem>

#include <gtest/gtest.h>

#include "framework/guide/GuideHighlight.h"
#include "framework/guide/GuideMgr.h"
#include "framework/tables/TDGuideTable.h"
#include "framework/ui/panels/MsgBox.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/framework/services/services_ui_support.h"

namespace Ostrel::testing {
namespace {

// Registers the panels that the guide steps work with and offers Shoot for checks on drawn pixels.
// Tests that run a guide fill the static guide tables themselves, and the destructor empties them.
class GuidePictureTest : public ShippedUITest {
protected:
    GuidePictureTest() {
        // The box is what the guide points at; the other two panels appear and go with the step's
        // HighlightUICommand and GuideHandCommand.
        UIDataTable::AddPanelData(EngineUI::MsgBoxPanel, "", "Common/MsgBoxPanel", true, 1);
        UIDataTable::AddPanelData(EngineUI::HighlightMaskPanel, "", "Guide/HighlightMaskPanel", true, 0);
        UIDataTable::AddPanelData(EngineUI::GuideHandPanel, "", "Guide/GuideHandPanel", true, 0);
    }
    ~GuidePictureTest() override {
        // The tables are static, so rows left here would still be there when the next test starts
        // tracking.
        TDGuideTable::Clear();
        TDGuideStepTable::Clear();
    }
    // Draws the frame into test-output/guide/<name>.png (to look at) and reads it back.
    static void Shoot(const std::string& name, Engine::Surface& shot) {
        Engine::SoftwareRenderer renderer;
        const auto out = std::filesystem::current_path() / "test-output" / "guide";
        std::filesystem::create_directories(out);
        const std::string png = (out / (name + ".png")).string();
        std::string error;
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well. Reading the file back means that the checked
        // pixels are those of the written picture.
        ASSERT_TRUE(Engine::WriteScreenshot(renderer, png, &error)) << error;
        ASSERT_TRUE(shot.ReadPng(png, &error)) << error;
    }
};

TEST_F(GuidePictureTest, TheHandPointsAtTheLitButtonOverTheDarkMask) {
    // The guide waits for the box on top, then shows hand and highlight on OK.
    TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                            "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n"
                            "1\tTopPanelTrigger:MsgBoxPanel\t\t\t0\n");
    // Step 10 belongs to guide 1. Its common parameter, a finder for Box/ButtonOk, is entry 0, and
    // each #0 in the trigger and the three commands refers to that entry, so all four work on the
    // same button.
    TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n"
                                "10\t1\tUINodeVisibleTrigger:#0\tHighlightUICommand:#0;GuideHandCommand:#0;ButtonCommand:#0\t"
                                "UINodeFinder:MsgBoxPanel,Box/ButtonOk\t0\t1\n");
    // Tracking starts before the box exists. The guide begins once the box is the top panel, which
    // the frames run below give it time to notice.
    GuideMgr::S()->StartGuideTrack();
    bool clicked = false;
    MsgBox::S().Show("Welcome", "Tap OK to begin.", false, MsgBoxUIStyle::Default, Ostrel::Run<>([&] { clicked = true; }), {},
                     "OK", "Later");
    Frame(3);
    ASSERT_NE(m_Mgr->FindPanel(EngineUI::GuideHandPanel), nullptr);
    ASSERT_NE(m_Mgr->FindPanel(EngineUI::HighlightMaskPanel), nullptr);
    m_Engine.AdvanceSeconds(0.5);

    Engine::Surface shot;
    ASSERT_NO_FATAL_FAILURE(Shoot("guide-hand-highlight", shot));
    // Where the mask lies the box is darkened; the lit OK button keeps its colour.
    auto* ok = m_Mgr->FindPanel(EngineUI::MsgBoxPanel)->transform()->Find("Box/ButtonOk");
    ASSERT_NE(ok, nullptr);
    const Engine::Color32 corner = shot.GetPixel(10, 10);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 90) << "the mask darkens the screen";
    const Engine::Color32 lit = shot.GetPixel(300, 560); // the left of OK, clear of its label
    EXPECT_GT(lit.b, 200) << "the OK button is drawn above the mask";
    // Later has its centre at x = 185, so 130 is on its left part. The limit is an average of 120
    // per channel.
    const Engine::Color32 dim = shot.GetPixel(130, 560); // Later stays under the mask
    EXPECT_LT(dim.r + dim.g + dim.b, 3 * 120);

    // The tap on OK runs the box's own action and ends the guide.
    ok->sceneObject()->GetComponent<Engine::Button>()->Press();
    Frame(2);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(GuideMgr::S()->IsGuideFinish(1));
    // With its only step ended the guide is finished, and the panels its commands opened are gone
    // again.
    EXPECT_EQ(m_Mgr->FindPanel(EngineUI::GuideHandPanel), nullptr);
    EXPECT_EQ(m_Mgr->FindPanel(EngineUI::HighlightMaskPanel), nullptr);
}

// ButtonHackCommand makes the panel uninteractive while the step runs, yet lets a press on its own
// target through. The step ends first and the button clicks after that, so the box's action
// already meets a usable panel.
TEST_F(GuidePictureTest, APressThroughTheFrozenPanelsEndsTheStepBeforeTheClick) {
    TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                            "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n"
                            "1\tTopPanelTrigger:MsgBoxPanel\t\t\t0\n");
    TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n"
                                "10\t1\tUINodeVisibleTrigger:#0\tButtonHackCommand:#0\t"
                                "UINodeFinder:MsgBoxPanel,Box/ButtonOk\t0\t1\n");
    GuideMgr::S()->StartGuideTrack();
    int okClicks = 0, laterClicks = 0;
    // Starts as Hide, which is not the expected value, so a callback that never stored the mask
    // cannot pass by chance.
    PanelHideMask maskAtClick = PanelHideMask::Hide;
    MsgBox::S().Show("Welcome", "Tap OK to begin.", false, MsgBoxUIStyle::Default, Ostrel::Run<>([&] {
                         ++okClicks;
                         maskAtClick = m_Mgr->topPanelHideMask();
                     }),
                     Ostrel::Run<>([&] { ++laterClicks; }), "OK", "Later");
    Frame(3);
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::UnInteractive);
    // Later (frozen) and the empty screen do nothing; OK goes through.
    const Engine::Vector2 later(185, 960 - 574), empty(270, 960 - 100), ok(355, 960 - 574);
    // Tap positions count y up from the bottom of the 960 high screen, while rows of the picture
    // count down from the top, hence 960 - 574. The frozen places are tapped first because the tap
    // on OK ends the step.
    for (Engine::Vector2 p : {later, empty}) {
        Engine::InputScript::TapScreen(p);
        Frame(4);
    }
    EXPECT_EQ(laterClicks, 0);
    EXPECT_EQ(okClicks, 0);
    EXPECT_FALSE(GuideMgr::S()->IsGuideFinish(1));
    Engine::InputScript::TapScreen(ok);
    Frame(4);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(maskAtClick, PanelHideMask::None); // the step had ended before the click
    EXPECT_TRUE(GuideMgr::S()->IsGuideFinish(1));
}

// ---- the shaped mask ------------------------------------------------------------------
class GuideHighlightMaskTest : public GuidePictureTest {
protected:
    // The base constructor has already registered the panels, so the box can be shown here. No
    // guide runs: the mask sits on a layer made by this fixture, and the tests drive it through
    // its setters.
    GuideHighlightMaskTest() {
        MsgBox::S().Show("Welcome", "Tap OK to begin.", false, MsgBoxUIStyle::Default, {}, {}, "OK", "Later");
        Frame(3);
        root = m_Mgr->FindPanel(EngineUI::MsgBoxPanel)->transform();
        spot = Stretched("Spot", {0.4f, 0.45f}, {0.6f, 0.55f}); // 0.2 by 0.1 of the screen
        Engine::RectTransform* layer = Stretched("MaskLayer", {0, 0}, {1, 1});
        auto* over = layer->sceneObject()->AddComponent<Engine::Canvas>(); // above the box
        over->overrideSorting(true);
        over->sortingOrder(1000);
        layer->sceneObject()->AddComponent<Engine::RawImage>();
        mask = layer->sceneObject()->AddComponent<GuideHighlightMask>();
    }
    // Creates a child of the panel that fills the part between two anchors, given as fractions of
    // the panel. A size delta of 0 makes the rectangle exactly that part.
    Engine::RectTransform* Stretched(const char* name, Engine::Vector2 min, Engine::Vector2 max) {
        Engine::RectTransform* rt = Engine::RectTransform::Create(name, root);
        rt->SetAnchors(min, max);
        rt->sizeDelta({0, 0});
        rt->sceneObject()->layer(root->sceneObject()->layer()); // the UI camera's layer
        return rt;
    }
    // Borrowed pointers, set by the constructor and usable as long as the box stays open.
    Engine::Transform* root = nullptr;
    Engine::RectTransform* spot = nullptr;
    GuideHighlightMask* mask = nullptr;
};

TEST_F(GuideHighlightMaskTest, TheOpeningIsSetFromTheTargetsViewportRectangle) {
    ASSERT_NE(mask->material(), nullptr) << "made of the mask's own shader";
    mask->shape(GuideHighlightMask::Shape::CircleSquare);
    mask->radiumRadio(0.5f);
    mask->target(spot);
    Frame(2);
    const Engine::Material& m = *mask->material();
    EXPECT_NEAR(m.GetFloat("_CenterX"), 0.5f, 1e-4f);
    EXPECT_NEAR(m.GetFloat("_CenterY"), 0.5f, 1e-4f);
    // The opening is passed as a centre and 0.49 of the size, just under half: 0.2 * 0.49 = 0.098
    // and 0.1 * 0.49 = 0.049.
    EXPECT_NEAR(m.GetFloat("_Width"), 0.098f, 1e-4f);
    EXPECT_NEAR(m.GetFloat("_Height"), 0.049f, 1e-4f);
    // The radius is the ratio times the height value: 0.5 * 0.049 = 0.0245.
    EXPECT_NEAR(m.GetFloat("_Radium"), 0.0245f, 1e-4f);
    EXPECT_NEAR(m.GetFloat("_Radio"), 960.0f / 540.0f, 1e-3f);
    EXPECT_EQ(m.GetInt("_Shape"), 3);
    EXPECT_EQ(m.GetFloat("_CheckEdge"), -1.0f);
    EXPECT_FALSE(mask->needCheckEdge());
}

TEST_F(GuideHighlightMaskTest, TheScreenIsDarkButForARoundedOpeningOnTheButton) {
    Engine::Transform* ok = root->Find("Box/ButtonOk");
    ASSERT_NE(ok, nullptr);
    mask->shape(GuideHighlightMask::Shape::CircleSquare);
    mask->radiumRadio(0.5f);
    mask->target(Engine::RectTransform::Of(ok->sceneObject()));
    Frame(2);
    Engine::Surface shot;
    ASSERT_NO_FATAL_FAILURE(Shoot("guide-highlight-mask", shot));
    const Engine::Color32 corner = shot.GetPixel(10, 10), later = shot.GetPixel(130, 560);
    // This mask is fully black, so the sum is exactly 0, where the guide's highlight panel only
    // had to darken the screen.
    EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "black around the opening";
    EXPECT_EQ(later.r + later.g + later.b, 0) << "the other button lies under the mask";
    EXPECT_GT(shot.GetPixel(300, 560).b, 200) << "the OK button shows through the opening";
}

} // namespace
} // namespace Ostrel::testing
