/*
 * Drives an AudioSource against the null device, which records each request as an event, so a test
 * can compare what the source says of itself with what reached the device. The source tells from
 * the clock when a clip is over, and the tests move that clock by hand instead of waiting. Event
 * counts are compared as exact totals, so each test relies on starting with an empty event list.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

using Engine::AudioEventKind;

// The engine scope is declared first, so it exists before the clip and the source are made and
// goes away after the other members. The fixture never deletes `source`, which is a plain pointer
// to a component of a scene object.
class AudioSourceTest : public ::testing::Test {
protected:
    Engine::EngineTestScope engine{0.1};
    Engine::NullAudioDevice& device = Engine::NullAudioDevice::Default();
    std::shared_ptr<Engine::AudioClip> clip = Engine::AudioClip::Create("beep", 1000, 1, 1000);  // 1 s
    Engine::AudioSource* source = Engine::SceneObject::Create("audio")->AddComponent<Engine::AudioSource>();
};

// The five paused seconds count for nothing: 0.5 s before the pause and 0.4 s after it make 0.9 s,
// still playing, and the last 0.2 s pass the end of the clip.
TEST_F(AudioSourceTest, PlayKeepsTimeOnTheRealClockAndPausesHoldIt) {
    source->clip(clip);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    engine.AdvanceSeconds(0.5);
    source->Pause();
    engine.AdvanceSeconds(5.0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    source->UnPause();
    engine.AdvanceSeconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    engine.AdvanceSeconds(0.2);
    EXPECT_FALSE(source->isPlaying()) << "a one-second clip ends after one second of play";
    EXPECT_EQ(device.Count(AudioEventKind::Play, "beep"), 1);
    EXPECT_EQ(device.Count(AudioEventKind::Pause), 1);
    EXPECT_EQ(device.Count(AudioEventKind::Resume), 1);
}

// Ten seconds are ten rounds of the clip. At pitch 2 it lasts 0.5 s, so 0.6 s is past its end.
TEST_F(AudioSourceTest, LoopsNeverEndAndPitchScalesTheLength) {
    source->clip(clip);
    source->loop(true);
    source->Play();
    engine.AdvanceSeconds(10.0);
    EXPECT_TRUE(source->isPlaying());
    source->loop(false);
    source->pitch(2.0f);
    source->Play();
    engine.AdvanceSeconds(0.6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourcesMakeNoSoundAndDisablingStops) {
    source->clip(clip);
    source->Play();
    source->enabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device.Count(AudioEventKind::Stop), 1);
    source->Play();
    source->PlayOneShot(clip);
    EXPECT_EQ(device.Count(AudioEventKind::Play), 1);
    EXPECT_EQ(device.Count(AudioEventKind::PlayOneShot), 0);
    source->enabled(true);
    source->PlayOneShot(clip, 0.5f);
    // ASSERT, because back() on an empty event list would be undefined.
    ASSERT_EQ(device.Count(AudioEventKind::PlayOneShot, "beep"), 1);
    EXPECT_FLOAT_EQ(device.events().back().volume, 0.5f);
    EXPECT_FALSE(source->isPlaying()) << "a one-shot leaves the main clip alone";
}

} // namespace

namespace {

TEST_F(AudioSourceTest, ATimeScaleOfZeroLeavesSoundsToTheRealClock) {
    Engine::Time::timeScale(0.0f);
    source->clip(clip);
    source->Play();
    engine.AdvanceSeconds(0.5);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4) << "a frozen game clock holds no sound";
    engine.AdvanceSeconds(0.6);
    EXPECT_FALSE(source->isPlaying());
    // The scale is set through a static call and not on the fixture's scope, so the test puts it
    // back itself.
    Engine::Time::timeScale(1.0f);
}

TEST_F(AudioSourceTest, SettingsChangedWhileSoundingReachTheDevice) {
    source->volume(0.5f);  // silent source: nothing to tell
    EXPECT_EQ(device.Count(AudioEventKind::Change), 0);
    source->clip(clip);
    source->Play();
    source->volume(0.25f);
    source->volume(0.25f);  // no change
    source->mute(true);
    ASSERT_EQ(device.Count(AudioEventKind::Change), 2);
    // Muting reaches the device as a Change to volume 0, not as an event of its own.
    EXPECT_FLOAT_EQ(device.events().back().volume, 0.0f) << "muted";
    source->Stop();
    source->PlayOneShot(clip);
    source->pitch(2.0f);
    EXPECT_EQ(device.Count(AudioEventKind::Change), 3) << "a one-shot still sounds";
    // The one-shot started at pitch 1, and the later pitch of 2 does not shorten it in the
    // source's reckoning: after 0.6 s it still counts as sounding, so disabling sends a second
    // Stop.
    engine.AdvanceSeconds(0.6);
    source->enabled(false);
    EXPECT_EQ(device.Count(AudioEventKind::Stop), 2) << "the one-shot was still playing when disabled";
    source->enabled(true);
    // Long enough for any sound to be over, so neither the pitch change nor the disabling below
    // has anything to tell the device.
    engine.AdvanceSeconds(1.0);
    source->pitch(1.0f);
    source->enabled(false);
    EXPECT_EQ(device.Count(AudioEventKind::Change), 3) << "nothing sounds any more";
    EXPECT_EQ(device.Count(AudioEventKind::Stop), 2);
}

} // namespace
