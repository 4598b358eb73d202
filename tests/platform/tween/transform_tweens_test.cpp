// The transform shortcuts and the frame-loop wiring, on the engine's
// simulated clock.
#include "platform/engine/SceneObject.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenFrameHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Engine::Axis;
using Engine::Ease;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Tween;
namespace Tweens = Engine::Tweens;
using Engine::Vector3;

// Gives each test a simulated engine and one object in it. The engine is a member, so it exists
// before SetUp creates the object. m_Go is a plain pointer: a test that destroys the object must
// not call T() afterwards.
class TransformTweensTest : public ::testing::Test {
protected:
    void SetUp() override { m_Go = SceneObject::Create("mover"); }

    Transform* T() const { return m_Go->transform(); }

    Engine::EngineTestScope m_Engine;
    SceneObject* m_Go = nullptr;
};

// Compares without tolerance, because a finished tween must land on its end value itself and not
// on a rounded sum of steps.
void ExpectExactly(Vector3 v, Vector3 e) {
    EXPECT_EQ(v.x, e.x);
    EXPECT_EQ(v.y, e.y);
    EXPECT_EQ(v.z, e.z);
}

TEST_F(TransformTweensTest, TheFrameLoopDrivesTheMainManager) {
    ASSERT_TRUE(Engine::TweenFrameHook::Installed());
    int completed = 0;
    Tweens::LocalMove(T(), Vector3{10.0f, -5.0f, 0.0f}, 1.0f).OnComplete([&] { ++completed; });
    // The simulated clock runs 60 frames a second, so a tween of 1 s is one frame short of its end
    // after 59.
    m_Engine.RunFrames(59);
    EXPECT_LT(T()->localPosition().x, 10.0f);
    EXPECT_EQ(completed, 0);
    m_Engine.RunFrames(1);
    ExpectExactly(T()->localPosition(), Vector3{10.0f, -5.0f, 0.0f});
    EXPECT_EQ(completed, 1);
}

TEST_F(TransformTweensTest, GameTimeFreezesWithTheTimeScaleRealTimeDoesNot) {
    SceneObject* other = SceneObject::Create("real");
    Tweens::Scale(T(), 2.0f, 0.5f);
    Tweens::Scale(other->transform(), 2.0f, 0.5f).SetUpdate(true);
    // With scale 0 the first tween gets no time at all, while the one set to real time finishes
    // its 0.5 s within the second that follows.
    Engine::Time::timeScale(0.0f);
    m_Engine.AdvanceSeconds(1.0);
    ExpectExactly(T()->localScale(), Vector3{1.0f, 1.0f, 1.0f});
    ExpectExactly(other->transform()->localScale(), Vector3{2.0f, 2.0f, 2.0f});
    Engine::Time::timeScale(1.0f);
    // The frozen tween was held, not dropped, and plays to its end once game time runs again.
    m_Engine.AdvanceSeconds(1.0);
    ExpectExactly(T()->localScale(), Vector3{2.0f, 2.0f, 2.0f});
}

TEST_F(TransformTweensTest, DestroyingTheObjectKillsItsTweensSilently) {
    int completed = 0;
    int killed = 0;
    Tween t = Tweens::LocalMove(T(), Vector3{10.0f, 0.0f, 0.0f}, 1.0f)
                  .OnComplete([&] { ++completed; })
                  .OnKill([&] { ++killed; });
    Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
    s.AppendInterval(0.2f).Append(Tweens::Scale(T(), 3.0f, 1.0f)).OnComplete([&] { ++completed; });
    // Ten frames are about 0.17 s, so the sequence is still in its 0.2 s interval and the scale
    // inside it has not begun. It must go with the object all the same.
    m_Engine.RunFrames(10);
    Engine::Object::Destroy(m_Go); // gone at the end of this frame
    m_Engine.RunFrames(1);
    // Destroy takes effect at the end of the frame, after the tweens have had their update, so
    // only the following frame finds the object gone and drops them.
    EXPECT_TRUE(t.IsActive()); // still alive during the frame that destroys it
    EXPECT_EQ(killed, 0);
    m_Engine.RunFrames(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(killed, 0); // no callback may reach the destroyed object
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 0);
    t.Complete(); // nothing left to touch
}

TEST_F(TransformTweensTest, KillByTransformStopsOnlyItsTweens) {
    SceneObject* other = SceneObject::Create("other");
    Tweens::LocalMoveAxis(T(), Axis::X, 5.0f, 1.0f);
    Tweens::LocalRotate(T(), Vector3{0.0f, 0.0f, 90.0f}, 1.0f);
    Tween kept = Tweens::LocalMove(other->transform(), Vector3{1.0f, 1.0f, 1.0f}, 1.0f);
    m_Engine.RunFrames(3);
    // The result is the number of tweens stopped: the axis move and the rotation. The move of the
    // other object does not count.
    EXPECT_EQ(Tweens::Kill(T()), 2);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(Tweens::Kill(T(), true), 0);
}

TEST_F(TransformTweensTest, AxisMovesOfOneTransformRunTogether) {
    T()->localPosition(Vector3{1.0f, 2.0f, 3.0f});
    Tweens::LocalMoveAxis(T(), Axis::X, 7.0f, 0.5f);
    Tweens::LocalMoveAxis(T(), Axis::Y, -7.0f, 1.0f);
    Tweens::ScaleAxis(T(), Axis::Z, 4.0f, 0.25f);
    m_Engine.AdvanceSeconds(1.0);
    // Each axis tween must write its own component only. If one wrote back the whole vector it
    // started with, it would undo the other, and z would not be sure to stay 3.
    ExpectExactly(T()->localPosition(), Vector3{7.0f, -7.0f, 3.0f});
    ExpectExactly(T()->localScale(), Vector3{1.0f, 1.0f, 4.0f});
}

TEST_F(TransformTweensTest, WorldMoveUnderAMovedParent) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform()->position(Vector3{100.0f, 0.0f, 0.0f});
    T()->SetParent(parent->transform(), false);
    Tweens::Move(T(), Vector3{110.0f, 5.0f, 0.0f}, 0.5f);
    // This tween runs from 0 to 0, so the parent is being written during the child's move without
    // shifting it.
    Tweens::MoveAxis(parent->transform(), Axis::Z, 0.0f, 0.5f);
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_NEAR(T()->position().x, 110.0f, 1e-4f);
    EXPECT_NEAR(T()->position().y, 5.0f, 1e-4f);
    // World 110 under a parent at 100 is local 10. The tolerance allows for rounding on the way
    // through the parent.
    EXPECT_NEAR(T()->localPosition().x, 10.0f, 1e-4f);
}

TEST_F(TransformTweensTest, FastRotationTakesTheShortWayRound) {
    T()->localEulerAngles(Vector3{0.0f, 0.0f, 270.0f});
    // Linear easing makes half the time half the angle, which the check after 30 frames needs.
    Tweens::LocalRotate(T(), Vector3{0.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    m_Engine.RunFrames(30);
    // Halfway between 270 and 360, not between 270 and 0 (135).
    const float z = std::fmod(T()->localEulerAngles().z + 360.0f, 360.0f);
    EXPECT_NEAR(z, 315.0f, 0.1f);
    m_Engine.RunFrames(30);
    EXPECT_NEAR(std::fmod(T()->localEulerAngles().z + 360.0f, 360.0f), 0.0f, 0.01f);

    struct Case {
        Vector3 start, end, expected;
    };
    // ShortestEuler shifts each end angle by whole turns until it lies within 180 degrees of the
    // start. From 10 to 350 becomes -10, which is 20 degrees back instead of 340 forward, and 720
    // from 0 becomes 0. A difference of exactly 180 is left as given, as in the fourth case.
    const Case cases[] = {
        {{0, 0, 270}, {0, 0, 0}, {0, 0, 360}},
        {{0, 0, -90}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 10}, {0, 0, 350}, {0, 0, -10}},
        {{90, 0, 0}, {-90, 0, 180}, {-90, 0, 180}},
        {{0, 0, 0}, {0, 0, 720}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 r = Tweens::ShortestEuler(c.start, c.end);
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-4f);
    }
}

TEST_F(TransformTweensTest, EndlessRelativeTurn) {
    // A full turn every 4 s, linear, for ever.
    Tween t = Tweens::LocalRotateBy(T(), Vector3{0.0f, 0.0f, -360.0f}, 4.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, Engine::LoopType::Restart);
    // -360 degrees in 4 s is -90 a second, so 5 s make one full turn and a further -90, which
    // reads as 270. A relative turn must not take the short way, or -360 would shrink to no
    // movement.
    m_Engine.AdvanceSeconds(5.0);
    EXPECT_NEAR(std::fmod(T()->localEulerAngles().z + 360.0f, 360.0f), 270.0f, 0.1f);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TransformTweensTest, PunchAndShakeComeBackExactly) {
    T()->localPosition(Vector3{3.0f, 4.0f, 0.0f});
    Tweens::ShakePosition(T(), 0.5f, 0.3f, 30, 90.0f);
    Tweens::PunchScale(T(), Vector3{0.2f, 0.2f, 0.0f}, 0.4f);
    m_Engine.RunFrames(15);
    const Vector3 mid = T()->localPosition();
    EXPECT_TRUE(mid.x != 3.0f || mid.y != 4.0f);
    // The shake stays in the x-y plane, so z must not move even halfway through.
    EXPECT_EQ(mid.z, 0.0f);
    // Thirty frames in all are 0.5 s, by which both effects have ended and must have put back the
    // starting values without drift.
    m_Engine.RunFrames(15);
    ExpectExactly(T()->localPosition(), Vector3{3.0f, 4.0f, 0.0f});
    ExpectExactly(T()->localScale(), Vector3{1.0f, 1.0f, 1.0f});
}

TEST_F(TransformTweensTest, APopInStartsSmallOvershootsAndEndsAtFullSize) {
    Tween pop = Tweens::PopIn(T(), 0.6f, 0.5f);
    // The small size is set by the call itself, before a frame runs, so the object never shows at
    // full size first. Only x and y are scaled.
    ExpectExactly(T()->localScale(), Vector3{0.6f, 0.6f, 1.0f});
    float largest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        // One frame at a time, since the peak lies somewhere on the way and the final size alone
        // would not show it.
        m_Engine.RunFrames(1);
        largest = std::max(largest, T()->localScale().x);
    }
    EXPECT_GT(largest, 1.0f); // past its size on the way
    ExpectExactly(T()->localScale(), Vector3{1.0f, 1.0f, 1.0f});
    EXPECT_FALSE(pop.IsActive());
}

TEST_F(TransformTweensTest, NoTransformNoTween) {
    Engine::LogSink::SetTerminalEnabled(false); // the warnings are expected
    // A null transform gives an inactive handle, on which calls such as IsActive still work.
    EXPECT_FALSE(Tweens::LocalMove(nullptr, Vector3{}, 1.0f).IsActive());
    EXPECT_FALSE(Tweens::ShakeRotation(nullptr, 1.0f, Vector3{1, 1, 1}).IsActive());
    EXPECT_FALSE(Tweens::PopIn(nullptr, 0.5f, 1.0f).IsActive());
    Engine::LogSink::SetTerminalEnabled(true);
}

TEST(TweenFrameHookTest, AWorldResetDropsTheMainTweensWithoutCallbacks) {
    // Declared outside the block because it is read after the scope has ended.
    int calls = 0;
    {
        Engine::EngineTestScope engine;
        float v = 0.0f;
        Engine::TweenManager::Main()
            .To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 10.0f)
            .OnKill([&] { ++calls; })
            .OnComplete([&] { ++calls; });
        // Two frames of a 10 s tween leave it far from done, so only the end of the scope can
        // remove it.
        engine.RunFrames(2);
        EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 1);
    }
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 0);
    EXPECT_EQ(calls, 0);
}

TEST(TweenFrameHookTest, UninstallAndInstallAgain) {
    Engine::EngineTestScope engine;
    float v = 0.0f;
    Engine::TweenManager::Main().To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f);
    Engine::TweenFrameHook::Uninstall();
    EXPECT_FALSE(Engine::TweenFrameHook::Installed());
    // Ten frames would be more than the tween's 0.1 s, yet without the hook nothing updates the
    // manager. The tween waits there unharmed.
    engine.RunFrames(10);
    EXPECT_EQ(v, 0.0f);
    Engine::TweenFrameHook::Install();
    Engine::TweenFrameHook::Install(); // once is enough
    // Six frames are just the 0.1 s the tween needs, counted from the moment the hook is back.
    engine.RunFrames(6);
    EXPECT_EQ(v, 1.0f);
}

} // namespace

namespace {

TEST_F(TransformTweensTest, BindTiesAValueTweenToAnEngineObject) {
    float field = 0.0f;
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    // A tween made from a getter and a setter knows no object. Bind gives it one, so that
    // IsTweening finds it and the object's end stops it.
    Tween t = Tweens::Bind(tweens.To<float>([&] { return field; }, [&](float v) { field = v; }, 1.0f, 1.0f), m_Go);
    EXPECT_TRUE(tweens.IsTweening(m_Go));
    m_Engine.RunFrames(5);
    // Takes effect at once, unlike Destroy, so the very next update must drop the tween without
    // calling its setter.
    Engine::Object::DestroyImmediate(m_Go);
    const float before = field;
    m_Engine.RunFrames(1);
    EXPECT_EQ(field, before);
    EXPECT_FALSE(t.IsActive());
}

} // namespace
