// The hole programs for UI graphics: a graphic drawn in its colour but for
// an opening, the dark masks of the guides.
//
//   "mask hole"    viewport units (0..1 across the screen, y up):
//                  "_CenterX", "_CenterY" the opening's centre, "_Width" and
//                  "_Height" its half extents, "_Shape" 0 none (all dark),
//                  1 square, 2 circle (through the square's corners),
//                  3 rounded square with corner radius "_Radium"; "_Radio"
//                  is the screen's height over its width, so circles stay
//                  round. With "_CheckEdge" above 0 the opening is cut only
//                  inside "_Edge" (left, bottom, right, top).
//   "circle hole"  canvas units: a circle of radius "_Slider" around "_Center".
//   "clip hole"    canvas units: a circle of radius "_Silder" around
//                  "_Center" moved by "_Offset".
//
// A shader names the program ("program" in its .shader.json). The software
// renderer draws a graphic whose material has one as a flat quad over its
// rectangle (its texture is not sampled).
#pragma once

#include "platform/assets/Material.h"
#include "platform/engine/Math.h"
#include "platform/render/Rasterizer.h"

namespace Engine {

enum class HoleProgram { None, MaskHole, CircleHole, ClipHole };

HoleProgram HoleProgramOf(const Material* material);

// Where the graphic's rectangle lies: the viewport and canvas points of its
// bottom-left (u, v = 0) and top-right (u, v = 1) corners.
struct HolePlacement {
    Vector2 viewportMin, viewportMax;
    Vector2 canvasMin, canvasMax;
};

class HoleSampler : public Sampler {
public:
    HoleSampler(const Material& material, HoleProgram program, HolePlacement placement);
    Color Sample(float u, float v) const override;
    // 0 inside the opening, 1 where the graphic shows.
    float Cover(Vector2 viewport, Vector2 canvas) const;

private:
    HoleProgram m_Program;
    HolePlacement m_At;
    float m_CenterX = 0, m_CenterY = 0, m_Width = 0, m_Height = 0, m_Radio = 1, m_Radium = 0;
    int m_Shape = 0;
    bool m_CheckEdge = false;
    Vector4 m_Edge;
    Vector2 m_Center;
    float m_Radius = 0;
};

} // namespace Engine
