/*
 * Turns a material's properties into a plain look record, then uses that record to colour a sprite
 * point by point. The look is read first and passed to the band lookup, which picks a colour by
 * height; the shading step then tints a texel with that colour. Nothing is kept between calls.
 */
#include "platform/render/WaterColumn.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Engine {

namespace {
std::string Input(const Material& m, const char* input, const std::string& fallback) {
    return m.shader() ? m.shader()->InputProperty(input, fallback) : fallback;
}
} // namespace

WaterColumnLook ReadWaterColumn(const Material& m) {
    WaterColumnLook look;
    const std::string heightName = Input(m, "height{0}", "_BoxHeight{0}");
    const std::string colorName = Input(m, "color{0}", "_Box{0}Color");
    // Units must be numbered without gaps: the first missing height property ends the count, so
    // later ones are ignored.
    for (int n = 1; n <= WaterColumnLook::kMaxUnits; ++n) {
        const std::string h = fmt::format(fmt::runtime(heightName), n);
        if (!m.HasProperty(h)) break;
        look.heights[n - 1] = m.GetFloat(h);
        look.colors[n - 1] = m.GetColor(fmt::format(fmt::runtime(colorName), n));
        look.units = n;
    }
    look.waveHeight = m.GetFloat(Input(m, "waveHeight", "_WaveHeight"));
    look.waveIndex = static_cast<int>(std::lround(m.GetFloat(Input(m, "waveIndex", "_WaveColorIndex"))));
    look.tilt = m.GetFloat(Input(m, "tilt", "_RotRad"));
    const Vector4 c = m.GetVector(Input(m, "center", "_CenterPos"));
    look.center = {c.x, c.y, c.z};
    const std::string range = Input(m, "range", "_HeightRange");
    // A zero range would flatten each height to 0, which no band contains, so a missing or
    // non-positive one becomes 1.
    look.range = m.HasProperty(range) && m.GetFloat(range) > 0 ? m.GetFloat(range) : 1.0f;
    return look;
}

const Color* WaterColumnBand(const WaterColumnLook& look, Vector3 world, float spriteHeight) {
    if (look.units == 0 || spriteHeight <= 0) return nullptr;
    // The point's place in the upright bottle: its offset from the centre
    // turned back by the tilt. Its height is the world height of that place
    // above the bottom, so the surface stays level however the bottle leans.
    const float dx = world.x - look.center.x, dy = world.y - look.center.y;
    // With spriteHeight 2, range 4 and dy 0.5 this gives (0.5 + 1) / 2 * 4 = 3.
    const float h = (dy + 0.5f * spriteHeight) / spriteHeight * look.range;
    float below = 0;
    for (int n = 1; n <= look.units; ++n) {
        float top = look.heights[n - 1];
        if (top < 0) continue;
        if (n == look.waveIndex && look.waveHeight != 0) {
            const float along = dx * std::cos(look.tilt) - dy * std::sin(look.tilt); // across the bottle
            top += look.waveHeight * std::sin(along / spriteHeight * 6.2831853f * 3.0f);
        }
        if (h > below && h <= top) return &look.colors[n - 1];
        // Uses the waved top, so the next band starts exactly on the wave. The max stops a lower
        // surface from pulling the start back down.
        below = std::max(below, top);
    }
    return nullptr;
}

Color ShadeWaterColumn(Color texel, const Color& k) {
    if (texel.a <= 0) return {0, 0, 0, 0};
    // The band's alpha scales the colour channels too, which keeps the result premultiplied.
    return {texel.r * k.r * k.a, texel.g * k.g * k.a, texel.b * k.b * k.a, texel.a * k.a};
}

} // namespace Engine
