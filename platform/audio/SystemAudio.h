// The sound output of a run: the machine's own when it has one, else the
// recording null device, with nothing else changing for the callers.
//
//   Engine::SystemAudio audio;
//   if (windowed) audio.Open();   // logs one line either way
//   ...                           // FrameLoop::Run
//   audio.Close();                // back to the null device (also on destruction)
//
// Headless runs, tests and screenshots never open it, so they keep the null
// device and its record.
#pragma once

#include <memory>

#include "platform/audio/SdlAudioDevice.h"

namespace Engine {

class SystemAudio {
public:
    SystemAudio() = default;
    ~SystemAudio() { Close(); }
    SystemAudio(const SystemAudio&) = delete;
    SystemAudio& operator=(const SystemAudio&) = delete;

    // Installs the machine's output; false (and the null device stays) when
    // SDL has no audio driver or device.
    bool Open(const SdlAudioDevice::Options& options = {});
    // Puts the null device back and closes the output.
    void Close();

    // The open output, or null.
    SdlAudioDevice* device() const { return m_Device.get(); }

private:
    std::shared_ptr<SdlAudioDevice> m_Device;
};

} // namespace Engine
