// Shared helpers of the asset tests: a throw-away package folder, byte
// builders for WAV files, and a capture of logged errors.
#pragma once

#include "platform/assets/Texture.h"
#include "platform/engine/LogSink.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace AssetsTest {

// A package folder under the system temp folder, removed afterwards.
class TempPackage {
public:
    TempPackage() {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        m_Dir = std::filesystem::temp_directory_path() /
                ("corbell-assets-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_Dir / "Resources");
    }
    ~TempPackage() {
        // With an error_code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    // A copy would share the folder, and the first of the two to be destroyed would delete it for
    // both.
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;

    const std::filesystem::path& dir() const { return m_Dir; }

    // Writes Resources/<relative>.
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
        auto file = m_Dir / "Resources" / relative;
        // Creates the folders in between, so callers can pass names such as "Audio/Click.wav"
        // directly.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& relative, const std::string& text) const {
        Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A PNG of width x height whose pixel (x, y) is fill(x, y).
    template <class Fill>
    void WritePng(const std::string& relative, int width, int height, Fill fill) const {
        Engine::Texture2D texture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture.SetPixel32(x, y, fill(x, y));
        Write(relative, texture.EncodeToPNG());
    }

private:
    std::filesystem::path m_Dir;
};

// Collects every error, exception and warning logged while it lives; mutes
// the terminal.
class LogCapture {
public:
    LogCapture() {
        Engine::LogSink::SetTerminalEnabled(false);
        // The listener holds this, so the object must stay in place until its destructor has
        // removed the listener.
        m_Id = Engine::LogSink::AddListener([this](const std::string& m, const std::string&, Engine::LogKind t) {
            if (t == Engine::LogKind::Error || t == Engine::LogKind::Warning || t == Engine::LogKind::Exception)
                m_Lines.push_back(m);
        });
    }
    ~LogCapture() {
        // Runs before m_Lines is destroyed, so no message can reach a dead vector.
        Engine::LogSink::RemoveListener(m_Id);
        Engine::LogSink::SetTerminalEnabled(true);
    }
    const std::vector<std::string>& lines() const { return m_Lines; }
    // The part has to lie within a single message; text spread over two messages is not found.
    bool Contains(const std::string& part) const {
        for (const auto& l : m_Lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    int m_Id;
    std::vector<std::string> m_Lines;
};

// Low byte first, as WAV files require; bits above the lower 16 are dropped. 0xFFFE becomes FE FF.
inline void PutU16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low byte first: 8000 is 0x1F40 and becomes 40 1F 00 00.
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters, so shorter tags need their padding spelled out, as in "fmt ".
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) // byte by byte: g++ 12 misreads a range insert here at -O2
        b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Tests fill this with designated initializers, which must follow the order of the fields here.
// The defaults describe mono 16-bit PCM at 8 kHz.
struct WavSpec {
    unsigned format = 1; // 1 PCM, 3 float, 0xFFFE extensible
    // Written only when format is 0xFFFE.
    unsigned subFormat = 1;
    unsigned channels = 1;
    std::uint32_t frequency = 8000;
    unsigned bits = 16;
};

// A WAV file with the given raw sample bytes; extra chunks go before "fmt ".
inline std::vector<std::uint8_t> MakeWav(const WavSpec& s, const std::vector<std::uint8_t>& samples,
                                         const std::vector<std::uint8_t>& before = {}) {
    // Built apart from the file because its size is written ahead of it: 16 bytes for a plain
    // format, 40 for an extensible one.
    std::vector<std::uint8_t> fmt;
    PutU16(fmt, s.format);
    PutU16(fmt, s.channels);
    PutU32(fmt, s.frequency);
    // Bytes per second, then bytes per frame: 8000 Hz stereo at 16 bits gives 32000 and 4. The
    // division rounds down, so 12 bits count as one byte.
    PutU32(fmt, s.frequency * s.channels * (s.bits / 8));
    PutU16(fmt, s.channels * (s.bits / 8));
    PutU16(fmt, s.bits);
    if (s.format == 0xFFFE) {
        // Size of the extension that follows: 2 + 4 + 2 + 14 = 22 bytes.
        PutU16(fmt, 22);
        PutU16(fmt, s.bits);
        PutU32(fmt, 0);
        PutU16(fmt, s.subFormat);
        // Completes the 16-byte sub-format identifier, whose first two bytes are the code just
        // written.
        static const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }
    std::vector<std::uint8_t> body;
    PutTag(body, "WAVE");
    body.insert(body.end(), before.begin(), before.end());
    PutTag(body, "fmt ");
    PutU32(body, static_cast<std::uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    PutTag(body, "data");
    // The true size, without the padding byte added below: three sample bytes give a size of 3 and
    // four bytes in the file.
    PutU32(body, static_cast<std::uint32_t>(samples.size()));
    body.insert(body.end(), samples.begin(), samples.end());
    if (samples.size() % 2 != 0)
        body.push_back(0);
    std::vector<std::uint8_t> file;
    PutTag(file, "RIFF");
    // Counts everything after this field, "WAVE" included. Two sample bytes in a plain format give
    // 4 + 24 + 10 = 38, in a file of 46 bytes.
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace AssetsTest
