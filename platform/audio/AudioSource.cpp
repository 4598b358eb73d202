/*
 * Turns calls on a source into audio events for the device in use, and keeps the source's own
 * playback clock. Each source stores its settings and a few real-time stamps; whether it plays,
 * and how far in it is, is worked out from those stamps on request, with no per-frame update and
 * no answer from the device. Events reach the installed device or, failing that, the null device
 * that records them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace Engine {

namespace {

std::shared_ptr<AudioDevice>& Installed() {
    static std::shared_ptr<AudioDevice> device;
    return device;
}

const int s_ClearOnReset = World::AddResetListener([] {
    AudioDevice::Current().StopAll();
    NullAudioDevice::Default().Clear();
});

} // namespace

AudioDevice& AudioDevice::Current() {
    if (auto& device = Installed()) return *device;
    return NullAudioDevice::Default();
}

void AudioDevice::Install(std::shared_ptr<AudioDevice> device) { Installed() = std::move(device); }

NullAudioDevice& NullAudioDevice::Default() {
    static NullAudioDevice device;
    return device;
}

int NullAudioDevice::Count(AudioEventKind kind, const std::string& clipName) const {
    return static_cast<int>(std::count_if(m_Events.begin(), m_Events.end(), [&](const AudioEvent& e) {
        return e.kind == kind && (clipName.empty() || e.clipName == clipName);
    }));
}

void AudioSource::clip(std::shared_ptr<AudioClip> value) {
    // Stopping comes before the swap so that the Stop event still carries the old clip. Setting
    // the same clip again leaves playback alone.
    if (value != m_Clip && m_Started) Stop();
    m_Clip = std::move(value);
}

void AudioSource::volume(float value) { Set(m_Volume, std::clamp(value, 0.0f, 1.0f)); }
void AudioSource::pitch(float value) { Set(m_Pitch, value); }
void AudioSource::mute(bool value) { Set(m_Mute, value); }
void AudioSource::loop(bool value) { Set(m_Loop, value); }

// The field is stored before the event goes out because Send reads the members. An equal value
// sends nothing.
template <class T>
void AudioSource::Set(T& field, T value) {
    if (field == value) return;
    field = value;
    SendChange();
}

void AudioSource::Send(AudioEventKind kind, const std::shared_ptr<AudioClip>& clip) const {
    AudioEvent event{kind, id(), clip ? clip->name() : std::string(), m_Loop, m_Mute ? 0.0f : m_Volume, m_Pitch,
                     Time::realtimeSinceStartup(), clip};
    AudioDevice::Current().OnEvent(event);
}

bool AudioSource::Sounding() const {
    // Reaching the end of the clip does not clear m_Started, so a finished source still counts
    // here until Stop.
    return m_Started || Time::realtimeSinceStartup() < m_OneShotsEnd;
}

void AudioSource::SendChange() const {
    if (Sounding()) Send(AudioEventKind::Change, m_Clip);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Without a clip the source is not started, yet the Play event still goes out with a null
    // clip.
    m_Started = m_Clip != nullptr;
    m_Paused = false;
    m_StartTime = Time::realtimeSinceStartup();
    Send(AudioEventKind::Play, m_Clip);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!isActiveAndEnabled() || !clip) return;
    const double now = Time::realtimeSinceStartup();
    AudioEvent event{AudioEventKind::PlayOneShot, id(), clip->name(), false,
                     m_Mute ? 0.0f : m_Volume * volumeScale, m_Pitch, now, clip, volumeScale};
    AudioDevice::Current().OnEvent(event);
    // A held pitch (0 or less) keeps the one-shot until the source stops.
    const double end = m_Pitch > 0 ? now + clip->length() / m_Pitch : std::numeric_limits<double>::infinity();
    // A 3 second clip at pitch 1.5 begun at 10 s is over at 12 s; a longer earlier one-shot keeps
    // its later end.
    m_OneShotsEnd = std::max(m_OneShotsEnd, end);
}

void AudioSource::Pause() {
    if (!m_Started || m_Paused) return;
    m_Paused = true;
    m_PauseTime = Time::realtimeSinceStartup();
    Send(AudioEventKind::Pause, m_Clip);
}

void AudioSource::UnPause() {
    if (!m_Paused) return;
    m_Paused = false;
    const double held = Time::realtimeSinceStartup() - m_PauseTime;
    // Play at 10 s, pause at 12 s, resume at 15 s: the start moves to 13 s, so elapsed time
    // carries on from 2 s.
    m_StartTime += held;
    if (m_OneShotsEnd > m_PauseTime) m_OneShotsEnd += held;  // they were paused with the source
    Send(AudioEventKind::Resume, m_Clip);
}

void AudioSource::Stop() {
    // Read before the fields are cleared, or no Stop event would ever be sent.
    const bool wasSounding = Sounding();
    m_Started = false;
    m_Paused = false;
    m_OneShotsEnd = 0.0;
    if (wasSounding) Send(AudioEventKind::Stop, m_Clip);
}

double AudioSource::Elapsed() const {
    if (!m_Started) return 0.0;
    const double now = m_Paused ? m_PauseTime : Time::realtimeSinceStartup();
    return std::max(0.0, now - m_StartTime) * std::max(0.0f, m_Pitch);
}

bool AudioSource::isPlaying() const {
    if (!m_Started || m_Paused || !m_Clip || !isActiveAndEnabled()) return false;
    return m_Loop || Elapsed() < m_Clip->length();
}

float AudioSource::time() const {
    if (!m_Started || !m_Clip) return 0.0f;
    const double length = m_Clip->length();
    const double elapsed = Elapsed();
    if (length <= 0) return 0.0f;
    // With a 3 second clip and 7 seconds elapsed, a loop reports 1 and a single play reports 3.
    return static_cast<float>(m_Loop ? std::fmod(elapsed, length) : std::min(elapsed, length));
}

void AudioSource::OnDisable() { Stop(); }

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::AudioSource)
