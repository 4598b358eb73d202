/*
 * Plays generated silent WAV files through AudioMgr on a null device and a simulated clock, and
 * checks when sounds finish, repeat, pause, get replaced and are released. Tests start a sound by
 * name, run a few frames so its clip loads, advance the time and then look the unit up by ID,
 * which gives null once the unit is released. The expected times rest on a frame step of 0.05 s
 * and on a finish timer of the clip length plus a fifth. AudioClipData is tested apart from this,
 * without the engine fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/resources/AudioMgr.h"
#include "framework/resources/audio_test_support.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {
namespace {

using Engine::AudioEventKind;
using AudioUnit = AudioMgr::AudioUnit;

class AudioMgrTest : public ::testing::Test {
protected:
    // The prefix "LocalMusic:" makes the manager read a file path. With the added fifth, the clips
    // of 1.0, 1.3 and 3.0 s finish after 1.2, 1.56 and 3.6 s.
    void SetUp() override {
        m_Clip1 = "LocalMusic:" + testing::WriteSilentWav(engine.persistentFolder() + "/one.wav", 1.0);
        m_Clip2 = "LocalMusic:" + testing::WriteSilentWav(engine.persistentFolder() + "/two.wav", 1.3);
        m_Music = "LocalMusic:" + testing::WriteSilentWav(engine.persistentFolder() + "/theme.wav", 3.0);
        mgr = AudioMgr::S();
        ASSERT_NE(mgr, nullptr);
    }
    // Frames until the unit's clip has loaded and started (its finish timer is set).
    void LoadFrames() { engine.RunFrames(3); }
    double Now() const { return Engine::Time::realtimeSinceStartup(); }

    // Declared first, so the engine exists before the other members and is destroyed after them.
    // The argument is the frame step in seconds.
    Engine::EngineTestScope engine{0.05};
    AudioMgr* mgr = nullptr;
    std::string m_Clip1, m_Clip2, m_Music;
    Engine::NullAudioDevice& device = Engine::NullAudioDevice::Default();
};

TEST_F(AudioMgrTest, MutedSoundStillFinishesAfterLengthPlusAFifthAndIsReleased) {
    mgr->isSoundEnable(false);
    std::vector<double> finishes;
    const double start = Now();
    // The last argument is the ID of an event to send on each finish; these tests pass -1 when
    // they want none.
    const int id = mgr->PlaySound(m_Clip1, false, Ostrel::Run<int>([&](int) { finishes.push_back(Now() - start); }), -1);
    ASSERT_GT(id, 0);
    LoadFrames();
    EXPECT_EQ(device.Count(AudioEventKind::Play), 0) << "a disabled source stays silent";
    engine.AdvanceSeconds(1.2);
    ASSERT_EQ(finishes.size(), 1u);
    // Three loading frames give 0.15 s and the timer 1.2 s, so 1.35 s in all, with a tolerance of
    // just over one frame.
    EXPECT_NEAR(finishes[0], 3 * 0.05 + 1.2, 0.051);
    // The ID is dead after the release, and calls made with it return false.
    EXPECT_EQ(AudioUnit::GetAudioUnitByID(id), nullptr);
    EXPECT_FALSE(mgr->Pause(id));
    EXPECT_FALSE(mgr->SetVolume(id, 0.5f));
}

TEST_F(AudioMgrTest, LoopingSoundIsToldEveryLengthAndPausesKeepTheTimeLeft) {
    std::vector<int> counts;
    // The unit is still registered while its listener runs, and its play count already includes
    // the round just ended.
    const int id = mgr->PlaySound(m_Clip1, true, Ostrel::Run<int>([&](int uid) { counts.push_back(AudioUnit::GetAudioUnitByID(uid)->playCount()); }), -1);
    LoadFrames();
    EXPECT_EQ(device.Count(AudioEventKind::Play, "one.wav"), 1);
    // Ticks fall near 1.2, 2.4 and 3.6 s, so 3.65 s covers three and stops well short of the
    // fourth.
    engine.AdvanceSeconds(3.65);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    ASSERT_NE(AudioUnit::GetAudioUnitByID(id), nullptr);

    // 1.2 s period: the next tick is 0.05 s after the last one plus 1.2 s; pause with 0.6 s left.
    engine.AdvanceSeconds(0.6);
    ASSERT_TRUE(mgr->Pause(id));
    mgr->Pause(id);  // a second pause keeps the first time left
    // Far longer than the time left, so a timer that kept running during the pause would show up
    // as extra counts.
    engine.AdvanceSeconds(20.0);
    EXPECT_EQ(counts.size(), 3u);
    ASSERT_TRUE(mgr->Resume(id));
    engine.AdvanceSeconds(0.55);
    EXPECT_EQ(counts.size(), 3u);
    // 0.55 s after resuming was too early; 0.70 s is past the 0.6 s left.
    engine.AdvanceSeconds(0.15);
    EXPECT_EQ(counts.size(), 4u);
    engine.AdvanceSeconds(1.2);
    EXPECT_EQ(counts.size(), 5u) << "the loop goes on after the resumed tick";
    EXPECT_TRUE(mgr->Stop(id));
    EXPECT_FALSE(mgr->Stop(id));
}

TEST_F(AudioMgrTest, EachFinishSendsTheCustomEventWithTheUnit) {
    int sent = 0;
    AudioUnit* carried = nullptr;
    OnEvent listener([&](int, const Args& args) {
        // The event carries the unit as its first argument. Only the pointer is kept and later
        // compared, never followed, since the unit may be released by then.
        ++sent;
        if (auto* unit = ArgAs<AudioUnit*>(args, 0)) carried = *unit;
    });
    EventSystem::S().Register(4242, listener);
    const int id = mgr->PlaySound(m_Clip1, false, Ostrel::Run<int>(), 4242);
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    LoadFrames();
    engine.AdvanceSeconds(1.3);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(carried, unit);
    // The listener captures locals of this test, so it must be removed before they go out of
    // scope.
    EventSystem::S().UnRegister(4242, listener);
}

TEST_F(AudioMgrTest, ANameNoKindTakesReleasesItsUnit) {
    const int before = AudioUnit::activeCount();
    // A refused name returns -1, and the active count shows that no unit stays behind.
    EXPECT_EQ(mgr->PlaySound("NoSuchPrefix:thing", false, Ostrel::Run<int>(), -1), -1);
    EXPECT_EQ(AudioUnit::activeCount(), before);
    EXPECT_EQ(mgr->PlaySound("", false, Ostrel::Run<int>(), -1), -1);
    // A file that does not decode: released once the load fails.
    const int id = mgr->PlaySound("LocalMusic:" + engine.persistentFolder() + "/missing.wav", false, Ostrel::Run<int>(), -1);
    LoadFrames();
    EXPECT_EQ(AudioUnit::GetAudioUnitByID(id), nullptr);
    EXPECT_EQ(AudioUnit::activeCount(), before);
}

TEST_F(AudioMgrTest, SingleSoundsReplaceAndShotsExtendTheirLife) {
    const int first = mgr->PlaySoundShoot(m_Clip1);
    LoadFrames();
    engine.AdvanceSeconds(1.0);
    // Repeated at 1.0 s, before the finish at 1.2 s: the same unit plays the clip once more over
    // itself and its finish moves to 2.2 s. It is therefore alive at 2.0 s and gone at 2.3 s.
    EXPECT_EQ(mgr->PlaySoundShoot(m_Clip1), first);
    EXPECT_EQ(device.Count(AudioEventKind::PlayOneShot, "one.wav"), 1);
    engine.AdvanceSeconds(1.0);
    EXPECT_NE(AudioUnit::GetAudioUnitByID(first), nullptr) << "the shot moved the finish back";
    engine.AdvanceSeconds(0.3);
    EXPECT_EQ(AudioUnit::GetAudioUnitByID(first), nullptr);

    const int held = mgr->PlaySoundSingleton(m_Clip2, false);
    ASSERT_GT(held, 0);
    // While the clip is playing, false refuses the new request, and true stops the old unit and
    // starts one with a higher ID.
    EXPECT_EQ(mgr->PlaySoundSingleton(m_Clip2, false), -1);
    EXPECT_NE(AudioUnit::GetAudioUnitByID(held), nullptr);
    const int replaced = mgr->PlaySoundSingleton(m_Clip2, true);
    EXPECT_GT(replaced, held);
    EXPECT_EQ(AudioUnit::GetAudioUnitByID(held), nullptr);
}

TEST_F(AudioMgrTest, SwitchesArePersistedAndReachPooledSourcesButNotTheMusic) {
    const int bg = mgr->PlayBg(m_Music, true, Ostrel::Run<int>(), -1);
    const int sfx = mgr->PlaySound(m_Clip1, false, Ostrel::Run<int>(), -1);
    LoadFrames();
    // The running track keeps its ID but takes over the new event ID, 7, which is checked below.
    EXPECT_EQ(mgr->PlayBg(m_Music, true, Ostrel::Run<int>(), 7), bg) << "the same track is not restarted";
    EXPECT_EQ(device.Count(AudioEventKind::Play, "theme.wav"), 1);
    EXPECT_EQ(mgr->GetBGID(), bg);
    EXPECT_EQ(mgr->PlayBg("", false, Ostrel::Run<int>(), -1), bg);
    EXPECT_EQ(mgr->mainUnit()->customEventID(), 7) << "an empty name changes nothing";
    EXPECT_GT(sfx, bg);

    mgr->isSoundEnable(false);
    EXPECT_EQ(Engine::Prefs::GetInt(AudioMgr::SOUND_STATE_RECORD_KEY, -1), 0);
    // All sources sit on the manager's own object, and the music source is the one the sound
    // switch must skip.
    for (auto* source : mgr->sceneObject()->GetComponents<Engine::AudioSource>()) {
        if (source == mgr->mainUnit()->audioSource()) EXPECT_TRUE(source->enabled());
        else EXPECT_FALSE(source->enabled());
    }
    mgr->isMusicEnable(false);
    EXPECT_FALSE(mgr->mainUnit()->audioSource()->enabled());
    EXPECT_EQ(Engine::Prefs::GetInt(AudioMgr::MUSIC_STATE_RECORD_KEY, -1), 0);

    // A new manager reads the stored switches.
    Engine::Object::DestroyImmediate(mgr->sceneObject());
    AudioMgr* again = AudioMgr::S();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isSoundEnable());
    EXPECT_FALSE(again->isMusicEnable());
}

// With more finished sounds than the cache keeps, a released unit is
// destroyed: one released from inside its own callbacks must not be read
// afterwards (the sanitizer build shows it).
TEST_F(AudioMgrTest, UnitsReleasedInsideTheirOwnCallbacksOnceTheCacheIsFull) {
    // Calls makeListener for every sound, so each of the eight has its own listener.
    auto playMany = [&](const std::string& clip, bool loop, auto makeListener) {
        std::vector<int> ids;
        for (int i = 0; i < 8; ++i) ids.push_back(mgr->PlaySound(clip, loop, makeListener(), -1));
        return ids;
    };
    auto none = [] { return Ostrel::Run<int>(); };
    // The first round only fills the cache, so that releases in the later rounds go past its
    // limit.
    playMany(m_Clip1, false, none);
    LoadFrames();
    engine.AdvanceSeconds(1.3);
    ASSERT_EQ(AudioUnit::activeCount(), 0);

    // A finish listener that stops its own (looping) sound.
    int told = 0;
    // The sounds loop, so nothing but this Stop releases them, and it does so while the unit is
    // still inside its own callback. Eight calls in total mean that each was told once.
    auto stopper = [&] { return Ostrel::Run<int>([&](int uid) { ++told; EXPECT_TRUE(mgr->Stop(uid)); }); };
    playMany(m_Clip1, true, stopper);
    LoadFrames();
    engine.AdvanceSeconds(1.3);
    EXPECT_EQ(told, 8);
    EXPECT_EQ(AudioUnit::activeCount(), 0);

    // Paused, then resumed: the resumed tick finishes and releases the unit.
    const std::vector<int> paused = playMany(m_Clip2, false, none);
    LoadFrames();
    engine.AdvanceSeconds(0.5);
    for (int id : paused) ASSERT_TRUE(mgr->Pause(id));
    engine.AdvanceSeconds(0.5);
    for (int id : paused) ASSERT_TRUE(mgr->Resume(id));
    // Paused about 0.5 s into a 1.56 s timer, each sound has a little over 1 s left, which 1.5 s
    // covers.
    engine.AdvanceSeconds(1.5);
    for (int id : paused) EXPECT_EQ(AudioUnit::GetAudioUnitByID(id), nullptr);

    // The units given back serve new sounds.
    const int again = mgr->PlaySound(m_Clip1, false, none(), -1);
    EXPECT_GT(again, 0);
    LoadFrames();
    engine.AdvanceSeconds(1.3);
    EXPECT_EQ(AudioUnit::activeCount(), 0);
}

TEST(AudioClipData, SortByTheNumberAfterTheLastUnderscoreIsAStrictOrder) {
    // Only digits after the last underscore count: "a_1_b" ends in "b" and gives -1, as does a
    // name without an underscore.
    EXPECT_EQ(AudioClipData::GetNumFromFileName("hit_12"), 12);
    EXPECT_EQ(AudioClipData::GetNumFromFileName("hit"), -1);
    EXPECT_EQ(AudioClipData::GetNumFromFileName("hit_x2"), -1);
    EXPECT_EQ(AudioClipData::GetNumFromFileName("a_1_b"), -1);
    AudioClipData data;
    std::vector<AudioClipData::ClipPtr> clips;
    for (const char* n : {"s_10", "plain", "s_2", "other", "s_1"}) clips.push_back(Engine::AudioClip::Create(n, 10, 1, 1000));
    data.SetClips(clips);
    data.SortAsFileName();
    std::vector<std::string> names;
    for (const auto& c : *data.audioClipList()) names.push_back(c->name());
    // Numbers are compared as numbers, so s_2 comes before s_10. Names without one go last and
    // keep the order they were given in.
    EXPECT_EQ(names, (std::vector<std::string>{"s_1", "s_2", "s_10", "plain", "other"}));
    // The local vector is not reordered by the sort, so clips[2] is still s_2 and clips[0] still
    // s_10.
    EXPECT_LT(AudioClipData::AudioClipComparor(clips[2], clips[0]), 0);
    EXPECT_EQ(data.Find("s_2"), clips[2]);
    EXPECT_EQ(data.Find("none"), nullptr);
    // An index past the end gives null, as does a random pick from an empty set below.
    EXPECT_EQ(data.GetAudioClip(99), nullptr);
    AudioClipData empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.GetRandomClip(), nullptr);
}

} // namespace
} // namespace Ostrel
