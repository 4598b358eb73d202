// WAV files for audio tests: silent mono 16-bit clips of a given length.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Ostrel::testing {

// Writes a silent clip of `seconds` at 1000 Hz; returns the path.
inline std::string WriteSilentWav(const std::string& path, double seconds) {
    const std::uint32_t rate = 1000;
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * rate + 0.5);
    const std::uint32_t dataBytes = frames * 2;
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    out.resize(out.size() + dataBytes, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return path;
}

} // namespace Ostrel::testing
