/*
 * Opens and installs the machine's sound output, or logs why it could not and leaves sound with
 * the null device.
 */
#include "platform/audio/SystemAudio.h"

#include <fmt/format.h>

#include "platform/engine/LogSink.h"

namespace Engine {

bool SystemAudio::Open(const SdlAudioDevice::Options& options) {
    // The old output goes first, as a running driver would make a request for another one fail.
    Close();
    std::string why;
    m_Device = SdlAudioDevice::Open(options, &why);
    if (!m_Device) {
        LogSink::Write(LogKind::Warning, fmt::format("audio: {}; sounds go to the null device", why));
        return false;
    }
    LogSink::Write(LogKind::Log, fmt::format("audio: output on the {} driver, {} Hz, {} channels",
                                             m_Device->driverName(), m_Device->frequency(), m_Device->channels()));
    AudioDevice::Install(m_Device);
    return true;
}

void SystemAudio::Close() {
    if (!m_Device) return;
    // A different device installed in the meantime is left in place.
    if (&AudioDevice::Current() == m_Device.get()) AudioDevice::Install(nullptr);
    m_Device.reset();
}

} // namespace Engine
