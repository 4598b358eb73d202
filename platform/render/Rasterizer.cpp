#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The four-pixel path is compiled for AVX2 function by function and chosen
// at run time, so the library still runs on any x86-64 processor.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define CORBELL_AVX2_SPANS 1
#include <immintrin.h>
#define CORBELL_AVX2 __attribute__((target("avx2")))
#endif

namespace Engine {

// ---- rects -----------------------------------------------------------------

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    // Rectangles that don't meet would come out with crossed sides; they are returned as the
    // default rectangle instead.
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.empty()) return {};
    return r;
}

PixelRect PixelRect::FromBounds(float minX, float minY, float maxX, float maxY) {
    // Pixel i is inside when min <= i + 0.5 < max.
    auto lo = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e8f, 1e8f) - 0.5f)); };
    // Bounds 2.5 to 4.5 give pixels 2 and 3, with centres 2.5 and 3.5: the lower bound takes a
    // centre lying on it, the upper one doesn't. Rectangles that share a side therefore never
    // cover a pixel twice. The clamp keeps huge coordinates within what an int can hold.
    PixelRect r{lo(minX), lo(minY), lo(maxX), lo(maxY)};
    if (r.empty()) return {};
    return r;
}

// ---- samplers --------------------------------------------------------------

namespace {

int WrapIndex(int i, int n) {
    // The remainder takes the sign of i in C++: -1 % 4 is -1, which must become 3.
    int m = i % n;
    return m < 0 ? m + n : m;
}

FixedColor Premultiplied(Color32 c) {
    const std::uint32_t a = c.a;
    // A byte times the alpha byte, without division, so nothing is rounded yet: red 200 at alpha
    // 128 is 25600, and alpha itself becomes 32640 of 65025.
    return {c.r * a, c.g * a, c.b * a, a * 255u};
}

// The region of a texture in whole pixels inside it.
PixelRect RegionInside(Rect region, int width, int height) {
    int x0 = std::clamp(static_cast<int>(std::lround(region.xMin())), 0, width);
    int y0 = std::clamp(static_cast<int>(std::lround(region.yMin())), 0, height);
    // The far sides are clamped from the near ones up, so a region outside the texture or turned
    // inside out gets zero size rather than a negative one.
    int x1 = std::clamp(static_cast<int>(std::lround(region.xMax())), x0, width);
    int y1 = std::clamp(static_cast<int>(std::lround(region.yMax())), y0, height);
    return {x0, y0, x1, y1};
}

} // namespace

TextureSampler::TextureSampler(const Texture2D& texture, Rect region, bool bilinear, bool wrap)
    : TextureSampler(texture.GetPixels32(), texture.width(), texture.height(), region, bilinear, wrap) {}

TextureSampler::TextureSampler(const std::vector<Color32>& pixels, int texWidth, int texHeight, Rect region,
                               bool bilinear, bool wrap)
    : m_Bilinear(bilinear), m_Wrap(wrap) {
    // Pixels that do not cover the size they claim show nothing.
    if (texWidth <= 0 || texHeight <= 0 ||
        pixels.size() < static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight))
        return;
    PixelRect r = RegionInside(region, texWidth, texHeight);
    // Only a pointer is kept: the pixel vector must outlive the sampler and must not be
    // reallocated while it is in use.
    m_Pixels = pixels.data();
    m_TexWidth = texWidth;
    m_X = r.x0;
    m_Y = r.y0;
    m_W = r.x1 - r.x0;
    m_H = r.y1 - r.y0;
}

// Both this and Line need a size above zero, for the remainder as for the clamp; SampleFixed
// returns before calling them otherwise.
int TextureSampler::Column(int x) const { return m_Wrap ? WrapIndex(x, m_W) : std::clamp(x, 0, m_W - 1); }

int TextureSampler::Line(int y) const { return m_Wrap ? WrapIndex(y, m_H) : std::clamp(y, 0, m_H - 1); }

FixedColor TextureSampler::SampleFixed(float u, float v) const {
    if (m_W <= 0 || m_H <= 0 || !std::isfinite(u) || !std::isfinite(v)) return {};
    // Into a range where texel indices stay small whole numbers.
    if (m_Wrap) {
        // Leaves the fraction, so -0.25 becomes 0.75. A tiny negative value can round up to
        // exactly 1, and WrapIndex then brings the index back to 0.
        u -= std::floor(u);
        v -= std::floor(v);
    } else {
        // With clamping, everything beyond the edge reads the edge texel anyway, so cutting at -1
        // and 2 keeps the result and stops the casts to int from overflowing.
        u = std::clamp(u, -1.0f, 2.0f);
        v = std::clamp(v, -1.0f, 2.0f);
    }
    float fx = u * static_cast<float>(m_W);
    float fy = v * static_cast<float>(m_H);
    if (!m_Bilinear)
        return Premultiplied(At(Column(static_cast<int>(std::floor(fx))), Line(static_cast<int>(std::floor(fy)))));
    // Texel centres lie at half coordinates; after the shift a whole number means exactly one
    // texel, and the fraction is the share of the next one.
    fx -= 0.5f;
    fy -= 0.5f;
    const float ix = std::floor(fx), iy = std::floor(fy);
    // The weight runs from 0 to 256 inclusive: a fraction of 0.999 rounds to 256, which takes the
    // next texel alone. It must not be stored in a byte.
    const auto wx = static_cast<std::uint32_t>((fx - ix) * 256.0f + 0.5f);
    const auto wy = static_cast<std::uint32_t>((fy - iy) * 256.0f + 0.5f);
    const int x = static_cast<int>(ix), y = static_cast<int>(iy);
    const int c0 = Column(x), c1 = Column(x + 1), l0 = Line(y), l1 = Line(y + 1);
    const Color32 &p00 = At(c0, l0), &p10 = At(c1, l0), &p01 = At(c0, l1), &p11 = At(c1, l1);
    // Nothing to mix where all four are fully transparent (the usual case
    // around a sprite's shape).
    if ((p00.a | p10.a | p01.a | p11.a) == 0) return {};
    const FixedColor a = Premultiplied(p00), b = Premultiplied(p10), c = Premultiplied(p01), d = Premultiplied(p11);
    // Rows first (up to 65025 x 256), then between them (up to 65025 x 65536).
    auto mix = [&](std::uint32_t q00, std::uint32_t q10, std::uint32_t q01, std::uint32_t q11) {
        const std::uint32_t bottom = q00 * (256u - wx) + q10 * wx;
        const std::uint32_t top = q01 * (256u - wx) + q11 * wx;
        // The largest sum, 65025 x 65536 + 32768 = 4261511168, still fits in 32 unsigned bits. A
        // larger scale for weights or colours would overflow here.
        return (bottom * (256u - wy) + top * wy + 32768u) >> 16;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

Color TextureSampler::Sample(float u, float v) const {
    const FixedColor c = SampleFixed(u, v);
    constexpr float k = 1.0f / static_cast<float>(FixedColor::kOne);
    return {static_cast<float>(c.r) * k, static_cast<float>(c.g) * k, static_cast<float>(c.b) * k,
            static_cast<float>(c.a) * k};
}

float CoverageSampler::At(int x, int y) const {
    // Reads past the border repeat the border value, which the bilinear sampling relies on for its
    // x + 1 and y + 1.
    x = std::clamp(x, 0, m_W - 1);
    y = std::clamp(y, 0, m_H - 1);
    return m_Alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_W) + static_cast<std::size_t>(x)] / 255.0f;
}

Color CoverageSampler::Sample(float u, float v) const {
    if (m_W <= 0 || m_H <= 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::clear();
    u = std::clamp(u, -1.0f, 2.0f);
    v = std::clamp(v, -1.0f, 2.0f);
    // v = 0 is the first stored row and v grows with the row index. The half is taken off for the
    // texel centres, as in SampleFixed.
    float fx = u * static_cast<float>(m_W) - 0.5f;
    float fy = v * static_cast<float>(m_H) - 0.5f;
    float ix = std::floor(fx), iy = std::floor(fy);
    float tx = fx - ix, ty = fy - iy;
    int x = static_cast<int>(ix), y = static_cast<int>(iy);
    float top = At(x, y) + (At(x + 1, y) - At(x, y)) * tx;
    float bottom = At(x, y + 1) + (At(x + 1, y + 1) - At(x, y + 1)) * tx;
    float a = top + (bottom - top) * ty;
    // White premultiplied by its coverage, so the vertex colour alone gives the hue.
    return {a, a, a, a};
}

bool RadialFill::Contains(float s, float t) const {
    if (amount >= 1.0f) return true;
    if (amount <= 0.0f) return false;
    float dx = s - centerS, dy = t - centerT;
    // The centre has no angle of its own, so it belongs to any fill above zero.
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) return true;
    float angle = std::atan2(dy, dx) * 57.29578f;
    // Degrees swept from the side where the fill begins: the start angle when clockwise, the other
    // end of the span when not. Start 90, span 360, clockwise: a point at angle 0 is 90 degrees
    // in, so it is filled from amount 0.25 on.
    float from = clockwise ? startDegrees - angle : angle - (startDegrees - spanDegrees);
    float d = std::fmod(from, 360.0f);
    // The remainder can be negative: start 90 and angle 180 give -90, which is 270 degrees along
    // the clockwise sweep.
    if (d < 0) d += 360.0f;
    return d <= amount * spanDegrees;
}

// ---- triangles -------------------------------------------------------------

void Rasterizer::BlendPixel(std::uint8_t* dst, const Color& src) {
    float sa = std::clamp(src.a, 0.0f, 1.0f);
    // Zero alpha leaves the pixel untouched even when the colour channels are not zero. It also
    // keeps the division by outA below from meeting zero.
    if (sa <= 0.0f) return;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    if (dst[3] == 255) {
        // Over an opaque pixel (the usual case: frames start opaque).
        float keep = (1.0f - sa) * (1.0f / 255.0f);
        dst[0] = byte(src.r + dst[0] * keep);
        dst[1] = byte(src.g + dst[1] * keep);
        dst[2] = byte(src.b + dst[2] * keep);
        return;
    }
    float da = dst[3] / 255.0f;
    // What is left of the old pixel's alpha: source 0.5 over 0.5 keeps 0.25, for a result of 0.75.
    float keep = (1.0f - sa) * da;
    float outA = sa + keep;
    // The sum is premultiplied, and the division returns it to the straight alpha the surface
    // stores.
    auto channel = [&](int i, float s) { dst[i] = byte((s + dst[i] / 255.0f * keep) / outA); };
    channel(0, src.r);
    channel(1, src.g);
    channel(2, src.b);
    dst[3] = byte(outA);
}

namespace {

// A straight-alpha colour in 0..1 as factors of 65536 on a premultiplied
// texture sample.
struct FixedTint {
    std::uint32_t r = 0, g = 0, b = 0, a = 0;
    // False for a colour outside 0..1 (it needs the clamping float path).
    static bool Of(const Color& c, FixedTint& out) {
        // Written as a negated test so that NaN, which fails both comparisons, is refused too.
        for (float v : {c.r, c.g, c.b, c.a})
            if (!(v >= 0.0f && v <= 1.0f)) return false;
        auto f = [](float v) { return static_cast<std::uint32_t>(v * 65536.0f + 0.5f); };
        // The colour factors already contain the tint's alpha, since the sample carries only its
        // own: red 0.5 at alpha 0.5 is 0.25, or 16384. A factor of 65536 leaves the sample
        // unchanged.
        out = {f(c.r * c.a), f(c.g * c.a), f(c.b * c.a), f(c.a)};
        return true;
    }
    FixedColor Apply(const FixedColor& s) const {
        return {(s.r * r + 32768u) >> 16, (s.g * g + 32768u) >> 16, (s.b * b + 32768u) >> 16, (s.a * a + 32768u) >> 16};
    }
};

// Blends a premultiplied whole-number colour over one pixel: over an opaque
// pixel in whole numbers, else as BlendPixel does.
inline void BlendFixed(std::uint8_t* dst, const FixedColor& src) {
    if (src.a == 0) return;
    constexpr std::uint32_t kOne = FixedColor::kOne;
    if (dst[3] == 255) {
        const std::uint32_t keep = kOne - std::min(src.a, kOne);
        auto channel = [&](std::uint32_t s, std::uint8_t d) {
            // Both terms are on a scale of 255 x 65025, so one rounded division gives the byte.
            // White at 32640 over a byte of 100 keeps 32385: (8323200 + 3238500 + 32512) / 65025 =
            // 178.
            return static_cast<std::uint8_t>(std::min<std::uint32_t>((s * 255u + d * keep + kOne / 2) / kOne, 255u));
        };
        dst[0] = channel(src.r, dst[0]);
        dst[1] = channel(src.g, dst[1]);
        dst[2] = channel(src.b, dst[2]);
        return;
    }
    constexpr float k = 1.0f / static_cast<float>(kOne);
    Rasterizer::BlendPixel(dst, Color{static_cast<float>(src.r) * k, static_cast<float>(src.g) * k,
                                      static_cast<float>(src.b) * k, static_cast<float>(src.a) * k});
}

// A ColorMix in whole numbers: factors of 65536.
struct FixedMix {
    // A factor can reach 65025 x 65536, close to the limit of 32 bits, and is then multiplied by a
    // sample, hence the 64 bits.
    std::uint64_t f[3][3] = {};
    explicit FixedMix(const ColorMix& mix) {
        // Beyond 65025 any channel above zero is at alpha already.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                f[i][j] = static_cast<std::uint64_t>(
                    std::clamp(mix.factors[i][j], 0.0f, static_cast<float>(FixedColor::kOne)) * 65536.0f + 0.5f);
    }
    FixedColor Apply(const FixedColor& s) const {
        auto row = [&](int i) {
            const std::uint64_t sum = (f[i][0] * s.r + f[i][1] * s.g + f[i][2] * s.b + 32768u) >> 16;
            // A premultiplied channel may not exceed its alpha, so the mix saturates there. Alpha
            // itself passes through unmixed.
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, s.a));
        };
        return {row(0), row(1), row(2), s.a};
    }
};

} // namespace

std::size_t Rasterizer::BlitCoverage(int x, int y, const std::uint8_t* alpha, int width, int height, int col0,
                                     int col1, Color color, const PixelRect& clip) {
    // The columns are cut to the bitmap, with col1 never below col0, so the source row is not read
    // outside its width.
    col0 = std::clamp(col0, 0, width);
    col1 = std::clamp(col1, col0, width);
    // Column 0 of the bitmap stays at x whatever col0 is: the column range selects a part without
    // moving it.
    PixelRect area = PixelRect{x + col0, y, x + col1, y + height}
                         .Intersect(clip)
                         .Intersect(PixelRect{0, 0, m_Target.width(), m_Target.height()});
    if (area.empty() || color.a <= 0) return 0;
    Color premul{color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    // In whole numbers (0..65025) when the colour is inside 0..1.
    FixedTint unused;
    // The tint is built only for its range test. The colour below is kept on the 65025 scale
    // instead, because coverage is the only thing left to multiply by.
    const bool fixed = FixedTint::Of(color, unused);
    auto whole = [](float v) { return static_cast<std::uint32_t>(v * static_cast<float>(FixedColor::kOne) + 0.5f); };
    const FixedColor full{whole(premul.r), whole(premul.g), whole(premul.b), whole(premul.a)};
    std::size_t drawn = 0;
    for (int py = area.y0; py < area.y1; ++py) {
        // Bitmap rows go down with the surface rows, one pixel to one pixel, without scaling.
        const std::uint8_t* src = alpha + static_cast<std::size_t>(py - y) * static_cast<std::size_t>(width);
        std::uint8_t* dst = m_Target.Row(py) + static_cast<std::size_t>(area.x0) * 4;
        for (int px = area.x0; px < area.x1; ++px, dst += 4) {
            std::uint8_t a = src[px - x];
            if (a == 0) continue;
            ++drawn;
            if (fixed) {
                // Adding 127 rounds to the nearest: a full 65025 at coverage 128 gives 32640.
                // Coverage 255 returns the colour exactly.
                auto times = [a](std::uint32_t c) { return (c * a + 127u) / 255u; };
                BlendFixed(dst, {times(full.r), times(full.g), times(full.b), times(full.a)});
                continue;
            }
            float k = a / 255.0f;
            BlendPixel(dst, Color{premul.r * k, premul.g * k, premul.b * k, premul.a * k});
        }
    }
    m_PixelsDrawn += drawn;
    return drawn;
}

namespace {

// The edge function of a -> b at p: positive on the inside of a triangle
// wound with positive area.
struct Edge {
    // Doubles keep the products of pixel coordinates precise enough for the test against zero in
    // Inside.
    double a, b, c;
    bool topLeft; // centres exactly on the edge belong to this triangle
    Edge(const RasterVertex& p, const RasterVertex& q) {
        a = -(static_cast<double>(q.y) - p.y);
        b = static_cast<double>(q.x) - p.x;
        // Chosen so that the function is zero at p, and so along the whole edge. From (0, 0) to
        // (4, 0) it is 4y: positive below the edge, as y grows downwards.
        c = -(a * p.x + b * p.y);
        // A left edge has its inside to the right (a > 0), a top edge has it below (a = 0, b > 0).
        // The neighbour across a shared edge sees the opposite signs, so a centre exactly on it is
        // drawn by one of the two, with no gap and no double blend.
        topLeft = a > 0 || (a == 0 && b > 0);
    }
    double At(double x, double y) const { return a * x + b * y + c; }
    bool Inside(double w) const { return w > 0 || (w == 0 && topLeft); }
};

// ---- texture spans ---------------------------------------------------------------------------
//
// A span works on premultiplied 8-bit channels, each held in 16 bits:
//   premultiplied  c x a / 255, rounded;
//   bilinear       each row (q0 x (256 - wx) + q1 x wx + 128) >> 8, then
//                  the two rows the same way by wy (weights in 256ths);
//   tint           (s x k + 128) >> 8, k the colour's premultiplied channel
//                  in 256ths;
//   colour mix     each of r, g, b the sum of the channels times factors in
//                  256ths, rounded, no more than alpha;
//   over opaque    s + d x (255 - sa) / 255, rounded.
// Every product fits 16 bits (255 x 256), so SSE2 runs four channels of two
// texels at once; the portable path computes the same numbers one channel
// at a time.

// x / 255 rounded, for x in 0..65025.
constexpr std::uint32_t Div255(std::uint32_t x) {
    x += 128u;
    return (x + (x >> 8)) >> 8;
}

// What a span applies after sampling.
struct SpanLook {
    std::uint32_t k[4] = {256, 256, 256, 256}; // the tint, premultiplied, in 256ths
    bool white = true;
    bool mixes = false;
    bool sixteenBits = true;    // the mix's factors fit signed 16 bits (the vector paths)
    std::uint32_t f[3][3] = {}; // the colour mix in 256ths
    SpanLook(const FixedTint& tint, const FixedMix* mix) {
        const std::uint32_t t[4] = {tint.r, tint.g, tint.b, tint.a};
        for (int i = 0; i < 4; ++i) k[i] = std::min<std::uint32_t>((t[i] + 128u) >> 8, 256u);
        white = k[0] == 256 && k[1] == 256 && k[2] == 256 && k[3] == 256;
        if (mix) {
            mixes = true;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    f[i][j] = static_cast<std::uint32_t>(std::min<std::uint64_t>((mix->f[i][j] + 128u) >> 8, 1u << 20));
                    if (f[i][j] > 32767u) sixteenBits = false;
                }
        }
    }
    // The mix on a premultiplied colour (r, g, b, a in 0..255).
    void Mix(std::uint32_t c[4]) const {
        const std::uint32_t r = c[0], g = c[1], b = c[2];
        for (int i = 0; i < 3; ++i) c[i] = std::min((f[i][0] * r + f[i][1] * g + f[i][2] * b + 128u) >> 8, c[3]);
    }
};

// The four texels around a sample point, clamped to the region.
struct Quad {
    std::uint32_t p00, p10, p01, p11; // RGBA8 as stored (r in the low byte)
};

inline Quad TexelsAt(const TextureSampler::Texels& t, int ix, int iy) {
    const int lastColumn = t.width - 1, lastLine = t.height - 1;
    const int c0 = std::clamp(ix, 0, lastColumn), c1 = std::clamp(ix + 1, 0, lastColumn);
    const int l0 = std::clamp(iy, 0, lastLine), l1 = std::clamp(iy + 1, 0, lastLine);
    const Color32* bottom = t.first + static_cast<std::size_t>(l0) * t.stride;
    const Color32* top = t.first + static_cast<std::size_t>(l1) * t.stride;
    Quad q;
    std::memcpy(&q.p00, bottom + c0, 4);
    std::memcpy(&q.p10, bottom + c1, 4);
    std::memcpy(&q.p01, top + c0, 4);
    std::memcpy(&q.p11, top + c1, 4);
    return q;
}

// The same where the square lies inside the region (no clamping).
inline Quad TexelsInside(const TextureSampler::Texels& t, int ix, int iy) {
    const Color32* bottom = t.first + static_cast<std::size_t>(iy) * t.stride + ix;
    Quad q;
    std::memcpy(&q.p00, bottom, 4);
    std::memcpy(&q.p10, bottom + 1, 4);
    std::memcpy(&q.p01, bottom + t.stride, 4);
    std::memcpy(&q.p11, bottom + t.stride + 1, 4);
    return q;
}

constexpr std::uint32_t kAlphaBits = 0xFF000000u;

// The portable path: one pixel, one channel at a time.
inline void SamplePortable(const Quad& q, std::uint32_t wx, std::uint32_t wy, std::uint32_t out[4]) {
    auto channel = [](std::uint32_t p, int i) { return (p >> (8 * i)) & 255u; };
    auto premultiplied = [&](std::uint32_t p, int i) {
        return i == 3 ? channel(p, 3) : Div255(channel(p, i) * channel(p, 3));
    };
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t low = (premultiplied(q.p00, i) * (256u - wx) + premultiplied(q.p10, i) * wx + 128u) >> 8;
        const std::uint32_t high = (premultiplied(q.p01, i) * (256u - wx) + premultiplied(q.p11, i) * wx + 128u) >> 8;
        out[i] = (low * (256u - wy) + high * wy + 128u) >> 8;
    }
}

// Over a see-through pixel the blend divides by the alpha it makes, which
// would magnify the 8-bit rounding: there the sample keeps 0..65025 a
// channel (as SampleFixed's).
void BlendSeeThrough(std::uint8_t* px, const Quad& q, std::uint32_t wx, std::uint32_t wy, const FixedTint& tint,
                     const FixedMix* mix) {
    auto wide = [](std::uint32_t p) {
        auto byte = [p](int i) { return static_cast<std::uint8_t>(p >> (8 * i)); };
        return Premultiplied(Color32{byte(0), byte(1), byte(2), byte(3)});
    };
    const FixedColor a = wide(q.p00), b = wide(q.p10), c = wide(q.p01), d = wide(q.p11);
    auto mixed = [&](std::uint32_t q00, std::uint32_t q10, std::uint32_t q01, std::uint32_t q11) {
        const std::uint32_t low = q00 * (256u - wx) + q10 * wx;
        const std::uint32_t high = q01 * (256u - wx) + q11 * wx;
        return (low * (256u - wy) + high * wy + 32768u) >> 16;
    };
    FixedColor s{mixed(a.r, b.r, c.r, d.r), mixed(a.g, b.g, c.g, d.g), mixed(a.b, b.b, c.b, d.b),
                 mixed(a.a, b.a, c.a, d.a)};
    if (mix) s = mix->Apply(s);
    BlendFixed(px, tint.Apply(s));
}

inline void FinishPortable(std::uint8_t* px, std::uint32_t c[4], const SpanLook& look) {
    if (!look.white)
        for (int i = 0; i < 4; ++i) c[i] = (c[i] * look.k[i] + 128u) >> 8;
    if (look.mixes) look.Mix(c);
    if (c[3] == 0) return;
    const std::uint32_t keep = 255u - c[3];
    for (int i = 0; i < 3; ++i) px[i] = static_cast<std::uint8_t>(std::min(c[i] + Div255(px[i] * keep), 255u));
}

// The portable path, and the see-through pixels of the vector path.
void TextureSpanPortable(std::uint8_t* px, int count, const TextureSampler::Texels& t, std::int64_t u, std::int64_t v,
                         std::int64_t du, std::int64_t dv, const SpanLook& look, const FixedTint& tint,
                         const FixedMix* mix) {
    for (int i = 0; i < count; ++i, px += 4, u += du, v += dv) {
        const Quad q = TexelsAt(t, static_cast<int>(u >> 32), static_cast<int>(v >> 32));
        if (((q.p00 | q.p10 | q.p01 | q.p11) & kAlphaBits) == 0) continue; // a transparent part of the picture
        const auto wx = static_cast<std::uint32_t>(u >> 24) & 255u, wy = static_cast<std::uint32_t>(v >> 24) & 255u;
        if (px[3] != 255) {
            BlendSeeThrough(px, q, wx, wy, tint, mix);
            continue;
        }
        // A solid texel square under no tint or mix: the texel itself.
        if ((q.p00 & kAlphaBits) == kAlphaBits && q.p00 == q.p10 && q.p00 == q.p01 && q.p00 == q.p11 && look.white &&
            !look.mixes) {
            std::memcpy(px, &q.p00, 4);
            continue;
        }
        std::uint32_t c[4];
        SamplePortable(q, wx, wy, c);
        FinishPortable(px, c, look);
    }
}

#if defined(__SSE2__)
// The same numbers, four channels of two texels a register.
inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two texels (low and high 32 bits) premultiplied, 16 bits a channel.
inline __m128i PremultipliedPair(std::uint32_t a, std::uint32_t b) {
    const __m128i bytes =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    const __m128i c = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    if ((a & b & kAlphaBits) == kAlphaBits) return c; // opaque texels are premultiplied already
    // Each texel's alpha in its four lanes, 255 in the alpha lane itself.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
    const __m128i times = _mm_or_si128(alpha, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    return Div255x8(_mm_mullo_epi16(c, times));
}

// (low half x (256 - w) + high half x w + 128) >> 8, in the low four lanes.
inline __m128i MixHalves(__m128i pair, __m128i weights) {
    const __m128i p = _mm_mullo_epi16(pair, weights);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, _mm_srli_si128(p, 8)), _mm_set1_epi16(128)), 8);
}

inline __m128i Weights(std::uint32_t w) {
    const auto a = static_cast<short>(256u - w), b = static_cast<short>(w);
    return _mm_set_epi16(b, b, b, b, a, a, a, a);
}

// The look on a premultiplied sample (low four lanes): tint, then mix.
struct SpanLookSse2 {
    bool white, mixes;
    __m128i k;
    __m128i f01, f2; // the mix's rows: r and g in one register, b in the other
    explicit SpanLookSse2(const SpanLook& look) : white(look.white), mixes(look.mixes) {
        auto w = [](std::uint32_t x) { return static_cast<short>(x); };
        k = _mm_set_epi16(0, 0, 0, 0, w(look.k[3]), w(look.k[2]), w(look.k[1]), w(look.k[0]));
        f01 = _mm_set_epi16(0, w(look.f[1][2]), w(look.f[1][1]), w(look.f[1][0]), 0, w(look.f[0][2]), w(look.f[0][1]),
                            w(look.f[0][0]));
        f2 = _mm_set_epi16(0, 0, 0, 0, 0, w(look.f[2][2]), w(look.f[2][1]), w(look.f[2][0]));
    }
    __m128i Apply(__m128i s) const {
        if (!white) s = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, k), _mm_set1_epi16(128)), 8);
        if (!mixes) return s;
        const __m128i rgb = _mm_and_si128(s, _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1));
        const __m128i twice = _mm_unpacklo_epi64(rgb, rgb);
        // [r.f0 + g.f0, b.f0, r.f1 + g.f1, b.f1] and [r.f2 + g.f2, b.f2, 0, 0]
        const __m128i a = _mm_madd_epi16(twice, f01), b = _mm_madd_epi16(rgb, f2);
        const __m128i rg = _mm_add_epi32(a, _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 3, 0, 1))); // lanes 0 and 2
        const __m128i bb = _mm_add_epi32(b, _mm_shuffle_epi32(b, _MM_SHUFFLE(2, 3, 0, 1))); // lane 0
        const int r = _mm_cvtsi128_si32(rg), g = _mm_cvtsi128_si32(_mm_shuffle_epi32(rg, _MM_SHUFFLE(2, 2, 2, 2))),
                  bl = _mm_cvtsi128_si32(bb);
        const int alpha = _mm_extract_epi16(s, 3);
        auto channel = [alpha](int x) { return static_cast<short>(std::min((x + 128) >> 8, alpha)); };
        return _mm_set_epi16(0, 0, 0, 0, static_cast<short>(alpha), channel(bl), channel(g), channel(r));
    }
};

// A premultiplied sample (low four lanes) over an opaque pixel.
inline void BlendOpaque(std::uint8_t* px, __m128i s, int sa) {
    if (sa == 255) { // covers the pixel
        const auto out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, _mm_setzero_si128())));
        std::memcpy(px, &out, 4);
        return;
    }
    std::uint32_t d;
    std::memcpy(&d, px, 4);
    const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_setzero_si128());
    const __m128i kept = Div255x8(_mm_mullo_epi16(dst, _mm_set1_epi16(static_cast<short>(255 - sa))));
    // The alpha lane sums to 255 exactly.
    const auto out =
        static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(s, kept), _mm_setzero_si128())));
    std::memcpy(px, &out, 4);
}

// The vector path. Neighbouring pixels of a magnified picture share their
// texel square, so each square is read and premultiplied once, and a solid
// one (four equal texels) is finished once.
void TextureSpanSse2(std::uint8_t* px, int count, const TextureSampler::Texels& t, std::int64_t u, std::int64_t v,
                     std::int64_t du, std::int64_t dv, const SpanLook& look, const FixedTint& tint,
                     const FixedMix* mix) {
    const SpanLookSse2 vlook(look);
    // Whether every square of the run lies inside the region (the run is straight).
    const std::int64_t lastU = u + du * (count - 1), lastV = v + dv * (count - 1);
    const bool inside = std::min(u, lastU) >= 0 && std::min(v, lastV) >= 0 &&
                        (std::max(u, lastU) >> 32) < t.width - 1 && (std::max(v, lastV) >> 32) < t.height - 1;
    int cellX = 0, cellY = 0;
    bool have = false, transparent = false, solid = false, copy = false;
    Quad q{};
    __m128i bottom = _mm_setzero_si128(), top = _mm_setzero_si128(), finished = _mm_setzero_si128();
    int finishedAlpha = 0;
    for (int i = 0; i < count; ++i, px += 4, u += du, v += dv) {
        const int ix = static_cast<int>(u >> 32), iy = static_cast<int>(v >> 32);
        if (!have || ix != cellX || iy != cellY) {
            have = true;
            cellX = ix;
            cellY = iy;
            q = inside ? TexelsInside(t, ix, iy) : TexelsAt(t, ix, iy);
            transparent = ((q.p00 | q.p10 | q.p01 | q.p11) & kAlphaBits) == 0;
            if (transparent) continue;
            solid = q.p00 == q.p10 && q.p00 == q.p01 && q.p00 == q.p11;
            bottom = PremultipliedPair(q.p00, q.p10);
            top = PremultipliedPair(q.p01, q.p11);
            if (solid) {
                finished = vlook.Apply(bottom);
                finishedAlpha = _mm_extract_epi16(finished, 3);
                copy = finishedAlpha == 255 && look.white && !look.mixes;
            }
        }
        if (transparent) continue;
        if (px[3] != 255) {
            const auto wx = static_cast<std::uint32_t>(u >> 24) & 255u, wy = static_cast<std::uint32_t>(v >> 24) & 255u;
            BlendSeeThrough(px, q, wx, wy, tint, mix);
            continue;
        }
        if (solid) {
            if (copy) std::memcpy(px, &q.p00, 4);
            else if (finishedAlpha > 0) BlendOpaque(px, finished, finishedAlpha);
            continue;
        }
        const auto wx = static_cast<std::uint32_t>(u >> 24) & 255u, wy = static_cast<std::uint32_t>(v >> 24) & 255u;
        const __m128i h = Weights(wx);
        const __m128i s =
            vlook.Apply(MixHalves(_mm_unpacklo_epi64(MixHalves(bottom, h), MixHalves(top, h)), Weights(wy)));
        const int sa = _mm_extract_epi16(s, 3);
        if (sa > 0) BlendOpaque(px, s, sa);
    }
}
#endif

#if defined(CORBELL_AVX2_SPANS)
// The same numbers again, four pixels a register: 16-bit channels of four
// pixels in 256 bits. No branch depends on a pixel's colour: a transparent
// sample leaves its pixel as it was, an opaque one covers it, through the
// one blend. Pixels that are not opaque go through the portable path.

CORBELL_AVX2 inline __m256i Div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in its four lanes.
CORBELL_AVX2 inline __m256i AlphaLanes(__m256i s) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
}

// Whether four pixels (sixteen bytes) are all opaque.
CORBELL_AVX2 inline bool AllOpaque(__m128i d) {
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
}

struct SpanLookAvx2 {
    bool white, mixes;
    __m256i k;
    __m256i f[3]; // each row of the mix as (f0, f1, f2, 0) in every pixel
    CORBELL_AVX2 explicit SpanLookAvx2(const SpanLook& look) : white(look.white), mixes(look.mixes) {
        auto pixel = [](std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
            return static_cast<long long>(std::uint64_t{c0} | std::uint64_t{c1} << 16 | std::uint64_t{c2} << 32 |
                                          std::uint64_t{c3} << 48);
        };
        k = _mm256_set1_epi64x(pixel(look.k[0], look.k[1], look.k[2], look.k[3]));
        for (int i = 0; i < 3; ++i) f[i] = _mm256_set1_epi64x(pixel(look.f[i][0], look.f[i][1], look.f[i][2], 0));
    }
    // The mix: each channel a sum of three products in 32 bits, rounded,
    // then no more than alpha.
    CORBELL_AVX2 __m256i Mix(__m256i s) const {
        const __m256i m0 = _mm256_madd_epi16(s, f[0]), m1 = _mm256_madd_epi16(s, f[1]), m2 = _mm256_madd_epi16(s, f[2]);
        const __m256i half = _mm256_set1_epi32(128);
        // Per 128 bits (pixels A and B): [rA, rB, gA, gB] and [bA, bB, bA, bB].
        const __m256i rg = _mm256_srli_epi32(_mm256_add_epi32(_mm256_hadd_epi32(m0, m1), half), 8);
        const __m256i bb = _mm256_srli_epi32(_mm256_add_epi32(_mm256_hadd_epi32(m2, m2), half), 8);
        // [rA, rB, gA, gB, bA, bB, bA, bB] in 16 bits (saturated: above alpha anyway), then
        // [rA, gA, bA, -, rB, gB, bB, -].
        const __m256i order = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, -1, -1, 2, 3, 6, 7, 10, 11, -1, -1, //
                                               0, 1, 4, 5, 8, 9, -1, -1, 2, 3, 6, 7, 10, 11, -1, -1);
        const __m256i rgb = _mm256_shuffle_epi8(_mm256_packus_epi32(rg, bb), order);
        return _mm256_min_epu16(_mm256_blend_epi16(rgb, s, 0x88), AlphaLanes(s));
    }
    // Tint and mix on premultiplied samples.
    CORBELL_AVX2 __m256i Apply(__m256i s) const {
        if (!white) s = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, k), _mm256_set1_epi16(128)), 8);
        if (mixes) s = Mix(s);
        return s;
    }
    // Finished samples over four opaque pixels.
    CORBELL_AVX2 static __m128i Over(__m256i s, __m128i dst) {
        const __m256i kept = Div255x16(
            _mm256_mullo_epi16(_mm256_cvtepu8_epi16(dst), _mm256_sub_epi16(_mm256_set1_epi16(255), AlphaLanes(s))));
        const __m256i out = _mm256_packus_epi16(_mm256_add_epi16(s, kept), _mm256_setzero_si256());
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(out, 0x08));
    }
};

// Texels as 16-bit channels premultiplied: each times its alpha (255 for
// the alpha itself: x 255 / 255 keeps it).
CORBELL_AVX2 inline __m256i Premultiply(__m256i c, __m256i times) { return Div255x16(_mm256_mullo_epi16(c, times)); }

// Four whole texels (sixteen bytes) widened to 16-bit channels and
// premultiplied.
CORBELL_AVX2 inline __m256i PremultipliedTexels(__m128i four) {
    const __m256i c = _mm256_cvtepu8_epi16(four);
    return Premultiply(c, _mm256_or_si256(AlphaLanes(c), _mm256_set1_epi64x(0x00FF000000000000LL)));
}

// Four pixels of the bilinear span, in two registers: each holds the bottom
// and top texel pairs of two pixels (one in the low 128 bits, the other in
// the high). Channels are put side by side with their right-hand
// neighbour's, so one multiply-add mixes a row by wx; the two rows go side
// by side the same way for wy. `wx`, `wy`: each pixel's (256 - w, w) in
// every pair of 16-bit lanes of its half.
CORBELL_AVX2 inline __m256i MixSquares(__m256i texels, bool opaque, __m256i wx, __m256i wy) {
    const __m256i bottomOrder = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, //
                                                 0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i topOrder = _mm256_add_epi8(bottomOrder, _mm256_set1_epi16(8));
    __m256i bottom = _mm256_shuffle_epi8(texels, bottomOrder), top = _mm256_shuffle_epi8(texels, topOrder);
    if (!opaque) {
        // Each texel's alpha beside itself: lanes (3, 7) for the bottom, (11, 15) for the top.
        const __m256i bottomAlpha = _mm256_setr_epi8(3, -1, 7, -1, 3, -1, 7, -1, 3, -1, 7, -1, -1, -1, -1, -1, //
                                                     3, -1, 7, -1, 3, -1, 7, -1, 3, -1, 7, -1, -1, -1, -1, -1);
        const __m256i topAlpha = _mm256_setr_epi8(11, -1, 15, -1, 11, -1, 15, -1, 11, -1, 15, -1, -1, -1, -1, -1, //
                                                  11, -1, 15, -1, 11, -1, 15, -1, 11, -1, 15, -1, -1, -1, -1, -1);
        const __m256i alphaLanes = _mm256_set_epi64x(0x00FF00FF00000000LL, 0, 0x00FF00FF00000000LL, 0);
        bottom = Premultiply(bottom, _mm256_or_si256(_mm256_shuffle_epi8(texels, bottomAlpha), alphaLanes));
        top = Premultiply(top, _mm256_or_si256(_mm256_shuffle_epi8(texels, topAlpha), alphaLanes));
    }
    const __m256i half = _mm256_set1_epi32(128);
    const __m256i low = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(bottom, wx), half), 8);
    const __m256i high = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(top, wx), half), 8);
    const __m256i rows = _mm256_or_si256(low, _mm256_slli_epi32(high, 16));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(rows, wy), half), 8);
}

// Four pixels' weights from their fixed-point positions (a 64-bit lane
// each): (256 - w, w) as a 32-bit pair in the low half of each lane.
CORBELL_AVX2 inline __m256i WeightPairs(__m256i position) {
    const __m256i w = _mm256_and_si256(_mm256_srli_epi64(position, 24), _mm256_set1_epi64x(255));
    return _mm256_or_si256(_mm256_slli_epi64(w, 16), _mm256_sub_epi64(_mm256_set1_epi64x(256), w));
}

// `groups` groups of four pixels.
CORBELL_AVX2 void TextureGroupsAvx2(std::uint8_t* px, int groups, const TextureSampler::Texels& t, std::int64_t u,
                                    std::int64_t v, std::int64_t du, std::int64_t dv, const SpanLook& look,
                                    const FixedTint& tint, const FixedMix* mix) {
    const SpanLookAvx2 vlook(look);
    const bool copies = look.white && !look.mixes;
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(kAlphaBits));
    // Each pixel's position (pixel k in lane k), and the whole numbers of
    // positions as 32 bits.
    __m256i us = _mm256_set_epi64x(u + 3 * du, u + 2 * du, u + du, u);
    __m256i vs = _mm256_set_epi64x(v + 3 * dv, v + 2 * dv, v + dv, v);
    const __m256i stepU = _mm256_set1_epi64x(4 * du), stepV = _mm256_set1_epi64x(4 * dv);
    const __m256i wholes = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    // Pixels 0 and 2 in one register, 1 and 3 in the other (packing them to
    // 16 bits at the end puts the four in order): the weights of each.
    const __m256i of02 = _mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4), of13 = _mm256_setr_epi32(2, 2, 2, 2, 6, 6, 6, 6);
    const __m128i stride = _mm_set1_epi32(static_cast<int>(t.stride));
    const auto* first = reinterpret_cast<const std::uint8_t*>(t.first);
    const auto* above = reinterpret_cast<const std::uint8_t*>(t.first + t.stride);
    std::uint32_t solidTexel = 0;
    __m256i solidSample = _mm256_setzero_si256();
    bool haveSolid = false;
    for (int g = 0; g < groups; ++g, px += 16, u += 4 * du, v += 4 * dv, us = _mm256_add_epi64(us, stepU),
                                vs = _mm256_add_epi64(vs, stepV)) {
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        if (!AllOpaque(dst)) {
            TextureSpanPortable(px, 4, t, u, v, du, dv, look, tint, mix);
            continue;
        }
        // The run is straight: the group is inside when its ends are.
        const int ix0 = static_cast<int>(u >> 32), ix3 = static_cast<int>((u + 3 * du) >> 32);
        const int iy0 = static_cast<int>(v >> 32), iy3 = static_cast<int>((v + 3 * dv) >> 32);
        const bool inside = std::min(ix0, ix3) >= 0 && std::min(iy0, iy3) >= 0 && std::max(ix0, ix3) < t.width - 1 &&
                            std::max(iy0, iy3) < t.height - 1;
        // Each pixel's bottom texel pair and top one.
        __m256i bottom, top;
        if (inside) {
            const __m128i ix = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(us, wholes));
            const __m128i iy = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(vs, wholes));
            const __m128i at = _mm_slli_epi32(_mm_add_epi32(_mm_mullo_epi32(iy, stride), ix), 2);
            // Plain loads (a gather is slower here).
            const int o0 = _mm_cvtsi128_si32(at), o1 = _mm_extract_epi32(at, 1), o2 = _mm_extract_epi32(at, 2),
                      o3 = _mm_extract_epi32(at, 3);
            auto pairs = [](const std::uint8_t* row, int a, int b) {
                return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + b)));
            };
            bottom = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs(first, o0, o1)), pairs(first, o2, o3), 1);
            top = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs(above, o0, o1)), pairs(above, o2, o3), 1);
        } else {
            alignas(32) std::uint64_t b[4], a[4];
            for (int k = 0; k < 4; ++k) {
                const Quad q = TexelsAt(t, static_cast<int>((u + k * du) >> 32), static_cast<int>((v + k * dv) >> 32));
                b[k] = q.p00 | std::uint64_t{q.p10} << 32;
                a[k] = q.p01 | std::uint64_t{q.p11} << 32;
            }
            bottom = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
            top = _mm256_load_si256(reinterpret_cast<const __m256i*>(a));
        }
        const __m256i alphas = _mm256_and_si256(_mm256_or_si256(bottom, top), alphaBits);
        if (_mm256_testz_si256(alphas, alphas)) continue; // a transparent part of the picture
        // Sixteen equal texels: every pixel shows that texel.
        const __m256i texel = _mm256_broadcastd_epi32(_mm256_castsi256_si128(bottom));
        if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi32(bottom, texel), _mm256_cmpeq_epi32(top, texel))) ==
            -1) {
            const auto p = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(texel));
            if (copies && (p & kAlphaBits) == kAlphaBits) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm256_castsi256_si128(texel));
                continue;
            }
            if (!haveSolid || p != solidTexel) {
                haveSolid = true;
                solidTexel = p;
                solidSample = vlook.Apply(PremultipliedTexels(_mm256_castsi256_si128(texel)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(px), vlook.Over(solidSample, dst));
            continue;
        }
        const __m256i every = _mm256_and_si256(_mm256_and_si256(bottom, top), alphaBits);
        const bool opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(every, alphaBits)) == -1;
        const __m256i wx = WeightPairs(us), wy = WeightPairs(vs);
        const __m256i s02 = MixSquares(_mm256_unpacklo_epi64(bottom, top), opaque,
                                       _mm256_permutevar8x32_epi32(wx, of02), _mm256_permutevar8x32_epi32(wy, of02));
        const __m256i s13 = MixSquares(_mm256_unpackhi_epi64(bottom, top), opaque,
                                       _mm256_permutevar8x32_epi32(wx, of13), _mm256_permutevar8x32_epi32(wy, of13));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), vlook.Over(vlook.Apply(_mm256_packus_epi32(s02, s13)), dst));
    }
}

CORBELL_AVX2 void TextureSpanAvx2(std::uint8_t* px, int count, const TextureSampler::Texels& t, std::int64_t u,
                                  std::int64_t v, std::int64_t du, std::int64_t dv, const SpanLook& look,
                                  const FixedTint& tint, const FixedMix* mix) {
    const int groups = count / 4, rest = count % 4;
    TextureGroupsAvx2(px, groups, t, u, v, du, dv, look, tint, mix);
    if (rest == 0) return;
    // The last one to three pixels as a group of four, the others opaque
    // stand-ins that are thrown away.
    alignas(16) std::uint8_t group[16];
    std::memset(group, 255, sizeof group);
    const auto bytes = static_cast<std::size_t>(rest) * 4;
    std::uint8_t* last = px + static_cast<std::size_t>(groups) * 16;
    std::memcpy(group, last, bytes);
    TextureGroupsAvx2(group, 1, t, u + 4 * groups * du, v + 4 * groups * dv, du, dv, look, tint, mix);
    std::memcpy(last, group, bytes);
}
#endif

// One pixel of a run of whole texels.
inline void TexelPixel(std::uint8_t* px, std::uint32_t p, bool copies, const SpanLook& look, const FixedTint& tint,
                       const FixedMix* mix) {
    if ((p & kAlphaBits) == 0) return;
    if (px[3] != 255) {
        BlendSeeThrough(px, Quad{p, p, p, p}, 0, 0, tint, mix);
        return;
    }
    if (copies && (p & kAlphaBits) == kAlphaBits) {
        std::memcpy(px, &p, 4);
        return;
    }
    const std::uint32_t a = p >> 24;
    std::uint32_t c[4] = {Div255((p & 255u) * a), Div255(((p >> 8) & 255u) * a), Div255(((p >> 16) & 255u) * a), a};
    FinishPortable(px, c, look);
}

#if defined(CORBELL_AVX2_SPANS)
// Consecutive texels of one row, four pixels at a time.
CORBELL_AVX2 void TexelRowAvx2(std::uint8_t* px, int count, const Color32* texel, const SpanLook& look,
                               const FixedTint& tint, const FixedMix* mix) {
    const SpanLookAvx2 vlook(look);
    const bool copies = look.white && !look.mixes;
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(kAlphaBits));
    int i = 0;
    for (; i + 4 <= count; i += 4, px += 16, texel += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        if (!AllOpaque(dst)) {
            for (int k = 0; k < 4; ++k) {
                std::uint32_t one;
                std::memcpy(&one, texel + k, 4);
                TexelPixel(px + 4 * k, one, copies, look, tint, mix);
            }
            continue;
        }
        const __m128i alpha = _mm_and_si128(p, alphaBits);
        if (_mm_testz_si128(alpha, alpha)) continue; // transparent
        if (copies && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(px), p);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), vlook.Over(vlook.Apply(PremultipliedTexels(p)), dst));
    }
    for (; i < count; ++i, px += 4, ++texel) {
        std::uint32_t one;
        std::memcpy(&one, texel, 4);
        TexelPixel(px, one, copies, look, tint, mix);
    }
}
#endif

// A run whose pixel centres fall on texel centres, a whole number of texels
// apart along one row (a picture shown at its own size, as a camera's
// texture on the screen): every weight is zero, so each pixel is one texel.
void TexelRun(std::uint8_t* px, int count, const TextureSampler::Texels& t, std::int64_t u, std::int64_t v,
              std::int64_t du, const SpanLook& look, const FixedTint& tint, const FixedMix* mix, SpanPath path) {
    const Color32* row =
        t.first + static_cast<std::size_t>(std::clamp(static_cast<int>(v >> 32), 0, t.height - 1)) * t.stride;
    int ix = static_cast<int>(u >> 32);
    const int step = static_cast<int>(du >> 32);
#if defined(CORBELL_AVX2_SPANS)
    if (path == SpanPath::Avx2 && step == 1 && ix >= 0 && ix + count <= t.width && look.sixteenBits) {
        TexelRowAvx2(px, count, row + ix, look, tint, mix);
        return;
    }
#else
    (void)path;
#endif
    const bool copies = look.white && !look.mixes;
    for (int i = 0; i < count; ++i, px += 4, ix += step) {
        std::uint32_t p;
        std::memcpy(&p, row + std::clamp(ix, 0, t.width - 1), 4);
        TexelPixel(px, p, copies, look, tint, mix);
    }
}

// One row of a bilinear, clamped texture under one colour: texel
// coordinates step in fixed point (32 fraction bits) from (fx, fy) by
// (dfx, dfy) a pixel.
void TextureSpan(std::uint8_t* px, int count, const TextureSampler::Texels& t, double fx, double fy, double dfx,
                 double dfy, const SpanLook& look, const FixedTint& tint, const FixedMix* mix, SpanPath path) {
    constexpr double kScale = 4294967296.0;
    // Half a weight step, so the weights round as SampleFixed's do.
    constexpr std::int64_t kHalfWeight = std::int64_t{1} << 23;
    const std::int64_t u = std::llround(fx * kScale) + kHalfWeight, v = std::llround(fy * kScale) + kHalfWeight;
    const std::int64_t du = std::llround(dfx * kScale), dv = std::llround(dfy * kScale);
    constexpr std::int64_t kFraction = (std::int64_t{1} << 32) - 1;
    const bool weightless = ((u >> 24) & 255) == 0 && ((v >> 24) & 255) == 0;
    if (weightless && dv == 0 && (du & kFraction) == 0 && std::abs(du >> 32) <= static_cast<std::int64_t>(t.width)) {
        TexelRun(px, count, t, u, v, du, look, tint, mix, path);
        return;
    }
    if (path != SpanPath::Portable && look.sixteenBits) {
#if defined(CORBELL_AVX2_SPANS)
        if (path == SpanPath::Avx2) {
            TextureSpanAvx2(px, count, t, u, v, du, dv, look, tint, mix);
            return;
        }
#endif
#if defined(__SSE2__)
        TextureSpanSse2(px, count, t, u, v, du, dv, look, tint, mix);
        return;
#endif
    }
    TextureSpanPortable(px, count, t, u, v, du, dv, look, tint, mix);
}

// ---- flat colours ----------------------------------------------------------------------------

// A plain colour blended over a row: over an opaque pixel each channel
// becomes (src + d x keep + 32768) >> 16, src the colour's premultiplied
// channel x 255 x 65536 and keep (1 - alpha) x 65536.
struct FlatBlend {
    std::uint32_t src[3];
    std::uint32_t keep;
    Color premultiplied; // for see-through pixels
    SpanPath path;
    void Pixel(std::uint8_t* px) const {
        if (px[3] != 255) {
            Rasterizer::BlendPixel(px, premultiplied);
            return;
        }
        for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>((src[c] + px[c] * keep + 32768u) >> 16);
    }
};

#if defined(CORBELL_AVX2_SPANS)
// The same numbers four pixels at a time, in 32-bit lanes.
CORBELL_AVX2 void FlatRowAvx2(std::uint8_t* px, int count, const FlatBlend& f) {
    const auto lane = [](std::uint32_t x) { return static_cast<int>(x); };
    const __m256i src = _mm256_setr_epi32(lane(f.src[0]), lane(f.src[1]), lane(f.src[2]), 0, lane(f.src[0]),
                                          lane(f.src[1]), lane(f.src[2]), 0);
    const __m256i keep = _mm256_set1_epi32(lane(f.keep)), half = _mm256_set1_epi32(32768);
    // Pixels 0 and 2 in one register, 1 and 3 in the other: back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaBits));
    auto blend = [&](__m128i eight) CORBELL_AVX2 {
        const __m256i d = _mm256_cvtepu8_epi32(eight);
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(d, keep), src), half), 16);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4, px += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        if (!AllOpaque(d)) {
            for (int k = 0; k < 4; ++k) f.Pixel(px + 4 * k);
            continue;
        }
        const __m256i words = _mm256_packus_epi32(blend(d), blend(_mm_srli_si128(d, 8)));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_or_si128(_mm256_castsi256_si128(bytes), alpha));
    }
    for (; i < count; ++i, px += 4) f.Pixel(px);
}
#endif

// An opaque colour over a row.
void FillRow(std::uint8_t* px, int count, Color32 c) {
    std::uint32_t word;
    std::memcpy(&word, &c, 4);
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(word));
    for (; i + 4 <= count; i += 4, px += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(px), four);
#endif
    for (; i < count; ++i, px += 4) std::memcpy(px, &word, 4);
}

void FlatRow(std::uint8_t* px, int count, const FlatBlend& f) {
#if defined(CORBELL_AVX2_SPANS)
    if (f.path == SpanPath::Avx2) {
        FlatRowAvx2(px, count, f);
        return;
    }
#endif
    for (int i = 0; i < count; ++i, px += 4) f.Pixel(px);
}

// ---- span paths ------------------------------------------------------------------------------

SpanPath Widest() {
#if defined(CORBELL_AVX2_SPANS)
    if (__builtin_cpu_supports("avx2")) return SpanPath::Avx2;
#endif
#if defined(__SSE2__)
    return SpanPath::Sse2;
#else
    return SpanPath::Portable;
#endif
}

SpanPath FromEnvironment(SpanPath widest) {
    const char* value = std::getenv("CORBELL_SPAN_PATH");
    if (!value) return widest;
    const std::string_view asked(value);
    if (asked == "portable") return SpanPath::Portable;
    if (asked == "sse2") return std::min(SpanPath::Sse2, widest);
    return widest;
}

std::atomic<SpanPath>& PathInUse() {
    static std::atomic<SpanPath> path{FromEnvironment(Rasterizer::WidestSpanPath())};
    return path;
}

} // namespace

SpanPath Rasterizer::WidestSpanPath() {
    static const SpanPath widest = Widest();
    return widest;
}

SpanPath Rasterizer::spanPath() { return PathInUse().load(std::memory_order_relaxed); }

void Rasterizer::UseSpanPath(SpanPath path) {
    PathInUse().store(std::min(path, WidestSpanPath()), std::memory_order_relaxed);
}

std::size_t Rasterizer::FillTriangle(const RasterVertex& v0, const RasterVertex& v1In, const RasterVertex& v2In,
                                     const PixelRect& clip, const Sampler* sampler, const RadialFill* fill) {
    const RasterVertex* p0 = &v0;
    const RasterVertex* p1 = &v1In;
    const RasterVertex* p2 = &v2In;
    double area = (static_cast<double>(p1->x) - p0->x) * (static_cast<double>(p2->y) - p0->y) -
                  (static_cast<double>(p1->y) - p0->y) * (static_cast<double>(p2->x) - p0->x);
    if (!std::isfinite(area) || std::fabs(area) < 1e-9) return 0;
    if (area < 0) {
        std::swap(p1, p2);
        area = -area;
    }
    PixelRect bounds{0, 0, m_Target.width(), m_Target.height()};
    float minX = std::min({p0->x, p1->x, p2->x}), maxX = std::max({p0->x, p1->x, p2->x});
    float minY = std::min({p0->y, p1->y, p2->y}), maxY = std::max({p0->y, p1->y, p2->y});
    PixelRect box = PixelRect::FromBounds(minX, minY, maxX + 1.0f, maxY + 1.0f).Intersect(clip).Intersect(bounds);
    if (box.empty()) return 0;

    // Edge i is opposite vertex i, so its value over the area is vertex i's weight.
    Edge e0(*p1, *p2), e1(*p2, *p0), e2(*p0, *p1);
    // Plain colour over the whole triangle: no interpolation per pixel.
    bool flat = !sampler && !fill && !m_Depth && p0->color == p1->color && p1->color == p2->color;
    const bool depthTest = m_Depth != nullptr && m_Depth->size() == static_cast<std::size_t>(m_Target.width()) * static_cast<std::size_t>(m_Target.height());
    Color flatColor{p0->color.r * p0->color.a, p0->color.g * p0->color.a, p0->color.b * p0->color.a, p0->color.a};
    std::size_t drawn = 0;
    double inv = 1.0 / area;
    // A flat colour over opaque pixels blends in whole numbers.
    const std::uint32_t flatKeep = static_cast<std::uint32_t>((1.0f - std::clamp(flatColor.a, 0.0f, 1.0f)) * 65536.0f + 0.5f);
    const std::uint32_t flatSrc[3] = {static_cast<std::uint32_t>(std::clamp(flatColor.r, 0.0f, 1.0f) * 255.0f * 65536.0f),
                                      static_cast<std::uint32_t>(std::clamp(flatColor.g, 0.0f, 1.0f) * 255.0f * 65536.0f),
                                      static_cast<std::uint32_t>(std::clamp(flatColor.b, 0.0f, 1.0f) * 255.0f * 65536.0f)};
    // A plain texture under one colour (most sprites and images) samples and
    // blends in whole numbers.
    const TextureSampler* texture = sampler ? sampler->PlainTexture() : nullptr;
    FixedTint tint;
    const ColorMix* plainMix = texture ? sampler->PlainMix() : nullptr;
    const std::optional<FixedMix> mix = plainMix ? std::optional<FixedMix>(*plainMix) : std::nullopt;
    const bool fixedTexture = texture && !fill && !depthTest && p0->color == p1->color && p1->color == p2->color &&
                              FixedTint::Of(p0->color, tint);
    const TextureSampler::Texels texels = fixedTexture ? texture->texels() : TextureSampler::Texels{};
    // Bilinear and clamped, the texture is read along each row in fixed point.
    const bool texelSpans = fixedTexture && texture->bilinear() && !texture->wraps() && texels.first != nullptr;
    const std::optional<SpanLook> spanLook =
        texelSpans ? std::optional<SpanLook>(std::in_place, tint, mix ? &*mix : nullptr) : std::nullopt;
    // How u and v change a pixel to the right (the weights' change times each vertex's value).
    const double dl0 = e0.a * inv, dl1 = e1.a * inv, dl2 = -(dl0 + dl1);
    const double dfx = (p0->u * dl0 + p1->u * dl1 + p2->u * dl2) * texels.width;
    const double dfy = (p0->v * dl0 + p1->v * dl1 + p2->v * dl2) * texels.height;
    const Edge* edges[3] = {&e0, &e1, &e2};
    const bool opaqueFlat = flat && flatKeep == 0;
    const SpanPath path = spanPath();
    const FlatBlend flatRow{{flatSrc[0], flatSrc[1], flatSrc[2]}, flatKeep, flatColor, path};
    for (int y = box.y0; y < box.y1; ++y) {
        double cy = y + 0.5;
        // The row's span from the edges (widened by a pixel each side), then
        // narrowed to the pixels whose centres are inside: one run, since
        // the triangle is convex.
        double lo = box.x0, hi = box.x1 - 1;
        for (const Edge* e : edges) {
            double rest = e->b * cy + e->c;
            if (e->a > 0) lo = std::max(lo, std::floor(-rest / e->a - 0.5) - 1);
            else if (e->a < 0) hi = std::min(hi, std::ceil(-rest / e->a - 0.5) + 1);
            else if (rest < 0) hi = lo - 1;
        }
        if (hi < lo) continue;
        auto insideAt = [&](int x) {
            const double cx = x + 0.5;
            return e0.Inside(e0.At(cx, cy)) && e1.Inside(e1.At(cx, cy)) && e2.Inside(e2.At(cx, cy));
        };
        int first = static_cast<int>(lo), last = static_cast<int>(hi);
        while (first <= last && !insideAt(first)) ++first;
        while (last >= first && !insideAt(last)) --last;
        if (first > last) continue;
        const int count = last - first + 1;
        std::uint8_t* px = m_Target.Row(y) + static_cast<std::size_t>(first) * 4;
        if (opaqueFlat) {
            const Color32 c{static_cast<std::uint8_t>((flatSrc[0] + 32768u) >> 16),
                            static_cast<std::uint8_t>((flatSrc[1] + 32768u) >> 16),
                            static_cast<std::uint8_t>((flatSrc[2] + 32768u) >> 16), 255};
            FillRow(px, count, c);
            drawn += static_cast<std::size_t>(count);
            continue;
        }
        if (flat) {
            FlatRow(px, count, flatRow);
            drawn += static_cast<std::size_t>(count);
            continue;
        }
        // The weights at the run's first centre, and their steps along it.
        const double cx = first + 0.5;
        double w0 = e0.At(cx, cy), w1 = e1.At(cx, cy);
        if (texelSpans) {
            const float l0 = static_cast<float>(w0 * inv), l1 = static_cast<float>(w1 * inv), l2 = 1.0f - l0 - l1;
            const float u0 = p0->u * l0 + p1->u * l1 + p2->u * l2, v0 = p0->v * l0 + p1->v * l1 + p2->v * l2;
            const double u1 = u0 + dfx / texels.width * (count - 1), v1 = v0 + dfy / texels.height * (count - 1);
            // Outside -1..2 the sampler stops the coordinates: per pixel then.
            if (std::min<double>(u0, u1) >= -1.0 && std::max<double>(u0, u1) <= 2.0 &&
                std::min<double>(v0, v1) >= -1.0 && std::max<double>(v0, v1) <= 2.0) {
                TextureSpan(px, count, texels, static_cast<double>(u0) * texels.width - 0.5,
                            static_cast<double>(v0) * texels.height - 0.5, dfx, dfy, *spanLook, tint,
                            mix ? &*mix : nullptr, path);
                drawn += static_cast<std::size_t>(count);
                continue;
            }
        }
        for (int x = first; x <= last; ++x, w0 += e0.a, w1 += e1.a, px += 4) {
            float l0 = static_cast<float>(w0 * inv), l1 = static_cast<float>(w1 * inv);
            float l2 = 1.0f - l0 - l1;
            auto lerp = [&](float a, float b, float c) { return a * l0 + b * l1 + c * l2; };
            if (fixedTexture) {
                FixedColor c = texture->SampleFixed(lerp(p0->u, p1->u, p2->u), lerp(p0->v, p1->v, p2->v));
                if (mix) c = mix->Apply(c);
                BlendFixed(px, tint.Apply(c));
                ++drawn;
                continue;
            }
            if (fill && !fill->Contains(lerp(p0->s, p1->s, p2->s), lerp(p0->t, p1->t, p2->t))) continue;
            if (depthTest) {
                float z = lerp(p0->z, p1->z, p2->z);
                float& held = (*m_Depth)[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Target.width()) + static_cast<std::size_t>(x)];
                if (!(z < held)) continue;
                held = z;
            }
            Color tint{lerp(p0->color.r, p1->color.r, p2->color.r), lerp(p0->color.g, p1->color.g, p2->color.g),
                       lerp(p0->color.b, p1->color.b, p2->color.b), lerp(p0->color.a, p1->color.a, p2->color.a)};
            Color src = sampler ? sampler->Sample(lerp(p0->u, p1->u, p2->u), lerp(p0->v, p1->v, p2->v)) : Color::white();
            BlendPixel(px, Color{src.r * tint.r * tint.a, src.g * tint.g * tint.a, src.b * tint.b * tint.a, src.a * tint.a});
            ++drawn;
        }
    }
    m_PixelsDrawn += drawn;
    return drawn;
}

} // namespace Engine
