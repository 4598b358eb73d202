// Textures to and from JPEG: the round trip keeps the picture within the
// loss of the format, rows stay bottom first, and bytes that are not a
// usable JPEG are refused with a reason. Captures without a renderer.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/FrameCapture.h"
#include "platform/assets/Texture.h"
#include "tests/platform/assets/assets_test_support.h"

namespace Engine {
namespace {

// A picture with a bright top half over a dark bottom half and a soft
// gradient across, so an upside-down decode or a colour swap shows.
std::shared_ptr<Texture2D> Sample(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto g = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            t->SetPixel32(x, y, y >= h / 2 ? Color32{230, g, 40, 255} : Color32{20, 60, g, 255});
        }
    return t;
}

double MeanChannelDiff(const Texture2D& a, const Texture2D& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST(TextureJpeg, RoundTripKeepsTheBottomRowFirstWithinTheLoss) {
    auto source = Sample(64, 48);
    const auto bytes = source->EncodeToJPG(90);
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    std::string error;
    auto decoded = Texture2D::DecodeJpeg(bytes.data(), bytes.size(), "photo", &error);
    ASSERT_NE(decoded, nullptr) << error;
    EXPECT_EQ(decoded->width(), 64);
    EXPECT_EQ(decoded->height(), 48);
    EXPECT_EQ(decoded->name(), "photo");
    // Away from the edge between the halves the colours hold closely.
    EXPECT_LT(std::abs(decoded->GetPixel32(32, 40).r - 230), 12);
    EXPECT_LT(std::abs(decoded->GetPixel32(32, 5).r - 20), 12);
    EXPECT_EQ(decoded->GetPixel32(10, 10).a, 255);
    EXPECT_LT(MeanChannelDiff(*source, *decoded), 4.0); // the sharp edge rings a little, the rest holds
}

TEST(TextureJpeg, QualityIsClampedAndLowerQualityMeansFewerBytes) {
    auto source = Sample(96, 96);
    const auto low = source->EncodeToJPG(-5);   // read as 1
    const auto high = source->EncodeToJPG(500); // read as 100
    ASSERT_FALSE(low.empty());
    ASSERT_FALSE(high.empty());
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(low, source->EncodeToJPG(1));
    EXPECT_TRUE(Texture2D(0, 0).EncodeToJPG().empty());
}

TEST(TextureJpeg, BytesThatAreNoUsableJpegAreRefused) {
    auto good = Sample(16, 16)->EncodeToJPG(80);
    std::vector<std::uint8_t> truncatedHeader(good.begin(), good.begin() + 20);
    // A header that claims 9000 x 9000 pixels: the size field of the frame
    // marker (FFC0) is patched, the scan is left as it is.
    std::vector<std::uint8_t> huge = good;
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0x23, huge[i + 6] = 0x28; // height 9000
            huge[i + 7] = 0x23, huge[i + 8] = 0x28; // width 9000
            break;
        }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a JPEG"},
        {"png signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "not a JPEG"},
        {"signature only", {0xFF, 0xD8, 0xFF}, "damaged JPEG"},
        {"cut in the header", truncatedHeader, "damaged JPEG"},
        {"beyond the size limit", huge, "beyond the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Texture2D::DecodeJpeg(c.bytes.data(), c.bytes.size(), "x", &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(Texture2D::DecodeJpeg(nullptr, 10, "x", nullptr), nullptr);
}

TEST(TextureJpeg, SeedsOfTheFuzzTargetDecode) {
    for (const char* name : {"rgb420.jpg", "gray.jpg", "progressive444.jpg"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(CORBELL_SOURCE_DIR) + "/fuzz/corpus/jpeg/" + name, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto t = Texture2D::DecodeJpeg(bytes.data(), bytes.size(), name, &error);
        ASSERT_NE(t, nullptr) << error;
        EXPECT_GT(t->width(), 0);
    }
}

} // namespace
} // namespace Engine

// ---- captures without a renderer ----
// This program links no renderer, so no capture hooks are installed.
namespace Engine {
namespace {

TEST(FrameCaptureWithoutRenderer, ThePictureIsBlackWithAWarning) {
    AssetsTest::LogCapture log;
    ASSERT_FALSE(FrameCapture::installed());
    RenderTexture target(8, 4);
    target.SetPixel32(1, 1, Color32{200, 10, 10, 255});
    EXPECT_FALSE(FrameCapture::RenderScreen(target));
    EXPECT_EQ(target.GetPixel32(1, 1), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(log.Contains("no renderer is linked; the screen is black"));
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
} // namespace Engine
