/*
 * Covers five small helpers through their public calls: text key replacement, a trigger that steps
 * ahead of a moving target, an endless rotation tween, and cell snapping and bounds protection for
 * a scroll view. The tween and scroll tests need a live EngineTestScope and move time on
 * themselves by advancing seconds or running frames. Both scroll helpers share ScrollFixture,
 * which builds a canvas, a view and a larger content by hand. LogCapture counts the warnings that
 * mark refused or useless input.
 */
#include "framework/foundation/kit/PositionTrigger.h"
#include "framework/foundation/kit/RegexHelper.h"
#include "framework/foundation/kit/RotateForever.h"
#include "framework/foundation/kit/ScrollRectAutoAdjustPosition.h"
#include "framework/foundation/kit/ScrollRectProtect.h"

#include "framework/foundation/log_capture.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ostrel;
using Engine::Vector2;
using Engine::Vector3;

TEST(RegexHelper, ReplacesBracketedKeysOnly) {
    Ostrel::testing::LogCapture log;
    RegexHelper helper;
    EXPECT_EQ(helper.ProcessString("Hi <name>, bye <name>"), "Hi <name>, bye <name>");
    EXPECT_EQ(helper.Key2Value("<name>"), "<name>");
    helper.RegisterKeyProcess("name", [] { return std::string("Bare"); }); // never used
    helper.RegisterKeyProcess("<name>", [] { return std::string("Ann"); });
    // A second registration for a key is refused with a log line, so "Ann" stays in force and
    // "Bob" does not appear.
    helper.RegisterKeyProcess("<name>", [] { return std::string("Bob"); });
    EXPECT_EQ(log.Count("Already Register Key Process:<name>"), 1);
    EXPECT_EQ(helper.ProcessString("Hi <name>, bye <name>"), "Hi Ann, bye Ann");
    EXPECT_EQ(helper.ProcessString(std::nullopt), std::nullopt);
    // A match runs to the last ">" before the next "<".
    helper.RegisterKeyProcess("<a>b>", [] { return std::string("X"); });
    EXPECT_EQ(helper.ProcessString("<a>b> <coin>"), "X <coin>");
    // A value holding its own key does not loop.
    helper.RegisterKeyProcess("<self>", [] { return std::string("<self><self>"); });
    EXPECT_EQ(helper.ProcessString("<self>"), "<self><self>");
    helper.UnRegisterKeyProcess("<name>");
    EXPECT_EQ(helper.ProcessString("<name>"), "<name>");
    helper.RemoveAllKeyProcess();
    EXPECT_EQ(helper.ProcessString("<a>b>"), "<a>b>");
    // Neither "<" forms a match: the first meets another "<" before any ">", and the last has no
    // ">" after it.
    EXPECT_EQ(helper.ProcessString("a > b < c <d"), "a > b < c <d");
}

// Long texts cost no stack: a placeholder of 30,000 characters, and an
// unclosed "<" followed by as many.
TEST(RegexHelper, LongPlaceholdersAndUnclosedBracketsAreWalkedWithoutRecursion) {
    RegexHelper helper;
    const std::string longKey = "<" + std::string(30000, 'k') + ">";
    helper.RegisterKeyProcess(longKey, [] { return std::string("long"); });
    EXPECT_EQ(helper.ProcessString("[" + longKey + "]"), "[long]");
    const std::string unclosed = "x <" + std::string(30000, 'u');
    EXPECT_EQ(helper.ProcessString(unclosed), unclosed);
    helper.RegisterKeyProcess("<k>", [] { return std::string("K"); });
    // The long run from the first "<" reaches another "<" without a ">", so it stays as text and
    // matching picks up again at "<k>".
    EXPECT_EQ(helper.ProcessString("<" + std::string(30000, 'u') + "<k>"), "<" + std::string(30000, 'u') + "K");
}

TEST(PositionTrigger, FiresOncePerStepPassedAndNeverHangs) {
    // The getter below captures target by reference, so the test moves the target just by writing
    // to this variable.
    Vector3 target{0, 24, 0};
    int fired = 0;
    float step = 5.0f;
    PositionTrigger trigger;
    trigger.Update(); // not initialised: nothing
    trigger.Init({0, 10, 0}, [&] { return target; }, [&] { ++fired; return step; }, PositionTrigger::DirMode::Y);
    trigger.Update();
    // With the target at 24 the trigger fires at 10, 15 and 20, each time moving on by the 5 the
    // callback returns. At 25 it is ahead of the target and the loop ends.
    EXPECT_EQ(fired, 3);
    EXPECT_FLOAT_EQ(trigger.triggerPosition().y, 25.0f);
    EXPECT_FALSE(trigger.IsPassTrigger(target));

    // A callback that does not move the trigger ahead ends the update.
    Ostrel::testing::LogCapture log;
    target.y = 30;
    // Three ways of not getting ahead: no step, a step back, and a step so small that adding it to
    // a float near 25 changes nothing. Each must end after a single call, or Update would loop
    // without end.
    for (float bad : {0.0f, -2.0f, 1e-30f}) {
        fired = 0;
        step = bad;
        trigger.Update();
        EXPECT_EQ(fired, 1) << bad;
    }
    EXPECT_EQ(log.Count("PositionTrigger: trigger did not move ahead"), 3);
    // A useful step after the bad ones shows that the trigger is not left stuck: it passes the
    // target at 30.
    step = 10.0f;
    trigger.Update();
    EXPECT_GT(trigger.triggerPosition().y, 30.0f);
}

TEST(RotateForever, TurnsWhileEnabledAndKeepsOneTween) {
    Engine::EngineTestScope engine;
    auto* go = Engine::SceneObject::Create("spinner");
    auto* spin = go->AddComponent<RotateForever>();
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 1);
    engine.AdvanceSeconds(1.0); // a fifth of the default 5 s turn
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 72.0f, 0.5f);
    // Each enabling starts a turn, so each disabling has to end the one before; otherwise tweens
    // would pile up on the same transform.
    for (int i = 0; i < 3; ++i) {
        spin->enabled(false);
        spin->enabled(true);
    }
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 1); // one turn, not four
    spin->enabled(false);
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 0);
    const Vector3 held = go->transform()->localEulerAngles();
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(go->transform()->localEulerAngles(), held);

    // Counter-clockwise about y.
    auto* other = Engine::SceneObject::Create("other");
    auto* spinY = other->AddComponent<RotateForever>();
    // Axis and direction are set while disabled, so the turn that starts on enabling uses the new
    // values.
    spinY->enabled(false);
    spinY->y_Axis = true;
    spinY->clockwise = false;
    spinY->enabled(true);
    engine.AdvanceSeconds(1.25); // a quarter turn of 5 s
    // A quarter turn backwards from 0 is -90 degrees, which reads as 270.
    EXPECT_NEAR(other->transform()->localEulerAngles().y, 270.0f, 0.5f);
}

// A 300 x 400 view with 1500 x 1000 content: both axes scroll.
struct ScrollFixture : ::testing::Test {
    // Declared first, so the engine scope exists before the constructor body creates any scene
    // objects.
    Engine::EngineTestScope engine;
    Engine::ScrollRect* scroll = nullptr;
    ScrollFixture() {
        using namespace Engine;
        SceneObject::Create("EventSystem")->AddComponent<UIEventSystem>();
        RectTransform* canvas = RectTransform::Create("Canvas");
        canvas->sceneObject()->AddComponent<Canvas>();
        RectTransform* view = RectTransform::Create("View", canvas->transform());
        view->sizeDelta({300, 400});
        view->sceneObject()->AddComponent<Image>();
        scroll = view->sceneObject()->AddComponent<ScrollRect>();
        RectTransform* content = RectTransform::Create("Content", view->transform());
        // Anchors and pivot at the top left make position (0, 0) put the content's top left corner
        // on the view's. From there it can travel 1500 - 300 = 1200 px across and 1000 - 400 = 600
        // px down.
        content->SetAnchors({0, 1}, {0, 1});
        content->pivot({0, 1});
        content->sizeDelta({1500, 1000});
        content->anchoredPosition({0, 0});
        scroll->content(content);
    }
};

using ScrollRectAutoAdjust = ScrollFixture;
using ScrollRectProtectTest = ScrollFixture;

TEST_F(ScrollRectAutoAdjust, SnapsToTheNearestCell) {
    auto* snap = scroll->sceneObject()->AddComponent<ScrollRectAutoAdjustPosition>();
    snap->m_Layout = Layout::Horizontal;
    // Five cells have four gaps between them, so they lie 1 / 4 = 0.25 apart: 0, 0.25, 0.5, 0.75
    // and 1.
    snap->EnableAutoAdjust(5);
    struct Case { float asked, cell; };
    // 0.6 is 2.4 gaps, so it goes to cell 2 at 0.5. 0.625 is exactly 2.5 gaps and the tie also
    // goes to cell 2. Values outside 0 to 1 end on the first or last cell.
    for (Case c : {Case{0.6f, 0.5f}, Case{0.625f, 0.5f}, Case{1.3f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.1f, 0.0f}}) {
        snap->Move2Target(c.asked);
        engine.AdvanceSeconds(0.3);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.cell, 1e-4) << c.asked;
    }
    snap->Move2Next();
    engine.AdvanceSeconds(0.3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4);
    snap->Move2Pre();
    engine.AdvanceSeconds(0.3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4);
}

TEST_F(ScrollRectAutoAdjust, DragLengthPicksTheCellAndANewDragStopsASnap) {
    auto* snap = scroll->sceneObject()->AddComponent<ScrollRectAutoAdjustPosition>();
    snap->m_Layout = Layout::Horizontal;
    snap->EnableAutoAdjust(5);
    scroll->horizontalNormalizedPosition(0.25f);
    Engine::PointerEventData drag;
    drag.position = {600, 900};
    // The drag handlers are called directly on the snapping component, so the scroll view does not
    // follow the pointer and its position changes through the snap alone.
    snap->OnBeginDrag(drag);
    drag.position = {500, 900}; // 100 px to the left: 0.25 + 0.2 = 0.45 -> cell 2
    snap->OnEndDrag(drag);
    ASSERT_TRUE(snap->adjustTween().IsActive());
    engine.AdvanceSeconds(0.1);
    const float midway = scroll->horizontalNormalizedPosition();
    EXPECT_GT(midway, 0.25f);
    EXPECT_LT(midway, 0.5f);
    snap->OnBeginDrag(drag);
    EXPECT_FALSE(snap->adjustTween().IsActive());
    engine.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), midway);
    // The pointer has not moved since OnBeginDrag, so the cell is picked from midway alone.
    // Landing on 0.5 means midway had already passed 0.375, the border between cells 1 and 2.
    snap->OnEndDrag(drag);
    engine.AdvanceSeconds(0.3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4);

    // Vertical: 0.001 per pixel, dragging up scrolls down the list.
    snap->m_Layout = Layout::Vertical;
    scroll->verticalNormalizedPosition(0.5f);
    drag.position = {500, 900};
    snap->OnBeginDrag(drag);
    drag.position = {500, 1100};
    snap->OnEndDrag(drag); // 0.5 - 0.2 = 0.3 -> cell 1 (0.25)
    engine.AdvanceSeconds(0.3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4);
}

TEST_F(ScrollRectAutoAdjust, FewerThanTwoCellsSnapToTheStart) {
    Ostrel::testing::LogCapture log;
    auto* snap = scroll->sceneObject()->AddComponent<ScrollRectAutoAdjustPosition>();
    snap->m_Layout = Layout::Horizontal;
    // With one cell the gap would be 1 / 0, and with none 1 / -1. Both counts must give a gap of
    // 0, so that every move ends at the start.
    for (int count : {1, 0}) {
        snap->EnableAutoAdjust(count);
        EXPECT_FLOAT_EQ(snap->cellPrecent(), 0.0f);
        scroll->horizontalNormalizedPosition(0.7f);
        snap->Move2Next();
        engine.AdvanceSeconds(0.3);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4);
    }
    EXPECT_EQ(log.Count("EnableAutoAdjust needs two cells or more:"), 2);
}

TEST_F(ScrollRectProtectTest, ClampsOnlyAPositionOutsideTheBounds) {
    // Unrestricted movement lets the position stay outside 0 to 1, and without inertia no leftover
    // motion changes it, so the writes counted come from the protection.
    scroll->movementType(Engine::ScrollRect::MovementType::Unrestricted);
    scroll->inertia(false);
    scroll->sceneObject()->AddComponent<ScrollRectProtect>();
    int writes = 0;
    scroll->onValueChanged().AddListener([&](Vector2) { ++writes; });
    struct Case { Vector2 set, expected; int writes; };
    for (Case c : {Case{{1.2f, 0.5f}, {1.0f, 0.5f}, 1}, Case{{0.5f, -0.1f}, {0.5f, 0.0f}, 1}, Case{{0.3f, 0.7f}, {0.3f, 0.7f}, 0}}) {
        scroll->normalizedPosition(c.set);
        // Setting the position may call the listener as well, so the count restarts here and
        // covers just the frame that follows.
        writes = 0;
        engine.RunFrames(1);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.expected.x, 1e-4);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.expected.y, 1e-4);
        EXPECT_EQ(writes, c.writes);
    }
}

} // namespace
