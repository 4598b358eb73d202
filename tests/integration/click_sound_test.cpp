// A click a player hears: the game started from its first scene, a message
// box tapped with the input script (through the UI root's event system), and
// the default click sound of the constant table played by the audio manager
// from the sample sounds (headless, so on the recording null device).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/ui/panels/MsgBox.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

TEST(ClickSound, TappingAMessageBoxButtonPlaysTheSampleClick) {
    GameStartScope scope;
    GameLogCapture log;
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    ASSERT_TRUE(scope.RunUntil([&] { return log.Count("回传2") > 0; }));

    auto& device = Engine::NullAudioDevice::Default();
    device.Clear();
    int ok = 0;
    Ostrel::MsgBox::S().Show("Sound", "Tap OK", false, Ostrel::MsgBoxUIStyle::S_Title_Ok, Ostrel::Run<>([&] { ++ok; }));
    scope.RunFrames(2);
    ASSERT_TRUE(Engine::InputScript::TapObject("ButtonCenter"));
    ASSERT_TRUE(scope.RunUntil([&] { return device.Count(Engine::AudioEventKind::Play, "sfx_click") > 0; }))
        << "no click was played";
    EXPECT_EQ(ok, 1) << "the box's own listener ran too";
    const Engine::AudioEvent& play = device.events().back();
    ASSERT_NE(play.clip, nullptr);
    EXPECT_NEAR(play.clip->length(), 0.045f, 0.001f) << "the synthesised click";
    EXPECT_FLOAT_EQ(play.volume, 1.0f);
    EXPECT_FALSE(play.loop);
    // Only the Firebase fetch's start and the level table's language-prefix
    // line, which they write at error level.
    // The Firebase line comes from its worker thread's answer, so the order
    // varies; the banner's line only comes when the game asks for the banner
    // before the permission answer (from the permission service's thread)
    // has started the ads.
    std::vector<std::string> errors = log.OfType(Engine::LogKind::Error);
    std::erase(errors, "Not Find Placement:MainBanner");
    EXPECT_THAT(errors,
                ::testing::UnorderedElementsAre("pelko Fetching data...", "pelko  en", "split channel:googleplay"));
}

} // namespace
} // namespace Corbell::Game
