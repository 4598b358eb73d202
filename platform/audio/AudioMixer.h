// The audio mixer: what every playing voice contributes to one block of
// output samples. No device, no clock, no threads: commands go in, samples
// come out, so a test can feed it a script and compare the numbers.
//
//   AudioMixer mixer(48000, 2);                       // output rate, channels
//   mixer.Apply({.kind = MixerCommand::Kind::Play, .sourceId = 7, .voiceId = 1,
//                .clip = {data, frames, 1, 44100}, .loop = true, .volume = 0.5f});
//   std::vector<float> block(512 * 2);
//   mixer.Mix(block.data(), 512);                     // interleaved, overwritten
//   mixer.TakeEnded(ids);                             // voices gone since the last call
//
// Voices. A source has at most one main voice (Play replaces it) and any
// number of one-shot voices (PlayOneShot adds one). Pause, Resume, Stop and
// Change act on every voice of the source; a one-shot keeps its own volume
// scale, so a later source volume v plays it at v * scale. Play also resumes
// the source's paused one-shots (the source as a whole is no longer paused).
//
// Samples. A voice steps through its clip at pitch * clip rate / output rate
// frames per output frame, reading between two frames by straight-line
// interpolation (past the last frame: the first frame for a loop, silence
// otherwise). A mono clip feeds every output channel; otherwise output
// channel c reads clip channel c (c modulo the clip's channels past them).
// The sum of the voices is clamped to -1..1. A pitch of 0 or less holds the
// voice where it is, silent. A voice at volume 0 (muted) still moves on.
//
// Ends. A voice that is not looping ends after its last frame; every voice
// given an id is reported by TakeEnded exactly once, however it went
// (played out, replaced by Play, stopped, StopAll, or refused because its
// clip is empty), so the owner of the clip data knows when to let it go.
#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

// Interleaved samples in -1..1; the mixer only reads them, and the owner
// keeps them alive until the voice is reported ended.
struct MixerClip {
    const float* samples = nullptr;
    int frames = 0;
    int channels = 0;
    int frequency = 0;

    bool valid() const { return samples && frames > 0 && channels > 0 && frequency > 0; }
};

struct MixerCommand {
    enum class Kind : std::uint8_t { Play, PlayOneShot, Pause, Resume, Stop, Change, StopAll };

    Kind kind = Kind::Play;
    int sourceId = 0;
    std::uint64_t voiceId = 0;  // Play and PlayOneShot: the new voice's id (0: no voice)
    MixerClip clip;             // Play and PlayOneShot
    bool loop = false;          // Play and Change (the main voice)
    float volume = 1.0f;        // the source's volume, mute already applied
    float volumeScale = 1.0f;   // PlayOneShot: the one-shot's own scale
    float pitch = 1.0f;
};

class AudioMixer {
public:
    AudioMixer(int frequency, int channels);

    int frequency() const { return m_Frequency; }
    int channels() const { return m_Channels; }

    void Apply(const MixerCommand& command);
    // Writes frames * channels() interleaved samples to out.
    void Mix(float* out, int frames);
    // Appends the ids of the voices that ended since the last call.
    void TakeEnded(std::vector<std::uint64_t>& ids);

    int voiceCount() const { return static_cast<int>(m_Voices.size()); }

private:
    struct Voice {
        std::uint64_t id = 0;
        int sourceId = 0;
        MixerClip clip;
        double position = 0.0;  // in clip frames
        bool loop = false;
        bool oneShot = false;
        bool paused = false;
        float volume = 1.0f;
        float scale = 1.0f;
        float pitch = 1.0f;
    };

    void StartVoice(const MixerCommand& command, bool oneShot);
    void EndVoices(bool (*match)(const Voice&, int), int sourceId);
    // Adds the voice's next `frames` output frames to out; false once it ended.
    bool MixVoice(Voice& voice, float* out, int frames) const;

    int m_Frequency;
    int m_Channels;
    std::vector<Voice> m_Voices;
    std::vector<std::uint64_t> m_Ended;
};

} // namespace Engine
