// The machine's audio output, through SDL's audio.
//
//   std::string why;
//   auto device = Engine::SdlAudioDevice::Open({}, &why);   // null (and why) when there is none
//   Engine::AudioDevice::Install(device);                   // the sources now sound
//
// The main thread turns each source event into a mixer command (the clip's
// decoded samples, never decoded again) and queues it under a short lock;
// SDL's audio thread takes the queue at the start of each block, applies it
// to its AudioMixer and mixes the block. What is queued sounds at the next
// block, so within one block's time (bufferFrames / frequency).
//
// The device only follows the sources: they keep their own time on the
// engine's real clock, and nothing here moves a clock. The clips of the
// voices in play are held by the main thread, and let go when the audio
// thread reports their voice ended (at the next event or StopAll), so no
// clip is freed on the audio thread. While the application is paused (the
// engine's pause notice) the output is paused too. A clip's samples must not
// be changed (AudioClip::SetData) while it plays here.
//
// Counters (framesMixed, voicesEnded, peak) let a test or a log see that
// sound went out; the two waits block on the audio thread's report of each
// block (never on a clock).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace Engine {

class SdlAudioDevice : public AudioDevice {
public:
    struct Options {
        std::string driver;       // SDL's audio driver by name ("dummy" in tests); empty: SDL's choice
        int frequency = 48000;    // asked for; the device may give another
        int channels = 2;
        int bufferFrames = 1024;  // frames per block
    };

    // Opens the default output and starts it; null with *error set when SDL
    // has no audio driver or no output device.
    static std::shared_ptr<SdlAudioDevice> Open(const Options& options, std::string* error = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void OnEvent(const AudioEvent& event) override;
    void StopAll() override;

    const std::string& driverName() const { return m_Driver; }
    int frequency() const { return m_Frequency; }
    int channels() const { return m_Channels; }
    // The output is held (the application is paused).
    bool outputPaused() const;

    std::uint64_t framesMixed() const { return m_FramesMixed.load(); }
    std::uint64_t voicesEnded() const { return m_VoicesEnded.load(); }
    // The largest sample size (0..1) mixed so far.
    float peak() const { return m_Peak.load(); }
    // Voices whose clip the device still holds (main thread).
    int heldVoices();
    // Wait until voicesEnded() / framesMixed() reach count; false after the
    // timeout.
    bool WaitForVoicesEnded(std::uint64_t count, std::chrono::milliseconds timeout);
    bool WaitForFramesMixed(std::uint64_t count, std::chrono::milliseconds timeout);

private:
    SdlAudioDevice() = default;
    static void Callback(void* self, std::uint8_t* stream, int length);
    void Fill(float* out, int frames);
    void Queue(const MixerCommand& command);
    // Lets go of the clips of the voices the audio thread has ended.
    void Collect();

    std::uint32_t m_Device = 0;
    std::string m_Driver;
    int m_Frequency = 0;
    int m_Channels = 0;
    std::unique_ptr<AudioMixer> m_Mixer;  // audio thread only
    int m_NoticeListener = -1;

    std::mutex m_Lock;  // guards the two lists below
    std::condition_variable m_Progress;  // after each block
    std::vector<MixerCommand> m_Pending;  // main -> audio
    std::vector<std::uint64_t> m_Ended;   // audio -> main

    std::vector<MixerCommand> m_Applying;       // audio thread
    std::vector<std::uint64_t> m_EndedByMixer;  // audio thread
    std::vector<std::uint64_t> m_Collecting;    // main thread
    std::unordered_map<std::uint64_t, std::shared_ptr<const AudioClip>> m_Held;  // main thread
    std::uint64_t m_NextVoice = 0;

    std::atomic<std::uint64_t> m_FramesMixed{0};
    std::atomic<std::uint64_t> m_VoicesEnded{0};
    std::atomic<float> m_Peak{0.0f};
};

} // namespace Engine
