// Damaged copies of valid files, made with a fixed seed: the readers must
// answer each with an asset or an error, never a crash (the sanitizer build
// checks the memory side).
#include "platform/assets/AudioClip.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Texture.h"

#include "assets_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace Engine;

namespace {

// Works on its own copy, so the caller can damage the same valid bytes again. Makes one to four
// edits, and later edits act on the result of earlier ones.
std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, std::mt19937& rng) {
    std::uniform_int_distribution<int> op(0, 3);
    const int edits = 1 + static_cast<int>(rng() % 4);
    // A cut at position 0 empties the data. The loop must stop then, since the next line would
    // take a remainder by zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        std::size_t at = rng() % bytes.size();
        switch (op(rng)) {
        // The new byte can equal the old one, so a copy may come back undamaged.
        case 0: bytes[at] = static_cast<std::uint8_t>(rng()); break;          // overwrite a byte
        case 1: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break; // flip a bit
        case 2: bytes.resize(at); break;                                       // cut
        // Shifts the rest by one byte, so that sizes and offsets stored in the file no longer
        // match.
        default: bytes.insert(bytes.begin() + static_cast<long>(at), 0xFF); break;
        }
    }
    return bytes;
}

} // namespace

TEST(MutatedInput, PngAndWavDecodersAnswerEveryDamagedFile) {
    Texture2D source(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.SetPixel32(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 80), 7, 255});
    const auto png = source.EncodeToPNG();
    // 60 bytes are ten frames of two 3-byte samples.
    const auto wav = AssetsTest::MakeWav({.channels = 2, .bits = 24}, std::vector<std::uint8_t>(60, 0x55));
    // One generator serves both formats in turn, so an extra draw anywhere changes every later
    // case. The standard fixes the generator's numbers but not how the distribution in Mutate uses
    // them; other standard libraries may produce other damage.
    std::mt19937 rng(20261226);
    int decodedPng = 0, decodedWav = 0;
    for (int i = 0; i < 400; ++i) {
        auto badPng = Mutate(png, rng);
        std::string error;
        auto texture = Texture2D::DecodePng(badPng.data(), badPng.size(), "p", &error);
        if (texture) {
            ++decodedPng;
            // A damaged header may change the dimensions, but the pixel count has to agree with
            // them.
            EXPECT_EQ(texture->GetPixels32().size(), static_cast<std::size_t>(texture->width() * texture->height()));
        } else {
            EXPECT_FALSE(error.empty());
        }
        auto badWav = Mutate(wav, rng);
        // Clears what the PNG decoder left, or its message would hide a missing one from the WAV
        // decoder.
        error.clear();
        auto clip = AudioClip::DecodeWav(badWav.data(), badWav.size(), "w", &error);
        if (clip) {
            ++decodedWav;
            EXPECT_EQ(clip->data().size(), static_cast<std::size_t>(clip->samples()) * clip->channels());
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // Some damage is harmless (a sample byte), most is not: both roads ran.
    EXPECT_GT(decodedWav, 0);
    EXPECT_LT(decodedPng, 400);
}

TEST(MutatedInput, JsonKindsAnswerEveryDamagedFile) {
    AssetsTest::TempPackage package;
    // Lives through all 800 loads to keep their messages off the terminal; its lines are not
    // checked.
    AssetsTest::LogCapture log;
    package.WritePng("Sheet.png", 4, 4, [](int, int) { return Color32{1, 1, 1, 255}; });
    // All kinds share the stem "Sheet", so one Load call serves every row.
    const std::pair<const char*, std::string> files[] = {
        {".sprites.json", R"({"sprites": [{"name": "a", "rect": [0, 0, 2, 2], "pivot": [0.5, 0.5]}]})"},
        {".mat.json", R"({"shader": "UI/Default", "floats": {"_A": 1}, "colors": {"_Color": "#ffffff"}})"},
        {".shader.json", R"({"name": "S", "properties": {"_A": {"type": "float", "default": 1}}})"},
        {".mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})"},
    };
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        for (const auto& [suffix, text] : files) {
            Resources resources(package.dir()); // a fresh cache per attempt
            auto bad = Mutate(std::vector<std::uint8_t>(text.begin(), text.end()), rng);
            package.Write(std::string("Sheet") + suffix, bad);
            resources.Load(std::string("Sheet"));
            // Leaves only Sheet.png behind, so the next kind is not loaded next to a leftover
            // file.
            std::filesystem::remove(package.dir() / "Resources" / (std::string("Sheet") + suffix));
        }
    }
    // Damaged text may still be valid JSON, so results are not compared. Getting here without a
    // crash or an exception is the whole check.
    SUCCEED();
}
