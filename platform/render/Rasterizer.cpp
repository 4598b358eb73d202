#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// ---- rects -----------------------------------------------------------------

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.empty()) return {};
    return r;
}

PixelRect PixelRect::FromBounds(float minX, float minY, float maxX, float maxY) {
    // Pixel i is inside when min <= i + 0.5 < max.
    auto lo = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e8f, 1e8f) - 0.5f)); };
    PixelRect r{lo(minX), lo(minY), lo(maxX), lo(maxY)};
    if (r.empty()) return {};
    return r;
}

// ---- samplers --------------------------------------------------------------

namespace {

int WrapIndex(int i, int n) {
    int m = i % n;
    return m < 0 ? m + n : m;
}

Color Premultiplied(Color32 c) {
    float a = c.a / 255.0f;
    return {c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

TextureSampler::TextureSampler(const Texture2D& texture, Rect region, bool bilinear, bool wrap)
    : m_Pixels(texture.GetPixels32()), m_TexWidth(texture.width()), m_Bilinear(bilinear), m_Wrap(wrap) {
    // The region, in whole pixels inside the texture.
    int x0 = std::clamp(static_cast<int>(std::lround(region.xMin())), 0, texture.width());
    int y0 = std::clamp(static_cast<int>(std::lround(region.yMin())), 0, texture.height());
    int x1 = std::clamp(static_cast<int>(std::lround(region.xMax())), x0, texture.width());
    int y1 = std::clamp(static_cast<int>(std::lround(region.yMax())), y0, texture.height());
    m_X = x0;
    m_Y = y0;
    m_W = x1 - x0;
    m_H = y1 - y0;
}

Color TextureSampler::Texel(int x, int y) const {
    if (m_Wrap) {
        x = WrapIndex(x, m_W);
        y = WrapIndex(y, m_H);
    } else {
        x = std::clamp(x, 0, m_W - 1);
        y = std::clamp(y, 0, m_H - 1);
    }
    return Premultiplied(m_Pixels[static_cast<std::size_t>(m_Y + y) * static_cast<std::size_t>(m_TexWidth) +
                                  static_cast<std::size_t>(m_X + x)]);
}

Color TextureSampler::Sample(float u, float v) const {
    if (m_W <= 0 || m_H <= 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::clear();
    // Into a range where texel indices stay small whole numbers.
    if (m_Wrap) {
        u -= std::floor(u);
        v -= std::floor(v);
    } else {
        u = std::clamp(u, -1.0f, 2.0f);
        v = std::clamp(v, -1.0f, 2.0f);
    }
    float fx = u * static_cast<float>(m_W);
    float fy = v * static_cast<float>(m_H);
    if (!m_Bilinear) return Texel(static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy)));
    fx -= 0.5f;
    fy -= 0.5f;
    float ix = std::floor(fx), iy = std::floor(fy);
    float tx = fx - ix, ty = fy - iy;
    int x = static_cast<int>(ix), y = static_cast<int>(iy);
    Color bottom = Mix(Texel(x, y), Texel(x + 1, y), tx);
    Color top = Mix(Texel(x, y + 1), Texel(x + 1, y + 1), tx);
    return Mix(bottom, top, ty);
}

float CoverageSampler::At(int x, int y) const {
    x = std::clamp(x, 0, m_W - 1);
    y = std::clamp(y, 0, m_H - 1);
    return m_Alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_W) + static_cast<std::size_t>(x)] / 255.0f;
}

Color CoverageSampler::Sample(float u, float v) const {
    if (m_W <= 0 || m_H <= 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::clear();
    u = std::clamp(u, -1.0f, 2.0f);
    v = std::clamp(v, -1.0f, 2.0f);
    float fx = u * static_cast<float>(m_W) - 0.5f;
    float fy = v * static_cast<float>(m_H) - 0.5f;
    float ix = std::floor(fx), iy = std::floor(fy);
    float tx = fx - ix, ty = fy - iy;
    int x = static_cast<int>(ix), y = static_cast<int>(iy);
    float top = At(x, y) + (At(x + 1, y) - At(x, y)) * tx;
    float bottom = At(x, y + 1) + (At(x + 1, y + 1) - At(x, y + 1)) * tx;
    float a = top + (bottom - top) * ty;
    return {a, a, a, a};
}

bool RadialFill::Contains(float s, float t) const {
    if (amount >= 1.0f) return true;
    if (amount <= 0.0f) return false;
    float dx = s - centerS, dy = t - centerT;
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) return true;
    float angle = std::atan2(dy, dx) * 57.29578f;
    float from = clockwise ? startDegrees - angle : angle - (startDegrees - spanDegrees);
    float d = std::fmod(from, 360.0f);
    if (d < 0) d += 360.0f;
    return d <= amount * spanDegrees;
}

// ---- triangles -------------------------------------------------------------

void Rasterizer::BlendPixel(std::uint8_t* dst, const Color& src) {
    float sa = std::clamp(src.a, 0.0f, 1.0f);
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
    float keep = (1.0f - sa) * da;
    float outA = sa + keep;
    auto channel = [&](int i, float s) { dst[i] = byte((s + dst[i] / 255.0f * keep) / outA); };
    channel(0, src.r);
    channel(1, src.g);
    channel(2, src.b);
    dst[3] = byte(outA);
}

std::size_t Rasterizer::BlitCoverage(int x, int y, const std::uint8_t* alpha, int width, int height, int col0,
                                     int col1, Color color, const PixelRect& clip) {
    col0 = std::clamp(col0, 0, width);
    col1 = std::clamp(col1, col0, width);
    PixelRect area = PixelRect{x + col0, y, x + col1, y + height}
                         .Intersect(clip)
                         .Intersect(PixelRect{0, 0, m_Target.width(), m_Target.height()});
    if (area.empty() || color.a <= 0) return 0;
    Color premul{color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    std::size_t drawn = 0;
    for (int py = area.y0; py < area.y1; ++py) {
        const std::uint8_t* src = alpha + static_cast<std::size_t>(py - y) * static_cast<std::size_t>(width);
        std::uint8_t* dst = m_Target.Row(py) + static_cast<std::size_t>(area.x0) * 4;
        for (int px = area.x0; px < area.x1; ++px, dst += 4) {
            std::uint8_t a = src[px - x];
            if (a == 0) continue;
            float k = a / 255.0f;
            BlendPixel(dst, Color{premul.r * k, premul.g * k, premul.b * k, premul.a * k});
            ++drawn;
        }
    }
    m_PixelsDrawn += drawn;
    return drawn;
}

namespace {

// The edge function of a -> b at p: positive on the inside of a triangle
// wound with positive area.
struct Edge {
    double a, b, c;
    bool topLeft; // centres exactly on the edge belong to this triangle
    Edge(const RasterVertex& p, const RasterVertex& q) {
        a = -(static_cast<double>(q.y) - p.y);
        b = static_cast<double>(q.x) - p.x;
        c = -(a * p.x + b * p.y);
        topLeft = a > 0 || (a == 0 && b > 0);
    }
    double At(double x, double y) const { return a * x + b * y + c; }
    bool Inside(double w) const { return w > 0 || (w == 0 && topLeft); }
};

} // namespace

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
    const Edge* edges[3] = {&e0, &e1, &e2};
    for (int y = box.y0; y < box.y1; ++y) {
        double cy = y + 0.5;
        // The row's span from the edges (widened by a pixel; the exact test
        // below decides), so the loop skips the empty half of the box.
        double lo = box.x0, hi = box.x1 - 1;
        for (const Edge* e : edges) {
            double rest = e->b * cy + e->c;
            if (e->a > 0) lo = std::max(lo, std::floor(-rest / e->a - 0.5) - 1);
            else if (e->a < 0) hi = std::min(hi, std::ceil(-rest / e->a - 0.5) + 1);
            else if (rest < 0) hi = lo - 1;
        }
        if (hi < lo) continue;
        int xStart = static_cast<int>(lo), xEnd = static_cast<int>(hi) + 1;
        double cx = xStart + 0.5;
        // Edge values step by their x coefficient along the row.
        double w0 = e0.At(cx, cy), w1 = e1.At(cx, cy), w2 = e2.At(cx, cy);
        std::uint8_t* px = m_Target.Row(y) + static_cast<std::size_t>(xStart) * 4;
        for (int x = xStart; x < xEnd; ++x, w0 += e0.a, w1 += e1.a, w2 += e2.a, px += 4) {
            if (!e0.Inside(w0) || !e1.Inside(w1) || !e2.Inside(w2)) continue;
            if (flat) {
                if (px[3] == 255) {
                    for (int c = 0; c < 3; ++c)
                        px[c] = static_cast<std::uint8_t>((flatSrc[c] + px[c] * flatKeep + 32768u) >> 16);
                } else {
                    BlendPixel(px, flatColor);
                }
                ++drawn;
                continue;
            }
            float l0 = static_cast<float>(w0 * inv), l1 = static_cast<float>(w1 * inv);
            float l2 = 1.0f - l0 - l1;
            auto lerp = [&](float a, float b, float c) { return a * l0 + b * l1 + c * l2; };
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
