/*
 * Plays source events through SDL, with work split between the main thread and SDL's audio thread.
 * OnEvent and StopAll turn calls into mixer commands and queue them; Fill, run from SDL's
 * callback, takes the queue, applies it, mixes one block and hands back the ids of ended voices.
 * Collect then drops the clips of those voices on the main thread. The pending and ended lists are
 * the crossing points and are touched only under m_Lock, while the mixer belongs to the audio
 * thread once output has started.
 */
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Application.h"

namespace Engine {

namespace {

// Initialises SDL's audio on the named driver (empty: SDL's own choice).
// The driver hint is put back afterwards, so it does not stick to later
// opens.
bool InitAudio(const std::string& driver, std::string& error) {
    // SDL keeps one audio driver per process, so a named driver that differs from the running one
    // is refused, while an empty name accepts whatever runs. The subsystem is counted: this extra
    // init is what lets the device's later quit leave other users' audio running.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        const char* current = SDL_GetCurrentAudioDriver();
        if (!driver.empty() && (!current || driver != current)) {
            error = "audio already runs on driver " + std::string(current ? current : "(none)");
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }
    const char* old = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // Copied into a string because setting the hint below may free the text that SDL returned.
    const std::string previous = old ? old : "";
    const bool hadHint = old != nullptr;
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!ok) error = SDL_GetError();
    if (!driver.empty()) {
        if (hadHint)
            SDL_SetHint(SDL_HINT_AUDIODRIVER, previous.c_str());
        else
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    return ok;
}

// ALSA prints its own lines on the terminal when a machine has no sound card;
// SDL's error already says why, so while SDL opens the device those lines are
// dropped. SDL loads the ALSA library itself: it is only looked up, never
// loaded or linked here.
extern "C" void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Lives only around the opening of the device. It needs the audio subsystem to be initialised
// already, since it asks SDL for the current driver, and does nothing unless that is ALSA.
class QuietAlsa {
public:
    QuietAlsa() {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "alsa") != 0) return;
        // RTLD_NOLOAD yields a handle only if the library is already in the process, but that
        // handle still counts as a reference, hence the dlclose in the destructor.
        m_Library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (m_Library) m_SetHandler = reinterpret_cast<SetHandler>(dlsym(m_Library, "snd_lib_error_set_handler"));
        if (m_SetHandler) m_SetHandler(&DropAlsaMessage);
    }
    ~QuietAlsa() {
        if (m_SetHandler) m_SetHandler(nullptr);  // ALSA's own printing again
        if (m_Library) dlclose(m_Library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* m_Library = nullptr;
    SetHandler m_SetHandler = nullptr;
};

} // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open(const Options& options, std::string* error) {
    std::string why;
    auto fail = [&](std::string text) -> std::shared_ptr<SdlAudioDevice> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    if (!InitAudio(options.driver, why)) return fail("no audio driver: " + why);

    std::shared_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    // Out-of-range requests are moved to the nearest limit, not refused: 4000 Hz becomes 8000. The
    // limits on channels and buffer frames also make the narrowing casts below lossless.
    want.freq = std::clamp(options.frequency, 8000, 192000);
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(std::clamp(options.channels, 1, 8));
    want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 8192));
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = 0;
    {
        QuietAlsa quiet;
        // Rate and channel count may come back different, so the mixer is built from have, not
        // want. A format change is not allowed, so SDL converts if needed and the callback can
        // rely on float samples.
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    }
    if (id == 0) {
        // The error text is copied before the subsystem is shut down, which could change it. The
        // quit is done here because the destructor skips it while m_Device is 0.
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("no audio output device: " + why);
    }
    device->m_Device = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->m_Driver = driver ? driver : "";
    device->m_Frequency = have.freq;
    device->m_Channels = have.channels;
    // Everything the callback touches must be in place before the device is unpaused at the end of
    // this function; SDL opens devices paused, which gives the time for it.
    device->m_Mixer = std::make_unique<AudioMixer>(have.freq, have.channels);
    device->m_Pending.reserve(64);
    device->m_Applying.reserve(64);
    SdlAudioDevice* self = device.get();
    device->m_NoticeListener = Application::AddNoticeListener([self](AppNotice notice, bool value) {
        if (notice == AppNotice::Pause) SDL_PauseAudioDevice(self->m_Device, value ? 1 : 0);
    });
    // Until here the audio thread only wrote silence; the callback runs now.
    SDL_PauseAudioDevice(id, Application::isPaused() ? 1 : 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // The listener goes first because it holds a raw pointer to this device. Closing the device
    // next ends the callbacks before the mixer and the lists are destroyed.
    if (m_NoticeListener >= 0) Application::RemoveNoticeListener(m_NoticeListener);
    if (m_Device != 0) {
        SDL_CloseAudioDevice(m_Device);  // returns once the audio thread is gone
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioDevice::outputPaused() const { return SDL_GetAudioDeviceStatus(m_Device) == SDL_AUDIO_PAUSED; }

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // SDL gives the length in bytes: 8192 bytes of stereo floats are 8192 / (4 * 2) = 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float) * device->m_Channels);
    device->Fill(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::Fill(float* out, int frames) {
    {
        std::lock_guard lock(m_Lock);
        // Only the swap happens under the lock, so the main thread is never held up by mixing.
        // m_Applying was cleared by the previous block, so m_Pending gets back an empty list that
        // keeps its capacity.
        m_Applying.swap(m_Pending);
    }
    for (const MixerCommand& command : m_Applying) m_Mixer->Apply(command);
    m_Applying.clear();
    m_Mixer->Mix(out, frames);

    float peak = m_Peak.load(std::memory_order_relaxed);
    const std::size_t count = static_cast<std::size_t>(frames) * m_Channels;
    for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(out[i]));
    // A plain load and store is enough, as no other code writes the peak.
    m_Peak.store(peak, std::memory_order_relaxed);
    m_FramesMixed.fetch_add(static_cast<std::uint64_t>(frames));

    // Cleared first because TakeEnded appends. The ids are taken after mixing, when the mixer has
    // finished reading those clips.
    m_EndedByMixer.clear();
    m_Mixer->TakeEnded(m_EndedByMixer);
    if (!m_EndedByMixer.empty()) {
        std::lock_guard lock(m_Lock);
        m_Ended.insert(m_Ended.end(), m_EndedByMixer.begin(), m_EndedByMixer.end());
        // Raised under the same lock that publishes the ids, so a waiter that sees the new count
        // also finds the ids in Collect.
        m_VoicesEnded.fetch_add(m_EndedByMixer.size());
    }
    m_Progress.notify_all();
}

void SdlAudioDevice::Collect() {
    {
        std::lock_guard lock(m_Lock);
        m_Collecting.swap(m_Ended);
    }
    // Erasing may free a clip, so it is done after the lock is released and the audio thread need
    // not wait for it.
    for (std::uint64_t id : m_Collecting) m_Held.erase(id);
    m_Collecting.clear();
}

void SdlAudioDevice::Queue(const MixerCommand& command) {
    std::lock_guard lock(m_Lock);
    m_Pending.push_back(command);
}

void SdlAudioDevice::OnEvent(const AudioEvent& event) {
    Collect();
    using Kind = MixerCommand::Kind;
    MixerCommand command;
    command.sourceId = event.sourceId;
    command.loop = event.loop;
    command.volume = event.volume;
    command.pitch = event.pitch;
    switch (event.kind) {
    case AudioEventKind::Play:
    case AudioEventKind::PlayOneShot: {
        const bool oneShot = event.kind == AudioEventKind::PlayOneShot;
        command.kind = oneShot ? Kind::PlayOneShot : Kind::Play;
        if (oneShot) {
            // The event's volume is the source's times the scale; the mixer
            // keeps them apart so a later source volume applies.
            command.volumeScale = event.volumeScale;
            // Undoes the source's multiplication: volume 0.5 at scale 0.5 arrives as 0.25 and
            // gives 0.5 again. A scale of 0 cannot be divided out, so the volume is set to 0.
            command.volume = event.volumeScale != 0.0f ? event.volume / event.volumeScale : 0.0f;
        }
        if (const AudioClip* clip = event.clip.get(); clip && clip->channels() > 0) {
            // The smaller count wins so the mixer cannot read past the samples: 1000 floats in
            // stereo allow 500 frames even if the clip says 600.
            const int frames = std::min<int>(clip->samples(), static_cast<int>(clip->data().size() / clip->channels()));
            // Counting up before use makes the first id 1, since 0 means no voice. A Play without
            // a usable clip keeps 0 and is still queued.
            command.voiceId = ++m_NextVoice;
            command.clip = {clip->data().data(), frames, clip->channels(), clip->frequency()};
            // The clip must be held before the command is queued, because the command carries only
            // a raw pointer to the samples.
            m_Held.emplace(command.voiceId, event.clip);
        }
        break;
    }
    case AudioEventKind::Pause: command.kind = Kind::Pause; break;
    case AudioEventKind::Resume: command.kind = Kind::Resume; break;
    case AudioEventKind::Stop: command.kind = Kind::Stop; break;
    case AudioEventKind::Change: command.kind = Kind::Change; break;
    }
    Queue(command);
}

void SdlAudioDevice::StopAll() {
    Collect();
    MixerCommand command;
    command.kind = MixerCommand::Kind::StopAll;
    // Goes through the same queue, so it acts after the plays queued earlier. Their clips stay
    // held until the audio thread reports the voices ended.
    Queue(command);
}

int SdlAudioDevice::heldVoices() {
    Collect();
    return static_cast<int>(m_Held.size());
}

bool SdlAudioDevice::WaitForVoicesEnded(std::uint64_t count, std::chrono::milliseconds timeout) {
    bool reached;
    {
        std::unique_lock lock(m_Lock);
        reached = m_Progress.wait_for(lock, timeout, [&] { return m_VoicesEnded.load() >= count; });
    }
    // Outside the block above because Collect takes m_Lock itself, and locking it twice on one
    // thread would hang.
    Collect();
    return reached;
}

bool SdlAudioDevice::WaitForFramesMixed(std::uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_Lock);
    // A count already reached returns at once. While the output is paused no blocks are mixed, so
    // otherwise the wait runs to its timeout.
    return m_Progress.wait_for(lock, timeout, [&] { return m_FramesMixed.load() >= count; });
}

} // namespace Engine
