// SoftwareRenderer: the Renderer on the CPU, into an RGBA surface.
//
// What it draws, back to front:
//   1. the clear colour: the main camera's background (opaque), black
//      without a main camera;
//   2. per screen camera (lower depth first) its world (WorldPass.h), then
//      its canvases: camera-mode and world-space canvases first (lower camera
//      depth first), then overlay canvases; within each, lower sorting order
//      first, and between canvases of the same order the one earlier in
//      search order first. A nested canvas draws inside its parent's batch
//      unless it overrides sorting, then as a canvas of its own order.
//   3. inside a canvas, its objects in a pre-order walk (a parent before its
//      children, earlier siblings before later ones): the graphic drawing
//      order the UI library uses for hit-testing.
// A graphic is drawn when it is active and enabled, its canvas is shown,
// its object is not on a hidden layer (default: the hidden UI layer 10) and,
// under a camera, is on a layer the camera sees. Parked panels lie beyond
// the screen and touch no pixel.
//
// Graphics: Image (sprite times colour; a plain rectangle without sprite;
// sliced by the sprite's border; tiled at the sprite's size; filled:
// horizontal, vertical, radial 90 / 180 / 360 with origin and direction;
// preserve aspect), RawImage (texture and uv rect), Text (below), any other
// Graphic by its mesh (BuildMesh, mesh modifiers included) in its vertex
// colours. Canvas-group alpha multiplies everything under the group.
// Mask and RectClip clip their children to the mask's rect on screen (the
// bounding box of its corners); a Mask with showMaskGraphic off hides its
// own graphic. Masks above a canvas that overrides sorting do not clip it,
// as for hit-testing.
//
// Text: drawn by the TextRenderer (TextRenderer.h) where the UI library's
// metric put its lines; colour tags colour their runs, the other rich-text
// tags are stripped without effect.
//
// The world under each camera (sprites, lines, meshes, particles, cameras
// into textures) is drawn by WorldPass.h before that camera's canvases.
#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {

class Canvas;
class Camera;
class Graphic;
class Transform;

struct SoftwareRendererOptions {
    std::string fontFile;     // default: FontLibrary::kDefaultRegular
    std::string boldFontFile; // default: FontLibrary::kDefaultBold
    int hiddenLayerMask = 1 << 10;
};

class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(SoftwareRendererOptions options = {});
    ~SoftwareRenderer() override;

    void RenderFrame(Surface& target) override;
    // What one camera sees, as if it drew alone over the target (captures):
    // its background, its world and its camera canvases, no overlays.
    void RenderCamera(const Camera& camera, Surface& target);

    // The graphics of the last frame that touched pixels, in drawing order
    // (instance ids of their objects), and how many pixels each touched.
    struct DrawnGraphic {
        int objectId = 0;
        std::size_t pixels = 0;
    };
    const std::vector<DrawnGraphic>& lastFrame() const { return m_Drawn; }

private:
    struct Batch;
    struct Target;
    void DrawFrame(Surface& surface, const Camera* only);
    void DrawBatch(const Batch& batch, Target& target);
    void Walk(Transform* t, const Batch& batch, Target& target, const PixelRect& clip);
    void DrawGraphic(const Graphic& g, const Batch& batch, Target& target, const PixelRect& clip);

    SoftwareRendererOptions m_Options;
    FontLibrary m_Fonts;
    TextRenderer m_Text;
    std::vector<DrawnGraphic> m_Drawn;
};

} // namespace Engine
