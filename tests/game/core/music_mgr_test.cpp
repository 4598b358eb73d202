// The background music on the recording audio device: started silent,
// stopped, paused and resumed through its unit id.
#include <gtest/gtest.h>

#include "framework/resources/AudioMgr.h"
#include "framework/resources/ResMgr.h"
#include "framework/tables/TDConstTable.h"
#include "game/core/base/ConstType.h"
#include "game/core/assets/MusicMgr.h"
#include "game/core/base/ScreenAdjustMgr.h"
#include "platform/audio/AudioSource.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using Engine::AudioEventKind;
using testing::GameStartScope;

TEST(MusicMgr, PlaysTheConstTablesClipSilentlyAndStopsPausesAndResumesIt) {
    GameStartScope scope;
    Ostrel::ResMgr::S()->InitResMgr(); // the package lists: "bgm_main" is in the packaged audio bundle
    Ostrel::TDConstTable::ParseText("Id\tKey\tValue\nint\tstring\tstring\nId\tKey\tValue\n1\tMUSIC_BG\tbgm_main\n");
    Ostrel::TDConstTable::InitArrays<ConstType>();
    ASSERT_EQ(Ostrel::TDConstTable::QueryString(ConstType::MUSIC_BG, ""), "bgm_main");
    Engine::NullAudioDevice& device = Engine::NullAudioDevice::Default();
    device.Clear();

    MusicMgr::S().PlayBgMusic();
    scope.RunFrames(5); // the clip loads
    EXPECT_GT(AudioUnitID::MUSIC_BGID, 0);
    ASSERT_EQ(device.Count(AudioEventKind::Play), 1);
    const Engine::AudioEvent* play = nullptr;
    for (const auto& e : device.events())
        if (e.kind == AudioEventKind::Play) play = &e;
    ASSERT_NE(play, nullptr);
    EXPECT_NE(play->clipName.find("bgm_main"), std::string::npos);
    EXPECT_TRUE(play->loop);
    // Silent from the start: the volume 0 comes with the play or right after it.
    EXPECT_FLOAT_EQ(device.events().back().volume, 0.0f);

    MusicMgr::S().PauseBgMusic();
    EXPECT_EQ(device.Count(AudioEventKind::Pause), 1);
    MusicMgr::S().ResumeBgMusic();
    EXPECT_EQ(device.Count(AudioEventKind::Resume), 1);
    MusicMgr::S().StopBgMusic();
    EXPECT_EQ(device.Count(AudioEventKind::Stop), 1);
    Ostrel::TDConstTable::ResetAll();
}

} // namespace
} // namespace Corbell::Game
