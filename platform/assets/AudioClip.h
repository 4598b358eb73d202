// Audio clips: interleaved float samples with channels and frequency, read
// from WAV files (PCM 8, 16, 24 and 32-bit, 32 and 64-bit float, plain or
// extensible headers).
#pragma once

#include "platform/assets/Asset.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip : public Asset {
public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxFrequency = 384000;

    // A silent clip of lengthSamples frames; null for sizes out of range.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    // Reads WAV bytes. Null with *error set for bytes that are not a WAV file,
    // are cut short, or use an encoding not listed above.
    static std::shared_ptr<AudioClip> DecodeWav(const std::uint8_t* data, std::size_t size, std::string name,
                                                std::string* error);

    int channels() const { return m_Channels; }
    int frequency() const { return m_Frequency; }
    // Frames (samples per channel).
    int samples() const { return m_Samples; }
    // Length in seconds.
    float length() const { return m_Frequency > 0 ? static_cast<float>(m_Samples) / m_Frequency : 0.0f; }

    // Interleaved samples in -1..1.
    const std::vector<float>& data() const { return m_Data; }
    // Copies interleaved samples starting at frame offsetSamples into out
    // (as many as fit); false when the offset is out of range.
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    bool SetData(const std::vector<float>& in, int offsetSamples);

private:
    AudioClip() = default;
    int m_Channels = 0;
    int m_Frequency = 0;
    int m_Samples = 0;
    std::vector<float> m_Data;
};

} // namespace Engine
