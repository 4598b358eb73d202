// Pop-out menus, the popup positioner, the press-feedback button and the
// segmented progress bar.
#include <gtest/gtest.h>

#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/effects/CustomPopopMeau.h"
#include "framework/ui/effects/MultiStepProgressBar.h"
#include "framework/ui/effects/PopButton.h"
#include "framework/ui/effects/PopupAction.h"
#include "framework/ui/effects/PopupMenu.h"
#include "framework/ui/effects/PositionAdjuster.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Text.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {
namespace {

// Parses a JSON object tree and creates its objects. A parse error is recorded as a test failure
// with the parser's own message and gives null rather than stopping the test, so a caller that
// goes straight on to use the result needs the JSON to be valid.
Engine::SceneObject* Build(const std::string& json) {
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::Parse(json, "test.prefab.json", &error);
    EXPECT_NE(tree, nullptr) << error.message;
    return tree ? tree->Instantiate() : nullptr;
}

// JSON for one button, 100 wide and 50 high, with a label in a child called "Text". The size
// matters: the distances expected when a menu opens are built from the 50 in the vertical menu and
// the 100 in the horizontal one. The tests look the label up by that child name.
std::string SubButton(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [
        {"class": "RectTransform", "fields": {"sizeDelta": [100, 50]}}, {"class": "Image"}, {"class": "Button"}],
      "children": [{"name": "Text", "components": [{"class": "RectTransform"}, {"class": "Text"}]}]})";
}

// A menu with three sub-buttons under Root, a controller button and an arrow. The component fields
// point at other objects by path from the top object plus a component class, so renaming an object
// means changing its path too.
std::string MenuJson() {
    return R"({"objects": [{"name": "Menu", "components": [
        {"class": "RectTransform"},
        {"class": "PopupMenu", "fields": {
          "m_ContextRoot": {"object": "Menu/Root", "component": "Transform"},
          "m_ControllerButton": {"object": "Menu/Controller", "component": "Button"},
          "m_DirImage": {"object": "Menu/Arrow", "component": "Image"}}}],
      "children": [
        {"name": "Root", "components": [{"class": "RectTransform"}], "children": [)" +
           SubButton("B0") + "," + SubButton("B1") + "," + SubButton("B2") + R"(]},
        )" + SubButton("Controller") + R"(,
        {"name": "Arrow", "components": [{"class": "RectTransform"}, {"class": "Image"}]}]}]})";
}

class PopupMenuTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so the engine scope and the log capture
    // are already in place when Build creates the objects.
    PopupMenuTest() {
        m_Go = Build(MenuJson());
        m_Menu = m_Go->GetComponent<PopupMenu>();
        m_Root = m_Go->transform()->Find("Root");
    }
    Engine::Transform* Child(int i) const { return m_Root->GetChild(i); }
    bool Active(int i) const { return Child(i)->sceneObject()->activeOwn(); }

    // Declared before the engine scope and therefore destroyed after it, so the capture is still
    // there while the engine is taken down.
    LogCapture m_Log;
    Engine::EngineTestScope m_Engine;
    Engine::SceneObject* m_Go = nullptr;
    PopupMenu* m_Menu = nullptr;
    Engine::Transform* m_Root = nullptr;
};

TEST_F(PopupMenuTest, SubButtonsComeFromTheLastChildAndFanOutAlongTheDirection) {
    ASSERT_NE(m_Menu, nullptr);
    EXPECT_EQ(m_Menu->currentState(), PopupState::kPull);
    int clicked = 0;
    // Buttons are handed out from the end of Root: "first" goes to child 2 and "second" to child
    // 1. Child 0 stays unused, and so it must remain inactive when the menu opens.
    EXPECT_TRUE(m_Menu->AddSubButton("first", Ostrel::Run<>([&] { ++clicked; })));
    EXPECT_TRUE(m_Menu->AddSubButton("second", {}));
    EXPECT_EQ(Child(2)->Find("Text")->sceneObject()->GetComponent<Engine::Text>()->text(), "first");
    EXPECT_EQ(Child(1)->Find("Text")->sceneObject()->GetComponent<Engine::Text>()->text(), "second");
    m_Go->transform()->Find("Controller")->sceneObject()->GetComponent<Engine::Button>()->Press();
    EXPECT_EQ(m_Menu->currentState(), PopupState::kPop);
    EXPECT_TRUE(Active(2));
    EXPECT_TRUE(Active(1));
    EXPECT_FALSE(Active(0));
    Child(2)->sceneObject()->GetComponent<Engine::Button>()->Press();
    EXPECT_EQ(clicked, 1);
    m_Engine.AdvanceSeconds(1);
    // The first button stops 55 units out and the second 50 further, one button height, at 105. At
    // 200 units a second the longer way takes about 0.53 s, so the one second run above covers
    // both moves.
    EXPECT_EQ(Child(2)->localPosition(), (Engine::Vector3{0, 55, 0}));
    EXPECT_EQ(Child(1)->localPosition(), (Engine::Vector3{0, 105, 0}));
    EXPECT_NEAR(m_Go->transform()->Find("Arrow")->localEulerAngles().z, 180.0f, 0.01f);

    // Already open: the moves start again, of no length.
    m_Menu->Pop();
    m_Engine.RunFrames(1);
    EXPECT_EQ(Child(1)->localPosition(), (Engine::Vector3{0, 105, 0}));

    // This takes the third and last child. From then on AddSubButton answers false and
    // AddCustomSubButton gives null, until ResetSubButtons frees the children and handing out
    // begins again at child 2.
    EXPECT_TRUE(m_Menu->AddSubButton("third", {}));
    EXPECT_FALSE(m_Menu->AddSubButton("fourth", {}));
    EXPECT_EQ(m_Menu->AddCustomSubButton({}), nullptr);
    m_Menu->ResetSubButtons();
    EXPECT_EQ(m_Menu->AddCustomSubButton({}), Child(2));
}

// Clicks once to open and again while the button is still under way. The way back has to start at
// the place reached, not at the open position, and the button is switched off only when it is
// home.
TEST_F(PopupMenuTest, AClickDuringTheMovesTurnsThemBackFromWhereTheyAre) {
    m_Menu->AddSubButton("a", {});
    m_Menu->OnClickSelf();
    m_Engine.AdvanceSeconds(0.1);
    const float y = Child(2)->localPosition().y;
    ASSERT_GT(y, 0.0f);
    ASSERT_LT(y, 55.0f);

    m_Menu->OnClickSelf();
    EXPECT_EQ(m_Menu->currentState(), PopupState::kPull);
    // The return takes the distance covered divided by the speed of 200 units a second. If the
    // button had reached 20, that is 0.1 s: after 0.07 s it must still be visible and short of
    // home, and after 0.13 s it must be at zero and inactive. The margin of 0.03 s on each side
    // leaves room for the frame step.
    const float back = y / 200.0f;
    m_Engine.AdvanceSeconds(back - 0.03);
    EXPECT_TRUE(Active(2));
    EXPECT_GT(Child(2)->localPosition().y, 0.0f);
    EXPECT_LT(Child(2)->localPosition().y, y);
    m_Engine.AdvanceSeconds(0.06);
    EXPECT_FALSE(Active(2));
    EXPECT_EQ(Child(2)->localPosition(), Engine::Vector3());
}

TEST(CustomPopopMeau, EveryChildIsAButtonAndTheFirstSitsFourUnitsOut) {
    LogCapture log;
    Engine::EngineTestScope engine;
    Engine::SceneObject* go = Build(R"({"objects": [{"name": "M", "components": [
        {"class": "CustomPopopMeau", "fields": {"m_Direction": [1, 0, 0],
          "m_ContextRoot": {"object": "M/Root", "component": "Transform"}}}],
      "children": [{"name": "Root", "children": [)" + SubButton("B0") + "," + SubButton("B1") + R"(]}]}]})");
    auto* menu = go->GetComponent<CustomPopopMeau>();
    Engine::Transform* root = go->transform()->Find("Root");
    // No AddSubButton call is needed for this menu: the count comes straight from the two children
    // under Root.
    EXPECT_EQ(menu->buttonCount(), 2);
    EXPECT_EQ(menu->currentState(), PopupState::kPull);
    menu->OnClickSelf();
    engine.AdvanceSeconds(1.1);  // 204 units at 200 a second
    // The last child is again the nearest. Along x the button width counts, so child 1 stops at 4
    // + 100 = 104 and child 0 one width further, at 204.
    EXPECT_EQ(root->GetChild(1)->localPosition(), (Engine::Vector3{104, 0, 0}));
    EXPECT_EQ(root->GetChild(0)->localPosition(), (Engine::Vector3{204, 0, 0}));
    menu->OnClickSelf();
    engine.AdvanceSeconds(2);
    EXPECT_FALSE(root->GetChild(0)->sceneObject()->activeOwn());
    EXPECT_EQ(root->GetChild(0)->localPosition(), Engine::Vector3());
}

// The states map to positions in a way that is easy to mix up: Pop moves the item to m_StartPos
// and Pull moves it to m_EndPos. The item is placed at 40, which is neither, so reaching 0 shows
// that the opening state is applied without any call.
TEST(PopupAction, StartsOpenAndIgnoresARepeatedState) {
    LogCapture log;
    Engine::EngineTestScope engine;
    Engine::SceneObject* go = Build(R"({"objects": [{"name": "A", "components": [
        {"class": "PopupAction", "fields": {"m_PopItemArray": [
          {"m_StartPos": [0, 0, 0], "m_EndPos": [100, 0, 0],
           "m_ContextRoot": {"object": "A/Item", "component": "Transform"}}]}}],
      "children": [{"name": "Item", "transform": {"position": [40, 0, 0]}}]}]})");
    auto* action = go->GetComponent<PopupAction>();
    Engine::Transform* item = go->transform()->Find("Item");
    EXPECT_EQ(action->currentState(), PopupState::kPop);
    engine.AdvanceSeconds(0.5);
    EXPECT_EQ(item->localPosition(), Engine::Vector3());

    action->Pull();
    engine.AdvanceSeconds(0.25);
    // Taken halfway through the wait to show that the item is already moving. The repeated Pull
    // comes at this point, and the item must still arrive within the 0.5 s counted from the first
    // call.
    const Engine::Vector3 halfway = item->localPosition();
    action->Pull();  // already gathered: nothing restarts
    engine.AdvanceSeconds(0.25);
    EXPECT_EQ(item->localPosition(), (Engine::Vector3{100, 0, 0}));
    EXPECT_GT(halfway.x, 0.0f);
    // The control button switches to the other state, so after a Pull it gives Pop.
    action->OnClickControlButton();
    EXPECT_EQ(action->currentState(), PopupState::kPop);
}

TEST(MultiStepProgressBar, SegmentsFillOneAfterAnother) {
    Engine::EngineTestScope engine;
    Engine::SceneObject* go = Engine::SceneObject::Create("Bar");
    auto* bar = go->AddComponent<MultiStepProgressBar>();
    std::vector<Engine::Image*> images;
    for (int i = 0; i < 3; ++i) {
        auto* image = Engine::SceneObject::Create("S" + std::to_string(i), go->transform())->AddComponent<Engine::Image>();
        image->type(Engine::Image::Type::Filled);
        images.push_back(image);
    }
    bar->targetImages(images);
    // Shares belong to the images by index and add up to 1. Each segment fills only after the
    // shares before it are used up.
    bar->precents({0.25f, 0.25f, 0.5f});
    bar->progress(0.6f);
    EXPECT_FLOAT_EQ(images[0]->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(images[1]->fillAmount(), 1.0f);
    // Of 0.6, the first two segments take 0.25 each. The 0.1 left over fills 0.1 / 0.5 = 0.2 of
    // the third.
    EXPECT_NEAR(images[2]->fillAmount(), 0.2f, 1e-5f);
    // A value above 1 is cut to 1, and the getter returns the cut value.
    bar->progress(1.5f);
    EXPECT_FLOAT_EQ(bar->progress(), 1.0f);
    EXPECT_FLOAT_EQ(images[2]->fillAmount(), 1.0f);
    // Going back down has to empty the later segments as well: 0.1 / 0.25 = 0.4 of the first, and
    // nothing in the second.
    bar->progress(0.1f);
    EXPECT_NEAR(images[0]->fillAmount(), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(images[1]->fillAmount(), 0.0f);
}

TEST(PopButton, ShrinksWhilePressed) {
    Engine::EngineTestScope engine;
    auto* button = Engine::SceneObject::Create("B")->AddComponent<PopButton>();
    Engine::PointerEventData e;
    // The handlers are called directly with a default event, and no frame runs in between, so the
    // scale must change inside the call itself.
    button->OnPointerDown(e);
    EXPECT_EQ(button->transform()->localScale(), (Engine::Vector3{0.95f, 0.95f, 0.95f}));
    button->OnPointerUp(e);
    EXPECT_EQ(button->transform()->localScale(), (Engine::Vector3{1, 1, 1}));
}

// A 400 x 400 area in the middle of the screen; a UI camera with one world
// unit per pixel, so screen (540, 960) is the world origin.
class PositionAdjusterTest : public ::testing::Test {
protected:
    // Builds the UI root by hand, because the positions depend on a UI camera. An orthographic
    // size of 960 is half the height of a 1920 pixel screen, which gives the one unit per pixel.
    // The manager is asked for only after Setup has given the root its camera.
    PositionAdjusterTest() {
        Engine::SceneObject* rootObject = Engine::SceneObject::Create("UIRoot");
        Engine::SceneObject* panels = Engine::SceneObject::Create("PanelRoot", rootObject->transform());
        Engine::SceneObject* hidden = Engine::SceneObject::Create("HideRoot", rootObject->transform());
        hidden->SetActive(false);
        Engine::SceneObject* camObject = Engine::SceneObject::Create("UICamera", rootObject->transform());
        auto* cam = camObject->AddComponent<Engine::Camera>();
        cam->orthographic(true);
        cam->orthographicSize(960);
        camObject->transform()->position({0, 0, -10});
        rootObject->AddComponent<UIRoot>()->Setup(panels->transform(), hidden->transform(), cam, nullptr);
        UIMgr::S();

        Engine::SceneObject* area = Engine::SceneObject::Create("Area");
        area->AddComponent<Engine::RectTransform>()->sizeDelta({400, 400});
        m_Adjuster = area->AddComponent<PositionAdjuster>();
        Engine::SceneObject* popup = Engine::SceneObject::Create("Popup", area->transform());
        m_Popup = popup->AddComponent<Engine::RectTransform>();
        m_Popup->sizeDelta({300, 100});
        m_Adjuster->root(m_Popup);
    }
    // Runs one frame after the scripted press, so that the new pointer position has been taken in
    // before AdjustPosition is called.
    void PointAt(Engine::Vector2 p) {
        Engine::InputScript::PointerDown(p);
        m_Engine.RunFrames(1);
    }

    LogCapture m_Log;
    Engine::EngineTestScope m_Engine;
    PositionAdjuster* m_Adjuster = nullptr;
    Engine::RectTransform* m_Popup = nullptr;
};

TEST_F(PositionAdjusterTest, OpensAwayFromTheNearerEdgesAndStaysInsideTheArea) {
    EXPECT_FLOAT_EQ(m_Adjuster->parentRect().xMin(), -200.0f);
    struct Case {
        Engine::Vector2 pointer;
        Engine::Vector2 pivot;
    };
    // The pivot is the popup's own corner that is laid on the pointer: (1, 1) puts the popup to
    // the left and below, (0, 0) to the right and above, (0, 1) to the right and below. The
    // expected position is the pointer minus the screen centre, so (900, 1500) becomes (360, 540).
    for (Case c : {Case{{900, 1500}, {1, 1}}, Case{{100, 300}, {0, 0}}, Case{{560, 1000}, {0, 1}}}) {
        SCOPED_TRACE(c.pointer.x);
        PointAt(c.pointer);
        m_Adjuster->AdjustPosition();
        EXPECT_EQ(m_Popup->pivot(), c.pivot);
        EXPECT_NEAR(m_Popup->transform()->localPosition().x, c.pointer.x - 540, 0.01f);
        EXPECT_NEAR(m_Popup->transform()->localPosition().y, c.pointer.y - 960, 0.01f);
        // AdjustPosition also starts the opening effect: the scale is zero right after the call
        // and has grown to full size within 0.2 s.
        EXPECT_EQ(m_Popup->transform()->localScale(), Engine::Vector3());
        m_Engine.AdvanceSeconds(0.2);
        EXPECT_EQ(m_Popup->transform()->localScale(), (Engine::Vector3{1, 1, 1}));
        // The release gets a frame of its own, so the next case begins with a new press.
        Engine::InputScript::PointerUp(c.pointer);
        m_Engine.RunFrames(1);
    }
}

} // namespace
} // namespace Ostrel::testing
