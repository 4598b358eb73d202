// A window run with sound: the game's window (under Xvfb when there is no
// display) and the machine's output opened the way the game opens them, on
// SDL's "dummy" audio driver, playing the packaged sample sounds.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/assets/Resources.h"
#include "platform/audio/SystemAudio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/render/GameWindow.h"
#include "platform/render/TestDisplay.h"

// SDL's D-Bus connection keeps one allocation that is never freed.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its C name and ignores leaks whose stack passes through
    // the named library; other leaks still fail the run.
    return "leak:libdbus-1.so\n";
}

namespace {

using namespace std::chrono_literals;

class AudioWindowTest : public ::testing::Test {
protected:
    // The display is shared by all tests of the suite, while the window and the audio are opened
    // anew for each.
    static void SetUpTestSuite() { Engine::RenderTest::SuiteDisplay::Start(); }
    static void TearDownTestSuite() { Engine::RenderTest::SuiteDisplay::Stop(); }

    // A missing display or window skips the test, but audio that does not open fails it, since the
    // dummy driver needs no hardware.
    void SetUp() override {
        if (!Engine::RenderTest::SuiteDisplay::available()) GTEST_SKIP() << Engine::RenderTest::SuiteDisplay::why();
        Engine::WindowOptions options;  // sized by the screen
        options.softwareRenderer = true;
        std::string error;
        if (!window.Open(options, &error)) GTEST_SKIP() << "no window: " << error;
        window.Attach();
        Engine::SdlAudioDevice::Options sound;
        sound.driver = "dummy";
        sound.bufferFrames = 512;
        ASSERT_TRUE(audio.Open(sound));
        device = audio.device();
    }

    // Also runs after a skip or failure in SetUp, so both Close calls can meet something that was
    // never opened.
    void TearDown() override {
        audio.Close();
        window.Close();
    }

    // Declared first and so destroyed last, after the audio and the window.
    Engine::EngineTestScope engine;
    Engine::GameWindow window;
    Engine::SystemAudio audio;
    Engine::SdlAudioDevice* device = nullptr;
};

// Two clocks are involved. The audio thread plays in real time, hence the wait of up to ten
// seconds; the source follows the engine's clock, which has to be advanced by hand before
// isPlaying turns false.
TEST_F(AudioWindowTest, TheSampleClickPlaysToItsEndWhileTheWindowRuns) {
    auto click = Engine::Resources::Default().Load<Engine::AudioClip>("Audio/sfx_click");
    ASSERT_NE(click, nullptr);
    auto* source = Engine::SceneObject::Create("button sound")->AddComponent<Engine::AudioSource>();
    source->clip(click);
    source->Play();
    engine.RunFrames(3);  // the window draws and takes its events meanwhile
    ASSERT_TRUE(device->WaitForVoicesEnded(1, 10s)) << "the click never finished on the audio thread";
    // Clip length in seconds times the output rate: the least number of output frames that can
    // hold the whole click.
    EXPECT_GE(device->framesMixed(), static_cast<std::uint64_t>(click->length() * device->frequency()));
    EXPECT_GT(device->peak(), 0.5f) << "the click reached the output";
    EXPECT_EQ(device->heldVoices(), 0);
    engine.AdvanceSeconds(click->length());
    EXPECT_FALSE(source->isPlaying()) << "the source's own clock says the same";
    EXPECT_EQ(Engine::NullAudioDevice::Default().events().size(), 0u) << "nothing went to the null device";
}

TEST_F(AudioWindowTest, TheMusicPlaysUntilItStops) {
    auto music = Engine::Resources::Default().Load<Engine::AudioClip>("Audio/bgm_main");
    ASSERT_NE(music, nullptr);
    auto* source = Engine::SceneObject::Create("music")->AddComponent<Engine::AudioSource>();
    source->clip(music);
    source->loop(true);
    source->Play();
    engine.RunFrames(2);
    // A tenth of a second of output, enough to show that sound flows without waiting for the music
    // to come round.
    ASSERT_TRUE(device->WaitForFramesMixed(device->frequency() / 10, 10s));
    EXPECT_EQ(device->voicesEnded(), 0u);
    EXPECT_GT(device->peak(), 0.1f);
    source->Stop();
    // The voice ends on the audio thread some time after Stop returns, so the held voices are
    // counted only after this wait.
    EXPECT_TRUE(device->WaitForVoicesEnded(1, 10s));
    EXPECT_EQ(device->heldVoices(), 0);
}

} // namespace
