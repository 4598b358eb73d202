#include "platform/render/Rasterizer.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

RasterVertex V(float x, float y, Color c = Color::white()) {
    RasterVertex v;
    v.x = x;
    v.y = y;
    v.color = c;
    return v;
}

TEST(Rasterizer, QuadCoversItsPixelsOnceWithoutASeam) {
    Surface s(8, 8);
    s.Clear({0, 0, 0, 255});
    Rasterizer r(s);
    PixelRect all{0, 0, 8, 8};
    Color half{1, 1, 1, 0.5f};
    // Two triangles sharing the diagonal (2,2)-(6,6), which passes through pixel centres.
    std::size_t n = r.FillTriangle(V(2, 2, half), V(6, 2, half), V(6, 6, half), all);
    n += r.FillTriangle(V(6, 6, half), V(2, 6, half), V(2, 2, half), all);
    EXPECT_EQ(n, 16u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(s.GetPixel(x, y).r, inside ? 128 : 0) << x << "," << y;
        }
    }
}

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

TEST(PixelRect, FromBoundsTakesPixelsWhoseCentresAreInside) {
    struct Case { float x0, y0, x1, y1; PixelRect want; };
    const Case cases[] = {
        {0, 0, 4, 4, {0, 0, 4, 4}},
        {0.4f, 0.6f, 2.5f, 3.5f, {0, 1, 2, 3}},
        {2, 2, 2.4f, 2.4f, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PixelRect::FromBounds(c.x0, c.y0, c.x1, c.y1), c.want);
}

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

TEST(TextureSampler, FarCoordinatesRepeatOrStopAtTheEdge) {
    Texture2D tex(2, 1);
    tex.SetPixel32(0, 0, {255, 0, 0, 255});
    tex.SetPixel32(1, 0, {0, 0, 255, 255});
    TextureSampler wrap(tex, Rect(0, 0, 2, 1), false, true);
    TextureSampler clamp(tex, Rect(0, 0, 2, 1), false, false);
    struct Case { const TextureSampler* s; float u; bool red; };
    const Case cases[] = {
        {&wrap, 1e12f, true}, {&wrap, -3.75f, true}, {&wrap, 5.75f, false},
        {&clamp, -1e30f, true}, {&clamp, 1e30f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.s->Sample(c.u, 0.5f).r > 0.5f, c.red) << c.u;
    EXPECT_EQ(wrap.Sample(NAN, 0.5f).a, 0.0f);
}

} // namespace
} // namespace Engine
