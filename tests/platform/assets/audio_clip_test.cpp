/*
 * Feeds WAV files built in memory to AudioClip::DecodeWav and checks the decoded floats, the frame
 * counts and the error texts. MakeWav writes the valid files; the damaged ones are mostly such
 * files with bytes changed or cut off at fixed offsets, so they depend on the exact layout MakeWav
 * produces. Two further tests load clips through Resources from a temporary package and create
 * clips without a file.
 */
#include "platform/assets/AudioClip.h"
#include "platform/assets/Resources.h"

#include "assets_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;
using AssetsTest::LogCapture;
using AssetsTest::MakeWav;
using AssetsTest::TempPackage;
using AssetsTest::WavSpec;

namespace {

// Takes the bit pattern through memcpy and writes it low byte first, so the result does not depend
// on the byte order of the machine: 0.25f is 0x3E800000 and becomes 00 00 80 3E.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float f : values) {
        std::uint32_t raw;
        std::memcpy(&raw, &f, 4);
        AssetsTest::PutU32(out, raw);
    }
    return out;
}

std::vector<std::uint8_t> DoubleBytes(std::initializer_list<double> values) {
    std::vector<std::uint8_t> out;
    for (double d : values) {
        std::uint64_t raw;
        std::memcpy(&raw, &d, 8);
        // The low half goes first, which makes the two writes one little-endian 64-bit value.
        AssetsTest::PutU32(out, static_cast<std::uint32_t>(raw));
        AssetsTest::PutU32(out, static_cast<std::uint32_t>(raw >> 32));
    }
    return out;
}

} // namespace

TEST(AudioClip, DecodesEverySupportedSampleFormat) {
    struct Case {
        const char* label;
        WavSpec format;
        std::vector<std::uint8_t> samples;
        std::vector<float> expected;
    };
    // Integer samples are divided by half their range. 8-bit ones are unsigned with silence at
    // 128, so 64 gives (64 - 128) / 128 = -0.5; wider ones are signed, so the 24-bit bytes 00 00
    // 40 are 0x400000 and give 0.5. Float samples above 1 are clamped, as 2.0 shows. The
    // extensible rows take their real encoding from subFormat.
    const Case cases[] = {
        {"pcm8", {.bits = 8}, {0, 128, 255, 64}, {-1.0f, 0.0f, 127 / 128.0f, -0.5f}},
        {"pcm16", {.bits = 16}, {0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0xC0}, {-1.0f, 0.0f, 32767 / 32768.0f, -0.5f}},
        {"pcm24", {.bits = 24}, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}, {-1.0f, 0.5f}},
        {"pcm32", {.bits = 32}, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40}, {-1.0f, 0.5f}},
        {"float32", {.format = 3, .bits = 32}, FloatBytes({0.25f, -0.75f, 2.0f}), {0.25f, -0.75f, 1.0f}},
        {"float64", {.format = 3, .bits = 64}, DoubleBytes({0.125, -1.0}), {0.125f, -1.0f}},
        {"extensible pcm16", {.format = 0xFFFE, .subFormat = 1, .bits = 16}, {0x00, 0x40}, {0.5f}},
        {"extensible float", {.format = 0xFFFE, .subFormat = 3, .bits = 32}, FloatBytes({-0.5f}), {-0.5f}},
    };
    for (const auto& c : cases) {
        auto bytes = MakeWav(c.format, c.samples);
        std::string error;
        auto clip = AudioClip::DecodeWav(bytes.data(), bytes.size(), "clip", &error);
        ASSERT_NE(clip, nullptr) << c.label << ": " << error;
        EXPECT_EQ(clip->channels(), 1) << c.label;
        EXPECT_EQ(clip->samples(), static_cast<int>(c.expected.size())) << c.label;
        // Has to stop the test on a mismatch, because the loop below indexes data() by the
        // expected size.
        ASSERT_EQ(clip->data().size(), c.expected.size()) << c.label;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-6) << c.label << " sample " << i;
    }
}

TEST(AudioClip, LengthCountsFramesOfAllChannelsAndSkipsUnknownChunks) {
    // 1.5 s of stereo 16-bit at 8 kHz, after a "LIST" chunk of odd size.
    std::vector<std::uint8_t> list;
    AssetsTest::PutTag(list, "LIST");
    // The size says 3 although four bytes follow. A reader that skipped only three would look for
    // the next chunk one byte too early.
    AssetsTest::PutU32(list, 3);
    list.insert(list.end(), {'a', 'b', 'c', 0}); // padded to even
    // 12000 frames of two channels with two bytes each; 12000 / 8000 Hz is the 1.5 s expected
    // below.
    std::vector<std::uint8_t> samples(12000 * 2 * 2, 0);
    auto bytes = MakeWav({.channels = 2, .frequency = 8000, .bits = 16}, samples, list);
    std::string error;
    auto clip = AudioClip::DecodeWav(bytes.data(), bytes.size(), "music", &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 12000);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->name(), "music");

    // The nines mark what GetData leaves alone. The offset counts frames, not single values.
    std::vector<float> window(4, 9.0f);
    EXPECT_TRUE(clip->GetData(window, 11999)); // the last frame fills two of four
    EXPECT_EQ(window, (std::vector<float>{0.0f, 0.0f, 9.0f, 9.0f}));
    EXPECT_FALSE(clip->GetData(window, 12001));
}

TEST(AudioClip, DataChunkLongerThanTheFileIsReadAsFarAsItGoes) {
    auto bytes = MakeWav({.bits = 16}, std::vector<std::uint8_t>(10, 0));
    // Ten bytes need no padding, so the cut removes real sample bytes while the size field still
    // says 10. The odd seventh byte is half a sample and is dropped.
    bytes.resize(bytes.size() - 3); // cut inside the data: 7 bytes remain, 3 whole frames
    std::string error;
    auto clip = AudioClip::DecodeWav(bytes.data(), bytes.size(), "cut", &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->samples(), 3);
}

TEST(AudioClip, MalformedWavGivesAClearError) {
    auto good = MakeWav({.bits = 16}, {0, 0});
    auto withFmtSize = [&](std::uint32_t size) {
        auto b = good;
        // Bytes 16 to 19 hold the size of the format chunk, after the 12-byte file header and the
        // "fmt " tag.
        b[16] = static_cast<std::uint8_t>(size);
        b[17] = static_cast<std::uint8_t>(size >> 8);
        b[18] = static_cast<std::uint8_t>(size >> 16);
        b[19] = static_cast<std::uint8_t>(size >> 24);
        return b;
    };
    // 12 bytes of header and 24 of format chunk, so the file ends just where the data chunk would
    // begin.
    auto noData = std::vector<std::uint8_t>(good.begin(), good.begin() + 36);
    std::vector<std::uint8_t> dataFirst;
    AssetsTest::PutTag(dataFirst, "RIFF");
    // "WAVE", the data tag and its size field make 12 bytes.
    AssetsTest::PutU32(dataFirst, 12);
    AssetsTest::PutTag(dataFirst, "WAVE");
    AssetsTest::PutTag(dataFirst, "data");
    AssetsTest::PutU32(dataFirst, 0);
    auto badAlign = good;
    // Low byte of the block size, which is 2 for 16-bit mono.
    badAlign[32] = 3;
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    };
    // Each row expects its own message, so the order of the decoder's checks matters too. The size
    // 0xFFFFFFF0 tests overflow: added to the chunk's start at 20 in 32 bits it would wrap round
    // to 4 and seem to fit.
    const Case cases[] = {
        {"empty", {}, "not a WAV"},
        {"riff of another type", [] {
             std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};
             return b;
         }(), "not a WAV"},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12), "no format chunk"},
        {"format cut short", withFmtSize(0xFFFFFFF0u), "cut short"},
        {"format too small", withFmtSize(8), "too small"},
        {"no data", noData, "no data chunk"},
        {"data before format", dataFirst, "data chunk before the format chunk"},
        {"adpcm", MakeWav({.format = 2, .bits = 16}, {0, 0}), "unsupported encoding 2"},
        {"12-bit", MakeWav({.bits = 12}, {0, 0}), "unsupported sample size of 12"},
        {"float16", MakeWav({.format = 3, .bits = 16}, {0, 0}), "unsupported sample size of 16"},
        {"no channels", MakeWav({.channels = 0, .bits = 16}, {0, 0}), "unsupported channel count 0"},
        {"zero frequency", MakeWav({.frequency = 0, .bits = 16}, {0, 0}), "unsupported frequency 0"},
        {"block size", badAlign, "block size 3"},
        {"extensible too small", [] {
             auto b = MakeWav({.format = 0xFFFE, .bits = 16}, {0, 0});
             b[16] = 16; // the extension is there but the size says a plain chunk
             return b;
         }(), "extensible format chunk is too small"},
    };
    for (const auto& c : cases) {
        std::string error;
        // For the empty case data() may be null, with a size of 0.
        EXPECT_EQ(AudioClip::DecodeWav(c.bytes.data(), c.bytes.size(), "x", &error), nullptr) << c.label;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
    }
}

TEST(AudioClip, LoadedFromTheFolderOrReportedByFileName) {
    TempPackage package;
    Resources resources(package.dir());
    package.Write("Audio/Click.wav", MakeWav({.frequency = 4, .bits = 8}, {128, 128, 128, 128, 128, 128}));
    package.Write("Audio/Broken.wav", std::string("RIFF...."));
    auto clip = resources.Load<AudioClip>("Audio/Click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Click");
    // Six 8-bit samples at 4 Hz last 1.5 s.
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    // Starts after the good load, so the single line expected below belongs to the broken file.
    LogCapture log;
    EXPECT_EQ(resources.Load("Audio/Broken"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Audio/Broken.wav: not a WAV file"), std::string::npos) << log.lines()[0];
}

TEST(AudioClip, CreateRefusesSizesOutOfRange) {
    // One argument is out of range in each call: length, channels, then frequency.
    EXPECT_EQ(AudioClip::Create("c", -1, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("c", 10, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("c", 10, 1, 0), nullptr);
    auto clip = AudioClip::Create("c", 10, 2, 20);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // The offset is in frames: frame 9 of a stereo clip fills values 18 and 19, the last two of
    // twenty.
    EXPECT_TRUE(clip->SetData({0.5f, -0.5f}, 9));
    EXPECT_FLOAT_EQ(clip->data()[19], -0.5f);
}
