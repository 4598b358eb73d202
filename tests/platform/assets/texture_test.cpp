/*
 * Checks the pixel side of textures, pooled render targets and sprite files. PNG input comes from
 * libpng itself, so decoding is compared with an independent encoder that writes the top row
 * first, while textures count rows from the bottom. Damaged input is made by altering such a valid
 * file. The sprite tests load JSON descriptions through a Resources object from a fixture folder
 * holding one small sheet.
 */
#include "platform/assets/Resources.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

#include "assets_test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>

using namespace Engine;
using AssetsTest::LogCapture;
using AssetsTest::TempPackage;

namespace {

// A PNG written the ordinary way (top row first) by libpng itself, so the
// orientation the decoder gives is checked against an outside encoder.
std::vector<std::uint8_t> PngTopRowFirst(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Zero-filled because libpng's simplified interface expects the fields it is not told about,
    // such as its opaque pointer, to be null.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer the call only works out the number of bytes needed and stores it in size. The
    // row stride of 0 means tightly packed rows, the first of them at the top.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    // The second call sets size to the bytes actually written, so anything beyond that is trimmed
    // off.
    out.resize(size);
    return out;
}

// A valid 1x1 PNG whose header then claims width x height (CRC fixed up).
std::vector<std::uint8_t> PngClaimingSize(std::uint32_t width, std::uint32_t height) {
    auto png = PngTopRowFirst(1, 1, {1, 2, 3, 4});
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
    auto put = [&](std::size_t at, std::uint32_t v) {
        // PNG stores numbers with the highest byte first, so the shift runs 24, 16, 8, 0. The
        // width 100000 is written as 00 01 86 A0.
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    // The checksum covers the four letters of the chunk type and the 13 header bytes, 17 in all
    // from offset 12, and is stored right behind them at 12 + 17 = 29. Left stale, it would make
    // the file count as damaged and the size limit would never be reached.
    put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

} // namespace

TEST(Texture2D, DecodedPngCountsRowsFromTheBottom) {
    // 2x2: top row red, green; bottom row blue, transparent.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    auto png = PngTopRowFirst(2, 2, rgba);
    std::string error;
    auto texture = Texture2D::DecodePng(png.data(), png.size(), "quad", &error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->name(), "quad");
    // Blue is the first pixel of the second row in the source data. It must come out at y = 0,
    // which a decoder that kept the file's row order would give to red.
    EXPECT_EQ(texture->GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(texture->GetPixel32(1, 0), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(texture->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_FLOAT_EQ(texture->GetPixel(1, 1).g, 1.0f);

    // Our own encoder writes what the decoder reads back.
    auto again = Texture2D::DecodePng(texture->EncodeToPNG().data(), texture->EncodeToPNG().size(), "", &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->GetPixels32(), texture->GetPixels32());
}

TEST(Texture2D, MalformedPngGivesAClearError) {
    // 4 x 4 pixels of four bytes each make the 64 bytes.
    const auto good = PngTopRowFirst(4, 4, std::vector<std::uint8_t>(64, 200));
    auto truncated = std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    auto corrupt = good;
    // The file ends with the 12 bytes of the end chunk, preceded by the 4 checksum bytes of the
    // image data, so 20 from the end falls within the last four data bytes.
    corrupt[good.size() - 20] ^= 0xFF; // inside the image data: its CRC no longer matches
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    };
    // The last two cases reach the limit in different ways: 100000 x 1 is few pixels but too wide,
    // while 8192 x 8192 comes to 67108864 pixels. Both carry a correct header checksum, so only
    // the claimed size is at issue.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"text", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g'}, "bad signature"},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8), "damaged PNG"},
        {"truncated", truncated, "damaged PNG"},
        {"corrupt data", corrupt, "damaged PNG"},
        {"too wide", PngClaimingSize(100000, 1), "beyond the limit"},
        {"too many pixels", PngClaimingSize(8192, 8192), "beyond the limit"},
    };
    for (const auto& c : cases) {
        std::string error;
        // For the empty case the size is 0 and data() may be null, so the length has to be checked
        // before any byte is read.
        EXPECT_EQ(Texture2D::DecodePng(c.bytes.data(), c.bytes.size(), "x", &error), nullptr) << c.label;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
    }
}

TEST(Texture2D, LoadImageKeepsTheOldPixelsOnFailure) {
    Texture2D texture(1, 1, "t");
    texture.SetPixel32(0, 0, {9, 9, 9, 9});
    // Three bytes cannot be a PNG. The decode has to succeed before size and pixels are replaced,
    // or the 9s written above would be lost.
    EXPECT_FALSE(texture.LoadImage({1, 2, 3}));
    EXPECT_EQ(texture.width(), 1);
    EXPECT_EQ(texture.GetPixel32(0, 0), (Color32{9, 9, 9, 9}));
    // 3 x 2 pixels of four bytes make the 24 bytes. The texture was created as 1 x 1, so a
    // successful load also changes its size.
    EXPECT_TRUE(texture.LoadImage(PngTopRowFirst(3, 2, std::vector<std::uint8_t>(24, 7))));
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.GetPixel32(2, 1), (Color32{7, 7, 7, 7}));
}

TEST(Texture2D, OutsideCoordinatesFollowTheWrapMode) {
    Texture2D texture(3, 1);
    for (int x = 0; x < 3; ++x)
        texture.SetPixel32(x, 0, {static_cast<std::uint8_t>(x), 0, 0, 255});
    texture.SetPixel32(5, 0, {99, 0, 0, 0}); // ignored
    struct Case {
        TextureWrapMode mode;
        int x;
        int expected;
    };
    // For a width of 3, Repeat takes -1 to 2 and 3 to 0. Mirror runs back after the edge, so 3, 4,
    // 5 map to 2, 1, 0, and -1 maps to 0 because the edge pixel is repeated.
    const Case cases[] = {
        {TextureWrapMode::Clamp, -1, 0},  {TextureWrapMode::Clamp, 7, 2},   {TextureWrapMode::Repeat, 3, 0},
        {TextureWrapMode::Repeat, -1, 2}, {TextureWrapMode::Mirror, 3, 2},  {TextureWrapMode::Mirror, -1, 0},
        {TextureWrapMode::Mirror, 5, 0},
    };
    for (const auto& c : cases) {
        texture.wrapMode(c.mode);
        EXPECT_EQ(texture.GetPixel32(c.x, 0).r, c.expected) << static_cast<int>(c.mode) << " x=" << c.x;
    }
    // The texture has 3 pixels and the list only 2, so the call is refused instead of filling part
    // of it.
    EXPECT_FALSE(texture.SetPixels32(std::vector<Color32>(2)));
}

TEST(RenderTexture, TemporariesAreReusedAndReadBackIntoATexture) {
    auto rt = RenderTexture::GetTemporary(4, 4);
    // Taken while rt is in use and compared only as a difference later, so temporaries held
    // elsewhere do not disturb the test.
    const int inUse = RenderTexture::temporaryInUseCount();
    rt->SetPixel32(1, 2, {10, 20, 30, 255});
    rt->RecordRender();
    EXPECT_EQ(rt->renderCount(), 1);

    Texture2D copy(4, 4);
    EXPECT_FALSE(copy.ReadPixels(0, 0, 4, 4, 0, 0)); // nothing active
    // ReadPixels takes no source argument; it copies from whichever target is active, which is why
    // the same call failed just before.
    RenderTexture::active(rt);
    EXPECT_TRUE(copy.ReadPixels(0, 0, 4, 4, 0, 0));
    // The active target is shared state, so it is cleared before rt goes back to the pool.
    RenderTexture::active(nullptr);
    EXPECT_EQ(copy.GetPixel32(1, 2), (Color32{10, 20, 30, 255}));

    RenderTexture::ReleaseTemporary(rt);
    EXPECT_EQ(RenderTexture::temporaryInUseCount(), inUse - 1);
    auto again = RenderTexture::GetTemporary(4, 4);
    // The test has kept its own pointer to rt, so this comparison shows that the pool returned the
    // same object and not a new one at the same address.
    EXPECT_EQ(again, rt);                                      // the released one comes back
    EXPECT_EQ(again->GetPixel32(1, 2), (Color32{0, 0, 0, 0})); // cleared
    EXPECT_NE(RenderTexture::GetTemporary(4, 4), rt);          // in use: a new one
    RenderTexture::ReleaseTemporary(again);
    // rt is free again at this point and has the right size, so only the differing format can keep
    // it from being chosen.
    EXPECT_NE(RenderTexture::GetTemporary(4, 4, 0, RenderTextureFormat::ARGB32), rt); // another format
    // Depth 0 and the Default format, spelled out, match what the two-argument calls above asked
    // for, so the free target fits.
    EXPECT_EQ(RenderTexture::GetTemporary(4, 4, 0, RenderTextureFormat::Default), rt);
}

// ---- sprites -------------------------------------------------------------------

namespace {

class SpriteFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // 8x4 sheet: left half opaque white, right half transparent.
        package.WritePng("UI/Sheet.png", 8, 4, [](int x, int) {
            // Depends on x alone, so each 4 x 4 half has a single alpha value and a sample taken
            // from the wrong half is plain to see.
            return x < 4 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 0};
        });
    }
    TempPackage package;
    Resources resources{package.dir()};
};

} // namespace

TEST_F(SpriteFiles, SpriteSetListsNamedSpritesOfThePngBesideIt) {
    package.Write("UI/Sheet.sprites.json", std::string(R"({
        "pixelsPerUnit": 50,
        "sprites": [
            {"name": "left", "rect": [0, 0, 4, 4], "pivot": [0, 1], "border": [1, 1, 1, 1]},
            {"name": "right", "rect": [4, 0, 4, 4], "pixelsPerUnit": 200}
        ]})"));
    auto set = resources.Load<SpriteSet>("UI/Sheet");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->sprites().size(), 2u);
    EXPECT_EQ(set->sprites()[0]->name(), "left");
    auto left = set->Find("left");
    auto right = set->Find("right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(set->Find("middle"), nullptr);
    EXPECT_EQ(left->rect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(left->pivot(), Vector2(0, 1));
    // The pivot is stored as a fraction of the rect: (0, 1) times 4 x 4 pixels gives (0, 4).
    EXPECT_EQ(left->pivotPixels(), Vector2(0, 4));
    EXPECT_EQ(left->border(), Vector4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(left->pixelsPerUnit(), 50.0f);
    // A value on the sprite overrides the one on the set. The left sprite has none of its own and
    // takes the set's 50.
    EXPECT_FLOAT_EQ(right->pixelsPerUnit(), 200.0f);
    // Size is in units, not pixels: 4 pixels at 200 per unit give 0.02.
    EXPECT_EQ(right->size(), Vector2(0.02f, 0.02f));
    EXPECT_EQ(left->texture(), right->texture());
    // Alpha hit-testing reads the sprite's own rect of the sheet.
    EXPECT_FLOAT_EQ(left->GetAlpha(0.5f, 0.5f), 1.0f);
    // The same relative point as for the left sprite, but measured within the right rect it falls
    // on the transparent half.
    EXPECT_FLOAT_EQ(right->GetAlpha(0.5f, 0.5f), 0.0f);
    // 1.5 lies beyond the sprite, and outside points count as fully transparent instead of
    // following the wrap mode of the texture.
    EXPECT_FLOAT_EQ(left->GetAlpha(1.5f, 0.5f), 0.0f);
    EXPECT_EQ(right->GetPixel32(4, 0), (Color32{})); // outside its rect, not the next pixel of the sheet
}

TEST_F(SpriteFiles, MalformedSpriteFilesAreRefusedNamingTheFile) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each entry breaks one rule, and the expected text identifies it. The rect [6, 0, 4, 4] would
    // end at column 10 of a sheet 8 wide. The name "Nope" is reported as "UI/Nope" because images
    // are looked up in the folder of the JSON file.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"sprites": 3})", "\"sprites\" must be an array"},
        {R"({"texture": "Sheet", "sprites": [{"rect": [0, 0, 1, 1]}]})", "sprite 0 has no name"},
        {R"({"texture": "Sheet", "sprites": [{"name": "a", "rect": [6, 0, 4, 4]}]})", "sprite \"a\": its rect lies outside"},
        {R"({"texture": "Sheet", "sprites": [{"name": "a", "rect": [0, 0, 1]}]})", "\"rect\" must be"},
        {R"({"texture": "Sheet", "sprites": [{"name": "a", "pivot": "middle"}]})", "\"pivot\" must be"},
        {R"({"texture": "Sheet", "sprites": [{"name": "a"}, {"name": "a"}]})", "appears twice"},
        {R"({"texture": "Nope", "sprites": []})", "image \"UI/Nope\" not found"},
        {R"({"texture": "../Sheet", "sprites": []})", "not found"},
        {R"({"texture": "Sheet", "pixelsPerUnit": 0, "sprites": [{"name": "a"}]})", "pixelsPerUnit is not positive"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A new name for each case, UI/Bad0, UI/Bad1 and so on, so that no result can come from
        // the file of an earlier one.
        const std::string path = "UI/Bad" + std::to_string(index++);
        package.Write(path + ".sprites.json", std::string(c.json));
        // Created inside the loop so that a message from an earlier case cannot satisfy the checks
        // of this one.
        LogCapture log;
        EXPECT_EQ(resources.Load(path), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(path + ".sprites.json: ")) << c.json;
        EXPECT_TRUE(log.Contains(c.expected)) << c.json << " -> " << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST_F(SpriteFiles, SingleSpriteFromSidecarOrFromTheWholePng) {
    // A typed load of a plain PNG makes a sprite of the whole image over the
    // cached texture.
    auto whole = resources.Load<Sprite>("UI/Sheet");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->rect(), Rect(0, 0, 8, 4));
    // The sprite refers to the cached texture, so loading an image both ways does not keep two
    // copies of its pixels.
    EXPECT_EQ(whole->texture(), resources.Load<Texture2D>("UI/Sheet"));
    EXPECT_TRUE(resources.Load("UI/Sheet")->Is<Texture2D>()); // untyped stays the texture

    package.Write("UI/Button.sprite.json", std::string(R"({"texture": "Sheet", "rect": [0, 0, 4, 4], "border": [2, 2, 2, 2]})"));
    auto button = resources.Load("UI/Button");
    ASSERT_NE(button, nullptr);
    // A .sprite.json file gives a sprite even without a type being asked for, unlike the bare PNG
    // above.
    ASSERT_TRUE(button->Is<Sprite>());
    EXPECT_EQ(AssetCast<Sprite>(button)->border(), Vector4(2, 2, 2, 2));
    EXPECT_EQ(button->name(), "Button");
}

TEST_F(SpriteFiles, SpriteOfASetIsReachedByPathAndName) {
    package.Write("UI/Sheet.sprites.json", std::string(R"({"sprites": [{"name": "left", "rect": [0, 0, 4, 4]}]})"));
    auto set = resources.Load<SpriteSet>("UI/Sheet");
    ASSERT_NE(set, nullptr);
    // The part after the # selects a sprite by name within the set, and the result is the set's
    // own object, not a copy.
    EXPECT_EQ(resources.Load<Sprite>("UI/Sheet#left"), set->Find("left"));
    LogCapture log;
    EXPECT_EQ(resources.Load("UI/Sheet#middle"), nullptr);
    EXPECT_TRUE(log.Contains("\"UI/Sheet\" has no part named \"middle\""));
    // An empty part name is an error and does not fall back to the whole set.
    EXPECT_EQ(resources.Load("UI/Sheet#"), nullptr);
    // The path in front of the # goes through the same confinement check as any other path.
    EXPECT_EQ(resources.Load("../UI/Sheet#left"), nullptr);
    // One line each for the unknown part, the empty part name and the refused path.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(resources.Load("UI/Missing#left"), nullptr); // no file: quiet, as for any path
    EXPECT_EQ(log.lines().size(), 3u);
}
