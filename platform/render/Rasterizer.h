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

// What a triangle shows at a point, premultiplied.
class Sampler {
public:
    virtual ~Sampler() = default;
    virtual Color Sample(float u, float v) const = 0;
};

// A region of a texture: u, v are 0..1 across the region from its
// bottom-left; outside it they repeat (wrap) or stop at the edge pixels.
class TextureSampler : public Sampler {
public:
    TextureSampler(const Texture2D& texture, Rect regionPixels, bool bilinear, bool wrap);
    Color Sample(float u, float v) const override;

private:
    Color Texel(int x, int y) const; // region-relative, premultiplied
    const std::vector<Color32>& m_Pixels;
    int m_TexWidth;
    int m_X, m_Y, m_W, m_H;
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

class Rasterizer {
public:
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
