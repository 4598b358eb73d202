// The effect programs: shader effects of UI graphics and particles.
//
//   "blink sweep"  a UI image as usual, then a shine over it: "_BlinkTexture"
//                  (a soft slanted white band without one), 1 / x of the
//                  image wide for a texture scale x, crossing the image from
//                  left to right while "_CurrentOffset" falls from 2 to 1
//                  (offset - 1 is the part of the sweep still to go); at any
//                  other offset nothing shows. The shine shows where the
//                  image's sprite does (its alpha), over it.
//   "fade radius"  a UI graphic in its texture (a raw image's, through its
//                  uv rect) x colour, but for a circle around its centre of
//                  radius "_Radium" in diagonals of its rectangle: 0.5 reaches
//                  the corners, 0 or less covers it all. The circle's edge is
//                  soft (0.02).
//   "rect clip"    particles only inside the world rectangle "_MinX", "_MinY",
//                  "_MaxX", "_MaxY" (x and y, at each particle's depth);
//                  otherwise drawn as "default".
//
// A shader names the program ("program" in its .shader.json).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/assets/Material.h"
#include "platform/engine/Math.h"
#include "platform/render/Rasterizer.h"

namespace Engine {

enum class EffectProgram { None, BlinkSweep, FadeRadius, RectClip };

EffectProgram EffectProgramOf(const Material* material);
bool IsEffectProgram(std::string_view programName);

// The shine of "blink sweep" over the image's rectangle (u, v 0..1 from its
// bottom-left). `image` is the sprite's texture and region, when it has one.
class BlinkSweepSampler : public Sampler {
public:
    BlinkSweepSampler(const Material& material, const Texture2D* image, Rect imageRegion);
    Color Sample(float u, float v) const override;
    // False while the shine is off the image.
    bool visible() const { return m_Visible; }

private:
    std::optional<TextureSampler> m_Shine;
    std::optional<TextureSampler> m_Image;
    float m_Left = 0; // the shine's left edge, in widths of the image
    float m_Tiling = 1;
    bool m_Visible = false;
};

// "fade radius" over the graphic's rectangle (u, v 0..1 from its
// bottom-left); `inner` samples its texture over `uvRect`.
class FadeRadiusSampler : public Sampler {
public:
    FadeRadiusSampler(const Material& material, const Sampler* inner, Rect uvRect, float width, float height);
    Color Sample(float u, float v) const override;
    // 0 inside the circle, 1 where the graphic shows.
    float Cover(float u, float v) const;

private:
    const Sampler* m_Inner;
    Rect m_UV;
    float m_Width, m_Height, m_Diagonal;
    float m_Radius;
};

// "rect clip": the rectangle, or nothing for another program.
struct WorldClipRect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
std::optional<WorldClipRect> RectClipOf(const Material* material);
// The surface pixels inside the rectangle at depth z; `project` maps a world
// point to surface pixels (false when it cannot be seen).
PixelRect RectClipOnSurface(const WorldClipRect& rect, float z,
                            const std::function<bool(Vector3 world, float& x, float& y)>& project);

} // namespace Engine
