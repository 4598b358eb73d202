// The mixer on its own: scripted commands in, sample values out.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioMixer.h"

namespace {

using Engine::AudioMixer;
using Engine::MixerClip;
using Engine::MixerCommand;
using Kind = MixerCommand::Kind;

// The clip points into `samples` and copies nothing, so the vector must outlive each Mix that may
// still read it. That is why the tests keep their samples in named vectors.
MixerClip Mono(const std::vector<float>& samples, int frequency = 1000) {
    return {samples.data(), static_cast<int>(samples.size()), 1, frequency};
}

MixerCommand On(Kind kind, int source) {
    MixerCommand c;
    c.kind = kind;
    c.sourceId = source;
    return c;
}

// `voice` is the id that Ended reports later; `source` is what Change, Pause, Resume and Stop
// address. One source can have several voices at a time.
MixerCommand Play(int source, std::uint64_t voice, MixerClip clip, float volume = 1.0f, bool loop = false,
                  float pitch = 1.0f) {
    MixerCommand c = On(Kind::Play, source);
    c.voiceId = voice;
    c.clip = clip;
    c.loop = loop;
    c.volume = volume;
    c.pitch = pitch;
    return c;
}

// Built on Play so that both kinds carry the same fields, then turned into a one-shot. The mixer
// multiplies `scale` with the source's volume: volume 0.5 and scale 2 play the clip at 1.
MixerCommand OneShot(int source, std::uint64_t voice, MixerClip clip, float volume, float scale) {
    MixerCommand c = Play(source, voice, clip, volume);
    c.kind = Kind::PlayOneShot;
    c.volumeScale = scale;
    return c;
}

// The loop flag travels with the volume, so a test that changes a looping source has to pass true
// again; leaving it out sends false.
MixerCommand Change(int source, float volume, bool loop = false) {
    MixerCommand c = On(Kind::Change, source);
    c.volume = volume;
    c.loop = loop;
    return c;
}

// The next `frames` frames of a stereo mixer, left channel only; checks that
// a mono clip reached both channels alike.
std::vector<float> Left(AudioMixer& mixer, int frames) {
    // Filled with a value outside the output range of -1 to 1, so a sample that Mix left unwritten
    // fails the comparison instead of passing as silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
    mixer.Mix(out.data(), frames);
    std::vector<float> left;
    for (int f = 0; f < frames; ++f) {
        EXPECT_FLOAT_EQ(out[f * 2], out[f * 2 + 1]) << "frame " << f;
        left.push_back(out[f * 2]);
    }
    return left;
}

// Taking the ids also removes them from the mixer: a second call with nothing newly ended returns
// an empty list.
std::vector<std::uint64_t> Ended(AudioMixer& mixer) {
    std::vector<std::uint64_t> ids;
    mixer.TakeEnded(ids);
    return ids;
}

// The size check comes first and returns from this helper, so the loop cannot read past the end of
// `want`. The calling test carries on after such a failure.
void ExpectSamples(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "frame " << i;
}

// One row of the table below. The length of `want` also sets how many frames are mixed, and
// `ended` tells whether the voice must have been reported by then.
struct OneVoiceCase {
    const char* name;
    std::vector<float> clip;
    int clipRate;
    bool loop;
    float pitch;
    std::vector<float> want;
    bool ended;
};

// A voice moves through its clip by clip rate / output rate * pitch frames per output frame. At
// 500 Hz into 1000 Hz the step is 0.5, so {0, 0.4} gives 0, 0.2, 0.4, then 0.2 halfway to the
// silence after the last frame. With pitch 2 on a three-frame loop the positions are 0, 2, 1, 0,
// 2.
TEST(AudioMixer, OneVoiceThroughLoopsPitchAndRates) {
    const std::vector<OneVoiceCase> cases = {
        {"plays its frames, then silence", {0.1f, 0.2f, 0.3f}, 1000, false, 1.0f, {0.1f, 0.2f, 0.3f, 0, 0}, true},
        {"a loop starts over after its last frame", {0.1f, 0.2f, 0.3f}, 1000, true, 1.0f,
         {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}, false},
        {"pitch 2 takes every second frame", {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 1000, false, 2.0f,
         {0, 0.2f, 0.4f, 0, 0}, true},
        {"pitch 2 across a loop boundary", {0.1f, 0.2f, 0.3f}, 1000, true, 2.0f, {0.1f, 0.3f, 0.2f, 0.1f, 0.3f},
         false},
        {"a clip at half the output rate reads between its frames", {0, 0.4f}, 500, false, 1.0f,
         {0, 0.2f, 0.4f, 0.2f, 0}, true},
        {"between the last and first frame of a loop", {0, 0.4f}, 500, true, 1.0f, {0, 0.2f, 0.4f, 0.2f, 0}, false},
        {"pitch 0 holds the voice, silent", {0.5f, 0.5f}, 1000, false, 0.0f, {0, 0, 0}, false},
    };
    for (const OneVoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mixer for each row, so no voice carries over. At 1000 Hz, a 1000 Hz clip with
        // pitch 1 gives one clip frame per output frame.
        AudioMixer mixer(1000, 2);
        mixer.Apply(Play(1, 11, Mono(c.clip, c.clipRate), 1.0f, c.loop, c.pitch));
        ExpectSamples(Left(mixer, static_cast<int>(c.want.size())), c.want);
        EXPECT_EQ(Ended(mixer), c.ended ? std::vector<std::uint64_t>{11} : std::vector<std::uint64_t>{});
    }
}

TEST(AudioMixer, TwoSourcesAddWithTheirVolumes) {
    const std::vector<float> a = {0.2f, 0.4f, 0.6f, 0.8f};
    const std::vector<float> b = {0.1f, 0.1f};
    AudioMixer mixer(1000, 2);
    mixer.Apply(Play(1, 1, Mono(a), 0.5f));
    mixer.Apply(OneShot(2, 2, Mono(b), 0.5f, 2.0f));  // source volume 0.5, shot scale 2
    // First frame: 0.2 * 0.5 + 0.1 * 0.5 * 2 = 0.2. Second: 0.4 * 0.5 + 0.1 = 0.3.
    ExpectSamples(Left(mixer, 2), {0.2f, 0.3f});
    EXPECT_EQ(Ended(mixer), std::vector<std::uint64_t>{2}) << "the short one ends at its last frame";
    // Changes the volume of the running voice without restarting it: the next frame is the third
    // one, 0.6, now at full volume.
    mixer.Apply(Change(1, 1.0f));
    ExpectSamples(Left(mixer, 3), {0.6f, 0.8f, 0});
    EXPECT_EQ(Ended(mixer), std::vector<std::uint64_t>{1});
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(AudioMixer, APauseInTheMiddleHoldsThePlace) {
    const std::vector<float> clip = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    // Shorter than the eight frames mixed below, so it loops; its 0.01 in each sum shows that the
    // second source was never held up.
    const std::vector<float> hum(6, 0.01f);
    AudioMixer mixer(1000, 2);
    mixer.Apply(Play(1, 1, Mono(clip)));
    mixer.Apply(Play(2, 2, Mono(hum), 1.0f, true));
    ExpectSamples(Left(mixer, 2), {0.11f, 0.21f});
    mixer.Apply(On(Kind::Pause, 1));
    ExpectSamples(Left(mixer, 2), {0.01f, 0.01f});  // the other source plays on
    mixer.Apply(On(Kind::Resume, 1));
    // The clip goes on with its third frame, 0.3 + 0.01. After its fifth frame only the hum is
    // left.
    ExpectSamples(Left(mixer, 4), {0.31f, 0.41f, 0.51f, 0.01f});
    EXPECT_EQ(Ended(mixer), std::vector<std::uint64_t>{1});
}

TEST(AudioMixer, OneShotsFollowTheirSourceButNotItsPlay) {
    const std::vector<float> clip(8, 0.25f);
    AudioMixer mixer(1000, 2);
    mixer.Apply(Play(1, 1, Mono(clip), 1.0f, true));
    mixer.Apply(OneShot(1, 2, Mono(clip), 1.0f, 0.5f));
    // The loop gives 0.25 and the one-shot 0.25 * 0.5 = 0.125.
    ExpectSamples(Left(mixer, 1), {0.375f});
    mixer.Apply(Change(1, 0.0f, true));  // muted
    ExpectSamples(Left(mixer, 1), {0});
    mixer.Apply(Change(1, 0.4f, true));
    // The new source volume reaches both voices: 0.25 * 0.4 for the loop, 0.25 * 0.4 * 0.5 for the
    // one-shot.
    ExpectSamples(Left(mixer, 1), {0.1f + 0.05f});
    mixer.Apply(Play(1, 3, Mono(clip), 0.4f));
    // The replaced voice is reported as soon as the command is applied, with no Mix in between.
    EXPECT_EQ(Ended(mixer), std::vector<std::uint64_t>{1}) << "Play replaces the main voice only";
    EXPECT_EQ(mixer.voiceCount(), 2);
    mixer.Apply(On(Kind::Stop, 1));
    EXPECT_EQ(Ended(mixer), (std::vector<std::uint64_t>{2, 3})) << "Stop ends the one-shots too";
    ExpectSamples(Left(mixer, 1), {0});
}

TEST(AudioMixer, ClipsMapToChannelsAndTheSumIsClamped) {
    const std::vector<float> stereo = {0.1f, -0.2f, 0.3f, -0.4f};  // two frames, L R
    AudioMixer mixer(1000, 2);
    // The second number counts frames, not floats: four floats in two channels make two frames.
    // Left cannot be used here, as it expects both channels to be equal.
    mixer.Apply(Play(1, 1, {stereo.data(), 2, 2, 1000}));
    std::vector<float> out(4);
    mixer.Mix(out.data(), 2);
    EXPECT_NEAR(out[0], 0.1f, 1e-6f);
    EXPECT_NEAR(out[1], -0.2f, 1e-6f);
    EXPECT_NEAR(out[2], 0.3f, 1e-6f);
    EXPECT_NEAR(out[3], -0.4f, 1e-6f);

    const std::vector<float> loud = {0.8f, -0.8f};
    mixer.Apply(Play(2, 2, Mono(loud)));
    mixer.Apply(Play(3, 3, Mono(loud)));
    // Each frame adds up to 1.6 or -1.6 and is cut to the range -1 to 1. The stereo clip is over
    // by now and adds nothing.
    ExpectSamples(Left(mixer, 2), {1.0f, -1.0f});
}

TEST(AudioMixer, EveryVoiceIsReportedOnceHoweverItEnds) {
    const std::vector<float> clip(4, 0.1f);
    // One output channel, so the four floats mixed at the end are four frames.
    AudioMixer mixer(1000, 1);
    mixer.Apply(Play(1, 1, {nullptr, 0, 1, 1000}));           // no samples: refused
    mixer.Apply(Play(2, 2, Mono(clip), 1.0f, true));
    mixer.Apply(OneShot(3, 3, Mono(clip), 1.0f, 1.0f));
    mixer.Apply(Play(4, 0, {}));                               // Play without a clip: no voice
    // The refused voice is still reported, so whoever started it learns that it is over. The Play
    // without a clip carries id 0 and reports nothing.
    EXPECT_EQ(Ended(mixer), std::vector<std::uint64_t>{1});
    // Ends the voices of sources 2 and 3, although the command names source 0.
    mixer.Apply(On(Kind::StopAll, 0));
    EXPECT_EQ(Ended(mixer), (std::vector<std::uint64_t>{2, 3}));
    // Filled with ones, so Mix has to write the silence itself when no voice is left.
    std::vector<float> out(4, 1.0f);
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
    EXPECT_TRUE(Ended(mixer).empty());
}

} // namespace
