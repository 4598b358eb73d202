// The circle mask over a node of the UI root's canvas: its hole closing in
// and breathing on the simulated clock, its end, and its press filter.
#include <cmath>

#include <gtest/gtest.h>

#include "framework/ui/UIRoot.h"
#include "game/core/guide/GuideCircleMask.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/framework/services/services_ui_support.h"
#include "tests/game/core/guide/guide_shot.h"

namespace Corbell::Game {
namespace {

// Puts three images on the root canvas in drawing order: a light back, the target and the dark
// mask. Tests start the mask on the target, advance the simulated clock and read the radius from
// the mask's material or from a picture of the screen.
class CircleMaskTest : public Ostrel::testing::ShippedUITest {
protected:
    CircleMaskTest() {
        Engine::Canvas* canvas = m_Mgr->uiRoot()->rootCanvas();
        m_Canvas = Engine::RectTransform::Of(canvas->sceneObject());
        // A light screen with a blue target in the middle, the mask over everything.
        Layer("Back", Engine::Color(0.9f, 0.9f, 0.85f, 1), canvas, true);
        m_Target = Layer("Target", Engine::Color(0.2f, 0.5f, 1.0f, 1), canvas, false);
        // The size fixes the numbers used later: half the diagonal of 200 by 100 is about 111.8,
        // the radius of the circle through the target's corners.
        m_Target->sizeDelta({200, 100});
        // The mask is added last, so that it lies over the other two both when drawn and when
        // pressed.
        Engine::RectTransform* mask = Layer("Mask", Engine::Color(0, 0, 0, 0.7f), canvas, true);
        m_Mask = mask->sceneObject()->AddComponent<CircleShaderControl>();
        Frame();
    }
    // An image on the UI layer under the canvas, over the whole canvas when `full`.
    static Engine::RectTransform* Layer(const std::string& name, Engine::Color color, Engine::Canvas* canvas,
                                        bool full) {
        auto* go = Engine::SceneObject::Create(name, canvas->transform());
        go->layer(5); // the UI layer the UI camera draws
        auto* rect = go->AddComponent<Engine::RectTransform>();
        // Anchors in opposite corners with no extra size make the image follow its parent's size;
        // otherwise the caller sets the size.
        if (full) {
            rect->anchorMin({0, 0});
            rect->anchorMax({1, 1});
            rect->sizeDelta({0, 0});
        }
        go->AddComponent<Engine::Image>()->color(color);
        return rect;
    }
    // The camera the canvas's presses are seen through (none for an overlay).
    const Engine::Camera* Camera() const {
        auto* canvas = m_Canvas->sceneObject()->GetComponent<Engine::Canvas>();
        return canvas->IsOverlay() ? nullptr : canvas->worldCamera();
    }
    // This is the value the shader draws with at the moment, while radius() is the one the hole
    // closes to.
    float Slider() const { return m_Mask->material()->GetFloat("_Slider"); }
    // The distance from the middle to a corner is the smallest radius at which a centred hole
    // uncovers the whole canvas.
    float HalfCanvasDiagonal() const {
        const Engine::Vector2 size = m_Canvas->rect().size();
        return 0.5f * std::hypot(size.x, size.y);
    }

    Engine::RectTransform* m_Canvas = nullptr;
    Engine::RectTransform* m_Target = nullptr;
    CircleShaderControl* m_Mask = nullptr;
};

TEST_F(CircleMaskTest, TheHoleClosesFromTheWholeCanvasOntoTheTargetThenBreathes) {
    m_Mask->Init(m_Target);
    ASSERT_TRUE(m_Mask->material());
    const float rest = 0.5f * std::hypot(200.0f, 100.0f);
    EXPECT_NEAR(m_Mask->radius(), rest, 0.01f);
    EXPECT_NEAR(Slider(), HalfCanvasDiagonal(), 0.5f) << "the hole starts as large as the canvas";
    // The centre is measured from the middle of the canvas, where the target stands, so both parts
    // are near 0.
    const Engine::Vector4 center = m_Mask->material()->GetVector("_Center");
    EXPECT_NEAR(center.x, 0, 0.01f);
    EXPECT_NEAR(center.y, 0, 0.01f);

    // By 0.55 seconds the closing is over and the breathing has hardly begun, hence a tolerance of
    // 2 round the rest radius.
    m_Engine.AdvanceSeconds(0.55);
    EXPECT_NEAR(Slider(), rest, 2.0f);
    {
        Engine::Surface shot;
        // A fatal failure inside the helper would only leave the helper; the wrapper ends the test
        // before pixels of a missing picture are read.
        ASSERT_NO_FATAL_FAILURE(testing::ShootGuide("guide-circle-mask", shot));
        EXPECT_GT(shot.GetPixel(270, 480).b, 200) << "the target shows through the hole";
        // The back's colour adds up to about 676 of 765, so the limit of 600 passes only where it
        // is not darkened.
        const Engine::Color32 rim = shot.GetPixel(270, 480 + 45); // inside the hole, above the target
        EXPECT_GT(rim.r + rim.g + rim.b, 3 * 200);
        // Black at 0.7 leaves 0.3 of the light: about 676 × 0.3 = 203, well under the limit of
        // 270.
        const Engine::Color32 corner = shot.GetPixel(20, 20);
        EXPECT_LT(corner.r + corner.g + corner.b, 3 * 90) << "the rest is darkened";
    }
    m_Engine.AdvanceSeconds(1.0);
    // A breath widens the hole by 15 percent, from about 111.8 to 128.6, and takes about a second
    // each way.
    EXPECT_NEAR(Slider(), rest * 1.15f, 2.0f);
    m_Engine.AdvanceSeconds(1.0);
    EXPECT_NEAR(Slider(), rest, 2.0f) << "and back";
}

TEST_F(CircleMaskTest, AfterTheEndTheHoleIsIdleAndANewStartOpensFromAtLeastTheIdleRadius) {
    m_Mask->Init(m_Target);
    // At 0.8 seconds the hole is already breathing, so EndGuide has a running animation to stop.
    m_Engine.AdvanceSeconds(0.8);
    m_Mask->EndGuide();
    EXPECT_FALSE(m_Mask->IsGuide);
    m_Engine.AdvanceSeconds(1.0);
    // The comparison is exact after a further second, so even one late write by the animation
    // would fail it.
    EXPECT_EQ(Slider(), CircleShaderControl::kIdleRadius) << "no tween writes after the end";
    m_Mask->Init(m_Target);
    // The start must cover the canvas but never be smaller than the idle radius, so the larger of
    // the two holds for any canvas size.
    EXPECT_EQ(Slider(), std::max(CircleShaderControl::kIdleRadius, HalfCanvasDiagonal()));
}

TEST_F(CircleMaskTest, WithoutDarkeningNothingAnimates) {
    m_Mask->Init(m_Target);
    // The hole is still closing at 0.2 seconds, so the switch has to halt an animation halfway.
    m_Engine.AdvanceSeconds(0.2);
    m_Mask->InitAsNoBlack(m_Target);
    const float at = Slider();
    m_Engine.AdvanceSeconds(1.0);
    EXPECT_EQ(Slider(), at) << "the per-frame push stops";
    // Only the darkening is given up: the guide still counts as running.
    EXPECT_TRUE(m_Mask->IsGuide);
}

TEST_F(CircleMaskTest, PressesReachWhatLiesBeneathOnlyOnTheTarget) {
    struct Case {
        bool withTarget;
        Engine::Vector2 screen;
        bool maskTakes;
    };
    // True means that the mask takes the press, false that it falls through. The middle of the
    // target lets it through; the corner and a point 80 pixels above the middle do not, and
    // without a target even the middle is taken.
    for (const Case& c : {Case{true, {270, 480}, false}, Case{true, {20, 20}, true}, Case{true, {270, 560}, true},
                          Case{false, {270, 480}, true}}) {
        m_Mask->InitAsNoBlack(c.withTarget ? m_Target : nullptr);
        EXPECT_EQ(m_Mask->IsRaycastLocationValid(c.screen, Camera()), c.maskTakes)
            << c.withTarget << " at " << c.screen.x << "," << c.screen.y;
    }
}

} // namespace
} // namespace Corbell::Game

#include "framework/foundation/core/EventSystem.h"
#include "framework/guide/Guide.h"
#include "framework/guide/GuideMgr.h"
#include "framework/tables/TDGuideTable.h"
#include "game/core/base/EventID.h"
#include "platform/engine/ClassRegistry.h"

namespace Corbell::Game {

// Opens the guide panel on the node the test names, with the step's id and
// the method in its parameter; the step stays until the panel is closed.
class PointAtTestCommand : public Ostrel::AbstractGuideCommand {
public:
    static constexpr int kGuidePanel = 9002; // a screen's own registration
    // The guide system creates the command from its class name in a text, so the test cannot hand
    // it an object; the target goes through this static instead.
    static inline Engine::RectTransform* s_Target = nullptr;
    // The method arrives as the text after the colon, as in PointAtTestCommand:1; text that is not
    // a number makes stoi throw.
    void SetParam(const Ostrel::Args& pv) override { m_Method = std::stoi(Ostrel::ParamText(pv, 0)); }

protected:
    void OnStart() override {
        // The order of the arguments is what the panel reads: target, step id, method. The path
        // test below adds a start and an end after them.
        Ostrel::UIMgr::S()->OpenPanel(kGuidePanel, Ostrel::MakeArgs(s_Target, guideStep()->stepID(), m_Method));
    }

private:
    int m_Method = 0;
};

} // namespace Corbell::Game

// The guide step names its command only in text, so without this registration it could not be
// created.
ENGINE_REGISTER_CLASS(Corbell::Game::PointAtTestCommand, Ostrel::AbstractGuideCommand)

namespace Corbell::Game {
namespace {

// Reuses the canvas and target of the mask tests but works through the real guide panel. A test
// either tracks a one-step guide, whose command opens the panel, or opens the panel itself with
// its own arguments.
class GuidePanelTest : public CircleMaskTest {
protected:
    GuidePanelTest() {
        // Kept on close (cache 1), so a test can read the mask a closed panel left.
        Ostrel::UIDataTable::AddPanelData(PointAtTestCommand::kGuidePanel, "", "Guide/MyGuidePanel", true, 1);
        PointAtTestCommand::s_Target = m_Target;
        // Left active, the fixture's mask would darken the picture as well and hide what the
        // panel's mask does.
        m_Mask->sceneObject()->SetActive(false); // the panel brings its own
    }
    // The target pointer and both guide tables are static, so they would carry over into the next
    // test; the pointer would then refer to a destroyed object.
    ~GuidePanelTest() override {
        PointAtTestCommand::s_Target = nullptr;
        Ostrel::TDGuideTable::Clear();
        Ostrel::TDGuideStepTable::Clear();
    }
    MyGuidePanel* Track(int method) {
        // The guide gets id 101 and one step whose command text carries the method number. The
        // frames after it let the step start and the panel open; the result is null if no such
        // panel is there.
        testing::TrackOneStepGuide<PointAtTestCommand>(101, "PointAtTestCommand:" + std::to_string(method));
        Frame(3);
        return dynamic_cast<MyGuidePanel*>(m_Mgr->FindPanel(PointAtTestCommand::kGuidePanel));
    }
};

TEST_F(GuidePanelTest, AGuideStepOpensTheMaskWithTheSwingingHandOnItsTarget) {
    std::vector<int> opened;
    Ostrel::EventSystem::S().Register(EventID::OnGuidePanelOpen, Ostrel::OnEvent([&](int, const Ostrel::Args& a) {
                                          // The fallback of -9 would stand out in the comparison
                                          // if the event came without a step id.
                                          opened.push_back(Ostrel::ArgOr(a, 0, -9));
                                      }));
    MyGuidePanel* panel = Track(static_cast<int>(GuideMethod::Method1));
    ASSERT_NE(panel, nullptr);
    // Comparing the whole list checks both the id and that the event came exactly once.
    EXPECT_EQ(opened, std::vector<int>{101});
    Engine::Transform* hand = panel->transform()->Find("Method1/HandBg/Hand");
    ASSERT_TRUE(hand && hand->sceneObject()->activeInTree());
    // Each method has its own branch in the panel, and the ones not asked for must be switched
    // off.
    EXPECT_FALSE(panel->transform()->Find("Method3")->sceneObject()->activeOwn());
    const Engine::Vector3 bg = panel->transform()->Find("Method1/HandBg")->position();
    EXPECT_NEAR(bg.x, m_Target->transform()->position().x, 0.01f) << "the hand sits on the target";
    const Engine::Vector3 start = hand->position();
    m_Engine.AdvanceSeconds(0.7);
    EXPECT_NE(hand->position().x, start.x) << "and swings";

    Engine::Surface shot;
    ASSERT_NO_FATAL_FAILURE(testing::ShootGuide("guide-panel-hand", shot));
    EXPECT_GT(shot.GetPixel(250, 480).b, 200) << "the target shows through the hole";
    const Engine::Color32 corner = shot.GetPixel(20, 20);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 90);

    // Closing ends the mask: an idle hole.
    Engine::Handle<CircleShaderControl> circle(panel->circle());
    m_Mgr->ClosePanelAsUIID(PointAtTestCommand::kGuidePanel);
    Frame(2);
    ASSERT_TRUE(circle) << "the closed panel is kept, with its mask";
    EXPECT_EQ(circle->currentRadius(), CircleShaderControl::kIdleRadius);
}

TEST_F(GuidePanelTest, AReopenWithThreeArgumentsKeepsTheTravellingHandsPath) {
    Engine::Canvas* canvas = m_Mgr->uiRoot()->rootCanvas();
    Engine::RectTransform* from = Layer("From", Engine::Color(1, 0, 0, 1), canvas, false);
    Engine::RectTransform* to = Layer("To", Engine::Color(0, 1, 0, 1), canvas, false);
    from->anchoredPosition({-200, -300});
    to->anchoredPosition({200, -300});
    const int method2 = static_cast<int>(GuideMethod::Method2);
    // Arguments four and five give the hand's path. No guide is tracked here, so the step id 7 is
    // just a value to tell this opening from the next.
    m_Mgr->OpenPanel(PointAtTestCommand::kGuidePanel,
                     Ostrel::MakeArgs(m_Target, 7, method2, from->transform(), to->transform()));
    Frame(2);
    // Half a second leaves the hand on its way, so the second opening has to put it back at the
    // start.
    m_Engine.AdvanceSeconds(0.5);
    // Opened again while open (the same panel), now without a path.
    m_Mgr->OpenPanel(PointAtTestCommand::kGuidePanel, Ostrel::MakeArgs(m_Target, 8, method2));
    Frame(1);
    auto* panel = dynamic_cast<MyGuidePanel*>(m_Mgr->FindPanel(PointAtTestCommand::kGuidePanel));
    ASSERT_NE(panel, nullptr);
    // The new id shows that the second opening's arguments were taken, even though the path was
    // left as it was.
    EXPECT_EQ(panel->guideStepId(), 8);
    Engine::Transform* hand = panel->transform()->Find("Method2/Hand2");
    EXPECT_TRUE(hand->sceneObject()->activeInTree());
    EXPECT_NEAR(hand->position().x, from->transform()->position().x, 1.0f) << "it starts from the kept start";
    m_Engine.AdvanceSeconds(1.4);
    // The tolerance is a tenth of the path, because world positions depend on the canvas scale: on
    // a path of 400 canvas units it comes to 40.
    EXPECT_NEAR(hand->position().x, to->transform()->position().x,
                0.1f * std::fabs(to->transform()->position().x - from->transform()->position().x))
        << "and travels to the kept end";
}

} // namespace
} // namespace Corbell::Game
