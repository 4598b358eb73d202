/*
 * Plays sequences of tweens in steps of 1/60 s and checks values, callbacks and handles at chosen
 * frames. Tests add tweens, intervals and callbacks to a sequence before its first update, and the
 * fixture's manager then drives it through Step. Expected values follow from the frame count: 15
 * frames are 0.25 s. The order matters, since a sequence accepts nothing more once it has started
 * and a tween cannot be added once it plays or belongs elsewhere.
 */
#include "TweenTestSupport.h"

#include <string>
#include <vector>

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Sequence;
using Engine::Tween;
using TweenTest::kFrame;

class SequenceTest : public TweenTest::TweenFixture {
protected:
    // Linear easing makes the value at any frame simple to work out. The tween keeps a reference
    // to the float, so the float must outlive the steps that play it.
    Tween Linear(float& value, float end, float duration) { return FloatTo(value, end, duration).SetEase(Ease::Linear); }
};

TEST_F(SequenceTest, AppendedTweensRunOneAfterAnotherAndEachStartsWhereTheLastEnded) {
    // A pop: up to 1.2 over 0.6 s, back to the value at the time over 0.4 s.
    float scale = 1.0f;
    Sequence s = m_Tweens.NewSequence();
    s.Append(Linear(scale, 1.2f, 0.6f)).Append(Linear(scale, 1.0f, 0.4f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // 18 frames are 0.3 s, half of the first tween, so 1.1. At 36 frames it reaches 1.2, and at 48
    // the second tween is halfway back. That works only if it reads its start value when its turn
    // comes; read at creation it would be 1.0 and nothing would move.
    Step(18);
    EXPECT_NEAR(scale, 1.1f, 1e-4f);
    Step(18);
    EXPECT_NEAR(scale, 1.2f, 1e-4f);
    Step(12);
    EXPECT_NEAR(scale, 1.1f, 1e-4f);
    Step(12);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, JoinInsertIntervalAndCallbacksKeepTheirTimes) {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    std::vector<std::string> calls;
    Sequence s = m_Tweens.NewSequence();
    s.AppendInterval(0.5f)                                  // 0 .. 0.5
        .Append(Linear(a, 1.0f, 1.0f))                      // 0.5 .. 1.5
        .Join(Linear(b, 1.0f, 0.5f))                        // 0.5 .. 1.0
        .AppendCallback([&] { calls.push_back("end-of-a"); }) // 1.5
        .Insert(2.0f, Linear(c, 1.0f, 0.5f))                // 2.0 .. 2.5
        .InsertCallback(0.25f, [&] { calls.push_back("quarter"); })
        .PrependCallback([&] { calls.push_back("zero"); })
        .OnComplete([&] { calls.push_back("complete"); });
    // The insert at 2.0 s lies past the end at 1.5 s and stretches the sequence to 2.5 s. The
    // prepended callback takes no time, so nothing else shifts.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // Frame times add up a hair above n/60, so the event at 0.25 s comes on
    // the 15th frame.
    Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"zero"}));
    Step(13);
    EXPECT_EQ(calls.size(), 1u);
    Step(1);
    EXPECT_EQ(calls.back(), "quarter");
    // 60 frames in all: b has run its full half second, while a, which started with it at 0.5 s,
    // is halfway.
    Step(45); // 1.0 s
    EXPECT_EQ(b, 1.0f);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    Step(31); // just past 1.5 s
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(calls.back(), "end-of-a");
    EXPECT_EQ(c, 0.0f);
    Step(59);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"zero", "quarter", "end-of-a", "complete"}));
}

TEST_F(SequenceTest, NestedTweenCallbacksRunAsTheSequencePlaysThem) {
    float a = 0.0f;
    std::vector<std::string> calls;
    Sequence s = m_Tweens.NewSequence();
    s.AppendInterval(0.2f).Append(Linear(a, 1.0f, 0.2f)
                                      .OnStart([&] { calls.push_back("start"); })
                                      .OnComplete([&] { calls.push_back("inner-complete"); }));
    s.OnComplete([&] { calls.push_back("complete"); });
    // The interval lasts 12 frames, so the start callback must wait for the twelfth. At frame 24
    // the tween and its sequence end together, and the inner callback comes first.
    Step(11);
    EXPECT_TRUE(calls.empty());
    Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    Step(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "inner-complete", "complete"}));
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheFirstStartValue) {
    // A hop: y to 15 over 0.1 s, back to 0 over 0.1 s, played 4 times.
    float y = 0.0f;
    int steps = 0;
    int starts = 0;
    Sequence s = m_Tweens.NewSequence();
    s.Append(Linear(y, 15.0f, 0.1f).OnStart([&] { ++starts; }))
        .Append(Linear(y, 0.0f, 0.1f))
        .SetLoops(4)
        .OnStepComplete([&] { ++steps; });
    EXPECT_FLOAT_EQ(s.Duration(), 0.8f);
    // One loop is 12 frames, so four take 48.
    Step(6);
    EXPECT_NEAR(y, 15.0f, 1e-3f);
    Step(12 + 3); // 0.25 s: halfway up in the second loop
    // After 21 frames the sequence is at 0.35 s, which is 0.15 s into the second loop. One step
    // has been counted, and y stands halfway between 15 and 0.
    EXPECT_NEAR(y, 7.5f, 1e-3f);
    EXPECT_EQ(steps, 1);
    Step(48 - 21);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(starts, 1); // start values are read once
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoSequencePlaysBackAndCallbacksRunInBothDirections) {
    float a = 0.0f;
    float b = 0.0f;
    int marks = 0;
    Sequence s = m_Tweens.NewSequence();
    s.Append(Linear(a, 1.0f, 0.5f)).InsertCallback(0.25f, [&] { ++marks; }).Append(Linear(b, 1.0f, 0.5f));
    s.SetLoops(-1, LoopType::Yoyo);
    // Frame 60 is the end of the first pass, and time runs backwards from there. After 40 more the
    // position is 1/3 s, still above the mark at 0.25 s. After another 19 it is 1/60 s, so the
    // mark has been crossed a second time and a is 1/30.
    Step(60);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(marks, 1);
    Step(40); // backwards, past b's whole span and a third of a's
    EXPECT_EQ(b, 0.0f);
    EXPECT_NEAR(a, 2.0f / 3.0f, 1e-3f);
    EXPECT_EQ(marks, 1);
    Step(19);
    EXPECT_NEAR(a, 1.0f / 30.0f, 1e-3f);
    EXPECT_EQ(marks, 2);
    Step(1);
    EXPECT_NEAR(a, 0.0f, 1e-5f); // turning forward again
    EXPECT_EQ(marks, 2);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, SequenceEaseWarpsItsOwnTime) {
    float a = 0.0f;
    Sequence s = m_Tweens.NewSequence();
    s.Append(Linear(a, 1.0f, 1.0f)).SetEase(Ease::InQuad);
    // Half of the time eased by InQuad gives position 0.25 s in the sequence, and the linear tween
    // inside then reads 0.25.
    Step(30);
    EXPECT_NEAR(a, 0.25f, 1e-3f);
    Step(30);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, NestedSequencesAndLoopsOfNestedTweens) {
    float a = 0.0f;
    float b = 0.0f;
    Sequence inner = m_Tweens.NewSequence();
    inner.Append(Linear(a, 1.0f, 0.25f).SetLoops(2, LoopType::Yoyo)); // 0.5 s, ends on 0
    Sequence outer = m_Tweens.NewSequence();
    outer.Append(inner).Append(Linear(b, 2.0f, 0.5f).SetDelay(0.5f));
    // A nested tween counts with its loops and its delay: 2 * 0.25 s for the inner sequence, then
    // 0.5 s of delay and 0.5 s of movement.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Step(15);
    EXPECT_EQ(a, 1.0f);
    Step(15);
    EXPECT_EQ(a, 0.0f);
    // 59 frames are just under 1.0 s, the moment b's delay runs out.
    Step(29);
    EXPECT_EQ(b, 0.0f); // b's own delay
    Step(31);
    EXPECT_EQ(b, 2.0f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, KillAndCompleteActOnTheWholeSequence) {
    float a = 0.0f;
    float b = 0.0f;
    int late = 0;
    int innerKills = 0;
    int completed = 0;
    // Makes a fresh pair each time, because a killed or completed sequence cannot be played again.
    // The nested handle is returned too, so its fate can be checked.
    auto build = [&] {
        Tween ta = Linear(a, 1.0f, 0.5f).OnKill([&] { ++innerKills; });
        Sequence s = m_Tweens.NewSequence();
        s.Append(ta).Append(Linear(b, 1.0f, 0.5f)).InsertCallback(0.9f, [&] { ++late; }).OnComplete([&] {
            ++completed;
        });
        return std::make_pair(s, ta);
    };
    auto [s1, ta1] = build();
    Step(15);
    // Killed at 0.25 s: values stay where they are, and neither the callback at 0.9 s nor the
    // completion runs. The nested tween's own kill callback does run.
    s1.Kill();
    EXPECT_FALSE(ta1.IsActive()); // the nested handles die with it
    EXPECT_EQ(innerKills, 1);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(b, 0.0f);

    a = b = 0.0f;
    auto [s2, ta2] = build();
    Step(15);
    s2.Complete(); // runs what it passes on the way to the end
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s2.IsActive());
}

TEST_F(SequenceTest, NestedTweensAreDrivenByTheirSequenceOnly) {
    float a = 0.0f;
    Tween ta = Linear(a, 1.0f, 1.0f);
    Sequence s = m_Tweens.NewSequence();
    s.Append(ta);
    EXPECT_TRUE(ta.IsNested());
    Step(30);
    // Each of the three calls is ignored with one warning, and the tween goes on under its
    // sequence, reaching 1 at frame 60.
    ta.Kill();
    ta.Complete();
    ta.Pause();
    EXPECT_TRUE(ta.IsActive());
    EXPECT_EQ(Count(Engine::LogKind::Warning), 3);
    Step(30);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, OnlyFreshTopLevelTweensCanJoinASequence) {
    float a = 0.0f;
    float b = 0.0f;
    Tween running = Linear(a, 1.0f, 1.0f);
    Step(1);
    Sequence s = m_Tweens.NewSequence();
    s.AppendInterval(1.0f);
    // A refused tween costs one warning and changes nothing: the running tween stays at top level
    // and the sequence keeps its interval.
    s.Append(running);      // already playing
    s.Append(s);            // itself
    s.Append(Tween());      // empty
    EXPECT_EQ(Count(Engine::LogKind::Warning), 3);
    EXPECT_FALSE(running.IsNested());
    Tween fresh = Linear(b, 1.0f, 0.5f);
    Sequence other = m_Tweens.NewSequence();
    other.Append(fresh);
    s.Append(fresh); // belongs to another sequence
    EXPECT_EQ(Count(Engine::LogKind::Warning), 4);
    // One update is enough to start the sequence, which closes it for good.
    Step(1);
    s.Append(Linear(b, 0.0f, 0.5f)); // a started sequence is closed
    EXPECT_EQ(Count(Engine::LogKind::Warning), 5);
}

TEST_F(SequenceTest, KillAllReachesSequencesThatAnimateTheTarget) {
    int star = 0;
    int other = 0;
    float alpha = 1.0f;
    float x = 0.0f;
    Sequence twinkle = m_Tweens.NewSequence();
    twinkle.Append(Linear(alpha, 0.0f, 1.0f).SetTarget(&star)).Append(Linear(alpha, 1.0f, 1.0f).SetTarget(&star));
    twinkle.SetLoops(-1);
    Tween move = Linear(x, 1.0f, 1.0f).SetTarget(&other);
    Step(10);
    EXPECT_TRUE(m_Tweens.IsTweening(&star));
    // Both nested tweens have the target, but the count is 1, because the sequence around them is
    // what gets killed. The tween on the other target keeps running.
    EXPECT_EQ(m_Tweens.KillAll(&star), 1);
    EXPECT_FALSE(twinkle.IsActive());
    EXPECT_TRUE(move.IsActive());
}

TEST_F(SequenceTest, ASequenceWithADestroyedTargetIsKilledSilently) {
    bool alive = true;
    float a = 0.0f;
    float b = 0.0f;
    int completed = 0;
    int killed = 0;
    Sequence s = m_Tweens.NewSequence();
    s.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f).SetLink([&] { return alive; }));
    s.OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    // 40 frames are about 0.67 s, so the linked tween, which begins at 0.5 s, is playing when its
    // link turns false. The link is asked before the value is written, hence b stays exactly as it
    // was.
    Step(40);
    const float before = b;
    alive = false;
    Step(1);
    EXPECT_EQ(b, before);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 0); // no callback may reach the destroyed target
}

TEST_F(SequenceTest, RealTimeSequence) {
    float a = 0.0f;
    Sequence s = m_Tweens.NewSequence();
    s.AppendInterval(0.3f).Append(Linear(a, 1.0f, 0.5f)).SetUpdate(true);
    for (int i = 0; i < 48; ++i) {
        // Game time stands still at 0 while real time moves on. 48 frames make up the 0.8 s of
        // interval and tween.
        m_Tweens.Update(0.0f, kFrame);
    }
    EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, EmptySequenceAndPureIntervalsComplete) {
    int completed = 0;
    Sequence empty = m_Tweens.NewSequence();
    empty.OnComplete([&] { ++completed; });
    Sequence wait = m_Tweens.NewSequence();
    wait.AppendInterval(0.5f).AppendCallback([&] { ++completed; });
    // A sequence with no length completes on its first update. The other one needs 30 frames, and
    // both then leave the manager.
    Step(1);
    EXPECT_EQ(completed, 1);
    Step(29);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(m_Tweens.ActiveCount(), 0);
}

TEST_F(SequenceTest, PrependShiftsWhatIsAlreadyThere) {
    float a = 0.0f;
    float b = 0.0f;
    Sequence s = m_Tweens.NewSequence();
    // The additions to the front push the rest back: b first goes before a, then the interval
    // before both. The result is b from 0.5 to 1.0 s and a from 1.0 to 1.5 s, so frame 45 finds b
    // halfway.
    s.Append(Linear(a, 1.0f, 0.5f)).Prepend(Linear(b, 1.0f, 0.5f)).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Step(45);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    EXPECT_EQ(a, 0.0f);
    Step(45);
    EXPECT_EQ(a, 1.0f);
}

} // namespace

namespace {

// Uses the plain fixture with the default ease, since only end values and counts are checked.
class SequenceLoopCallbackTest : public TweenTest::TweenFixture {};

TEST_F(SequenceLoopCallbackTest, CallbacksAtBothEndsRunOncePerRestartLoop) {
    float a = 0.0f;
    int first = 0;
    int last = 0;
    int steps = 0;
    Engine::Sequence s = m_Tweens.NewSequence();
    s.AppendCallback([&] { ++first; })
        .Append(FloatTo(a, 1.0f, 0.25f))
        .AppendCallback([&] { ++last; })
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; });
    // The callback at time zero runs on the very first update.
    Step(1);
    EXPECT_EQ(first, 1);
    // A loop is 15 frames, so frame 45 ends the third. At each inner boundary the last callback of
    // one loop and the first of the next fall on the same instant, and both must run once. No
    // fourth loop begins at the end, so the first callback stays at 3.
    Step(44);
    EXPECT_EQ(first, 3); // loops 0, 1 and 2 have begun
    EXPECT_EQ(last, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FALSE(s.IsActive());

    // A whole loop skipped by one long frame still counts its step.
    int skipped = 0;
    Engine::Sequence t = m_Tweens.NewSequence();
    t.AppendInterval(0.1f).SetLoops(5).OnStepComplete([&] { ++skipped; });
    // 0.35 s covers three whole loops of 0.1 s and half of the fourth. The next update is far
    // longer than what remains, yet only the two outstanding steps are added.
    m_Tweens.Update(0.35f, 0.35f);
    EXPECT_EQ(skipped, 3);
    m_Tweens.Update(1.0f, 1.0f);
    EXPECT_EQ(skipped, 5);
}

} // namespace
