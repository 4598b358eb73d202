// The game's press-through commands over a UI manager with test panels: the
// skip button and the spotlight, under a test registration.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/guide/GuideMgr.h"
#include "framework/tables/TDGuideTable.h"
#include "game/core/base/UIID.h"
#include "game/core/guide/GuideGameCommands.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Corbell::Game {
namespace {

using Ostrel::testing::UITest;

// Builds one node in the prefab's JSON form, so a whole panel can be written as nested calls.
// Without children the node still gets an empty array rather than null.
nlohmann::json Node(const std::string& name, nlohmann::json components, nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name}, {"layer", 5}, {"components", std::move(components)}, {"children", std::move(children)}};
}
// An empty size means a rect stretched over its parent, by corner anchors and a zero sizeDelta;
// otherwise only the size is set.
nlohmann::json Rect(std::vector<float> size) {
    if (size.empty()) return {{"class", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}};
    return {{"class", "RectTransform"}, {"fields", {{"sizeDelta", size}}}};
}
// An image that accepts raycasts, which is what lets a node be hit by a press at all.
const nlohmann::json kTarget = {{"class", "Image"}, {"fields", {{"raycastTarget", true}}}};

// A test that wants the panel calls SkipPanel before Track, since the step opens the panel as soon
// as it runs.
class SkipGuideTest : public UITest {
protected:
    ~SkipGuideTest() override {
        Ostrel::TDGuideTable::Clear();
        Ostrel::TDGuideStepTable::Clear();
    }
    // The skip panel: a background button over the screen and a skip button
    // whose face (a node below it) takes the presses; with `ownGraphic` the
    // skip button takes them itself too.
    void SkipPanel(bool ownGraphic) {
        nlohmann::json skip = {Rect({300, 120}), {{"class", "Button"}}};
        // The button's own image is the only difference between the two layouts: with it a press
        // can hit the button node as well as the face below it.
        if (ownGraphic) skip.push_back(kTarget);
        // The raycaster on the root lets presses reach the nodes. The background comes first among
        // the children, so the skip button lies above it.
        nlohmann::json root = Node("SkipGuidePanel", {Rect({}), {{"class", "Canvas"}}, {{"class", "GraphicRaycaster"}},
                                                      {{"class", "SkipGuidePanel"}}},
                                   {Node("BgButton", {Rect({}), kTarget, {{"class", "Button"}}}),
                                    Node("SkipButton", skip, {Node("Face", {Rect({200, 80}), kTarget})})});
        Engine::SerializeError error;
        auto tree = Engine::ObjectTree::Parse(nlohmann::json{{"objects", {root}}}.dump(), "SkipGuidePanel.prefab.json", &error);
        ASSERT_TRUE(tree);
        // The template is stored under the same path that the panel data names on the next line;
        // the two must match for the panel to open.
        m_Templates.Put("Guide/SkipGuidePanel", std::make_shared<Engine::TemplateAsset>(tree));
        Ostrel::UIDataTable::AddPanelData(UIID::SkipGuidePanel, "", "Guide/SkipGuidePanel", true, 0);
    }
    // Guide 1: the skip step, then a step that never ends by itself.
    Ostrel::GuideMgr* Track(const std::string& skipParams) {
        Ostrel::GuideMgr* mgr = Ostrel::GuideMgr::S();
        Ostrel::GuideMgr::RegisterGuideCommand<SkipGuideCommand>();
        Ostrel::TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                                        "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n"
                                        "1\tEmptyTrigger\t\t\t0\n");
        // The parameter text brings its own colon: ":1" gives "SkipGuideCommand:1" and "" leaves
        // the bare name. Step 11 requires step 10 and never ends by itself, so ending step 10
        // alone leaves the guide unfinished, and a finished guide means the whole guide was
        // skipped.
        Ostrel::TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                            "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n"
                                            "10\t1\tEmptyTrigger\tSkipGuideCommand" + skipParams + "\t\t0\t1\n"
                                            "11\t1\tEmptyTrigger\tEventPauseCommand\t\t10\t1\n");
        mgr->StartGuideTrack();
        Frame(3);
        return mgr;
    }
    // Looks the panel up afresh on each call and gives null when it is closed or the path is
    // missing, so no stale node is kept between frames.
    Engine::SceneObject* PanelNode(const std::string& path) {
        Ostrel::AbstractPanel* panel = m_Mgr->FindPanel(UIID::SkipGuidePanel);
        Engine::Transform* t = panel ? panel->transform()->Find(path) : nullptr;
        return t ? t->sceneObject() : nullptr;
    }
};

TEST_F(SkipGuideTest, WithoutItsSkipButtonNothingStaysFrozen) {
    Ostrel::GuideMgr* mgr = Track(""); // no template registered: the panel is refused
    EXPECT_EQ(m_Log.Count("=======skipguide uinode is null======="), 1);
    // The refused panel must not leave the screen blocked: a mask other than None would keep the
    // player from pressing anything.
    EXPECT_EQ(m_Mgr->topPanelHideMask(), Ostrel::PanelHideMask::None);
    EXPECT_FALSE(mgr->IsGuideFinish(1));
}

// The tap is either the word "corner" or a node path inside the panel. The two results are
// separate because a press can end the step without ending the guide.
struct SkipCase {
    bool ownGraphic;
    std::string params;
    std::string tap;
    bool stepEnds, guideEnds;
};
class SkipPressTest : public SkipGuideTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipPressTest, APressDecidesBetweenTheStepAndTheWholeGuide) {
    const SkipCase& c = GetParam();
    SkipPanel(c.ownGraphic);
    Ostrel::GuideMgr* mgr = Track(c.params);
    ASSERT_NE(PanelNode("SkipButton"), nullptr);
    // While the step waits, the UI is marked as not interactive, so the press is handled by the
    // command and the button's click has to be passed on by it.
    EXPECT_EQ(m_Mgr->topPanelHideMask(), Ostrel::PanelHideMask::UnInteractive);
    int clicks = 0;
    // Counts the clicks that really arrive at the button. The lambda refers to a local, which
    // lives through the frames run below.
    PanelNode("SkipButton")->GetComponent<Engine::Button>()->onClick().AddListener([&] { ++clicks; });
    if (c.tap == "corner") Engine::InputScript::TapScreen({5, 5}); // the background alone
    else ASSERT_TRUE(Engine::InputScript::TapObject(PanelNode(c.tap)));
    Frame(4);
    EXPECT_EQ(m_Log.Count("#GuideStep Finish:10"), c.stepEnds ? 1 : 0);
    EXPECT_EQ(mgr->IsGuideFinish(1), c.guideEnds);
    // This holds for a press on the background too: in the last case the tap is in the corner, yet
    // the skip button gets its click.
    EXPECT_EQ(clicks, c.stepEnds ? 1 : 0) << "the skip button is clicked after the release";
    EXPECT_EQ(m_Log.Count("=====Click down====="), c.stepEnds ? 1 : 0);
}

// The first two rows differ only in the button's own graphic, the first and third only in the
// parameter, and so do the last two, so each change in the result has a single cause.
INSTANTIATE_TEST_SUITE_P(
    Presses, SkipPressTest,
    ::testing::Values(SkipCase{true, "", "SkipButton/Face", true, true},   // the button itself: the whole guide
                      SkipCase{false, "", "SkipButton/Face", true, false}, // only below it: the step
                      SkipCase{true, ":1", "SkipButton/Face", true, false}, // the background counts first
                      SkipCase{false, "", "corner", false, false},         // the background, not counted
                      SkipCase{false, ":1", "corner", true, false}));

// ---- the spotlight ----

TEST(UIClipImageTest, TheOpeningClosesInFromTheFarthestCornerOntoTheTarget) {
    // The radius passed in and the size expected at rest. With 0 the target's half diagonal is
    // used, hypot(30, 40) = 50; with 200 the radius itself is.
    struct Case {
        float radius, rest;
    } cases[] = {{0, 50}, {200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        // Each case gets a fresh engine, so neither objects nor elapsed time carry over from the
        // one before.
        Engine::EngineTestScope engine;
        Engine::Screen::SetResolution(400, 400);
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->sceneObject()->AddComponent<Engine::Canvas>(); // an overlay: world and screen agree
        Engine::RectTransform* target = Engine::RectTransform::Create("Target", canvas);
        target->sizeDelta({60, 80}); // a half diagonal of 50, in the middle
        Engine::RectTransform* mask = Engine::RectTransform::Create("Mask", canvas);
        mask->SetAnchors({0, 0}, {1, 1});
        mask->sizeDelta({0, 0});
        mask->sceneObject()->AddComponent<Engine::RawImage>();
        auto* clip = mask->sceneObject()->AddComponent<UIClipImage>();
        ASSERT_NE(clip->material(), nullptr);
        clip->ShowClip(target, c.radius, {10, 0, 0});
        // The target sits in the middle of a 400 by 400 screen, so each corner is equally far:
        // hypot(200, 200), about 282.8.
        const float corner = std::hypot(200.0f, 200.0f);
        // No frame has run since ShowClip, so the call itself must set the starting size and write
        // it to the material.
        EXPECT_NEAR(clip->current(), corner, 0.5f);
        EXPECT_NEAR(clip->material()->GetFloat("_Silder"), corner, 0.5f);
        EXPECT_NEAR(clip->material()->GetVector("_Offset").x, 10, 1e-4f);
        // The resting size is known before the closing starts. Despite its name, diameter() is in
        // the same measure as current(): 50 for a half diagonal of 50, not 100.
        EXPECT_FLOAT_EQ(clip->diameter(), c.rest);
        engine.AdvanceSeconds(0.3);
        // Partway through, the size must lie strictly between both ends, which rules out a jump
        // straight to the target.
        EXPECT_LT(clip->current(), corner);
        EXPECT_GT(clip->current(), c.rest);
        engine.AdvanceSeconds(3);
        EXPECT_NEAR(clip->current(), c.rest, 0.01f);
        EXPECT_NEAR(clip->material()->GetFloat("_Silder"), c.rest, 0.01f);
    }
}

TEST(UIClipMaskTest, TheMaskClosesOntoItsTargetAndStopsWritingOnceSettled) {
    Engine::EngineTestScope engine;
    Engine::Screen::SetResolution(400, 400);
    Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
    canvas->sceneObject()->AddComponent<Engine::Canvas>();
    Engine::RectTransform* target = Engine::RectTransform::Create("Target", canvas);
    target->sizeDelta({60, 80});
    target->anchoredPosition({100, 0});
    Engine::RectTransform* mask = Engine::RectTransform::Create("Mask", canvas);
    mask->sceneObject()->AddComponent<Engine::RawImage>();
    auto* clip = mask->sceneObject()->AddComponent<UIClipMask>();
    ASSERT_NE(clip->material(), nullptr);
    clip->SetTarget(target);
    // Measuring by hand fixes the start values before any frame runs, so they can be checked
    // before the mask begins to close.
    clip->Measure();
    EXPECT_NEAR(clip->material()->GetVector("_Center").x, 100, 0.01f);
    // The canvas spans -200 to 200 and the target is at x = 100, so the left corners are 300
    // across and 200 up or down, about 360.6 away.
    EXPECT_NEAR(clip->current(), std::hypot(300.0f, 200.0f), 0.5f); // the far corners, left of the target
    engine.AdvanceSeconds(3);
    EXPECT_NEAR(clip->current(), 50, 0.01f);
    // No real size is negative, so -1 works as a marker: one more write by the mask in the next
    // second would replace it.
    clip->material()->SetFloat("_Silder", -1);
    engine.AdvanceSeconds(1);
    EXPECT_EQ(clip->material()->GetFloat("_Silder"), -1) << "settled: nothing written";
}

} // namespace
} // namespace Corbell::Game
