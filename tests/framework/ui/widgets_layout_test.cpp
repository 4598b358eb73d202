// Layout and utility widgets.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/Timer.h"
#include "framework/resources/audio_test_support.h"
#include "framework/tables/DateFormatHelper.h"
#include "framework/ui/widgets/AutoDisableBehaviour.h"
#include "framework/ui/widgets/ButtonSoundCompo.h"
#include "framework/ui/widgets/CameraSizeAdjuster.h"
#include "framework/ui/widgets/GrideLayout.h"
#include "framework/ui/widgets/ProgressPositionSetter.h"
#include "framework/ui/widgets/RectTransformHelper.h"
#include "framework/ui/widgets/RectTransformModify.h"
#include "framework/ui/widgets/SizeAdjuster.h"
#include "framework/ui/widgets/SoundButton.h"
#include "framework/ui/widgets/TimeLabel.h"
#include "framework/ui/widgets/ToggleExtend.h"
#include "framework/ui/widgets/UICenterHelper.h"
#include "framework/ui/widgets/UIFinder.h"
#include "framework/ui/widgets/VerticalLayout.h"
#include "framework/ui/widgets/WaitItem.h"
#include "platform/assets/Texture.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

using namespace Ostrel;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

// Builds UI widgets inside a test engine and compares the positions, sizes, texts and sound counts
// they produce with numbers worked out by hand. Layout tests hang children under a root and call
// the widget's build method; timed widgets are moved on by advancing the engine's clock. Several
// tests create their object inactive, set its fields and then activate it, because the widget
// reads them at activation. The default click sound and the global sound switch are static, so a
// test that changes them has to put them right for the tests after it.
class WidgetsLayout : public ::testing::Test {
protected:
    Engine::EngineTestScope engine;

    // An inactive child is still attached to the parent, so a layout meets it in the child list
    // and has to skip it by itself.
    RectTransform* Child(RectTransform* parent, const char* name, Vector2 size = {80, 40}, bool active = true) {
        RectTransform* rt = RectTransform::Create(name, parent->transform());
        rt->sizeDelta(size);
        rt->sceneObject()->SetActive(active);
        return rt;
    }
    // Uses EXPECT rather than ASSERT, so a wrong x still lets y be checked, and the object's name
    // in the message tells which child is misplaced.
    static void ExpectAt(RectTransform* rt, Vector2 p) {
        EXPECT_NEAR(rt->anchoredPosition().x, p.x, 1e-3f) << rt->name();
        EXPECT_NEAR(rt->anchoredPosition().y, p.y, 1e-3f) << rt->name();
    }
};

} // namespace

// Slots are given out in child order over the active children, and the slot number alone decides
// the row and column. One step is the cell plus the spacing: 110 across and 60 down.
TEST_F(WidgetsLayout, GridPlacesActiveChildrenRowByRow) {
    RectTransform* root = RectTransform::Create("Grid");
    auto* grid = root->sceneObject()->AddComponent<GrideLayout>();
    grid->m_Col = 3;
    grid->m_Row = 3;
    grid->m_CellSize = {100, 50};
    grid->m_Spacing = 10;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 8; ++i) {
        // Each child starts 20 high, unlike the 50 of the cell, so the height check further down
        // shows that the layout resized it.
        kids.push_back(Child(root, ("c" + std::to_string(i)).c_str(), {80, 20}, i != 1));
    }
    grid->BuildChild();
    // The layout moves the root's pivot to the middle of its top edge. Child positions are
    // therefore measured from there: x is centred and y runs downwards as negative numbers.
    EXPECT_EQ(root->pivot(), Vector2(0.5f, 1));
    // Active children, counted without the inactive c1: c0 c2 c3 c4 c5 c6 c7.
    ExpectAt(kids[0], {-110, -25});
    // c3 is the third active child, so it ends the first row. Three columns have their centres at
    // -110, 0 and 110.
    ExpectAt(kids[3], {110, -25});
    // Slot 3 starts the second row: -25 for half a cell, less one step of 60, gives -85.
    ExpectAt(kids[4], {-110, -85});
    ExpectAt(kids[7], {-110, -145});
    // The cell height replaces the child's 20, while its width of 80 stays although the cell is
    // 100 wide.
    EXPECT_NEAR(kids[4]->rect().height, 50, 1e-3f);
    EXPECT_NEAR(kids[4]->rect().width, 80, 1e-3f);
    EXPECT_EQ(kids[4]->anchorMin(), Vector2(0.5f, 1));

    // Building again with other settings must move children that were already placed. With two
    // columns slot 6 falls in row 3, so y is -25 - 3 * 60 = -205, even though m_Row still says 3.
    grid->m_Col = 2;
    grid->BuildChild();
    ExpectAt(kids[7], {-55, -205}); // 7th active child: fourth row, left column
}

// m_Col and m_Row are left unset here. The layout must warn once and then correct its own fields
// instead of dividing by a zero column count.
TEST_F(WidgetsLayout, GridWithoutColumnsWarnsAndStacksOneColumn) {
    Ostrel::testing::LogCapture logs;
    RectTransform* root = RectTransform::Create("Grid");
    auto* grid = root->sceneObject()->AddComponent<GrideLayout>();
    grid->m_CellSize = {100, 50};
    grid->m_Spacing = 10;
    RectTransform* a = Child(root, "a");
    RectTransform* b = Child(root, "b");
    grid->BuildChild();
    EXPECT_EQ(logs.Count("row or col cant be 0"), 1);
    // The corrected values are written back to the component: one column, and as many rows as
    // there are active children, here two.
    EXPECT_EQ(grid->m_Col, 1);
    EXPECT_EQ(grid->m_Row, 2);
    ExpectAt(a, {0, -25});
    ExpectAt(b, {0, -85});
}

// Each child is placed by its centre, so its y is the running bottom edge plus the gap and half
// its own height, taken as negative.
TEST_F(WidgetsLayout, VerticalLayoutStacksWithSpacingAndSkipsInactive) {
    RectTransform* root = RectTransform::Create("Column");
    auto* col = root->sceneObject()->AddComponent<VerticalLayout>();
    col->spacing = 10;
    RectTransform* a = Child(root, "a", {50, 40});
    // The height of 500 would push the later children far down if the hidden child were counted.
    RectTransform* hidden = Child(root, "hidden", {50, 500}, false);
    RectTransform* b = Child(root, "b", {50, 60});
    RectTransform* empty = Child(root, "empty", {50, 0});
    RectTransform* c = Child(root, "c", {50, 20});
    col->BuildChild();
    ExpectAt(a, {0, -20});
    // a ends at 40, the gap brings it to 50, and half of b's 60 puts the centre at -80.
    ExpectAt(b, {0, -80});
    ExpectAt(empty, {0, -110}); // no gap before a zero-height child
    // The zero-height child leaves the edge at 110, so c gets one gap and half its height: 110 +
    // 10 + 10 = 130.
    ExpectAt(c, {0, -130});
    EXPECT_EQ(hidden->anchoredPosition(), Vector2(0, 0));
}

TEST_F(WidgetsLayout, TimeLabelCountsDownToZeroAndReachesOnce) {
    auto* go = Engine::SceneObject::Create("time");
    // Kept inactive until the formatter and the callback are set, so that no tick can run before
    // them.
    go->SetActive(false);
    auto* text = go->AddComponent<Engine::Text>();
    auto* label = go->AddComponent<TimeLabel>();
    label->CustomFormater = [](std::int64_t v) { return std::to_string(v); };
    int reached = 0;
    label->OnTimeReach = [&] { ++reached; };
    go->SetActive(true);
    // The label was given no text component; it picked up the one on its own object.
    EXPECT_EQ(label->textLabel(), text);
    label->SetTime(3);
    // SetTime ticks at once, so a start value of 3 is shown as 2 without any time passing.
    EXPECT_EQ(text->text(), "2");
    // The half second puts every later sample midway between two ticks, so small timing
    // differences cannot change which value is read.
    engine.AdvanceSeconds(0.5); // sample between the one-second ticks
    EXPECT_EQ(text->text(), "2");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        engine.AdvanceSeconds(1.0);
        shown.push_back(text->text());
    }
    // The countdown does not stop at zero, and running on into negative values must not fire the
    // callback a second time.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "0", "-1", "-2"}));
    EXPECT_EQ(reached, 1);

    // With this switch on, the text is held at 0 while the counter itself goes on below it: the
    // next tick shows "0" although time() is -1.
    label->zeroPretect(true);
    label->SetTime(1);
    EXPECT_EQ(text->text(), "0");
    engine.AdvanceSeconds(1.0); // the rhythm is kept: one tick in this second
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(label->time(), -1);
    // SetTime armed the callback again, so the second countdown adds one more call to the one
    // counted above.
    EXPECT_EQ(reached, 2);

    // Stopping freezes the counter: two seconds would have brought it from -1 to -3.
    label->isRunning(false);
    engine.AdvanceSeconds(2.0);
    EXPECT_EQ(label->time(), -1);

    label->isRunning(true);
    // Without a custom formatter the label falls back to DateFormatHelper. It is given 99, not
    // 100, because of the immediate tick in SetTime.
    label->CustomFormater = nullptr;
    label->SetTime(100);
    EXPECT_EQ(text->text(), DateFormatHelper::FormatMaxUnitTimeOutTwo(99));

    Engine::Object::Destroy(go);
    engine.RunFrames(1);
    engine.AdvanceSeconds(2.0); // the repeating call was cancelled with the object
}

// In Normal mode the counter goes up. SetTime(5) ticks at once to 6, and the two whole seconds
// within 2.5 bring it to 8.
TEST_F(WidgetsLayout, CountUpMode) {
    auto* go = Engine::SceneObject::Create("up");
    auto* text = go->AddComponent<Engine::Text>();
    auto* label = go->AddComponent<TimeLabel>();
    label->timeMode(TimeMode::Normal);
    label->CustomFormater = [](std::int64_t v) { return std::to_string(v); };
    label->SetTime(5);
    EXPECT_EQ(text->text(), "6");
    engine.AdvanceSeconds(2.5);
    EXPECT_EQ(text->text(), "8");
}

TEST_F(WidgetsLayout, CameraSizeFitsTheReferenceResolution) {
    auto* go = Engine::SceneObject::Create("cam");
    go->SetActive(false);
    auto* cam = go->AddComponent<Engine::Camera>();
    auto* adj = go->AddComponent<CameraSizeAdjuster>();
    struct Case { MatchMode mode; bool fit; int w, h; float size; };
    // The second and third cases use the same tall screen and differ in the fit switch alone: with
    // it the size grows by 2400 / 1920 = 1.25 from 9.6 to 12, without it the size stays. The
    // remaining cases expect 9.6.
    for (Case c : {Case{MatchMode::Height, true, 1440, 1920, 9.6f}, Case{MatchMode::Height, true, 1080, 2400, 12.0f},
                   Case{MatchMode::Height, false, 1080, 2400, 9.6f}, Case{MatchMode::Width, true, 1080, 1920, 9.6f},
                   Case{MatchMode::Width, false, 2160, 1920, 9.6f}, Case{MatchMode::Width, true, 1440, 1080, 9.6f}}) {
        Engine::Screen::SetResolution(c.w, c.h);
        adj->m_MatchMode = c.mode;
        adj->m_NeedFit = c.fit;
        // Called directly because the object is still inactive, which lets one adjuster go through
        // the cases without being enabled for each.
        adj->Adjust();
        EXPECT_NEAR(cam->orthographicSize(), c.size, 1e-4f) << c.w << "x" << c.h;
    }
    Engine::Screen::SetResolution(1440, 1920);
    adj->m_MatchMode = MatchMode::Height;
    go->SetActive(true); // adjusts at creation
    EXPECT_NEAR(cam->orthographicSize(), 9.6f, 1e-4f);
}

// Disabling the object by hand must drop the waiting call, and enabling it again must start the
// full delay from zero.
TEST_F(WidgetsLayout, AutoDisableRestartsItsDelayOnEachEnable) {
    auto* go = Engine::SceneObject::Create("auto");
    go->SetActive(false);
    auto* ad = go->AddComponent<AutoDisableBehaviour>();
    ad->delayTime(2.0f);
    go->SetActive(true);
    engine.AdvanceSeconds(1.0);
    go->SetActive(false);
    EXPECT_FALSE(ad->isPending());
    go->SetActive(true);
    engine.AdvanceSeconds(1.5);
    // By now 2.5 seconds have passed since the first enable, so a delay that was not restarted
    // would have switched the object off.
    EXPECT_TRUE(go->activeOwn());
    // 1.5 + 0.55 = 2.05 seconds since the second enable, just past the delay of 2.
    engine.AdvanceSeconds(0.55);
    EXPECT_FALSE(go->activeOwn());
    EXPECT_FALSE(ad->isPending());

    // A negative delay turns the automatic switch-off off, so the object is still active after
    // five seconds.
    ad->delayTime(-1);
    go->SetActive(true);
    engine.AdvanceSeconds(5.0);
    EXPECT_TRUE(go->activeOwn());
}

TEST_F(WidgetsLayout, ProgressPlacesTheTargetUnclamped) {
    auto* go = Engine::SceneObject::Create("p");
    auto* setter = go->AddComponent<ProgressPositionSetter>();
    setter->progress(0.5f); // no target: nothing happens
    Engine::Transform* target = Engine::SceneObject::Create("t")->transform();
    setter->m_Target = target;
    setter->m_StartLocalPosition = {0, 0, 0};
    setter->m_EndLocalPosition = {100, 10, 0};
    // The target goes to start + (end - start) * progress, also beyond the end point: 1.5 gives x
    // = 150 and y = 15.
    setter->progress(1.5f);
    EXPECT_NEAR(target->localPosition().x, 150, 1e-3f);
    EXPECT_NEAR(target->localPosition().y, 15, 1e-3f);
    EXPECT_FLOAT_EQ(setter->progress(), 1.5f);
}

TEST_F(WidgetsLayout, WaitItemCyclesSpritesAndToleratesAnEmptyList) {
    auto* go = Engine::SceneObject::Create("wait");
    go->SetActive(false);
    auto* img = go->AddComponent<Engine::Image>();
    auto* wait = go->AddComponent<WaitItem>();
    auto tex = std::make_shared<Engine::Texture2D>(4, 4);
    // The three sprites show the same area of one shared texture, so the checks below tell them
    // apart by identity alone.
    for (int i = 0; i < 3; ++i) wait->sprites.push_back(Engine::Sprite::Create(tex, Engine::Rect(0, 0, 4, 4)));
    go->SetActive(true);
    // Activation shows the first sprite at once, without waiting for the first step.
    EXPECT_EQ(img->sprite(), wait->sprites[0]);
    engine.AdvanceSeconds(0.25);
    EXPECT_EQ(img->sprite(), wait->sprites[1]);
    engine.AdvanceSeconds(0.5);
    // From index 1 the cycle has passed the last sprite and wrapped round to the first.
    EXPECT_EQ(img->sprite(), wait->sprites[0]);

    auto* empty = Engine::SceneObject::Create("empty")->AddComponent<WaitItem>();
    engine.AdvanceSeconds(1.0); // no sprites: nothing to cycle, no division by zero
    EXPECT_EQ(empty->index, 0);
}

// The lookups differ in what they log on failure, and the message texts, spelling included, are
// part of what is checked here.
TEST_F(WidgetsLayout, FinderReportsWhatIsMissing) {
    Ostrel::testing::LogCapture logs;
    auto* root = Engine::SceneObject::Create("root");
    auto* panel = Engine::SceneObject::Create("Panel", root->transform());
    auto* label = Engine::SceneObject::Create("Label", panel->transform())->AddComponent<Engine::Text>();
    Engine::SceneObject::Create("Plain", panel->transform());

    EXPECT_EQ(UIFinder::FindTransform(root, "Panel/Label"), label->transform());
    EXPECT_EQ(UIFinder::Find<Engine::Text>(root, "Panel/Label"), label);
    EXPECT_EQ(UIFinder::FindInChild<Engine::Text>(root, "Panel", "Label"), label);
    // Names just the parent: the Text is found among the objects below Panel, whatever its own
    // name is.
    EXPECT_EQ(UIFinder::FindInChildChildren<Engine::Text>(root->transform(), "Panel", false), label);
    EXPECT_EQ(logs.CountOfType(Engine::LogKind::Error), 0);

    // A null root returns null and logs nothing, unlike a path that is missing under a real root.
    EXPECT_EQ(UIFinder::FindTransform(static_cast<Engine::Transform*>(nullptr), "x"), nullptr);
    EXPECT_EQ(logs.lines().size(), 0u);
    EXPECT_EQ(UIFinder::FindTransform(root, "Nope"), nullptr);
    EXPECT_EQ(logs.Count("Error Not Find Obj:Nope"), 1);
    EXPECT_EQ(UIFinder::Find<Engine::Text>(root, "Gone"), nullptr);
    EXPECT_EQ(logs.Count("Error Not Find Compoment:Gone"), 1);
    EXPECT_EQ(UIFinder::Find<Engine::Text>(root, "Panel/Plain"), nullptr); // found, without the component: silent
    // Unlike Find, this lookup does log when the child exists but lacks the component, and it
    // names the child.
    EXPECT_EQ(UIFinder::FindInChild<Engine::Text>(root, "Panel", "Plain"), nullptr);
    EXPECT_EQ(logs.Count("Error Not Find Compoment:Plain"), 1);
    EXPECT_EQ(UIFinder::FindInChildChildren<Engine::Image>(root->transform(), "Panel", true), nullptr);
    EXPECT_EQ(logs.Count("Error Not Find:Panel"), 1);
}

TEST_F(WidgetsLayout, ToggleDrivesItsStateObjects) {
    auto* go = Engine::SceneObject::Create("toggle");
    go->SetActive(false);
    auto* toggle = go->AddComponent<Engine::Toggle>();
    // Sets the starting state without raising the toggle's change event, so the extension has to
    // read the state itself when it is activated.
    toggle->SetIsOnWithoutNotify(false);
    auto* ext = go->AddComponent<ToggleExtend>();
    auto* on = Engine::SceneObject::Create("on");
    auto* off = Engine::SceneObject::Create("off");
    ext->m_EnableStateRoot = on;
    ext->m_DisableStateRoot = off;
    go->SetActive(true);
    // Neither object was touched before activation, so this shows that the extension applies the
    // toggle's current state when it starts.
    EXPECT_FALSE(on->activeOwn());
    EXPECT_TRUE(off->activeOwn());
    toggle->isOn(true);
    EXPECT_TRUE(on->activeOwn());
    EXPECT_FALSE(off->activeOwn());
}

// The button's own sound name wins over the shared default, and either switch, the button's own or
// the global one, is enough to give no sound at all.
TEST_F(WidgetsLayout, ClickSoundChoice) {
    auto* go = Engine::SceneObject::Create("btn");
    auto* button = go->AddComponent<SoundButton>();
    auto* compo = go->AddComponent<ButtonSoundCompo>();
    struct Case { bool enabled, global, useDefault; const char* own; const char* def; const char* expect; };
    for (Case c : {Case{true, true, true, "own", "def", "own"}, Case{true, true, true, "", "def", "def"},
                   Case{true, true, false, "", "def", ""}, Case{false, true, true, "own", "def", ""},
                   Case{true, false, true, "own", "def", ""}}) {
        button->isSoundEnable(c.enabled);
        SoundButton::enableSoundButton(c.global);
        button->m_UseDefaultSound = c.useDefault;
        button->m_ClickSound = c.own;
        SoundButton::defaultClickSound(c.def);
        EXPECT_EQ(button->ClickSoundName(), c.expect);
    }
    // The last case turned sounds off globally. The switch is static, so it is turned on again for
    // the checks below and for later tests in this process.
    SoundButton::enableSoundButton(true);
    compo->soundName = "";
    // The name "def" is still the shared default here, left by the last turn of the loop.
    EXPECT_EQ(compo->ClickSoundName(), "def");
    compo->soundName = "pop";
    EXPECT_EQ(compo->ClickSoundName(), "pop");
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    Engine::PointerEventData e;
    button->OnPointerClick(e); // the button's own click still runs
    EXPECT_EQ(clicks, 1);
    SoundButton::defaultClickSound("");
}

TEST_F(WidgetsLayout, RectangleUtilities) {
    auto* go = RectTransform::Create("rect")->sceneObject();
    auto* mod = go->AddComponent<RectTransformModify>();
    mod->SetLocatingPoints({{0, 0}, {0, 10}}); // fewer than 4: nothing
    EXPECT_EQ(go->transform()->localPosition().x, 0);
    // The corners span 80 x 40 around (50, 40). The second argument is added to the size, giving
    // 82 x 44, and the third to the position, giving (51, 41).
    mod->SetLocatingPoints({{10, 20}, {10, 60}, {90, 60}, {90, 20}}, {2, 4}, {1, 1});
    RectTransform* rt = RectTransform::Of(go);
    EXPECT_NEAR(go->transform()->localPosition().x, 51, 1e-3f);
    EXPECT_NEAR(go->transform()->localPosition().y, 41, 1e-3f);
    EXPECT_NEAR(rt->rect().width, 82, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 44, 1e-3f);

    RectTransform* target = RectTransform::Create("target");
    target->sizeDelta({100, 30});
    RectTransform* follower = RectTransform::Create("follower");
    auto* size = follower->sceneObject()->AddComponent<SizeAdjuster>();
    size->m_Target = target;
    size->m_Offset = {10, 10};
    // The follower takes its size during a frame, so one has to run after each change: 100 + 10 =
    // 110 wide here, then 50 + 10 = 60 high.
    engine.RunFrames(1);
    EXPECT_NEAR(follower->rect().width, 110, 1e-3f);
    target->sizeDelta({50, 50});
    engine.RunFrames(1);
    EXPECT_NEAR(follower->rect().height, 60, 1e-3f);

    RectTransform* parent = RectTransform::Create("pair");
    auto* one = RectTransform::Create("one", parent->transform())->sceneObject()->AddComponent<Engine::Text>();
    auto* two = RectTransform::Create("two", parent->transform())->sceneObject()->AddComponent<Engine::Text>();
    one->fontSize(20);
    two->fontSize(20);
    one->text("abcd");   // 40 wide
    two->text("abcdef"); // 60 wide
    // The texts and the gap take 40 + 10 + 60 = 110 units, so the pair starts at -55 and the first
    // text sits half its width further on, at -35.
    UICenterHelper::CenterTextWithText(one, two, 10);
    EXPECT_NEAR(one->transform()->localPosition().x, -55 + 20, 1e-3f);
    EXPECT_NEAR(two->transform()->localPosition().x, -55 + 40 + 10, 1e-3f);
}

TEST_F(WidgetsLayout, ClicksPlayTheirSoundThroughTheAudioManager) {
    std::string clip =
        "LocalMusic:" + Ostrel::testing::WriteSilentWav(engine.persistentFolder() + "/click.wav", 0.2);
    auto& device = Engine::NullAudioDevice::Default();
    // Counts both ways of starting a sound, so the test does not depend on which one the audio
    // manager picks.
    auto plays = [&] {
        return device.Count(Engine::AudioEventKind::Play) + device.Count(Engine::AudioEventKind::PlayOneShot);
    };
    auto* go = Engine::SceneObject::Create("btn");
    auto* button = go->AddComponent<SoundButton>();
    button->m_ClickSound = clip;
    auto* other = Engine::SceneObject::Create("plain")->AddComponent<Engine::Button>();
    auto* compo = other->sceneObject()->AddComponent<ButtonSoundCompo>();
    compo->soundName = clip;
    // The device is a shared default object, so the checks compare with this starting count
    // instead of with zero.
    int before = plays();
    Engine::PointerEventData e;
    // The two clicks take different routes: SoundButton plays its own sound, while the plain
    // button is heard by the component beside it.
    button->OnPointerClick(e);
    other->Press();
    engine.RunFrames(3);
    EXPECT_EQ(plays(), before + 2);
    compo->enabled(false); // listens only while enabled
    other->Press();
    button->isSoundEnable(false);
    button->OnPointerClick(e);
    engine.RunFrames(3);
    // The count is unchanged, so neither the disabled component nor the muted button started a
    // sound, although both were clicked again.
    EXPECT_EQ(plays(), before + 2);
}
