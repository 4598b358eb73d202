// The in-scene tutorial hands: the preference key's life, what dismisses a
// hand, the timing of its passes, the next hand popping in; the one-time
// button hint and the click panel's named operations.
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/minigames/hands/HandMove.h"
#include "game/minigames/hands/OptionalGuide.h"
#include "game/minigames/hands/WorldGuideClickPanel.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// Builds hands and plays input for them. Fields may be set between MakeHand and the next frame,
// because the hand reads them when it starts.
class HandMoveTest : public ::testing::Test {
protected:
    // A hand named `name` over `points` (world positions); Start has not run yet.
    HandMove* MakeHand(const std::string& name, std::vector<Engine::Vector3> points) {
        Engine::SceneObject* path = Engine::SceneObject::Create("Path");
        // The points are children of one path object, and their order is the order in which the
        // hand visits them.
        for (std::size_t i = 0; i < points.size(); ++i) {
            Engine::SceneObject* p = Engine::SceneObject::Create("P" + std::to_string(i), path->transform());
            p->transform()->position(points[i]);
        }
        Engine::SceneObject* go = Engine::SceneObject::Create("Hand");
        auto* hand = go->AddComponent<HandMove>();
        hand->movePos = path;
        hand->GuideName = name;
        return hand;
    }
    void Press() {
        Engine::InputScript::TapScreen({100, 100});
        // Runs out the whole scripted tap, press and release, before the caller looks at the hand.
        scope.RunFrames(Engine::InputScript::pendingFrames());
    }
    static void Send(const Ostrel::Args& args) { Ostrel::EventSystem::S().Send(EventID::NextHandGuide, args); }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(HandMoveTest, KeyIsMadeOnFirstRunAndADoneHandHidesOnTheNextVisit) {
    HandMove* hand = MakeHand("WaterSort_1", {{0, 0, 0}, {3, 0, 0}});
    scope.RunFrames(1);
    // The key is a fixed prefix, spelled just like this, plus the hand's name. 1 means still to be
    // shown and 0 means done; the default -1 tells a missing key from both.
    EXPECT_EQ(Engine::Prefs::GetInt("GuideAnimatioLevelWaterSort_1", -1), 1);
    EXPECT_TRUE(hand->IsRunning());
    EXPECT_TRUE(hand->sceneObject()->activeOwn());
    Press();
    EXPECT_EQ(Engine::Prefs::GetInt("GuideAnimatioLevelWaterSort_1", -1), 0);
    EXPECT_FALSE(hand->sceneObject()->activeOwn());

    // Same name, so it finds the 0 left by the first hand. Its different first point shows that it
    // was placed before it hid.
    HandMove* again = MakeHand("WaterSort_1", {{5, 5, 0}, {3, 0, 0}});
    scope.RunFrames(1);
    EXPECT_FALSE(again->IsRunning());
    EXPECT_FALSE(again->sceneObject()->activeOwn());
    EXPECT_EQ(again->transform()->position(), Engine::Vector3(5, 5, 0)); // placed at its first point all the same
}

// A hand listens to one thing only: a press by default, or, with isNextWithDone, an event that
// carries its own name. Events with another name, with a number or with no argument must leave
// both the hand and its key alone.
TEST_F(HandMoveTest, WhatDismissesAHand) {
    enum class Act { Press, OwnName, OtherName, NumberParam, NoParam };
    struct Case {
        bool nextWithDone;
        Act act;
        bool dismissed;
    } cases[] = {
        {false, Act::Press, true},       {false, Act::OwnName, false}, // no listener without isNextWithDone
        {true, Act::Press, false},       {true, Act::OwnName, true},   {true, Act::OtherName, false},
        {true, Act::NumberParam, false}, {true, Act::NoParam, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "nextWithDone " << c.nextWithDone << " act " << static_cast<int>(c.act));
        // A dismissed case leaves 0 under this shared name, and the next hand would then hide at
        // its start. Setting 1 makes every case begin alike.
        Engine::Prefs::SetInt("GuideAnimatioLevelH", 1);
        HandMove* hand = MakeHand("H", {{0, 0, 0}, {1, 1, 0}});
        hand->isNextWithDone = c.nextWithDone;
        scope.RunFrames(1);
        ASSERT_TRUE(hand->IsRunning());
        switch (c.act) {
        case Act::Press: Press(); break;
        case Act::OwnName: Send({std::string("H")}); break;
        case Act::OtherName: Send({std::string("Other")}); break;
        case Act::NumberParam: Send({7}); break;
        case Act::NoParam: Send({}); break;
        }
        scope.RunFrames(1);
        EXPECT_EQ(!hand->IsRunning(), c.dismissed);
        EXPECT_EQ(Engine::Prefs::GetInt("GuideAnimatioLevelH", -1), c.dismissed ? 0 : 1);
        // The old hand has to go before the next case, since it bears the same name and would
        // react to the same event. The frame after it lets the destruction take effect.
        Engine::Object::Destroy(hand->sceneObject());
        scope.RunFrames(1);
    }
}

// A smooth pass takes length / (width + height) / speed * 10 seconds: the three-point path is 5 +
// 4 = 9 long. A flashing pass ignores distance and takes one step of 1 / speed per point, so three
// points at speed 2 need 1.5 s. A single point gives 0 when smooth but still one step when
// flashing.
TEST_F(HandMoveTest, PassTimes) {
    const float px = static_cast<float>(Engine::Screen::width() + Engine::Screen::height());
    struct Case {
        std::vector<Engine::Vector3> points;
        bool flash;
        float speed;
        float total;
    } cases[] = {
        {{{0, 0, 0}, {3, 4, 0}}, false, 10, 5.0f / px / 10 * 10},
        {{{0, 0, 0}, {3, 4, 0}, {3, 0, 0}}, false, 5, 9.0f / px / 5 * 10},
        {{{0, 0, 0}}, false, 10, 0.0f},
        {{{0, 0, 0}}, true, 4, 0.25f},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true, 2, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        // Count and flash mark together give each case its own key, such as T1 and T1f.
        HandMove* hand = MakeHand("T" + std::to_string(c.points.size()) + (c.flash ? "f" : ""), c.points);
        hand->isFlash = c.flash;
        hand->m_HandMoveSpeed = c.speed;
        scope.RunFrames(1);
        EXPECT_NEAR(hand->m_TotalMoveTime, c.total, 1e-5f);
        Engine::Object::Destroy(hand->sceneObject());
        scope.RunFrames(1);
    }
}

TEST_F(HandMoveTest, FlashJumpsAtEachStepAndThePassRepeatsAfterASecond) {
    HandMove* hand = MakeHand("F", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    hand->isFlash = true;
    // The pass of 1.5 s and the wait of 1 s put the second start at 2.5 s. The checks below fall
    // at 0.4, 0.6, 1.1, 2.3 and 2.6 s, each a little to one side of a change.
    hand->m_HandMoveSpeed = 2; // jumps at 0.5 s and 1 s, pass 1.5 s
    scope.RunFrames(1);
    scope.engine().AdvanceSeconds(0.4);
    EXPECT_EQ(hand->transform()->position().x, 0);
    scope.engine().AdvanceSeconds(0.2);
    EXPECT_EQ(hand->transform()->position().x, 1);
    scope.engine().AdvanceSeconds(0.5);
    EXPECT_EQ(hand->transform()->position().x, 2);
    scope.engine().AdvanceSeconds(1.2); // 2.3 s: still waiting
    EXPECT_EQ(hand->transform()->position().x, 2);
    scope.engine().AdvanceSeconds(0.3); // 2.6 s: the second pass began at its first point
    EXPECT_EQ(hand->transform()->position().x, 0);
}

TEST_F(HandMoveTest, ASmoothPassEndsOnTheLastPointAndALineTrailsIt) {
    HandMove* hand = MakeHand("L", {{0, 0, 0}, {600, 0, 0}});
    // The line has to be on the object before the first frame, when the hand starts.
    hand->sceneObject()->AddComponent<Engine::PolylineRenderer>();
    hand->isLine = true;
    scope.RunFrames(1);
    const float t = hand->m_TotalMoveTime; // 600 / 3000 s
    EXPECT_NEAR(t, 0.2f, 1e-5f);
    scope.engine().AdvanceSeconds(0.1);
    const float mid = hand->transform()->position().x;
    // Halfway in time should be near 300. The wide band leaves room for the length of a frame and
    // for easing.
    EXPECT_GT(mid, 200);
    EXPECT_LT(mid, 400);
    scope.engine().AdvanceSeconds(0.15);
    EXPECT_FLOAT_EQ(hand->transform()->position().x, 600);
    const auto* line = hand->m_LineRender.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPoint(0), Engine::Vector3(0, 0, 0));
    // The line runs from the first path point to wherever the hand is now, so its last point has
    // to equal the hand's position.
    EXPECT_EQ(line->GetPoint(line->pointCount() - 1), hand->transform()->position());
}

TEST_F(HandMoveTest, TheNextHandPopsInHalfASecondAfterTheDismissal) {
    HandMove* hand = MakeHand("N", {{0, 0, 0}, {1, 0, 0}});
    Engine::SceneObject* holder = Engine::SceneObject::Create("NextHolder");
    Engine::SceneObject* next = Engine::SceneObject::Create("Next", holder->transform());
    // The next hand's parent starts switched off; the dismissal switches it on at once but keeps
    // the hand at scale 0, so it is active yet not seen.
    holder->SetActive(false);
    hand->nextHandMove = next;
    scope.RunFrames(1);
    Press();
    EXPECT_TRUE(holder->activeOwn());
    EXPECT_EQ(next->transform()->localScale().x, 0);
    scope.engine().AdvanceSeconds(0.45);
    // At 0.45 s the pop has not begun. The step after it reaches 1.05 s, by which time the scale
    // is full.
    EXPECT_EQ(next->transform()->localScale().x, 0);
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(next->transform()->localScale().x, 1);
}

// With no points there is no place to stand, so the hand gives up at its start and warns once.
TEST_F(HandMoveTest, AnEmptyPathLeavesTheHandHiddenWithAWarning) {
    HandMove* hand = MakeHand("E", {});
    scope.RunFrames(1);
    EXPECT_FALSE(hand->IsRunning());
    EXPECT_FALSE(hand->sceneObject()->activeOwn());
    EXPECT_EQ(log.Count("has no path points"), 1);
}

// ---- the button hint ----

class OptionalGuideTest : public ::testing::Test {
protected:
    OptionalGuideTest() {
        Engine::SceneObject* b = Engine::SceneObject::Create("Btn");
        button = b->AddComponent<Engine::Button>();
        Engine::SceneObject* h = Engine::SceneObject::Create("Hint");
        hint = h->AddComponent<OptionalGuide>();
        // The hint starts hidden, and StartGuide is what shows it.
        h->SetActive(false);
    }
    GameStartScope scope;
    Engine::Button* button = nullptr;
    OptionalGuide* hint = nullptr;
};

TEST_F(OptionalGuideTest, ShowsUntilTheButtonIsPressedOnce) {
    EXPECT_TRUE(hint->IsNeedGuide());
    ASSERT_TRUE(hint->StartGuide("Hint_Shop", button));
    EXPECT_TRUE(hint->sceneObject()->activeOwn());
    // A second start while the hint is showing is refused, so the button does not get a second
    // listener.
    EXPECT_FALSE(hint->StartGuide("Hint_Shop", button));
    button->onClick().Invoke();
    // The press stores 1 under the prefix plus the given name, which is how later runs know the
    // hint is done.
    EXPECT_EQ(Engine::Prefs::GetInt("OptionalGuideHint_Shop"), 1);
    EXPECT_FALSE(hint->sceneObject()->activeOwn());
    EXPECT_FALSE(hint->IsNeedGuide());
}

TEST_F(OptionalGuideTest, ADoneKeyRefusesAndLeavesTheHintAsItWas) {
    Engine::Prefs::SetInt("OptionalGuideHint_Shop", 1);
    EXPECT_FALSE(hint->StartGuide("Hint_Shop", button));
    // A refused start still counts as initialised, so IsNeedGuide says no from then on and callers
    // can stop asking.
    EXPECT_TRUE(hint->IsInit);
    EXPECT_FALSE(hint->IsNeedGuide());
    EXPECT_FALSE(hint->sceneObject()->activeOwn());
}

// Hiding is not finishing: it clears IsInit and drops the button listener but writes no key, so
// the same name can be started again.
TEST_F(OptionalGuideTest, HideLetsItShowAgainAndDoesNothingWhenHidden) {
    hint->HideGuide();
    EXPECT_FALSE(hint->IsInit);
    ASSERT_TRUE(hint->StartGuide("Hint_Shop", button));
    hint->HideGuide();
    EXPECT_FALSE(hint->sceneObject()->activeOwn());
    EXPECT_FALSE(hint->IsInit);
    button->onClick().Invoke(); // the listener went with the hide
    EXPECT_FALSE(Engine::Prefs::HasKey("OptionalGuideHint_Shop"));
    EXPECT_TRUE(hint->StartGuide("Hint_Shop", button));
}

// ---- the click panel ----

class OpenableClickPanel : public WorldGuideClickPanel {
public:
    using WorldGuideClickPanel::OnPanelOpen;
    using WorldGuideClickPanel::OnUIInit;
};

// The run count adds up over the cases. No name and an unknown name both do nothing, "Count" runs
// once, and a later opening without arguments still uses "Count", which makes 2.
TEST(WorldGuideClickPanelTest, RunsOnlyOperationsRegisteredByName) {
    GameStartScope scope;
    int runs = 0;
    // The operation is registered for the class, not for this panel, and holds a reference to the
    // local count. It has to be unregistered before the test ends.
    WorldGuideClickPanel::RegisterOperation("Count", [&](WorldGuideClickPanel&) { ++runs; });
    Engine::SceneObject* go = Engine::SceneObject::Create("P");
    auto* panel = go->AddComponent<OpenableClickPanel>();
    auto* btn = Engine::SceneObject::Create("Btn", go->transform())->AddComponent<Engine::Button>();
    panel->m_GuideBtn = btn;
    // The button field is set before this call, which hooks up the click.
    panel->OnUIInit();
    struct Case {
        Ostrel::Args args;
        int runs;
    } cases[] = {{{}, 0}, {{std::string("Nope")}, 0}, {{std::string("Count")}, 1}, {{}, 2} /* keeps the name */};
    for (const Case& c : cases) {
        panel->OnPanelOpen(c.args);
        btn->onClick().Invoke();
        EXPECT_EQ(runs, c.runs);
    }
    WorldGuideClickPanel::UnRegisterOperation("Count");
    // The panel still holds the name "Count". It is looked up at the click, so a removed operation
    // is skipped.
    btn->onClick().Invoke();
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace Corbell::Game
