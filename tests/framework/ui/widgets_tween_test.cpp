// Tween shortcuts and animated widgets on the simulated clock.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/foundation/util/RandomHelper.h"
#include "framework/ui/widgets/BubbleAnim.h"
#include "framework/ui/widgets/CircleRotateAnim.h"
#include "framework/ui/widgets/CloudAnim.h"
#include "framework/ui/widgets/FlipAnim.h"
#include "framework/ui/widgets/NumberUpdateAnim.h"
#include "framework/ui/widgets/StarAnim.h"
#include "framework/ui/widgets/SwitchAnimShaderEffect.h"
#include "framework/ui/widgets/TextCountChanger.h"
#include "framework/ui/widgets/TweenBehaviour.h"
#include "framework/ui/widgets/TweenHelper.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/tween/TransformTweens.h"

using namespace Ostrel;
using Engine::Vector3;

namespace {

// Compares the local scale axis by axis, so a failure names the axis that is off. The default
// tolerance suits end values; a scale read while a tween is still moving needs a wider one.
void ExpectScale(Engine::Transform* t, Vector3 s, float eps = 1e-4f) {
    Vector3 v = t->localScale();
    EXPECT_NEAR(v.x, s.x, eps);
    EXPECT_NEAR(v.y, s.y, eps);
    EXPECT_NEAR(v.z, s.z, eps);
}

// Googletest builds a new fixture for each test, so the engine scope is up before the test body
// creates its first object and goes down after the body ends.
class WidgetsTween : public ::testing::Test {
protected:
    Engine::EngineTestScope engine;
    Engine::Transform* Make(const char* name) { return Engine::SceneObject::Create(name)->transform(); }
};

} // namespace

TEST_F(WidgetsTween, DoTextTypesGrowingPrefixesAndEndsWhole) {
    auto* label = Engine::SceneObject::Create("label")->AddComponent<Engine::Text>();
    label->text("old");
    // The third argument is the time per character: ten characters at 0.05 s give the 0.5 s
    // duration checked below. The old text is cleared by the call itself, before a frame has run.
    Engine::Tween t = TweenHelper::DoText(label, "abcdefghij", 0.05f);
    EXPECT_EQ(label->text(), "");
    EXPECT_NEAR(t.Duration(), 0.5f, 1e-5f);
    engine.AdvanceSeconds(0.25);
    // Halfway through, only the bounds are checked, so the test does not depend on which character
    // falls on which frame.
    EXPECT_GT(label->text().size(), 0u);
    EXPECT_LT(label->text().size(), 10u);
    // rfind with position 0 can match only at the start of the string, which makes this a prefix
    // test.
    EXPECT_EQ(std::string("abcdefghij").rfind(label->text(), 0), 0u);
    engine.AdvanceSeconds(0.25);
    EXPECT_EQ(label->text(), "abcdefghij");
    // A null label or an empty text yields a tween that is inactive from the start, so callers can
    // go on using the returned value without a null check.
    EXPECT_FALSE(TweenHelper::DoText(nullptr, "x", 1).IsActive());
    EXPECT_FALSE(TweenHelper::DoText(label, "", 1).IsActive());
}

TEST_F(WidgetsTween, ScaleShortcutsEndWhereTheySay) {
    Engine::Transform* pop = Make("pop");
    // A start scale other than 1 shows that the pop comes back to the scale it found and not to a
    // fixed 1.
    pop->localScale({2, 2, 2});
    BubbleAnim::PlayPopAction(pop, 1.0f);
    Engine::Transform* wobble = Make("wobble");
    BubbleAnim::PlayBubbleAction(wobble, 1.0f, 3.0f, 2);
    Engine::Transform* bubble = Make("bubble");
    BubbleAnim::PlayBubbleAction2(bubble, 0.5f, 0.3f, 1);
    Engine::Transform* breath = Make("breath");
    BubbleAnim::PlayBreathEffect(breath, 0.5f, 1);
    // The breath effect sets its 0.9 start scale in the call; no frame has run yet.
    ExpectScale(breath, {0.9f, 0.9f, 0.9f});
    Engine::Transform* pulse = Make("pulse");
    TweenHelper::DoScale(pulse, 1.5f, 0.4f, 2);

    engine.AdvanceSeconds(0.6);
    // This reads the pop before it has returned to 2, hence the wider tolerance.
    ExpectScale(pop, {2.4f, 2.4f, 2.4f}, 1e-3f);
    EXPECT_NE(wobble->localScale().x, wobble->localScale().y); // squashed while wobbling
    // By now 2.6 s have passed, enough for the given durations and loop counts to run out. The
    // breath rests at 0.9, where it began, while the wobble, the bubble and the pulse rest at 1.
    engine.AdvanceSeconds(2.0);
    ExpectScale(pop, {2, 2, 2});
    ExpectScale(wobble, {1, 1, 1});
    ExpectScale(bubble, {1, 1, 1});
    ExpectScale(breath, {0.9f, 0.9f, 0.9f});
    ExpectScale(pulse, {1, 1, 1});
}

TEST_F(WidgetsTween, SpriteScaleGrowsWaitsShrinksAndReports) {
    auto* img = Engine::SceneObject::Create("img")->AddComponent<Engine::Image>();
    img->transform()->localScale({0, 0, 0});
    int calls = 0;
    bool result = false;
    // The times below trace the phases: full size by 0.8 s, still full size at 2.8 s, back to zero
    // by 3.65 s. The callback captures locals by reference, so it has to fire before the test
    // returns.
    TweenHelper::DoSpriteScale(img, [&](bool win) { ++calls; result = win; }, true);
    engine.AdvanceSeconds(0.8);
    ExpectScale(img->transform(), {1, 1, 1});
    engine.AdvanceSeconds(2.0);
    ExpectScale(img->transform(), {1, 1, 1});
    // The report belongs to the end of the shrink, so nothing may have been called while the image
    // is still shown.
    EXPECT_EQ(calls, 0);
    engine.AdvanceSeconds(0.85);
    ExpectScale(img->transform(), {0, 0, 0});
    EXPECT_EQ(calls, 1);
    // result starts as false, so true here proves that the flag given to DoSpriteScale was handed
    // on to the callback.
    EXPECT_TRUE(result);
    EXPECT_FALSE(TweenHelper::DoSpriteScale(nullptr, nullptr, false).IsActive());
}

TEST_F(WidgetsTween, ScrollAndCustomRotateReachTheirEnds) {
    auto* t = Make("rot");
    auto handler = std::make_shared<TransformHandler>(t);
    TweenExtend::DoCustomRotate(handler, 90, 0.5f);
    engine.AdvanceSeconds(0.5);
    // The handler's own degree value and the transform's z angle are checked separately, because
    // the tween has to bring both to 90.
    EXPECT_FLOAT_EQ(handler->degreeValue(), 90);
    EXPECT_NEAR(t->localEulerAngles().z, 90, 1e-3f);
    // A delay is a tween that moves nothing; its length and its end are what a caller can use.
    auto d = TweenHelper::DoDelay(0.3f);
    EXPECT_NEAR(d.Duration(), 0.3f, 1e-6f);
    engine.AdvanceSeconds(0.3);
    EXPECT_FALSE(d.IsActive());
}

TEST_F(WidgetsTween, RegistryKeepsOneTweenPerObjectAndNameAndDropsEndedOnes) {
    Engine::Transform* a = Make("a");
    Engine::Transform* b = Make("b");
    Engine::Tween first = Engine::Tweens::Scale(a, 3.0f, 1.0f);
    BubbleAnim::playTweenToTarget(a, first, "scale", true);
    Engine::Tween second = Engine::Tweens::LocalMove(a, {5, 0, 0}, 1.0f);
    // The registry goes by object and name, not by the kind of tween: this move takes the place of
    // the scale because both are registered for the same object as "scale".
    BubbleAnim::playTweenToTarget(a, second, "scale", true);
    EXPECT_FALSE(first.IsActive());
    // No frame has run since the first tween was made, so a scale of 3 can come only from
    // completing it at the moment of replacement.
    ExpectScale(a, {3, 3, 3}); // completed

    Engine::Tween killed = Engine::Tweens::Scale(b, 3.0f, 1.0f);
    BubbleAnim::playTweenToTarget(b, killed, "s", false);
    // One frame lets the tween start growing, so the check below tells a tween stopped on its way
    // from one that was pushed to its end.
    engine.RunFrames(1);
    BubbleAnim::playTweenToTarget(b, Engine::Tweens::Scale(b, 1.0f, 0.1f), "s", false);
    EXPECT_FALSE(killed.IsActive());
    EXPECT_LT(b->localScale().x, 3.0f); // stopped, not completed

    Engine::Tween other = Engine::Tweens::LocalMove(b, {0, 1, 0}, 0.2f);
    BubbleAnim::playTweenToTarget(b, other, "move", false);
    // Three entries remain: the move on a as "scale", the second scale on b as "s", and the move
    // on b as "move". The two replaced tweens no longer count.
    EXPECT_EQ(BubbleAnim::RegisteredCount(), 3);
    EXPECT_TRUE(other.IsActive());
    // The longest of the three lasts 1 s, so they have ended by now and their entries must be gone
    // without an explicit removal.
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(BubbleAnim::RegisteredCount(), 0);
}

TEST_F(WidgetsTween, PositionTweenStopsTheRunningMoveBeforeANewOne) {
    auto* go = Engine::SceneObject::Create("mover");
    auto* p = go->AddComponent<PositionTweenBehaviour>();
    // Linear easing makes the halfway check plain arithmetic: 0.5 s of a 1 s move over 100 units
    // is 50.
    p->m_EaseMode = Engine::Ease::Linear;
    p->m_Duration = 1.0f;
    p->startPos({0, 0, 0});
    p->endPos({100, 0, 0});
    p->StartAnim(0);
    engine.AdvanceSeconds(0.5);
    EXPECT_NEAR(go->transform()->localPosition().x, 50, 1.0f);
    p->endPos({0, 200, 0});
    p->m_AdjustStartPosition = false;
    p->StartAnim(0);
    // A count of 1 shows that the first move was stopped. Left running, it would keep pulling x
    // towards 100 while the new move pulls it towards 0.
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 1);
    engine.AdvanceSeconds(1.0);
    Vector3 pos = go->transform()->localPosition();
    EXPECT_NEAR(pos.x, 0, 1e-3f);
    EXPECT_NEAR(pos.y, 200, 1e-3f);
    EXPECT_FALSE(p->isPlaying());

    p->m_AdjustStartPosition = true;
    p->StartAnim(0.5f);
    EXPECT_EQ(go->transform()->localPosition().x, 0);
    p->StopAnim();
    engine.AdvanceSeconds(2.0);
    // y was 200 before this start. Finding 0 after two more seconds shows both that the start
    // position was applied and that the stopped move did not carry the object on to its end.
    EXPECT_EQ(go->transform()->localPosition().y, 0);
}

TEST_F(WidgetsTween, AutoPlayAtStartAndSyncedStartPosition) {
    auto* go = Engine::SceneObject::Create("auto");
    // The object stays inactive while the component is added and set up, so the automatic start
    // sees the finished settings when the object is activated.
    go->SetActive(false);
    go->transform()->localPosition({7, 7, 0});
    auto* p = go->AddComponent<PositionTweenBehaviour>();
    p->m_AutoPlayOnStart = true;
    p->m_AutoSyncStartPosition = true;
    p->m_Duration = 0.2f;
    p->endPos({1, 1, 0});
    go->SetActive(true);
    // No start position was set by hand: the 7 was taken from where the object stood on
    // activation.
    EXPECT_EQ(p->startPos().x, 7);
    engine.AdvanceSeconds(0.5);
    EXPECT_NEAR(go->transform()->localPosition().x, 1, 1e-4f);
}

TEST_F(WidgetsTween, TextCountChangerPopsOnlyFromAPositiveCount) {
    auto* go = Engine::SceneObject::Create("count");
    auto* label = go->AddComponent<Engine::Text>();
    auto* c = go->AddComponent<TextCountChanger>();
    c->SetCount(5, true); // first call: -1 before
    EXPECT_EQ(label->text(), "5");
    EXPECT_FALSE(c->isPopping());
    // What decides is the count before the change, here 5, so dropping to 0 still pops.
    c->SetCount(0, true);
    EXPECT_TRUE(c->isPopping());
    engine.AdvanceSeconds(0.6);
    c->SetCount(3, true); // from 0: no pop
    EXPECT_FALSE(c->isPopping());
    EXPECT_EQ(label->text(), "3");
    ExpectScale(go->transform(), {1, 1, 1});
    c->SetCount(4, true);
    engine.AdvanceSeconds(0.15);
    c->SetCount(5, true); // the running pop is replaced, not finished
    // Only 0.15 s of the earlier pop had passed, so a count of 1 means it was removed when the new
    // one began. The scale check below shows that the interrupted pop leaves no enlarged label
    // behind.
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 1);
    engine.AdvanceSeconds(0.6);
    ExpectScale(go->transform(), {1, 1, 1});
    EXPECT_FALSE(c->isPopping());
}

TEST_F(WidgetsTween, NumberCounterReachesItsTarget) {
    auto* go = Engine::SceneObject::Create("num");
    auto* label = go->AddComponent<Engine::Text>();
    auto* n = go->AddComponent<NumberUpdateAnim>();
    n->InitLabel(BigInteger(100), "$");
    EXPECT_EQ(label->text(), "$100");
    // A target equal to the shown number starts no counting.
    n->SetTargetValue(BigInteger(100), 1.0f);
    EXPECT_FALSE(n->isChanging());
    // This target, 10 to the 20th, is beyond the range of a 64-bit integer, so the steps between
    // have to be computed in BigInteger as well.
    n->SetTargetValue(BigInteger("100000000000000000000"), 1.0f);
    engine.AdvanceSeconds(0.5);
    EXPECT_TRUE(n->isChanging());
    BigInteger mid = n->number();
    EXPECT_GT(mid, BigInteger(100));
    EXPECT_LT(mid, BigInteger("100000000000000000000"));
    engine.AdvanceSeconds(0.6);
    EXPECT_FALSE(n->isChanging());
    EXPECT_EQ(label->text(), "$100000000000000000000");
}

TEST_F(WidgetsTween, NumberCounterKeepsItsPaceWhenTheTargetMovesAndSurvivesFrozenTime) {
    auto* go = Engine::SceneObject::Create("num");
    go->AddComponent<Engine::Text>();
    auto* n = go->AddComponent<NumberUpdateAnim>();
    n->InitLabel(BigInteger(0), "");
    n->SetTargetValue(BigInteger(600), 1.0f); // 10 per frame at 60 frames/s
    engine.RunFrames(10);
    EXPECT_EQ(n->number(), BigInteger(100));
    // The step stays at 10, giving 100 + 10 * 10 = 200 after ten more frames. A step worked out
    // anew would be (10000 - 100) / 300 = 33 per frame.
    n->SetTargetValue(BigInteger(10000), 5.0f);
    engine.RunFrames(10);
    EXPECT_EQ(n->number(), BigInteger(200)); // same step size

    Engine::Time::timeScale(0);
    engine.RunFrames(5); // zero frame time: no step, no division by zero
    EXPECT_EQ(n->number(), BigInteger(200));
    Engine::Time::timeScale(1);
    // Twenty moving frames have used a third of the first 1 s duration, and the frozen frames
    // added nothing, so one more second passes its end. Steps of 10 alone would have reached about
    // 600 by then.
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(n->number(), BigInteger(10000)); // jumps to the new target at the first duration's end
    EXPECT_FALSE(n->isChanging());
}

TEST_F(WidgetsTween, TwoFlipsReturnThePages) {
    auto* go = Engine::SceneObject::Create("flip");
    Engine::Transform* front = Make("front");
    Engine::Transform* back = Make("back");
    auto* f = go->AddComponent<FlipAnim>();
    f->m_FrontPage = front;
    f->m_BackPage = back;
    f->FlipPage(Engine::Ease::Linear, 0.3f);
    engine.AdvanceSeconds(0.3);
    // At the midpoint both pages are edge-on: the front has closed and the back has not begun to
    // open. The duration argument covers one half, so a whole flip takes 0.6 s.
    EXPECT_NEAR(front->localScale().x, 0, 1e-5f);
    EXPECT_NEAR(back->localScale().x, 0, 1e-5f);
    engine.AdvanceSeconds(0.3);
    EXPECT_NEAR(back->localScale().x, 1, 1e-5f);
    f->FlipPage();
    engine.AdvanceSeconds(0.6);
    EXPECT_NEAR(front->localScale().x, 1, 1e-5f);
    EXPECT_NEAR(back->localScale().x, 0, 1e-5f);
    // After an even number of flips, m_FrontPage holds the page it began with.
    EXPECT_EQ(f->m_FrontPage.Get(), front);
}

TEST_F(WidgetsTween, StarsFindTheirImagesAndFlashOnce) {
    auto* root = Engine::SceneObject::Create("stars");
    // Activation comes after the children exist and autoplay is off, so the images can be found
    // then and no flash starts by itself.
    root->SetActive(false);
    auto* s1 = Engine::SceneObject::Create("s1", root->transform())->AddComponent<Engine::Image>();
    auto* s2 = Engine::SceneObject::Create("s2", root->transform())->AddComponent<Engine::Image>();
    auto* anim = root->AddComponent<StarAnim>();
    anim->m_IsAutoPlay = false;
    root->SetActive(true);
    // A hard stop, because the alpha checks below mean nothing unless both images were picked up.
    ASSERT_EQ(anim->m_Stars.size(), 2u);
    s1->color({1, 1, 1, 0});
    s2->color({1, 1, 1, 0});
    anim->ShowOnce();
    engine.AdvanceSeconds(1.0 + 0.5 + 0.01);
    EXPECT_GT(s1->color().a, 0.0f);
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(s1->color().a, 0.0f);
    EXPECT_EQ(s2->color().a, 0.0f);
    // With no tween left about 2.5 s after the start, the single pass has ended and has not begun
    // again.
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 0);

    anim->ShowLoop();
    // Five seconds is about twice as long as a single pass, so tweens still active here show that
    // the flashing repeats.
    engine.AdvanceSeconds(5.0);
    EXPECT_GT(Engine::TweenManager::Main().ActiveCount(), 0);
    root->SetActive(false); // the routine stops with the object
    // Three seconds let flashes already begun run out. A count of 0 afterwards means that no new
    // ones were started.
    engine.AdvanceSeconds(3.0);
    EXPECT_EQ(Engine::TweenManager::Main().ActiveCount(), 0);
}

TEST_F(WidgetsTween, CircleSwingEndsWhenTheAmplitudeIsSpent) {
    auto* go = Engine::SceneObject::Create("bell");
    Engine::Transform* target = Make("target");
    auto* c = go->AddComponent<CircleRotateAnim>();
    c->m_Target = target;
    c->m_RotateSpeed = 360;
    int finished = 0;
    c->OnFinish = [&] { ++finished; };
    c->StartAction();
    engine.AdvanceSeconds(1.0);
    EXPECT_TRUE(c->isSwinging());
    EXPECT_NE(target->localEulerAngles().z, 0.0f);
    // The two advances put the end of the swing between 1.0 + 3.45 = 4.45 s and 4.55 s. Changes to
    // speed or damping that shift the end will show up here.
    engine.AdvanceSeconds(3.45);
    EXPECT_EQ(finished, 0);
    engine.AdvanceSeconds(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(c->isSwinging());

    c->m_Target = Engine::Handle<Engine::Transform>(); // no target: timing only
    c->StartAction();
    // Just past the 4.55 s bound above, so a swing without a target must take about as long and
    // still call OnFinish.
    engine.AdvanceSeconds(4.6);
    EXPECT_EQ(finished, 2);
}

TEST_F(WidgetsTween, CloudReentersFromTheEdgeItDriftsAwayFrom) {
    auto* go = Engine::SceneObject::Create("cloud");
    go->SetActive(false);
    go->transform()->localPosition({5, 3, 0});
    auto* cloud = go->AddComponent<CloudAnim>();
    cloud->m_Rect = Engine::Rect(-100, -50, 200, 100);
    cloud->m_SpeedX = 80;
    go->SetActive(true);
    EXPECT_EQ(go->transform()->localPosition().x, 5); // first pass starts where it was placed
    int left = 0, right = 0;
    // Fixed seeds make the random paths repeatable, and forty of them are enough to yield both
    // directions, which the two counts after the loop confirm.
    for (int seed = 1; seed <= 40; ++seed) {
        RandomHelper::seed(seed);
        cloud->RandomPath(false);
        float x = go->transform()->localPosition().x;
        float speed = cloud->currentSpeed();
        EXPECT_GE(std::abs(speed), 30.0f);
        EXPECT_LE(std::abs(speed), 80.0f);
        // Speeds are whole numbers, so cutting off the fraction must change nothing.
        EXPECT_EQ(speed, std::trunc(speed));
        // A negative speed drifts left, so the cloud has to enter at the right edge, x = 100; a
        // positive one enters at -100.
        if (speed < 0) { ++left; EXPECT_EQ(x, 100); }
        else { ++right; EXPECT_EQ(x, -100); }
        // The same bounds hold for all forty calls on one cloud, so the base height must not build
        // up from one path to the next.
        EXPECT_GE(cloud->baseY(), 13.0f);
        EXPECT_LE(cloud->baseY(), 102.0f);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    engine.AdvanceSeconds(10.0);
    float x = go->transform()->localPosition().x;
    // The cloud may pass an edge by one frame's travel before it is sent back in: at most 80 / 60,
    // about 1.33 units.
    EXPECT_GE(x, -100.0f - 80.0f / 60.0f);
    EXPECT_LE(x, 100.0f + 80.0f / 60.0f);
}

TEST_F(WidgetsTween, ShaderFadeDrivesTheMaterialRadius) {
    auto* go = Engine::SceneObject::Create("fade");
    auto* raw = go->AddComponent<Engine::RawImage>();
    auto* fx = go->AddComponent<SwitchAnimShaderEffect>();
    auto mat = std::make_shared<Engine::Material>(nullptr, "fade");
    fx->material(mat);
    int done = 0;
    fx->FadeIn([&] { ++done; });
    engine.AdvanceSeconds(1.0);
    // One frame beyond the nominal second gives the fade room to write its last value and call
    // back.
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(fx->radium(), -0.1f);
    // The component's value and the material's property are both checked, since the screen effect
    // depends on the property reaching the material.
    EXPECT_FLOAT_EQ(mat->GetFloat("_Radium"), -0.1f);
    EXPECT_EQ(raw->material(), mat);
    EXPECT_EQ(done, 1);
    fx->FadeOut(nullptr);
    // Starting the fade out must not jump: the radius stays where the fade in left it until a
    // frame runs. The null callback must be accepted too.
    EXPECT_FLOAT_EQ(fx->radium(), -0.1f);
    engine.AdvanceSeconds(1.0);
    EXPECT_FLOAT_EQ(fx->radium(), 0.46f);
}
