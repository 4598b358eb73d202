// The "water column" pixel program: a sprite filled with stacked bands of
// coloured water, the way a bottle's contents are drawn.
//
// Inputs (each a shader property; the shader may map other names):
//   "height{0}"   "_BoxHeight{0}"    surface of unit n (1..kMaxUnits) in height
//                                    units from the sprite's bottom; -1 = not drawn
//   "color{0}"    "_Box{0}Color"     colour of unit n
//   "waveHeight"  "_WaveHeight"      amplitude of the wave, in height units
//   "waveIndex"   "_WaveColorIndex"  the unit whose surface waves
//   "tilt"        "_RotRad"          the bottle's tilt (360 - angle, in radians)
//   "center"      "_CenterPos"       the point the bottle tilts about (world)
//   "range"       "_HeightRange"     height units the sprite's height spans
//
// Unit n covers the heights above the highest drawn unit below it (0 for the
// first) up to its own surface. Heights are measured upwards in the world
// from the bottom of the upright bottle around the centre, so the bands stay
// level while the bottle tilts. The sprite's texture (its alpha) shapes the
// water; above the top band nothing is drawn.
#pragma once

#include "platform/assets/Material.h"
#include "platform/engine/Math.h"

namespace Engine {

struct WaterColumnLook {
    static constexpr int kMaxUnits = 8;
    int units = 0; // units whose height the material or shader holds
    float heights[kMaxUnits] = {};
    Color colors[kMaxUnits] = {};
    float waveHeight = 0;
    int waveIndex = 0;
    float tilt = 0;
    Vector3 center;
    float range = 1;
};

// The program's inputs read from a material.
WaterColumnLook ReadWaterColumn(const Material& material);

// The colour at a point of the sprite in two steps, so that a point above
// the water needs no texel: the colour of the band at a point (null for
// none; `world`: the point in the world, `spriteHeight`: the sprite's upright
// height in world units), then `texel` (premultiplied) tinted by it, or clear.
const Color* WaterColumnBand(const WaterColumnLook& look, Vector3 world, float spriteHeight);
Color ShadeWaterColumn(Color texel, const Color& band);

} // namespace Engine
