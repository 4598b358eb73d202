// The machine's output through SDL, on SDL's "dummy" driver (it takes the
// samples and plays them nowhere, at the pace of a real device), and the
// fall-back to the null device when SDL has no audio.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/audio/SystemAudio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace {

using namespace std::chrono_literals;
using Engine::AudioEventKind;

// A clip of `seconds` at 8 kHz holding one value throughout.
std::shared_ptr<Engine::AudioClip> Level(const char* name, double seconds, float value) {
    // One value throughout makes the peak predictable: reading between equal frames gives the same
    // value, whatever rate the device runs at. At 8 kHz, 0.05 s are 400 frames.
    const int frames = static_cast<int>(seconds * 8000);
    auto clip = Engine::AudioClip::Create(name, frames, 1, 8000);
    clip->SetData(std::vector<float>(frames, value), 0);
    return clip;
}

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    // Called by the tests and not from SetUp, because one test needs the audio to fail to open. A
    // failed ASSERT leaves only this helper; the test itself goes on.
    void OpenDummy() {
        Engine::SdlAudioDevice::Options options;
        options.driver = "dummy";
        options.bufferFrames = 256;
        ASSERT_TRUE(audio.Open(options))
            << "SDL's dummy audio driver did not open";
        device = audio.device();
        ASSERT_EQ(&Engine::AudioDevice::Current(), device);
        EXPECT_EQ(device->driverName(), "dummy");
    }

    // Declared before `audio` and `source`, so the engine is there when the source is made and is
    // destroyed after the audio has gone.
    Engine::EngineTestScope engine;
    Engine::SystemAudio audio;
    Engine::SdlAudioDevice* device = nullptr;
    Engine::AudioSource* source = Engine::SceneObject::Create("speaker")->AddComponent<Engine::AudioSource>();
};

TEST_F(SdlAudioDeviceTest, WithoutAnAudioDriverTheNullDeviceStaysAndOneLineSaysSo) {
    Ostrel::testing::LogCapture log;
    Engine::SdlAudioDevice::Options options;
    // A name that SDL has no driver for, so the open fails on any machine, with or without sound
    // hardware.
    options.driver = "corbell-no-such-driver";
    EXPECT_FALSE(audio.Open(options));
    EXPECT_EQ(audio.device(), nullptr);
    EXPECT_EQ(&Engine::AudioDevice::Current(), &Engine::NullAudioDevice::Default());
    // ASSERT, because lines()[0] is read next.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, Engine::LogKind::Warning);
    EXPECT_EQ(log.StartingWith("audio: no audio driver").size(), 1u) << log.lines()[0].message;
    EXPECT_EQ(log.Count("sounds go to the null device"), 1);

    // The source was made before the failed open and still plays, now into the null device's event
    // list.
    source->clip(Level("tone", 0.1, 0.5f));
    source->Play();
    EXPECT_EQ(Engine::NullAudioDevice::Default().Count(AudioEventKind::Play, "tone"), 1)
        << "callers see the null device as before";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a failed open leaves SDL's audio down";
}

TEST_F(SdlAudioDeviceTest, AClipPlaysToItsEndAndIsLetGo) {
    OpenDummy();
    auto clip = Level("tone", 0.05, 0.5f);
    source->clip(clip);
    source->Play();
    EXPECT_EQ(device->heldVoices(), 1);
    ASSERT_TRUE(device->WaitForVoicesEnded(1, 10s)) << "the audio thread never finished the clip";
    EXPECT_GE(device->framesMixed(), 0.05 * device->frequency());
    // The voice is the only one and holds 0.5 throughout, so the peak is the clip's own value.
    EXPECT_NEAR(device->peak(), 0.5f, 1e-4f) << "the clip's samples went out at volume 1";
    EXPECT_EQ(device->heldVoices(), 0);
    // A third owner would mean that something still keeps the clip after its voice ended.
    EXPECT_EQ(clip.use_count(), 2) << "only the test and the source hold the clip";
    EXPECT_EQ(Engine::NullAudioDevice::Default().events().size(), 0u);
}

TEST_F(SdlAudioDeviceTest, ALoopGoesRoundUntilStopped) {
    OpenDummy();
    source->clip(Level("loop", 0.01, 0.5f));
    source->loop(true);
    source->Play();
    // A twentieth of a second is 0.05 s, and one round of the loop lasts 0.01 s.
    ASSERT_TRUE(device->WaitForFramesMixed(device->frequency() / 20, 10s)) << "five rounds of the loop";
    EXPECT_EQ(device->voicesEnded(), 0u);
    source->Stop();
    EXPECT_TRUE(device->WaitForVoicesEnded(1, 10s));
}

TEST_F(SdlAudioDeviceTest, StopsDisablingAndResetsEndTheVoices) {
    OpenDummy();
    source->clip(Level("loop", 0.02, 0.25f));
    source->loop(true);
    source->volume(0.5f);
    source->Play();
    // The shot lasts ten seconds and the main clip loops, so neither comes to its end by itself
    // soon; it is the disabling that ends both.
    source->PlayOneShot(Level("shot", 10.0, 0.25f), 0.5f);
    EXPECT_EQ(device->heldVoices(), 2);
    source->enabled(false);  // a disabled source makes no sound: its one-shot stops too
    ASSERT_TRUE(device->WaitForVoicesEnded(2, 10s));
    // The main voice gives 0.25 * 0.5 = 0.125 and the shot half of that, 0.0625, so the sum can
    // reach 0.1875 and no more.
    EXPECT_LE(device->peak(), 0.25f * 0.5f * 1.5f + 1e-4f);

    source->enabled(true);
    source->Play();
    Engine::World::Reset();  // everything stops at once
    // The count of ended voices runs on since the device was opened: two from the disabling and
    // one from the reset.
    ASSERT_TRUE(device->WaitForVoicesEnded(3, 10s));
    EXPECT_EQ(device->heldVoices(), 0);
}

// The pause is checked on the output as a whole; no source is playing here.
TEST_F(SdlAudioDeviceTest, ThePausedApplicationHoldsTheOutput) {
    OpenDummy();
    EXPECT_FALSE(device->outputPaused());
    Engine::Application::NotifyPause(true);
    EXPECT_TRUE(device->outputPaused());
    Engine::Application::NotifyPause(false);
    EXPECT_FALSE(device->outputPaused());
}

TEST_F(SdlAudioDeviceTest, ClosingPutsTheNullDeviceBack) {
    OpenDummy();
    audio.Close();
    EXPECT_EQ(&Engine::AudioDevice::Current(), &Engine::NullAudioDevice::Default());
    // SDL_WasInit returns the flags of the subsystems that are up, so 0 means that Close also shut
    // down SDL's audio.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

} // namespace
