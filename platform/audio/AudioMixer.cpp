/*
 * Mixes playing voices into interleaved float frames. Apply turns commands into changes to the
 * voice list, and Mix adds each voice to the output and moves it on. Ids of voices that were
 * stopped or ran out collect in one list until TakeEnded hands them over.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// The frequency is at least 1 because MixVoice divides by it.
AudioMixer::AudioMixer(int frequency, int channels)
    : m_Frequency(std::max(1, frequency)), m_Channels(std::max(1, channels)) {
    m_Voices.reserve(64);
    m_Ended.reserve(64);
}

void AudioMixer::StartVoice(const MixerCommand& command, bool oneShot) {
    if (command.voiceId == 0) return;
    if (!command.clip.valid()) {
        // Reported as ended at once, so that whoever waits for this id still hears of it.
        m_Ended.push_back(command.voiceId);
        return;
    }
    Voice voice;
    voice.id = command.voiceId;
    voice.sourceId = command.sourceId;
    voice.clip = command.clip;
    voice.loop = !oneShot && command.loop;
    voice.oneShot = oneShot;
    voice.volume = command.volume;
    voice.scale = oneShot ? command.volumeScale : 1.0f;
    voice.pitch = command.pitch;
    m_Voices.push_back(voice);
}

// Compacts the list in place and keeps its order. The match is a plain function pointer, which
// can't capture, so the source id is passed alongside.
void AudioMixer::EndVoices(bool (*match)(const Voice&, int), int sourceId) {
    auto kept = m_Voices.begin();
    for (auto it = m_Voices.begin(); it != m_Voices.end(); ++it) {
        if (match(*it, sourceId))
            m_Ended.push_back(it->id);
        else
            *kept++ = *it;
    }
    m_Voices.erase(kept, m_Voices.end());
}

void AudioMixer::Apply(const MixerCommand& command) {
    using Kind = MixerCommand::Kind;
    const int source = command.sourceId;
    switch (command.kind) {
    case Kind::Play:
        // Replaces the source's main voice but lets its one-shots ring on; the loop below also
        // resumes those that were paused.
        EndVoices([](const Voice& v, int s) { return v.sourceId == s && !v.oneShot; }, source);
        for (Voice& v : m_Voices)
            if (v.sourceId == source) v.paused = false;
        StartVoice(command, false);
        break;
    case Kind::PlayOneShot:
        StartVoice(command, true);
        break;
    case Kind::Pause:
    case Kind::Resume:
        for (Voice& v : m_Voices)
            if (v.sourceId == source) v.paused = command.kind == Kind::Pause;
        break;
    case Kind::Stop:
        EndVoices([](const Voice& v, int s) { return v.sourceId == s; }, source);
        break;
    case Kind::Change:
        for (Voice& v : m_Voices) {
            if (v.sourceId != source) continue;
            v.volume = command.volume;
            v.pitch = command.pitch;
            if (!v.oneShot) v.loop = command.loop;
        }
        break;
    case Kind::StopAll:
        EndVoices([](const Voice&, int) { return true; }, 0);
        break;
    }
}

bool AudioMixer::MixVoice(Voice& voice, float* out, int frames) const {
    // True means keep the voice. Paused voices and those with a zero, negative or NaN pitch hold
    // their position.
    if (voice.paused || !(voice.pitch > 0.0f)) return true;
    const MixerClip& clip = voice.clip;
    const double length = clip.frames;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mix moves 0.5.
    const double step = static_cast<double>(voice.pitch) * clip.frequency / m_Frequency;
    const float gain = voice.volume * voice.scale;

    if (gain == 0.0f) {  // silent: only the position moves on
        voice.position += step * frames;
        if (voice.position < length) return true;
        if (!voice.loop) return false;
        voice.position = std::fmod(voice.position, length);
        return true;
    }

    const int inChannels = clip.channels;
    for (int f = 0; f < frames; ++f) {
        if (voice.position >= length) {
            if (!voice.loop) return false;
            // Keeps the overshoot so loops stay in time: with length 100, position 100.5 becomes
            // 0.5.
            voice.position = std::fmod(voice.position, length);
        }
        const int i = static_cast<int>(voice.position);
        const float t = static_cast<float>(voice.position - i);
        const float* a = clip.samples + static_cast<std::size_t>(i) * inChannels;
        // The last frame blends into the first one when looping, otherwise into silence.
        const float* b = i + 1 < clip.frames ? a + inChannels : (voice.loop ? clip.samples : nullptr);
        float* frame = out + static_cast<std::size_t>(f) * m_Channels;
        for (int c = 0; c < m_Channels; ++c) {
            // Mono feeds every output channel; a stereo clip on four outputs is read as 0, 1, 0,
            // 1.
            const int k = inChannels == 1 ? 0 : c % inChannels;
            const float next = b ? b[k] : 0.0f;
            frame[c] += gain * (a[k] + (next - a[k]) * t);
        }
        voice.position += step;
    }
    // A voice that reached its end on the last frame ends now, not in the next Mix.
    return voice.loop || voice.position < length;
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    const std::size_t count = static_cast<std::size_t>(frames) * m_Channels;
    std::fill(out, out + count, 0.0f);
    auto kept = m_Voices.begin();
    for (auto it = m_Voices.begin(); it != m_Voices.end(); ++it) {
        if (MixVoice(*it, out, frames))
            *kept++ = *it;
        else
            m_Ended.push_back(it->id);
    }
    m_Voices.erase(kept, m_Voices.end());
    // Clipped once after all voices are summed, so that loud voices can still cancel each other
    // out.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::TakeEnded(std::vector<std::uint64_t>& ids) {
    ids.insert(ids.end(), m_Ended.begin(), m_Ended.end());
    m_Ended.clear();
}

} // namespace Engine
