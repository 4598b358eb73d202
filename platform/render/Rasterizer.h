// Rasterizer: fills triangles of a Surface on the CPU.
//
// Vertices are in surface pixels (x right, y down; pixel (i, j) covers
// [i, i+1) x [j, j+1) and is sampled at its centre). A pixel belongs to a
// triangle when its centre lies inside; centres exactly on an edge go to
// one side only, so the two triangles of a quad never draw their shared
// edge twice (which would show as a seam under alpha blending).
//
// Colour: the vertex colours (straight alpha) are interpolated and multiply
// what the sampler gives (white when there is none); the result is blended
// over the surface (source over destination). Samplers work premultiplied,
// so bilinear filtering does not darken transparent edges.
#pragma once

#include "platform/engine/Math.h"
#include "platform/render/Surface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// A rectangle of whole pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const;
    // The pixels whose centres lie in [minX, maxX) x [minY, maxY).
    static PixelRect FromBounds(float minX, float minY, float maxX, float maxY);
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct RasterVertex {
    float x = 0, y = 0; // surface pixels
    float u = 0, v = 0; // the sampler's coordinates
    float s = 0, t = 0; // position across the graphic's rect, 0..1 from the bottom-left (fills)
    Color color = Color::white();
    float z = 0;        // depth, smaller nearer (tested only with a depth buffer)
};

class TextureSampler;

// A change of colour after sampling (premultiplied): each of r, g, b becomes
// the sum of all three times a row of factors (none negative), then no more
// than alpha.
struct ColorMix {
    float factors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// What a triangle shows at a point, premultiplied.
class Sampler {
public:
    virtual ~Sampler() = default;
    virtual Color Sample(float u, float v) const = 0;
    // The plain texture behind this sampler when it shows that texture, or
    // the texture through a colour mix (the rasterizer then samples it in
    // whole numbers); null otherwise.
    virtual const TextureSampler* PlainTexture() const { return nullptr; }
    // The mix applied to the plain texture's colours; null for none.
    virtual const ColorMix* PlainMix() const { return nullptr; }
};

// A premultiplied colour in whole numbers: each channel times alpha, so
// 0..65025 (255 x 255) for every channel, alpha included.
struct FixedColor {
    std::uint32_t r = 0, g = 0, b = 0, a = 0;
    static constexpr std::uint32_t kOne = 255u * 255u;
};

// A region of a texture: u, v are 0..1 across the region from its
// bottom-left; outside it they repeat (wrap) or stop at the edge pixels.
// Bilinear weights are in 256ths of a texel.
class TextureSampler : public Sampler {
public:
    TextureSampler(const Texture2D& texture, Rect regionPixels, bool bilinear, bool wrap);
    // Pixels read in place (rows from the bottom, `texWidth` x `texHeight`):
    // a render texture's, without a copy.
    TextureSampler(const std::vector<Color32>& pixels, int texWidth, int texHeight, Rect regionPixels, bool bilinear,
                   bool wrap);
    Color Sample(float u, float v) const override;
    const TextureSampler* PlainTexture() const override { return this; }
    // The same colour as Sample, in whole numbers.
    FixedColor SampleFixed(float u, float v) const;
    bool bilinear() const { return m_Bilinear; }
    bool wraps() const { return m_Wrap; }
    // The region's texels: row `line` (from the region's bottom) starts at
    // first + line x stride.
    struct Texels {
        const Color32* first = nullptr;
        std::size_t stride = 0;
        int width = 0, height = 0;
    };
    Texels texels() const {
        if (m_W <= 0 || m_H <= 0) return {};
        return {&At(0, 0), static_cast<std::size_t>(m_TexWidth), m_W, m_H};
    }

private:
    int Column(int x) const; // region-relative, wrapped or clamped
    int Line(int y) const;
    const Color32& At(int column, int line) const {
        return m_Pixels[static_cast<std::size_t>(m_Y + line) * static_cast<std::size_t>(m_TexWidth) +
                        static_cast<std::size_t>(m_X + column)];
    }
    const Color32* m_Pixels = nullptr;
    int m_TexWidth = 0;
    int m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
    bool m_Bilinear;
    bool m_Wrap;
};

// An 8-bit coverage bitmap (rows from the top) as white with that alpha;
// u, v are 0..1 from its top-left.
class CoverageSampler : public Sampler {
public:
    CoverageSampler(const std::uint8_t* alpha, int width, int height) : m_Alpha(alpha), m_W(width), m_H(height) {}
    Color Sample(float u, float v) const override;

private:
    float At(int x, int y) const;
    const std::uint8_t* m_Alpha;
    int m_W, m_H;
};

// The part of a rect a radial fill shows, in the rect's 0..1 coordinates:
// the points whose angle around the centre, measured from `startDegrees`
// (counter-clockwise from +x) in the fill's direction, is within
// amount x spanDegrees.
struct RadialFill {
    float centerS = 0.5f, centerT = 0.5f;
    float startDegrees = 0;
    float spanDegrees = 360;
    float amount = 1;
    bool clockwise = true;
    bool Contains(float s, float t) const;
};

// How a texture span is computed: one pixel at a time, two (SSE2, every
// x86-64 processor) or four (AVX2) in a vector register. Every path gives the
// same pixels, byte for byte.
enum class SpanPath { Portable, Sse2, Avx2 };

class Rasterizer {
public:
    // The widest path this processor runs.
    static SpanPath WidestSpanPath();
    // The path in use: the widest, unless narrowed by the environment
    // variable CORBELL_SPAN_PATH ("portable", "sse2" or "avx2") or by
    // UseSpanPath (tests compare the paths). Never wider than the widest.
    static SpanPath spanPath();
    static void UseSpanPath(SpanPath path);

    explicit Rasterizer(Surface& target) : m_Target(target) {}
    // With a depth buffer (one float a pixel, rows from the top) a pixel is
    // drawn only where the triangle is nearer than what the buffer holds,
    // and the buffer takes its depth. Null turns the test off.
    void depthBuffer(std::vector<float>* depth) { m_Depth = depth; }
    int width() const { return m_Target.width(); }
    int height() const { return m_Target.height(); }
    // Pixels drawn (touched) so far.
    std::size_t pixelsDrawn() const { return m_PixelsDrawn; }

    // Fills one triangle inside `clip`; a null sampler is plain white, a null
    // fill shows the whole triangle. Returns the pixels it touched.
    std::size_t FillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const PixelRect& clip,
                             const Sampler* sampler = nullptr, const RadialFill* fill = nullptr);

    // Blends `color` (straight alpha) through an 8-bit coverage bitmap (rows
    // from the top) placed with its top-left at surface pixel (x, y), columns
    // [col0, col1) of it only, inside `clip`: the fast path for text drawn at
    // its own pixel size. Returns the pixels it touched.
    std::size_t BlitCoverage(int x, int y, const std::uint8_t* alpha, int width, int height, int col0, int col1,
                             Color color, const PixelRect& clip);

    // Blends a premultiplied colour over one pixel.
    static void BlendPixel(std::uint8_t* dst, const Color& premultiplied);

private:
    Surface& m_Target;
    std::vector<float>* m_Depth = nullptr;
    std::size_t m_PixelsDrawn = 0;
};

} // namespace Engine
