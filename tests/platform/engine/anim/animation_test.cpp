/*
 * Tests that animation clips and layered animator states move by the time they are given, through
 * direct Step calls as well as the engine's frame clock. A test scope brings the engine up first,
 * then components are attached to an object, and a clip has to be added before Play can find it by
 * name. Fixed clip lengths make the expected event times and normalised positions easy to work
 * out.
 */
#include "platform/engine/anim/Animation.h"

#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Engine;

class Receiver : public Component, public IAnimationEventReceiver {
public:
    std::vector<std::string> calls;
    void OnAnimationEvent(const std::string& name) override { calls.push_back(name); }
};

TEST(Animation, PlaysClipsWithSpeedNormalisedTimeAndEvents) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("door");
    auto* receiver = go->AddComponent<Receiver>();
    auto* anim = go->AddComponent<Animation>();
    auto clip = std::make_shared<AnimationClip>("Open", 0.5f);
    clip->AddEvent({0.25f, "Half"});
    clip->AddEvent({0.5f, "Done"});
    anim->AddClip(clip);
    EXPECT_FALSE(anim->Play("Missing"));
    ASSERT_TRUE(anim->Play("Open"));
    EXPECT_TRUE(anim->IsPlaying("Open"));
    anim->Step(0.2f);
    EXPECT_TRUE(receiver->calls.empty());
    // Takes the clip from 0.2 s to 0.3 s, past the event at 0.25 s; 0.3 of 0.5 s is the 0.6
    // expected below.
    anim->Step(0.1f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Half"}));
    EXPECT_NEAR((*anim)["Open"]->normalizedTime(), 0.6f, 1e-5);
    engine.AdvanceSeconds(0.5); // driven by the frame clock: reaches the end
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Half", "Done"}));
    EXPECT_FALSE(anim->isPlaying());

    // Holding a frame: speed 0 at a normalised time.
    anim->Play("Open");
    AnimationState* s = (*anim)["Open"];
    // 0.4 of the 0.5 s clip is 0.2 s in; at speed 0 the ten frames add nothing to it.
    s->normalizedTime(0.4f);
    s->speed(0.0f);
    engine.RunFrames(10);
    EXPECT_NEAR(s->normalizedTime(), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(s->length(), 0.5f);
    EXPECT_EQ((*anim)["Nope"], nullptr);
}

TEST(Animator, PlayAtNormalisedTimeAndPlaybackHoldsThePose) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("hero");
    auto* animator = go->AddComponent<Animator>();
    animator->AddState(std::make_shared<AnimationClip>("Run", 2.0f), 0);
    animator->AddState(std::make_shared<AnimationClip>("Wave", 1.0f), 1);
    // Run was added on layer 0, so a request on layer 1 fails. Wave, played below without a layer,
    // is found on layer 1.
    EXPECT_FALSE(animator->Play("Run", 1));
    ASSERT_TRUE(animator->Play("Run", 0, 0.25f));
    EXPECT_TRUE(animator->Play("Wave"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "Wave");

    animator->StartPlayback();
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    animator->StopPlayback();
    // Time counts again after playback stops: 1 s of the 2 s clip adds 0.5 to the held 0.25.
    animator->Step(1.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    // An absent layer yields an info with an empty name rather than a failure.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(5).name, "");
}

} // namespace
