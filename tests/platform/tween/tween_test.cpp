// Sections: Loops | Kill and complete | Handles | Targets | Callbacks
#include "TweenTestSupport.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Tween;
using TweenTest::Color;
using TweenTest::kFrame;
using TweenTest::Vec3;

class TweenTimingTest : public TweenTest::TweenFixture {};

TEST_F(TweenTimingTest, OneSecondAtSixtyFramesEndsOnTheSixtiethFrameExactly) {
    float v = 0.0f;
    int completed = 0;
    Tween t = FloatTo(v, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    EXPECT_EQ(v, 0.0f); // nothing before the first update
    Step(30);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    Step(29);
    EXPECT_LT(v, 1.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completed, 0);
    // Sixty float steps need not add up to exactly one second, yet the tween may finish neither a
    // frame early nor a frame late.
    Step(1);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive()); // auto-killed
    // A value from outside shows up any write that still comes from the finished tween.
    v = 7.0f;
    Step(10);
    EXPECT_EQ(v, 7.0f); // a finished tween writes no more
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTimingTest, EveryEaseLandsExactlyOnTheEndValue) {
    for (int i = 0; i < Engine::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Engine::EaseName(ease)));
        float f = 0.1f;
        Vec3 v{0.3f, -2.7f, 100.0f};
        Color c{1.0f, 1.0f, 1.0f, 0.0f};
        // The numbers are chosen so that start + (end - start) can miss the end in the last bit.
        // The final write therefore has to be the end value itself, also for eases that swing past
        // it.
        FloatTo(f, 123.456f, 0.7f).SetEase(ease);
        m_Tweens.To<Vec3>([&] { return v; }, [&](const Vec3& x) { v = x; }, Vec3{1.1f, 0.7f, -3.3f}, 0.5f)
            .SetEase(ease, 2.0f, 0.25f);
        m_Tweens.To<Color>([&] { return c; }, [&](const Color& x) { c = x; }, Color{0.2f, 0.4f, 0.6f, 0.8f}, 0.3f)
            .SetEase(ease);
        // 50 frames are 0.83 s, longer than the longest of the three (0.7 s). None may survive the
        // pass, since they refer to its locals.
        Step(50, 1.0f / 60.0f);
        EXPECT_EQ(f, 123.456f);
        EXPECT_EQ(v.x, 1.1f);
        EXPECT_EQ(v.y, 0.7f);
        EXPECT_EQ(v.z, -3.3f);
        EXPECT_EQ(c.r, 0.2f);
        EXPECT_EQ(c.a, 0.8f);
        EXPECT_EQ(m_Tweens.ActiveCount(), 0);
    }
}

TEST_F(TweenTimingTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    float v = 0.0f;
    int started = 0;
    FloatTo(v, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
    v = 5.0f; // set after making the tween: this is where it starts
    Step(29);
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(started, 0);
    // One frame ends the delay and 30 more play half the tween.
    Step(1 + 30);
    EXPECT_EQ(started, 1);
    // Half of the way from 5 to 10. Had the start been read when the tween was made, this would be
    // 5, half of the way from 0.
    EXPECT_NEAR(v, 7.5f, 1e-3f);
    Step(30);
    EXPECT_EQ(v, 10.0f);
}

TEST_F(TweenTimingTest, GameTimeAndRealTimeAreSeparateClocks) {
    float game = 0.0f;
    float real = 0.0f;
    FloatTo(game, 1.0f, 1.0f).SetEase(Ease::Linear);
    FloatTo(real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    // Game time stands still (time scale 0), real time runs.
    for (int i = 0; i < 30; ++i) {
        // The first argument is the game time step, the second the real time step; each tween
        // listens to just one of them.
        m_Tweens.Update(0.0f, kFrame);
    }
    EXPECT_EQ(game, 0.0f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    for (int i = 0; i < 60; ++i) {
        m_Tweens.Update(kFrame, 0.0f);
    }
    EXPECT_EQ(game, 1.0f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
}

TEST_F(TweenTimingTest, ALargeStepFinishesTheTweenInOneUpdate) {
    float v = 0.0f;
    int completed = 0;
    FloatTo(v, 3.0f, 0.25f).SetDelay(0.25f).OnComplete([&] { ++completed; });
    // The delay takes 0.25 s of the step and the rest must go on into the tween within the same
    // update.
    m_Tweens.Update(10.0f, 10.0f);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTimingTest, ZeroDurationJumpsToTheEndAtTheFirstUpdate) {
    float v = 0.0f;
    int completed = 0;
    FloatTo(v, 4.0f, 0.0f).OnComplete([&] { ++completed; });
    // Even an update in which no time passes is enough.
    Step(1, 0.0f);
    EXPECT_EQ(v, 4.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTimingTest, RelativeAndSnapping) {
    Vec3 p{1.0f, 2.0f, 3.0f};
    // With SetRelative the end is an offset from the start: y goes from 2 to -8, while x and z
    // have nothing to add and stay put.
    m_Tweens.To<Vec3>([&] { return p; }, [&](const Vec3& v) { p = v; }, Vec3{0.0f, -10.0f, 0.0f}, 1.0f)
        .SetRelative()
        .SetSnapping()
        .SetEase(Ease::Linear);
    Step(20);
    EXPECT_EQ(p.y, std::round(p.y));
    EXPECT_EQ(p.y, -1.0f); // 2 - 10/3 = -1.33, snapped
    Step(40);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, -8.0f);
    EXPECT_EQ(p.z, 3.0f);
}

// ---- Loops ------------------------------------------------------------------

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    // The value expected after the last loop of a tween from 1 to 2. Yoyo is back at 1 after an
    // even number of loops and at 2 after an odd one; Incremental starts each loop where the last
    // one ended, so three loops go 1, 2, 3, 4.
    float endValue;
};

class TweenLoopTest : public TweenTest::TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, EndsWhereTheLoopKindSays) {
    const LoopCase& c = GetParam();
    float v = 1.0f;
    int steps = 0;
    int completed = 0;
    Tween t = FloatTo(v, 2.0f, 0.5f)
                  .SetEase(Ease::InOutSine)
                  .SetLoops(c.loops, c.type)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completed; });
    // The duration covers all loops, not just one.
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f * c.loops);
    // One loop is 30 frames, so this stops one frame before the last loop ends, when every loop
    // but that one has reported its step.
    Step(30 * c.loops - 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(steps, c.loops - 1);
    Step(1);
    EXPECT_EQ(v, c.endValue);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completed, 1);
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, TweenLoopTest,
                         ::testing::Values(LoopCase{"Once", 1, LoopType::Restart, 2.0f},
                                           LoopCase{"RestartThrice", 3, LoopType::Restart, 2.0f},
                                           LoopCase{"YoyoEven", 2, LoopType::Yoyo, 1.0f},
                                           LoopCase{"YoyoOdd", 3, LoopType::Yoyo, 2.0f},
                                           LoopCase{"Incremental", 3, LoopType::Incremental, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTimingTest, YoyoPlaysTheSameCurveBackwards) {
    float v = 0.0f;
    FloatTo(v, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Step(15);
    const float forwardAtQuarter = v;
    Step(90); // 1.75 s: 0.25 s before the end of the backward loop
    // At 0.25 s InQuad gives 0.0625. The way back has to pass the same value, because time is
    // mirrored before the ease is applied; easing afresh from 1 to 0 would give 1 - 0.5625 =
    // 0.4375 here.
    EXPECT_NEAR(v, forwardAtQuarter, 1e-4f);
}

TEST_F(TweenTimingTest, EndlessLoopsNeverCompleteUntilCompletedByHand) {
    float v = 0.0f;
    int completed = 0;
    int steps = 0;
    Tween t = FloatTo(v, 1.0f, 0.5f)
                  .SetLoops(-1, LoopType::Restart)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completed; });
    // -1 stands for a tween without an end.
    EXPECT_EQ(t.Duration(), -1.0f);
    Step(600);
    EXPECT_TRUE(t.IsActive());
    // 600 frames are 10 s, exactly 20 loops of 0.5 s, so the loop ending on the last frame must be
    // counted already.
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(t.CompletedLoops(), 20);
    // Moves into the twenty-first loop, so that Complete has something left to finish.
    Step(10);
    t.Complete(); // finishes the loop it is in
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
}

// ---- Kill and complete ------------------------------------------------------

TEST_F(TweenTimingTest, KillVersusComplete) {
    struct Outcome {
        const char* name;
        int how; // 0 Kill(), 1 Kill(true), 2 Complete()
        bool atEnd;
        std::vector<std::string> calls;
    };
    // Kill(true) and Complete() have the same outcome here: the loop's step, then the completion,
    // then the kill, which Complete() causes through auto-kill. A plain kill leaves the value
    // where it is and reports nothing but itself.
    const Outcome cases[] = {
        {"Kill", 0, false, {"kill"}},
        {"KillCompleting", 1, true, {"step", "complete", "kill"}},
        {"Complete", 2, true, {"step", "complete", "kill"}},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        float v = 0.0f;
        std::vector<std::string> calls;
        Tween t = FloatTo(v, 1.0f, 1.0f)
                      .OnStepComplete([&] { calls.push_back("step"); })
                      .OnComplete([&] { calls.push_back("complete"); })
                      .OnKill([&] { calls.push_back("kill"); });
        Step(30);
        const float mid = v;
        if (c.how == 0) t.Kill();
        if (c.how == 1) t.Kill(true);
        if (c.how == 2) t.Complete();
        EXPECT_EQ(v, c.atEnd ? 1.0f : mid);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(t.IsActive());
        // The tween had 30 frames left, so 60 would reveal one that was still running.
        Step(60);
        EXPECT_EQ(v, c.atEnd ? 1.0f : mid);
        EXPECT_EQ(calls, c.calls);
        // Calls on the finished handle do nothing.
        t.Kill(true);
        t.Complete();
        t.Restart();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(TweenTimingTest, CompleteBeforeTheFirstUpdateStillReadsTheStart) {
    float v = 2.0f;
    std::vector<std::string> calls;
    Tween t = FloatTo(v, 5.0f, 1.0f).SetDelay(3.0f).OnStart([&] { calls.push_back("start"); }).OnComplete([&] {
        calls.push_back("complete");
    });
    // This skips the whole 3 s delay, but the tween still has to start before it completes, so
    // OnStart comes first.
    t.Complete();
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTimingTest, AutoKillOffKeepsACompleteTweenThatCanRestart) {
    float v = 0.0f;
    int completed = 0;
    Tween t = FloatTo(v, 1.0f, 0.5f).SetAutoKill(false).SetDelay(0.5f).OnComplete([&] { ++completed; });
    // 30 frames of delay and 30 of play.
    Step(60);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(v, 1.0f);
    // The start value is written by this call itself, not by the next update.
    t.Restart();
    EXPECT_EQ(v, 0.0f); // back on its start value
    EXPECT_FALSE(t.IsComplete());
    Step(29);
    EXPECT_EQ(v, 0.0f); // the delay plays again
    Step(31);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 2);
    // With auto-kill off this is what ends the tween; completing did not.
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTimingTest, PauseStopsTheClockOfOneTween) {
    float a = 0.0f;
    float b = 0.0f;
    Tween ta = FloatTo(a, 1.0f, 1.0f).SetEase(Ease::Linear);
    FloatTo(b, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(15);
    ta.Pause();
    EXPECT_FALSE(ta.IsPlaying());
    Step(30);
    // a stopped after 15 frames; b went on to 45.
    EXPECT_NEAR(a, 0.25f, 1e-4f);
    EXPECT_NEAR(b, 0.75f, 1e-4f);
    ta.Play();
    // These are the 45 frames a has left. The pause must not count, or it would have ended sooner.
    Step(45);
    EXPECT_EQ(a, 1.0f);
}

// ---- Handles ------------------------------------------------------------------

TEST_F(TweenTimingTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    float a = 0.0f;
    float b = 0.0f;
    Tween old = FloatTo(a, 1.0f, 1.0f);
    old.Kill();
    Step(1); // the slot is free for reuse now
    Tween fresh = FloatTo(b, 1.0f, 1.0f);
    // Without the reuse of the slot the rest would prove nothing: the old handle has to be told
    // apart from the new tween although both name the same place.
    EXPECT_EQ(fresh.Ref().slot, old.Ref().slot);
    old.Kill();
    old.Pause();
    // Had these reached the new tween, the delay of 5 s would keep b from its end below and its
    // completion would fail the test.
    old.SetDelay(5.0f).SetLoops(3).OnComplete([] { FAIL(); });
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Step(60);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(a, 0.0f);
}

TEST_F(TweenTimingTest, HandlesOutliveTheirManager) {
    Tween t;
    float v = 0.0f;
    {
        Engine::TweenManager scoped;
        // The handle is declared outside the block and so outlives the manager that made it. Every
        // call on it afterwards must find out that the manager is gone.
        t = scoped.To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
    t.SetEase(Ease::OutBack);
    // A dead handle reports 0, which keeps it apart from the -1 of an endless tween.
    EXPECT_EQ(t.Duration(), 0.0f);
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Complete();
}

TEST_F(TweenTimingTest, MissingGetterOrSetterGivesAnEmptyHandle) {
    Tween t = m_Tweens.To<float>(nullptr, [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Count(Engine::LogKind::Error), 1);
}

// ---- Targets --------------------------------------------------------------

TEST_F(TweenTimingTest, KillAllOfATargetLeavesOtherTargetsAlone) {
    // Only the addresses of these two serve as targets; their values are not used.
    int objA = 0;
    int objB = 0;
    float a1 = 0, a2 = 0, b = 0;
    int completed = 0;
    FloatTo(a1, 1.0f, 1.0f).SetTarget(&objA).OnComplete([&] { ++completed; });
    FloatTo(a2, 1.0f, 1.0f).SetTarget(&objA).OnComplete([&] { ++completed; });
    Tween tb = FloatTo(b, 1.0f, 1.0f).SetTarget(&objB);
    Step(30);
    EXPECT_TRUE(m_Tweens.IsTweening(&objA));
    // The result is the number of tweens killed, and by default they are not completed.
    EXPECT_EQ(m_Tweens.KillAll(&objA), 2);
    EXPECT_FALSE(m_Tweens.IsTweening(&objA));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(m_Tweens.KillAll(&objA), 0);
    EXPECT_TRUE(tb.IsActive());
    // Completing ones end on their end value.
    FloatTo(a1, 2.0f, 1.0f).SetTarget(&objA).OnComplete([&] { ++completed; });
    EXPECT_EQ(m_Tweens.KillAll(&objA, true), 1);
    EXPECT_EQ(a1, 2.0f);
    EXPECT_EQ(completed, 1);
    // The tween on objB is still running, so 0 shows that a null target matches none instead of
    // all.
    EXPECT_EQ(m_Tweens.KillAll(nullptr), 0);
}

TEST_F(TweenTimingTest, ATweenWhoseTargetIsDestroyedIsKilledSilentlyBeforeItWritesAgain) {
    auto alive = std::make_shared<bool>(true);
    float v = 0.0f;
    int completed = 0;
    int killed = 0;
    int writes = 0;
    Tween t = m_Tweens
                  .To<float>([&] { return v; }, [&](float x) { v = x; ++writes; }, 1.0f, 1.0f)
                  .SetLink([alive] { return *alive; })
                  .OnComplete([&] { ++completed; })
                  .OnKill([&] { ++killed; });
    Step(10);
    const int writesBefore = writes;
    *alive = false;
    // The link has to be asked before the setter runs in the same update, since a real target
    // would already be gone.
    Step(1);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 0); // silently: no callback may reach the destroyed target
}

TEST_F(TweenTimingTest, CompletingATweenOfADestroyedTargetWritesNothing) {
    bool alive = true;
    float v = 0.0f;
    int completed = 0;
    Tween t = FloatTo(v, 1.0f, 1.0f).SetLink([&] { return alive; }).OnComplete([&] { ++completed; });
    Step(10);
    const float before = v;
    alive = false;
    // Normally this writes the end value and reports completion. With the link broken it may only
    // remove the tween.
    t.Kill(true);
    EXPECT_EQ(v, before);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTimingTest, TargetDestroyedByACallbackStopsTheWritesOfThatFrame) {
    // The tween's own update callback destroys the target: the next write
    // (the following frame) must not happen.
    bool alive = true;
    int writes = 0;
    float v = 0.0f;
    m_Tweens.To<float>([&] { return v; }, [&](float x) { v = x; ++writes; }, 1.0f, 1.0f)
        .SetLink([&] { return alive; })
        .OnUpdate([&] { alive = false; });
    // The first frame writes and then breaks the link in its callback; the second finds it broken
    // and removes the tween, and the remaining three have nothing to do.
    Step(5);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(m_Tweens.ActiveCount(), 0);
}

// ---- Callbacks --------------------------------------------------------------

TEST_F(TweenTimingTest, AThrowingCallbackIsLoggedAndTheLoopGoesOn) {
    float a = 0.0f;
    float b = 0.0f;
    int completedB = 0;
    FloatTo(a, 1.0f, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); }).OnComplete([] {
        throw std::logic_error("late");
    });
    // Made after the throwing tween, so that an exception escaping from the first would keep this
    // one from its update.
    FloatTo(b, 1.0f, 0.5f).OnComplete([&] { ++completedB; });
    Step(30);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(completedB, 1);
    // 30 frames throw from OnUpdate and the last one throws once more from OnComplete.
    EXPECT_EQ(Count(Engine::LogKind::Exception), 31);
    EXPECT_EQ(m_Tweens.ActiveCount(), 0);
}

TEST_F(TweenTimingTest, ASetterThatThrowsDoesNotStopTheTween) {
    int calls = 0;
    int completed = 0;
    // Throwing an int checks that the manager does not rely on exceptions derived from
    // std::exception. The call still counts as a write: 0.1 s are six frames and six calls.
    m_Tweens.To<float>([] { return 0.0f; }, [&](float) { ++calls; throw 42; }, 1.0f, 0.1f).OnComplete([&] {
        ++completed;
    });
    Step(6);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTimingTest, CallbacksMayKillCompleteAndMakeTweens) {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    // The handles are declared first because the callbacks capture them by reference and use them
    // only once they have been assigned.
    Tween ta;
    Tween tc;
    ta = FloatTo(a, 1.0f, 1.0f).OnUpdate([&] {
        if (a > 0.2f) ta.Kill(); // kills itself mid-update
    });
    int made = 0;
    FloatTo(b, 1.0f, 0.1f).OnComplete([&] {
        ++made;
        tc = FloatTo(c, 1.0f, 1.0f / 60.0f); // made inside an update: starts at the next
    });
    // b takes 0.1 s, which is six frames, so its callback makes the new tween during the last of
    // them. That tween is one frame long and would be finished already if it took part in the
    // update that made it.
    Step(6);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(tc.IsActive());
    EXPECT_EQ(c, 0.0f);
    Step(1);
    EXPECT_EQ(c, 1.0f);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_GT(a, 0.2f);
    EXPECT_LT(a, 0.5f);

    // Complete called from the tween's own update runs once it returns.
    float d = 0.0f;
    int completed = 0;
    Tween td;
    td = FloatTo(d, 9.0f, 1.0f).OnUpdate([&] { td.Complete(); }).OnComplete([&] { ++completed; });
    Step(1);
    EXPECT_EQ(d, 9.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTimingTest, DelayedCallRunsOnceOnItsClock) {
    int game = 0;
    int real = 0;
    m_Tweens.DelayedCall(0.5f, [&] { ++game; });
    m_Tweens.DelayedCall(0.5f, [&] { ++real; }, true);
    // Only real time moves here, so the game time call must still be waiting when the real one has
    // run.
    for (int i = 0; i < 29; ++i) m_Tweens.Update(0.0f, kFrame);
    EXPECT_EQ(real, 0);
    m_Tweens.Update(0.0f, kFrame);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    Step(30);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(TweenTimingTest, TypeWriterRevealsWholeCharacters) {
    // 10 characters at 0.05 s each: 0.5 s.
    std::vector<std::string> shown;
    const float speed = 0.05f;
    // The text is plain ASCII, so size() in bytes equals the number of characters. For other text
    // the duration would come out too long.
    const std::string text = "Hello Ann!";
    m_Tweens.ToText([&](const std::string& s) { shown.push_back(s); }, text, speed * text.size())
        .SetEase(Ease::Linear);
    // An update without any time shows the empty text first, which clears what was there before.
    Step(1, 0.0f);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "");
    // 29 frames are 0.483 s, or 9.67 of the 10 characters. The full text is expected by then, so
    // the count is not simply cut down to 9.
    Step(29);
    EXPECT_EQ(shown.back(), text);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // rfind from position 0 can only match at the very beginning, so this checks that each
        // text shown is a prefix.
        EXPECT_EQ(text.rfind(shown[i], 0), 0u);
        // Strictly longer each time: a frame that reveals no further character must not call the
        // setter.
        EXPECT_GT(shown[i].size(), shown[i - 1].size());
    }
    // A character outside the basic plane is two units and never cut.
    EXPECT_EQ(Engine::Utf16Length("a\xF0\x9F\x98\x80" "b"), 4);
    // Lengths count UTF-16 units: 1 for a, 2 for the four-byte character and 1 for b. Two units
    // would cut that character in half, so it is left out; three take it whole. The literal is
    // split because b would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(Engine::Utf16Prefix("a\xF0\x9F\x98\x80" "b", 2), "a");
    EXPECT_EQ(Engine::Utf16Prefix("a\xF0\x9F\x98\x80" "b", 3), "a\xF0\x9F\x98\x80");
    // Here two bytes make one unit, so two units are three bytes.
    EXPECT_EQ(Engine::Utf16Prefix("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

} // namespace

namespace {

class TweenMakersTest : public TweenTest::TweenFixture {};

TEST_F(TweenMakersTest, ComputedEndIsTakenFromTheStartValue) {
    float angle = 350.0f;
    // Shortest way to 10 degrees: forward through 360.
    m_Tweens.ToComputed<float>(
        [&] { return angle; }, [&](float a) { angle = a; }, [](const float& start) { return start + 20.0f; }, 1.0f);
    // Changed after the tween was made: the function has to receive 340 and return 360. Taking the
    // earlier 350 would end at 370.
    angle = 340.0f;
    Step(60);
    EXPECT_EQ(angle, 360.0f);
}

TEST_F(TweenMakersTest, ClearDropsEverythingWithoutCallbacks) {
    float a = 0.0f;
    int calls = 0;
    Engine::Tween t = FloatTo(a, 1.0f, 1.0f).OnKill([&] { ++calls; }).OnComplete([&] { ++calls; });
    Engine::Sequence s = m_Tweens.NewSequence();
    s.Append(FloatTo(a, 2.0f, 1.0f)).OnKill([&] { ++calls; });
    Step(5);
    // Unlike KillAll, this does not even run OnKill, neither for the single tween nor for the
    // sequence.
    m_Tweens.Clear();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(m_Tweens.ActiveCount(), 0);
    EXPECT_EQ(calls, 0);
    const float before = a;
    Step(60);
    EXPECT_EQ(a, before);
}

} // namespace

namespace {

class TweenComponentTest : public TweenTest::TweenFixture {};

TEST_F(TweenComponentTest, TweensOfDifferentComponentsOfOneValueDoNotFight) {
    Vec3 p{1.0f, 2.0f, 3.0f};
    Color c{0.5f, 0.6f, 0.7f, 1.0f};
    // The component tweens share this getter and setter, which pass the whole vector. Each has to
    // read the current value and replace only its own component, or it would undo what the other
    // one wrote.
    auto get = [&] { return p; };
    auto set = [&](const Vec3& v) { p = v; };
    m_Tweens.ToComponent<Vec3>(get, set, 0, 10.0f, 1.0f);
    m_Tweens.ToComponent<Vec3>(get, set, 1, -4.0f, 0.5f).SetDelay(0.25f);
    m_Tweens.ToAlpha<Color>([&] { return c; }, [&](const Color& v) { c = v; }, 0.0f, 1.0f);
    Step(60);
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, -4.0f);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(c.a, 0.0f);
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.b, 0.7f);
    // A Vec3 has the components 0 to 2, so index 3 gives an empty handle.
    EXPECT_FALSE(m_Tweens.ToComponent<Vec3>(get, set, 3, 1.0f, 1.0f).IsActive());
}

} // namespace
