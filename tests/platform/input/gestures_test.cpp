/*
 * Feeds made-up pointer events to the gesture recogniser and checks which gestures come out, in
 * what order and with what data. The fixture's listeners append each gesture to one list, which
 * the tests count and inspect. Pointer steps run a frame each, and holding still is played by
 * letting frames or seconds pass without an event.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"

namespace Engine {
namespace {

using K = Gesture::Kind;

class GesturesTest : public ::testing::Test {
protected:
    GesturesTest() {
        // The members are built before this body runs, so the engine scope already exists. The
        // reset drops subscriptions left from before.
        Gestures::Reset();
        for (K k : {K::TouchStart, K::TouchDown, K::TouchUp, K::Drag, K::Swipe, K::LongTap}) {
            Gestures::Subscribe(k, [this](const Gesture& g) { seen.push_back(g); });
        }
    }
    // The listeners capture this fixture, so they must be gone before its list is destroyed; a
    // destructor's body runs ahead of its members' destructors.
    ~GesturesTest() override { Gestures::Reset(); }

    void Down(Vector2 p) { Step(InputEvent::Kind::PointerDown, p); }
    void Move(Vector2 p) { Step(InputEvent::Kind::PointerMove, p); }
    void Up(Vector2 p) { Step(InputEvent::Kind::PointerUp, p); }
    void Step(InputEvent::Kind kind, Vector2 p) {
        Input::Feed(InputEvent::Pointer(kind, p));
        engine.RunFrames(1);
    }
    int Count(K kind) const {
        int n = 0;
        for (const Gesture& g : seen) n += g.kind == kind;
        return n;
    }

    EngineTestScope engine;
    std::vector<Gesture> seen;
};

TEST_F(GesturesTest, TapIsStartDownUpWithoutDragSwipeOrLongTap) {
    Down({100, 100});
    engine.RunFrames(2);
    Up({103, 100});
    EXPECT_EQ(Count(K::TouchStart), 1);
    // Four frames run here and three of them give a TouchDown, so it repeats while the finger is
    // held.
    EXPECT_EQ(Count(K::TouchDown), 3);
    EXPECT_EQ(Count(K::TouchUp), 1);
    EXPECT_EQ(Count(K::Drag) + Count(K::Swipe) + Count(K::LongTap), 0);
    EXPECT_EQ(seen.front().kind, K::TouchStart);
    EXPECT_EQ(seen.back().kind, K::TouchUp);
}

TEST_F(GesturesTest, MovesPastTenPixelsDragAndAQuickLongMoveSwipes) {
    Down({100, 100});
    Move({106, 100}); // within 10 px: no drag yet
    EXPECT_EQ(Count(K::Drag), 0);
    Move({130, 100});
    Move({180, 100});
    Up({180, 100});
    // The moves to 130 and 180 each give one drag; the release at the same place adds none.
    EXPECT_EQ(Count(K::Drag), 2);
    ASSERT_EQ(Count(K::Swipe), 1);
    // Measured from the press, 180 - 100 = 80, not from the previous move, which would give 50.
    EXPECT_FLOAT_EQ(seen.back().swipeVector.x, 80.0f);
    EXPECT_EQ(seen.back().startPosition, (Vector2{100, 100}));

    // The same distance over a second is a drag, not a swipe.
    seen.clear();
    Down({100, 300});
    Move({140, 300});
    engine.AdvanceSeconds(1.0);
    Move({180, 300});
    engine.AdvanceSeconds(0.5);
    Up({180, 300});
    EXPECT_EQ(Count(K::Swipe), 0);
    EXPECT_EQ(Count(K::LongTap), 0); // it moved away
}

TEST_F(GesturesTest, HoldingStillForASecondLongTapsOnceAndAThrowingListenerDoesNotStopTheRest) {
    // This listener sits between the fixture's and the counting one below, so both counts show
    // that the exception stays contained.
    Gestures::Subscribe(K::LongTap, [](const Gesture&) { throw std::runtime_error("listener broke"); });
    int after = 0;
    Gestures::Subscribe(K::LongTap, [&](const Gesture&) { ++after; });
    Down({50, 50});
    engine.AdvanceSeconds(0.9);
    EXPECT_EQ(Count(K::LongTap), 0);
    // Now 1.4 seconds in all, past the one second limit that 0.9 had not reached.
    engine.AdvanceSeconds(0.5);
    EXPECT_EQ(Count(K::LongTap), 1);
    EXPECT_EQ(after, 1);
    engine.AdvanceSeconds(2);
    EXPECT_EQ(Count(K::LongTap), 1);
    Up({50, 50});
}

} // namespace
} // namespace Engine
