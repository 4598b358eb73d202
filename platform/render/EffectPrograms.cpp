/*
 * Picks an effect by the program name in a material's shader and computes it per sample or as a
 * clip rectangle. The two samplers read their material settings once, in the constructor, so a
 * later change to the material needs a new sampler. Both answer a colour for a point of the
 * graphic's rectangle, while the clip functions turn a world rectangle into surface pixels.
 */
#include "platform/render/EffectPrograms.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float kFadeEdge = 0.02f;

Rect WholeTexture(const Texture2D& t) { return {0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())}; }

// The built-in shine: a soft white band, slanted.
Color Band(float su, float v) {
    // The band's centre moves with the height: it lies at su 0.65 for v = 0 and at 0.35 for v = 1.
    const float x = su + (v - 0.5f) * 0.3f;
    // Falls off in a straight line from the centre: x = 0.6 gives 0.7 * (1 - 0.1 / 0.25) = 0.42,
    // and a distance of 0.25 or more gives 0.
    const float a = 0.7f * std::max(0.0f, 1.0f - std::fabs(x - 0.5f) / 0.25f);
    return {a, a, a, a};
}

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

} // namespace

EffectProgram EffectProgramOf(const Material* material) {
    if (material == nullptr || !material->shader()) return EffectProgram::None;
    const std::string& name = material->shader()->program();
    if (name == "blink sweep") return EffectProgram::BlinkSweep;
    if (name == "fade radius") return EffectProgram::FadeRadius;
    if (name == "rect clip") return EffectProgram::RectClip;
    return EffectProgram::None;
}

// Repeats the names that EffectProgramOf compares, so a new program has to be added in both.
bool IsEffectProgram(std::string_view name) {
    return name == "blink sweep" || name == "fade radius" || name == "rect clip";
}

// ---- blink sweep ---------------------------------------------------------------------------

BlinkSweepSampler::BlinkSweepSampler(const Material& m, const Texture2D* image, Rect imageRegion) {
    const Vector2 scale = m.GetTextureScale("_BlinkTexture");
    m_Tiling = scale.x > 0 ? scale.x : 1.0f;
    const float offset = m.GetFloat("_CurrentOffset");
    const float width = 1.0f / m_Tiling;
    // For a tiling of 2 the shine is 0.5 wide. Offset 2 puts its left edge at -0.5, just outside
    // on the left; 1.5 puts it at 0.25, centred; 1 puts it at 1, just outside on the right.
    m_Left = 1.0f - (offset - 1.0f) * (1.0f + width);
    m_Visible = m_Left < 1.0f && m_Left + width > 0.0f;
    const std::shared_ptr<Texture> shine = m.GetTexture("_BlinkTexture");
    // A missing texture, or one that is no Texture2D, leaves m_Shine empty, and Sample falls back
    // to Band.
    if (const auto* t = dynamic_cast<const Texture2D*>(shine.get())) m_Shine.emplace(*t, WholeTexture(*t), true, false);
    if (image != nullptr) m_Image.emplace(*image, imageRegion, image->filterMode() != FilterMode::Point, false);
}

Color BlinkSweepSampler::Sample(float u, float v) const {
    const float su = (u - m_Left) * m_Tiling;
    if (su < 0.0f || su > 1.0f) return {0, 0, 0, 0};
    Color shine = m_Shine ? m_Shine->Sample(su, v) : Band(su, v);
    if (m_Image) shine = Scaled(shine, m_Image->Sample(u, v).a);
    return shine;
}

// ---- fade radius ---------------------------------------------------------------------------

FadeRadiusSampler::FadeRadiusSampler(const Material& m, const Sampler* inner, Rect uvRect, float width, float height)
    : m_Inner(inner), m_UV(uvRect), m_Width(std::fabs(width)), m_Height(std::fabs(height)),
      m_Diagonal(std::hypot(width, height)), m_Radius(m.GetFloat("_Radium")) {}

float FadeRadiusSampler::Cover(float u, float v) const {
    // An empty rectangle has no diagonal to divide by.
    if (m_Diagonal <= 0) return 1.0f;
    const float d = std::hypot((u - 0.5f) * m_Width, (v - 0.5f) * m_Height) / m_Diagonal;
    // Smooth step over the edge: with a radius of 0.3, a distance of 0.31 gives t = 0.5 and a
    // cover of 0.5, and from 0.32 on the cover is 1.
    const float t = std::clamp((d - m_Radius) / kFadeEdge, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Color FadeRadiusSampler::Sample(float u, float v) const {
    const Color c = m_Inner ? m_Inner->Sample(m_UV.x + u * m_UV.width, m_UV.y + v * m_UV.height) : Color::white();
    return Scaled(c, Cover(u, v));
}

// ---- rect clip -----------------------------------------------------------------------------

std::optional<WorldClipRect> RectClipOf(const Material* material) {
    if (EffectProgramOf(material) != EffectProgram::RectClip) return std::nullopt;
    return WorldClipRect{material->GetFloat("_MinX"), material->GetFloat("_MinY"), material->GetFloat("_MaxX"),
                         material->GetFloat("_MaxY")};
}

PixelRect RectClipOnSurface(const WorldClipRect& r, float z,
                            const std::function<bool(Vector3 world, float& x, float& y)>& project) {
    if (r.maxX <= r.minX || r.maxY <= r.minY) return {};
    // The bounds start inside out, so the first corner sets all four. Each corner is projected
    // because a turned view can make any of them the outermost; the result is the upright box
    // around them. One corner that cannot be projected gives up the whole rectangle.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vector3& corner : {Vector3(r.minX, r.minY, z), Vector3(r.maxX, r.minY, z), Vector3(r.maxX, r.maxY, z),
                                  Vector3(r.minX, r.maxY, z)}) {
        float x = 0, y = 0;
        if (!project(corner, x, y)) return {};
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return PixelRect::FromBounds(minX, minY, maxX, maxY);
}

} // namespace Engine
