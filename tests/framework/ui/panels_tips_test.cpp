// Taps outside a tip panel: a press and a release outside close it; inside,
// or with another panel above it, nothing happens.
#include <gtest/gtest.h>

#include "framework/ui/panels/Tips.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/InputScript.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// The tip component sits beside its panel on a root of 1080 by 1920. Box has the one Image in the
// tree, so a point elsewhere on the root hits no graphic.
constexpr const char* kTipTemplate = R"({"objects": [{
  "name": "Tip", "layer": 5,
  "components": [
    {"class": "RectTransform", "fields": {"sizeDelta": [1080, 1920]}},
    {"class": "Canvas"}, {"class": "GraphicRaycaster"},
    {"class": "FixtureTestPanel", "fields": {"tag": "tip"}},
    {"class": "TipsPanel"}],
  "children": [{"name": "Box", "layer": 5, "components": [
    {"class": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
    {"class": "Image"}]}]}]})";

// Opens the tip panel in the constructor, so every test starts with it on screen and drives it
// through scripted pointer input.
class TipsPanelTest : public UITest {
protected:
    TipsPanelTest() {
        Engine::SerializeError error;
        auto tree = Engine::ObjectTree::Parse(kTipTemplate, "Tip.prefab.json", &error);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_NE(tree, nullptr);
        m_Templates.Put("Test/Tip", std::make_shared<Engine::TemplateAsset>(tree));
        UIDataTable::AddPanelData(1, "FixtureTestPanel", "Test/Tip", true, 0);
        m_Mgr->OpenPanel(1);
        Frame(2);
    }
    TestPanel* Tip() { return Find(1); }
    void Tap(Engine::Vector2 p) {
        Engine::InputScript::TapScreen(p);
        // Runs the frames the script still has queued and one more, so that a close caused by the
        // release has taken effect.
        Frame(Engine::InputScript::pendingFrames() + 1);
    }
    void PressAndRelease(Engine::Vector2 down, Engine::Vector2 up) {
        Engine::InputScript::PointerDown(down);
        // Press, move and release each get a frame of their own, so the panel sees them as
        // separate steps.
        Frame();
        Engine::InputScript::PointerMove(up);
        Frame();
        Engine::InputScript::PointerUp(up);
        Frame(2);
    }

    // Box is 200 by 200 around the middle, about x 440 to 640 and y 860 to 1060. The first point
    // is its center and the second lies well clear of it.
    const Engine::Vector2 kInside{540, 960};
    const Engine::Vector2 kOutside{100, 100};
};

TEST_F(TipsPanelTest, SetsItselfUpFromItsPanel) {
    ASSERT_NE(Tip(), nullptr);
    auto* tips = Tip()->GetComponent<TipsPanel>();
    ASSERT_NE(tips, nullptr);
    // The component finds the panel beside it without being told, and starts with one raycaster
    // and one white object.
    EXPECT_EQ(tips->panel(), Tip());
    EXPECT_EQ(tips->raycasterCount(), 1);
    EXPECT_EQ(tips->whiteObjectCount(), 1);
    EXPECT_TRUE(tips->enabled());
}

TEST_F(TipsPanelTest, TapInsideKeepsItTapOutsideClosesIt) {
    ASSERT_NE(Tip(), nullptr);
    Tap(kInside);
    EXPECT_NE(Tip(), nullptr);
    Tap(kOutside);
    EXPECT_EQ(Tip(), nullptr);
}

TEST_F(TipsPanelTest, OnlyAPressAndAReleaseBothOutsideCount) {
    PressAndRelease(kInside, kOutside);
    EXPECT_NE(Tip(), nullptr);
    PressAndRelease(kOutside, kInside);
    EXPECT_NE(Tip(), nullptr);
    // Press and release differ here too, but both lie outside Box: the close asks for that, not
    // for the same point twice.
    PressAndRelease(kOutside, {200, 300});
    EXPECT_EQ(Tip(), nullptr);
}

TEST_F(TipsPanelTest, IgnoredWhileAnotherPanelLiesAbove) {
    RegisterPanel(2, "above");
    m_Mgr->OpenPanel(2);
    Frame(2);
    Tap(kOutside);
    EXPECT_NE(Tip(), nullptr);
    // By default the tip ignores taps unless it is the top panel. With the check off, the same tap
    // closes it although panel 2 is still above.
    Tip()->GetComponent<TipsPanel>()->checkOnlyTop(false);
    Tap(kOutside);
    EXPECT_EQ(Tip(), nullptr);
}

TEST_F(TipsPanelTest, IgnoredInAFrameTheManagerReSorted) {
    Engine::InputScript::PointerDown(kOutside);
    Frame();
    // The manager updates before the tip panel: its pass in the release
    // frame sends OnPanelUpdate first.
    m_Mgr->SetPanelSortingOrderDirty();
    Engine::InputScript::PointerUp(kOutside);
    Frame(2);
    // Press and release were both outside, which would otherwise have closed it; the re-sort
    // between them cancels the tap.
    EXPECT_NE(Tip(), nullptr);
}

TEST_F(TipsPanelTest, AListenerReplacesTheClose) {
    int taps = 0;
    Tip()->GetComponent<TipsPanel>()->SetOnClickEmptyListener(Ostrel::Run<>([&] { ++taps; }));
    Tap(kOutside);
    EXPECT_EQ(taps, 1);
    // Setting a listener hands over the whole reaction: it is called once and the panel stays
    // open.
    EXPECT_NE(Tip(), nullptr);
}

TEST_F(TipsPanelTest, DestroyedWhiteObjectsDropOut) {
    auto* tips = Tip()->GetComponent<TipsPanel>();
    Engine::SceneObject* extra = Engine::SceneObject::Create("Extra");
    tips->AddWhiteObject(extra->transform(), false);
    tips->AddWhiteObject(extra->transform(), false);
    tips->AddWhiteObject(nullptr, true);
    // The one it set up itself plus Extra makes 2; the repeated object and the null add nothing.
    EXPECT_EQ(tips->whiteObjectCount(), 2);
    Engine::Object::Destroy(extra);
    Frame();
    Engine::InputScript::PointerDown(kInside);  // a hit walks the list
    Frame();
    // The destroyed object leaves the list when a hit test walks it, which brings the count from 2
    // back to 1.
    EXPECT_EQ(tips->whiteObjectCount(), 1);
    Engine::InputScript::PointerUp(kInside);
    Frame(2);
}

} // namespace
} // namespace Ostrel::testing
