// Audio sources and the output device behind them.
//
//   auto* source = go->AddComponent<Engine::AudioSource>();
//   source->clip(clip);  source->loop(true);  source->volume(0.5f);
//   source->Play();                        // from the start
//   source->PlayOneShot(otherClip);        // over the current output, clip unchanged
//   source->Pause();  source->UnPause();  source->Stop();
//   source->isPlaying();                   // until the clip's end (never for a loop)
//
// Sources keep time on the engine's real (unscaled) clock: a clip of length
// L played at pitch p ends L / p seconds of real time after Play, less what
// was spent paused. A disabled source, or one on an inactive object, makes no
// sound: Play and PlayOneShot on it do nothing; disabling it or its object
// stops its output.
//
// What the sources do goes to the output device (AudioDevice). The default is
// the null device, which plays nothing and records every call with the
// source, the clip and the real time, so tests can read what was played. The
// machine's own output (SdlAudioDevice.h, chosen by SystemAudio.h when a
// window opens) mixes the same calls into sound. A change of volume, pitch,
// mute or loop while the source sounds is passed on as a Change event.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AudioClip.h"
#include "platform/engine/Component.h"

namespace Engine {

class AudioSource;

enum class AudioEventKind { Play, PlayOneShot, Pause, Resume, Stop, Change };

struct AudioEvent {
    AudioEventKind kind;
    int sourceId;          // the source's instance id
    std::string clipName;  // empty when there was no clip
    bool loop;
    float volume;
    float pitch;
    double realTime;       // Time::realtimeSinceStartup() at the call
    std::shared_ptr<AudioClip> clip;  // the clip (null when there was none)
    float volumeScale = 1.0f;         // PlayOneShot: its scale (volume is the source's times it)
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void OnEvent(const AudioEvent& event) = 0;
    // Silences everything at once (a world reset).
    virtual void StopAll() {}

    // The device in use (never null); the null device by default.
    static AudioDevice& Current();
    // Installs a device (null: back to the null device). Not owned elsewhere.
    static void Install(std::shared_ptr<AudioDevice> device);
};

// Plays nothing; keeps a list of every event. A world reset clears it.
class NullAudioDevice : public AudioDevice {
public:
    void OnEvent(const AudioEvent& event) override { m_Events.push_back(event); }
    const std::vector<AudioEvent>& events() const { return m_Events; }
    void Clear() { m_Events.clear(); }
    // Events of one kind (and one clip, when a name is given).
    int Count(AudioEventKind kind, const std::string& clipName = {}) const;

    // The process's null device (the default one).
    static NullAudioDevice& Default();

private:
    std::vector<AudioEvent> m_Events;
};

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    void clip(std::shared_ptr<AudioClip> value);
    bool loop() const { return m_Loop; }
    void loop(bool value);
    float volume() const { return m_Volume; }
    void volume(float value);
    float pitch() const { return m_Pitch; }
    void pitch(float value);
    bool mute() const { return m_Mute; }
    void mute(bool value);

    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();

    // The main clip plays (started, not paused, not at its end, source active).
    bool isPlaying() const;
    bool isPaused() const { return m_Paused; }
    // Seconds into the main clip (0 when stopped).
    float time() const;

protected:
    void OnDisable() override;

private:
    double Elapsed() const;
    void Send(AudioEventKind kind, const std::shared_ptr<AudioClip>& clip) const;
    // Something of this source may still sound: its main clip or a one-shot.
    bool Sounding() const;
    void SendChange() const;
    // A setting changed: stored, and passed on while the source sounds.
    template <class T>
    void Set(T& field, T value);

    std::shared_ptr<AudioClip> m_Clip;
    bool m_Loop = false;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Mute = false;
    bool m_Started = false;
    bool m_Paused = false;
    double m_StartTime = 0.0;   // real time of Play, moved on by pauses
    double m_PauseTime = 0.0;
    double m_OneShotsEnd = 0.0; // real time by which the one-shots played so far are over
};

} // namespace Engine
