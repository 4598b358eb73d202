// WorldPass: what the cameras see of the world, drawn on the CPU before
// their canvases (SoftwareRenderer calls it).
//
// Per camera, lower depth first:
//   1. meshes (MeshFilter + MeshRenderer): every triangle of every mesh the
//      camera sees, through a depth buffer of the camera's own (and
//      farthest first, so see-through meshes blend over what lies behind),
//      lit by one fixed light from the upper left front when the mesh has
//      normals;
//   2. sprites, lines, particles and skeletons (each slot's picture in
//      slot order) back to front: by sorting layer
//      (Layers::SortingLayerValue; an unknown one counts as "Default"),
//      then sorting order, then distance (farther first), then search order;
//   3. (SoftwareRenderer) the camera's canvases; overlay canvases last.
// A renderer is drawn when it is enabled on an active object whose layer
// the camera's culling mask holds; a screen camera leaves out the sprites
// wholly inside its covered rect (Camera::coveredRect). Full 3D transforms, orthographic and
// perspective cameras; a triangle or quad reaching behind the near plane
// is left out. A camera with a target texture draws into that texture
// (cleared to its background unless its clear flags say otherwise) and not
// on the screen.
//
// Materials: a shader may name a built-in pixel program:
//   "default"              texture x vertex colour x "_Color"
//   "brightness and grey"  the same, times the brightness input ("_liangdu",
//                          default 1), then mixed towards its grey by the grey
//                          input ("_huidu", 0..1)
//   "water column"         bands of coloured water (WaterColumn.h)
// with its inputs mapped to property names by the shader ("color",
// "texture", "brightness", "grey"). An unknown program draws as "default",
// warned once per name.
#pragma once

#include "platform/render/Rasterizer.h"
#include "platform/render/Surface.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class Camera;

class WorldPass {
public:
    // The enabled cameras on active objects without a target texture, by
    // depth (ties in search order).
    static std::vector<Camera*> ScreenCameras();
    // The cameras' target textures drawn in one frame. A texture is drawn
    // when something on the screen shows it (`Show`), at most once a frame,
    // by every camera into it, lower depth first; until then it keeps what
    // it last held. A texture one of whose cameras keeps what it held (clear
    // flags Depth or Nothing, so each frame adds to the last) is drawn every
    // frame, shown or not (`DrawKept`).
    class Targets {
    public:
        // At the frame's start: the textures whose cameras keep what they held.
        void DrawKept();
        // Draws the texture for this frame unless that is done already.
        void Show(const RenderTexture& texture);
        // How many textures this frame drew.
        std::size_t drawn() const { return m_Drawn.size(); }

    private:
        std::vector<const RenderTexture*> m_Drawn;
    };
    // Clears the camera's rect when it asks for a solid colour (and is not the
    // first camera, whose background is the frame's clear colour), then draws
    // what it sees. `scaleX`/`scaleY`: surface pixels per screen pixel.
    // Returns the pixels touched.
    static std::size_t Draw(const Camera& camera, Surface& surface, float scaleX, float scaleY, bool clearRect);
    // A render texture's pixels sampled in place (for a raw image showing it).
    static TextureSampler SamplerOf(const RenderTexture& texture);
};

} // namespace Engine
