/*
 * Checks triangle filling, alpha blending and texture sampling against pixel counts and colours
 * worked out by hand, then against second renderings of the same scene. The comparison tests draw
 * a quad as two FillTriangle calls into a Surface, once through a fast route and once through a
 * slower reference, and let CompareSurfaces count the pixels that differ. PerPixel forces the
 * reference route for a texture, while Mixed offers a texture plus a colour mix to the fast one.
 * Fast against per-pixel allows a difference of 2 in a channel; one span path against another
 * allows none. The span path is chosen through static calls on Rasterizer, so SpanPathScope has to
 * put it back after a drawing.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/Rasterizer.h"

namespace Engine {
namespace {

// Leaves u and v alone, so callers that draw with a sampler must set them afterwards.
RasterVertex V(float x, float y, Color c = Color::white()) {
    RasterVertex v;
    v.x = x;
    v.y = y;
    v.color = c;
    return v;
}

// The half-transparent colour makes coverage errors visible in the pixel value. One layer of white
// over black gives 0.5 * 255 = 127.5, stored as 128; a second layer on the same pixel would give
// about 191, and a gap would leave 0.
TEST(Rasterizer, QuadCoversItsPixelsOnceWithoutASeam) {
    Surface s(8, 8);
    s.Clear({0, 0, 0, 255});
    Rasterizer r(s);
    PixelRect all{0, 0, 8, 8};
    Color half{1, 1, 1, 0.5f};
    // Two triangles sharing the diagonal (2,2)-(6,6), which passes through pixel centres.
    std::size_t n = r.FillTriangle(V(2, 2, half), V(6, 2, half), V(6, 6, half), all);
    n += r.FillTriangle(V(6, 6, half), V(2, 6, half), V(2, 2, half), all);
    // The square is 4 x 4 pixels. Four pixel centres, (2.5, 2.5) to (5.5, 5.5), lie exactly on the
    // shared diagonal: if both triangles claimed them the count would be 20, and if neither did,
    // 12.
    EXPECT_EQ(n, 16u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(s.GetPixel(x, y).r, inside ? 128 : 0) << x << "," << y;
        }
    }
}

// The two triangles cover the whole 8 x 8 surface and the clip keeps columns 0 to 3, so 4 * 8 = 32
// pixels are written. The clip's right edge is exclusive: column 3 is filled and column 4 keeps
// the alpha of 0 that a new surface starts with.
TEST(Rasterizer, ClipRectLimitsPixels) {
    Surface s(8, 8);
    Rasterizer r(s);
    std::size_t n = r.FillTriangle(V(0, 0), V(8, 0), V(8, 8), PixelRect{0, 0, 4, 8});
    n += r.FillTriangle(V(8, 8), V(0, 8), V(0, 0), PixelRect{0, 0, 4, 8});
    EXPECT_EQ(n, 32u);
    EXPECT_EQ(s.GetPixel(3, 7).a, 255);
    EXPECT_EQ(s.GetPixel(4, 0).a, 0);
}

TEST(Rasterizer, BlendsStraightAlphaOverOpaque) {
    std::uint8_t px[4] = {0, 0, 255, 255};
    Rasterizer::BlendPixel(px, Color{1 * 0.25f, 0, 0, 0.25f}); // red at a quarter, premultiplied
    EXPECT_EQ(px[0], 64);
    EXPECT_EQ(px[2], 191);
    EXPECT_EQ(px[3], 255);
}

// Pixel i is taken when its centre, i + 0.5, is at or after the low bound and before the high one.
// In the second case x runs from 0.4 to 2.5, which holds centres 0.5 and 1.5 but not 2.5, giving
// columns 0 up to but excluding 2. The third case holds no centre and must equal a default
// PixelRect, not an empty one placed at 2.
TEST(PixelRect, FromBoundsTakesPixelsWhoseCentresAreInside) {
    struct Case { float x0, y0, x1, y1; PixelRect want; };
    const Case cases[] = {
        {0, 0, 4, 4, {0, 0, 4, 4}},
        {0.4f, 0.6f, 2.5f, 3.5f, {0, 1, 2, 3}},
        {2, 2, 2.4f, 2.4f, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PixelRect::FromBounds(c.x0, c.y0, c.x1, c.y1), c.want);
}

// Angles are in degrees with 270 at the bottom, and (s, t) runs from 0 to 1 across the picture.
// Half of 360 sweeps 180 degrees: clockwise from the bottom, (0.2, 0.5) is 90 degrees along and
// inside, while (0.8, 0.5) is 270 along and outside. Counter-clockwise the two swap. The last two
// cases fix the ends: amount 1 holds a point near a corner and amount 0 holds nothing.
TEST(RadialFill, CoversTheSweptAngle) {
    struct Case { float start, span; bool clockwise; float amount; float s, t; bool inside; };
    const Case cases[] = {
        // Radial360 from the bottom, clockwise: the left half first.
        {270, 360, true, 0.5f, 0.2f, 0.5f, true},
        {270, 360, true, 0.5f, 0.8f, 0.5f, false},
        // Counter-clockwise: the right half first.
        {270, 360, false, 0.5f, 0.8f, 0.5f, true},
        {270, 360, false, 0.5f, 0.2f, 0.5f, false},
        {270, 360, true, 1.0f, 0.9f, 0.1f, true},
        {270, 360, true, 0.0f, 0.2f, 0.5f, false},
    };
    for (const Case& c : cases) {
        RadialFill f;
        f.startDegrees = c.start;
        f.spanDegrees = c.span;
        f.clockwise = c.clockwise;
        f.amount = c.amount;
        EXPECT_EQ(f.Contains(c.s, c.t), c.inside) << c.s << "," << c.t << " amount " << c.amount;
    }
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

// The left texel is red and the right one blue, so the red channel tells which was hit. Repeating
// keeps the fraction of u: -3.75 becomes 0.25 (red) and 5.75 becomes 0.75 (blue). A float as large
// as 1e12 has no fraction left, so it lands on 0 (red). Such values do not fit in a 32-bit
// integer, so u must be brought into range before it is turned into a texel index.
TEST(TextureSampler, FarCoordinatesRepeatOrStopAtTheEdge) {
    Texture2D tex(2, 1);
    tex.SetPixel32(0, 0, {255, 0, 0, 255});
    tex.SetPixel32(1, 0, {0, 0, 255, 255});
    // The last two arguments are bilinear and repeat. Bilinear is off so that a sample is one pure
    // texel and the 0.5 threshold is unambiguous.
    TextureSampler wrap(tex, Rect(0, 0, 2, 1), false, true);
    TextureSampler clamp(tex, Rect(0, 0, 2, 1), false, false);
    struct Case { const TextureSampler* s; float u; bool red; };
    const Case cases[] = {
        {&wrap, 1e12f, true}, {&wrap, -3.75f, true}, {&wrap, 5.75f, false},
        {&clamp, -1e30f, true}, {&clamp, 1e30f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.s->Sample(c.u, 0.5f).r > 0.5f, c.red) << c.u;
    // NaN has no fraction and no nearest edge; the sampler must answer with a transparent colour.
    EXPECT_EQ(wrap.Sample(NAN, 0.5f).a, 0.0f);
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

// The same sampler without its plain-texture face, so the rasterizer takes
// its per-pixel path: the reference for the whole-number spans.
class PerPixel : public Sampler {
public:
    // Holds a reference and a pointer, so the inner sampler and the mix must outlive this object.
    // A null mix passes samples through unchanged.
    explicit PerPixel(const Sampler& inner, const ColorMix* mix = nullptr) : m_Inner(inner), m_Mix(mix) {}
    // Row i of the factors gives output channel i as a weighted sum of the input channels. The sum
    // is capped at alpha because a premultiplied channel can't exceed it: with a factor of 2.5,
    // red 0.3 at alpha 0.5 would become 0.75 and is held at 0.5. Alpha itself is not mixed.
    Color Sample(float u, float v) const override {
        Color c = m_Inner.Sample(u, v);
        if (!m_Mix) return c;
        const float in[3] = {c.r, c.g, c.b};
        float out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = std::min(c.a, m_Mix->factors[i][0] * in[0] + m_Mix->factors[i][1] * in[1] +
                                       m_Mix->factors[i][2] * in[2]);
        return {out[0], out[1], out[2], c.a};
    }

private:
    const Sampler& m_Inner;
    const ColorMix* m_Mix;
};

class Mixed : public Sampler {
public:
    // The mix is copied because callers may pass a temporary ColorMix; the texture sampler is kept
    // by reference and must outlive this object.
    Mixed(const TextureSampler& inner, const ColorMix& mix) : m_Inner(inner), m_Mix(mix) {}
    // Gives the per-pixel answer for the same mix, so this sampler means the same whether it is
    // called for a pixel or read through PlainTexture and PlainMix.
    Color Sample(float u, float v) const override { return PerPixel(m_Inner, &m_Mix).Sample(u, v); }
    const TextureSampler* PlainTexture() const override { return &m_Inner; }
    const ColorMix* PlainMix() const override { return &m_Mix; }

private:
    const TextureSampler& m_Inner;
    ColorMix m_Mix;
};

// A picture with soft edges, a transparent border and colour everywhere.
Texture2D SoftPicture() {
    // The formulas stay within a byte: red reaches 15 * 16 = 240, green 11 * 20 = 220, and inner
    // alpha runs from 52 to 208. Border texels have alpha 0 but keep their colour, so a sampler
    // that mixed colours without weighting them by alpha would let that colour bleed in.
    Texture2D tex(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool border = x == 0 || y == 0 || x == 15 || y == 11;
            tex.SetPixel32(x, y,
                           {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 20),
                            static_cast<std::uint8_t>(200 - x * 5),
                            static_cast<std::uint8_t>(border ? 0 : 40 + x * 12)});
        }
    return tex;
}

// A rotated, scaled quad of the picture over a background, drawn through
// `sampler`.
Surface DrawQuad(const Sampler& sampler, Color tint, Color32 background) {
    Surface s(48, 40);
    s.Clear(background);
    Rasterizer r(s);
    // Centre, turn in radians and half sides. The picture's 16 x 12 texels spread over 38 x 28
    // pixels, about 2.4 times their size, so rows cross texels at a slant and bilinear weights
    // vary along them. The turned quad reaches about 20.3 pixels above and below the centre, so
    // its extreme corners are cut by the 40-pixel surface.
    const float cx = 24, cy = 20, a = 0.4f, w = 19, h = 14;
    const float cs = std::cos(a), sn = std::sin(a);
    RasterVertex q[4];
    // The corners start at the bottom left and run around the quad. Pixel rows count downwards
    // while v counts upwards, so v = 0 goes with dy = 1. Corners 0 and 2 form the diagonal that
    // both triangles share.
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1}, dx[4] = {-1, 1, 1, -1}, dy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        q[i] = V(cx + (dx[i] * w * cs - dy[i] * h * sn), cy + (dx[i] * w * sn + dy[i] * h * cs), tint);
        q[i].u = us[i];
        q[i].v = vs[i];
    }
    PixelRect all{0, 0, 48, 40};
    r.FillTriangle(q[0], q[1], q[2], all, &sampler);
    r.FillTriangle(q[0], q[2], q[3], all, &sampler);
    return s;
}

TEST(TextureSampler, WholeNumberSpansMatchThePerPixelPath) {
    const Texture2D tex = SoftPicture();
    // Half the channel itself plus half a weighted grey, all times 1.3. A row sums to 1.3 * (0.5 +
    // 0.5 * (0.3 + 0.35 + 0.35)) = 1.3, so bright texels also run into the cap at alpha.
    ColorMix greyer;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            greyer.factors[i][j] = 1.3f * ((i == j ? 0.5f : 0.0f) + 0.5f * (j == 0 ? 0.3f : 0.35f));
    struct Case {
        const char* name;
        bool bilinear;
        Color tint;
        Color32 background;
        const ColorMix* mix;
    };
    const Case cases[] = {
        {"bilinear, white, over opaque", true, Color::white(), {30, 60, 90, 255}, nullptr},
        {"bilinear, tinted, over opaque", true, {0.8f, 0.5f, 1.0f, 0.7f}, {30, 60, 90, 255}, nullptr},
        {"bilinear, over see-through", true, {1, 1, 1, 0.9f}, {30, 60, 90, 100}, nullptr},
        {"bilinear, mixed channels", true, Color::white(), {30, 60, 90, 255}, &greyer},
        {"nearest, tinted", false, {0.8f, 0.5f, 1.0f, 0.7f}, {30, 60, 90, 255}, nullptr},
        {"nearest, mixed channels", false, Color::white(), {200, 10, 90, 255}, &greyer},
    };
    for (const Case& c : cases) {
        const TextureSampler texture(tex, Rect(0, 0, 16, 12), c.bilinear, false);
        const Mixed mixed(texture, c.mix ? *c.mix : ColorMix{});
        // Without a mix the texture sampler is passed directly and the Mixed object goes unused.
        // The cast is needed because the two sampler classes are siblings and the conditional
        // needs one common type.
        const Sampler& fast = c.mix ? static_cast<const Sampler&>(mixed) : texture;
        const PerPixel reference(texture, c.mix);
        const Surface a = DrawQuad(fast, c.tint, c.background), b = DrawQuad(reference, c.tint, c.background);
        // The whole-number spans and the floating-point path may round differently, so a channel
        // may be off by up to 2.
        const SurfaceDiff d = CompareSurfaces(a, b, 2);
        EXPECT_EQ(d.pixelsOverTolerance, 0u) << c.name << ": largest difference " << d.maxChannelDelta;
        EXPECT_NE(a.GetPixel(24, 20), c.background) << c.name; // the quad did draw
    }
}

// A picture shown at its own size on whole pixels (a camera's texture on
// the screen), upright and mirrored: each pixel is its texel over the
// background, as the per-pixel path gives it.
TEST(TextureSampler, APictureAtItsOwnSizeShowsEachTexel) {
    const Texture2D tex = SoftPicture();
    struct Case {
        const char* name;
        bool mirrored;
        Color tint;
        Color32 background;
    };
    const Case cases[] = {
        {"upright, white", false, Color::white(), {30, 60, 90, 255}},
        {"mirrored, white", true, Color::white(), {30, 60, 90, 255}},
        {"upright, tinted", false, {0.8f, 0.5f, 1.0f, 0.7f}, {30, 60, 90, 255}},
        {"upright, over see-through", false, Color::white(), {30, 60, 90, 100}},
    };
    for (const Case& c : cases) {
        // Bilinear stays on deliberately: at the picture's own size it must still return single
        // texels.
        const TextureSampler texture(tex, Rect(0, 0, 16, 12), true, false);
        const PerPixel reference(texture);
        auto draw = [&](const Sampler& sampler) {
            Surface s(24, 20);
            s.Clear(c.background);
            Rasterizer r(s);
            // Texel (i, j) from the bottom-left lands on pixel (3 + i, 15 - j).
            const float x0 = 3, x1 = 19, y0 = 4, y1 = 16;
            // Corners on whole pixels put sample points on texel centres: pixel 3 has its centre
            // at 3.5, which gives u = 0.5 / 16, the middle of texel 0. No neighbour then has any
            // weight.
            RasterVertex q[4] = {V(x0, y1, c.tint), V(x1, y1, c.tint), V(x1, y0, c.tint), V(x0, y0, c.tint)};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; ++i) {
                // Mirroring flips u alone, so pixel 3 + i shows texel 15 - i.
                q[i].u = c.mirrored ? 1 - us[i] : us[i];
                q[i].v = vs[i];
            }
            const PixelRect all{0, 0, 24, 20};
            r.FillTriangle(q[0], q[1], q[2], all, &sampler);
            r.FillTriangle(q[0], q[2], q[3], all, &sampler);
            return s;
        };
        const Surface a = draw(texture), b = draw(reference);
        const SurfaceDiff d = CompareSurfaces(a, b, 2);
        EXPECT_EQ(d.pixelsOverTolerance, 0u) << c.name << ": largest difference " << d.maxChannelDelta;
        // Under no tint over an opaque background, the pixel is its texel
        // blended over the background, rounded once.
        if (c.tint == Color::white() && c.background.a == 255) {
            // Pixel column 17 is texel column 14 upright and 15 - 14 = 1 mirrored. Both lie inside
            // the border and are partly transparent, so the blend really counts.
            const Color32 t = tex.GetPixel32(c.mirrored ? 1 : 14, 5), got = a.GetPixel(3 + 14, 15 - 5);
            // Straight-alpha blending in whole numbers; adding 127 before dividing by 255 rounds
            // to nearest. Upright red is (224 * 208 + 30 * 47 + 127) / 255 = 188.
            auto over = [&](int texel, int back) { return (texel * t.a + back * (255 - t.a) + 127) / 255; };
            EXPECT_NEAR(got.r, over(t.r, c.background.r), 1) << c.name;
            EXPECT_NEAR(got.g, over(t.g, c.background.g), 1) << c.name;
            EXPECT_NEAR(got.b, over(t.b, c.background.b), 1) << c.name;
        }
    }
}

// A picture of blocks, each opaque, transparent or see-through, with noise
// in every channel.
Texture2D BlockPicture(int width, int height, unsigned seed) {
    Texture2D tex(width, height);
    // A linear congruential generator whose unsigned overflow wraps by definition, so a seed gives
    // the same picture on every run. The top byte is used because the low bits of such a generator
    // repeat after short periods.
    unsigned state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blocks are 5 x 4 texels, and the kind shifts by 3 with each block row so that the
            // kinds don't line up in columns. Texel (7, 9) is in block (1, 2): (1 + 3 * 2) % 4 =
            // 3, alpha 200.
            const int block = (x / 5 + 3 * (y / 4)) % 4;
            const std::uint8_t a = block == 0 ? 0 : block == 1 ? 255 : block == 2 ? next() : 200;
            // A braced list is evaluated left to right, so the three draws land in a fixed channel
            // order. Plain function arguments would not promise that, and the picture could change
            // between compilers.
            tex.SetPixel32(x, y, {next(), next(), next(), a});
        }
    return tex;
}

// The span path for one scope.
struct SpanPathScope {
    explicit SpanPathScope(SpanPath path) { Rasterizer::UseSpanPath(path); }
    // Returns to the widest path, not to the one set before, so scopes must not be nested: an
    // inner one would also end the outer one's choice.
    ~SpanPathScope() { Rasterizer::UseSpanPath(Rasterizer::WidestSpanPath()); }
};

// Every span path (one pixel, two or four a register) gives the same bytes:
// magnified, shrunk and at its own size, tinted and mixed, over opaque and
// see-through pixels.
TEST(TextureSampler, EverySpanPathDrawsTheSameBytes) {
    // The 61-texel width is odd, so at its own size a row can't be split evenly into groups of two
    // or four and leaves pixels over. The opaque picture is block noise with alpha forced to 255.
    const Texture2D soft = SoftPicture(), blocks = BlockPicture(61, 47, 5), opaque = [] {
        Texture2D t = BlockPicture(40, 30, 9);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                Color32 c = t.GetPixel32(x, y);
                c.a = 255;
                t.SetPixel32(x, y, c);
            }
        return t;
    }();
    ColorMix greyer, bright;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            greyer.factors[i][j] = 1.3f * ((i == j ? 0.5f : 0.0f) + 0.5f * (j == 0 ? 0.3f : 0.35f));
            // A row sums to 2.7, which drives many channels into the cap at alpha.
            bright.factors[i][j] = i == j ? 2.5f : 0.1f;
        }
    struct Case {
        const char* name;
        const Texture2D* texture;
        // The quad: centre, half sides, turn; or at its own size on whole pixels.
        float cx, cy, w, h, turn;
        bool ownSize, mirrored;
        Color tint;
        const ColorMix* mix;
    };
    const Color white = Color::white(), tinted{0.8f, 0.5f, 1.0f, 0.7f};
    const Case cases[] = {
        {"magnified, turned", &soft, 40, 32, 33, 27, 0.4f, false, false, white, nullptr},
        {"magnified, tinted", &blocks, 40, 32, 36, 30, 0.15f, false, false, tinted, nullptr},
        {"magnified, greyer", &blocks, 40, 32, 36, 30, -0.3f, false, false, white, &greyer},
        {"magnified, bright and tinted", &soft, 40, 32, 30, 25, 0.0f, false, false, tinted, &bright},
        {"shrunk", &blocks, 40, 32, 21, 17, 0.05f, false, false, white, nullptr},
        {"shrunk, greyer", &blocks, 40, 32, 19, 15, 0.7f, false, false, tinted, &greyer},
        {"opaque picture, upright", &opaque, 40, 32, 31, 23, 0.0f, false, false, white, nullptr},
        {"opaque picture, turned and tinted", &opaque, 40, 32, 31, 23, 1.1f, false, false, tinted, nullptr},
        {"own size", &blocks, 0, 0, 0, 0, 0, true, false, white, nullptr},
        {"own size, tinted", &blocks, 0, 0, 0, 0, 0, true, false, tinted, nullptr},
        {"own size, greyer", &blocks, 0, 0, 0, 0, 0, true, false, white, &greyer},
        {"own size, mirrored", &blocks, 0, 0, 0, 0, 0, true, true, white, nullptr},
        {"own size, opaque", &opaque, 0, 0, 0, 0, 0, true, false, white, nullptr},
    };
    // Opaque pixels with a see-through band and a few see-through spots, so
    // that groups of pixels hold both.
    auto background = [] {
        Surface s(80, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 80; ++x) {
                // On a row the spots are 23 columns apart, since 7 and 23 share no factor; row 0
                // has them at 0, 23, 46 and 69. See-through pixels alternate between alpha 120 on
                // even columns and 0 on odd ones, so neighbours in a group differ too.
                const bool seeThrough = (y >= 40 && y < 46) || (x * 7 + y * 3) % 23 == 0;
                s.SetPixel(x, y,
                           {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 4), 90,
                            static_cast<std::uint8_t>(seeThrough ? (x % 2 ? 0 : 120) : 255)});
            }
        return s;
    };
    auto draw = [&](const Case& c, SpanPath path) {
        // Must live until both triangles are filled; the path is put back when the lambda returns.
        const SpanPathScope scope(path);
        Surface s = background();
        Rasterizer r(s);
        const TextureSampler texture(
            *c.texture, Rect(0, 0, static_cast<float>(c.texture->width()), static_cast<float>(c.texture->height())),
            true, false);
        const Mixed mixed(texture, c.mix ? *c.mix : ColorMix{});
        const Sampler& sampler = c.mix ? static_cast<const Sampler&>(mixed) : texture;
        RasterVertex q[4];
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1}, dx[4] = {-1, 1, 1, -1}, dy[4] = {1, 1, -1, -1};
        const float cs = std::cos(c.turn), sn = std::sin(c.turn);
        for (int i = 0; i < 4; ++i) {
            // The centre, half sides and turn are ignored here, and dx and dy just pick a side.
            // The largest picture, 61 x 47, covers columns 5 to 65 and rows 9 to 55, inside the 80
            // x 64 surface.
            if (c.ownSize) // texel (i, j) from the bottom-left on pixel (5 + i, 55 - j)
                q[i] = V(dx[i] < 0 ? 5.0f : 5.0f + static_cast<float>(c.texture->width()),
                         dy[i] > 0 ? 56.0f : 56.0f - static_cast<float>(c.texture->height()), c.tint);
            else
                q[i] = V(c.cx + (dx[i] * c.w * cs - dy[i] * c.h * sn), c.cy + (dx[i] * c.w * sn + dy[i] * c.h * cs),
                         c.tint);
            q[i].u = c.mirrored ? 1 - us[i] : us[i];
            q[i].v = vs[i];
        }
        const PixelRect all{0, 0, 80, 64};
        r.FillTriangle(q[0], q[1], q[2], all, &sampler);
        r.FillTriangle(q[0], q[2], q[3], all, &sampler);
        return s;
    };
    const SpanPath paths[] = {SpanPath::Sse2, SpanPath::Avx2};
    for (const Case& c : cases) {
        const Surface reference = draw(c, SpanPath::Portable);
        // Guards the comparisons below, since two drawings that both left the background untouched
        // would match as well.
        EXPECT_GT(CompareSurfaces(reference, background(), 0).pixelsOverTolerance, 500u) << c.name; // it drew
        for (SpanPath path : paths) {
            // Skips paths wider than this machine offers. The comparison relies on SpanPath values
            // being ordered from narrowest to widest.
            if (path > Rasterizer::WidestSpanPath()) continue;
            const Surface drawn = draw(c, path);
            const SurfaceDiff d = CompareSurfaces(drawn, reference, 0);
            EXPECT_EQ(d.pixelsOverTolerance, 0u)
                << c.name << " on path " << static_cast<int>(path) << ": largest difference " << d.maxChannelDelta;
        }
    }
    // Every scope has ended by now, so later tests start on the widest path again.
    EXPECT_EQ(Rasterizer::spanPath(), Rasterizer::WidestSpanPath());
}

// A plain colour blended over a row gives the same bytes on every path,
// over opaque and see-through pixels.
TEST(Rasterizer, EveryPathBlendsAPlainColourAlike) {
    // Alphas near 0 and near 1 are included because rounding shows there: 0.01 is only about 2.55
    // steps of 255.
    const Color colours[] = {{0.9f, 0.2f, 0.4f, 0.5f}, {0.1f, 0.8f, 1.0f, 0.01f}, {1, 1, 1, 0.99f}, {0, 0, 0, 0.6f}};
    auto draw = [](const Color& colour, SpanPath path) {
        const SpanPathScope scope(path);
        Surface s(61, 37);
        // See-through pixels come every 13 columns and move two columns left with each row, so
        // they fall at varying places within a group.
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 61; ++x)
                s.SetPixel(x, y,
                           {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 7), 200,
                            static_cast<std::uint8_t>((x + 2 * y) % 13 == 0 ? 90 : 255)});
        Rasterizer r(s);
        const PixelRect all{0, 0, 61, 37};
        // No sampler is passed, so the vertex colour alone is blended. Slanted sides with
        // fractional corners make row starts and lengths vary, which exercises the leftover pixels
        // at a row's ends.
        r.FillTriangle(V(1.3f, 0.5f, colour), V(60.2f, 3.1f, colour), V(20.7f, 36.4f, colour), all);
        return s;
    };
    for (const Color& c : colours) {
        const Surface reference = draw(c, SpanPath::Portable);
        for (SpanPath path : {SpanPath::Sse2, SpanPath::Avx2}) {
            if (path > Rasterizer::WidestSpanPath()) continue;
            const SurfaceDiff d = CompareSurfaces(draw(c, path), reference, 0);
            EXPECT_EQ(d.pixelsOverTolerance, 0u) << "alpha " << c.a << " on path " << static_cast<int>(path);
        }
    }
}

} // namespace
} // namespace Engine
