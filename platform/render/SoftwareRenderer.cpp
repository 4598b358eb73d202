/*
 * Draws a frame by settling canvas layout, clearing the surface and sorting the canvases that sort
 * on their own into batches, then painting back to front. Each screen camera draws its world and
 * then its batches, and the batches left over follow. A batch is walked down its transform tree
 * with a clip rectangle that can only shrink on the way, and each visible graphic goes to the
 * helper for its material program or type. The helpers build a mesh and a sampler, and almost all
 * meet in DrawTriangles, which projects the vertices and hands triangles to the rasterizer. The
 * Target carries the surface, rasterizer and scales through one frame, while m_Drawn collects the
 * pixels touched per graphic.
 */
#include "platform/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/EffectPrograms.h"
#include "platform/render/HolePrograms.h"
#include "platform/render/Projector.h"
#include "platform/render/WorldPass.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace Engine {

// One canvas that sorts on its own, with what decides its place.
struct SoftwareRenderer::Batch {
    Canvas* canvas = nullptr;
    Camera* camera = nullptr; // null for overlay canvases
    // Stays 0 for overlay canvases; the sort compares it only between two camera canvases.
    float cameraDepth = 0;
    int order = 0;
    // Position in Canvas::AllCanvases(), the last tie-break, so canvases with equal depth and
    // order keep a fixed sequence.
    int searchIndex = 0;
};

// What one DrawFrame call shares with the methods below it. It holds the surface by reference, and
// so does its rasterizer, so it must not outlive the surface.
struct SoftwareRenderer::Target {
    Surface& surface;
    Rasterizer raster;
    float scaleX = 1, scaleY = 1; // surface pixels per screen pixel
    WorldPass::Targets cameraTargets; // drawn when a raw image shows them
    explicit Target(Surface& s) : surface(s), raster(s) {}
};

namespace {

// Draws the triangles of a mesh whose uvs are the sampler's coordinates.
// `r` is the rect the fill coordinates (s, t) run across.
std::size_t DrawTriangles(const VertexHelper& vh, const Rect& r, const Projector& p, Rasterizer& raster,
                          const PixelRect& clip, const Sampler* sampler, const RadialFill* fill, float alpha) {
    const auto& verts = vh.vertices();
    // Vertices are projected once and then shared by every triangle that indexes them; `ok`
    // remembers which ones could be projected.
    std::vector<RasterVertex> out(verts.size());
    std::vector<bool> ok(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const UIVertex& v = verts[i];
        RasterVertex& rv = out[i];
        ok[i] = p.ToSurface(v.position, rv.x, rv.y);
        rv.u = v.uv0.x;
        rv.v = v.uv0.y;
        // Gives the position across `r` as a fraction: with xMin -50 and width 100, a vertex at x
        // = 0 gets s = 0.5. A rect without width or height gets 0 instead of a division by zero.
        rv.s = r.width != 0 ? (v.position.x - r.xMin()) / r.width : 0;
        rv.t = r.height != 0 ? (v.position.y - r.yMin()) / r.height : 0;
        rv.color = v.color;
        // Group alpha goes into the vertex colour, so the samplers need not know about it.
        rv.color.a *= alpha;
    }
    std::size_t drawn = 0;
    const auto& idx = vh.indices();
    // The bound i + 2 leaves out an incomplete triple at the end of the index list.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        auto a = static_cast<std::size_t>(idx[i]), b = static_cast<std::size_t>(idx[i + 1]),
             c = static_cast<std::size_t>(idx[i + 2]);
        // A triangle with one vertex that could not be projected is dropped whole; it is not cut
        // at the limit.
        if (!ok[a] || !ok[b] || !ok[c]) continue;
        drawn += raster.FillTriangle(out[a], out[b], out[c], clip, sampler, fill);
    }
    return drawn;
}

// Corners go bottom-left, top-left, top-right, bottom-right, with position and uv paired at each
// one. The quad is flat at z = 0 in the graphic's local space.
void AddQuad(VertexHelper& vh, Rect pos, Rect uv, Color c) {
    UIVertex q[4] = {{Vector3(pos.xMin(), pos.yMin(), 0), c, {uv.xMin(), uv.yMin()}},
                     {Vector3(pos.xMin(), pos.yMax(), 0), c, {uv.xMin(), uv.yMax()}},
                     {Vector3(pos.xMax(), pos.yMax(), 0), c, {uv.xMax(), uv.yMax()}},
                     {Vector3(pos.xMax(), pos.yMin(), 0), c, {uv.xMax(), uv.yMin()}}};
    vh.AddUIVertexQuad(q);
}

// Turns an image's fill settings into the centre, start angle and span that the rasterizer tests
// per pixel. The origin is clamped because it indexes the four-entry tables below.
RadialFill RadialFor(const Image& image) {
    RadialFill f;
    int origin = std::clamp(image.fillOrigin(), 0, 3);
    f.amount = image.fillAmount();
    f.clockwise = image.fillClockwise();
    switch (image.fillMethod()) {
    case Image::FillMethod::Radial90: {
        static constexpr float kCorner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}}; // bottom-left, top-left, ...
        f.centerS = kCorner[origin][0];
        f.centerT = kCorner[origin][1];
        // The start angle turns back 90 degrees per corner. Clockwise from the bottom-left (origin
        // 0) the sweep runs from 90 to 0 degrees, and from the top-left (origin 1) from 0 to -90,
        // which in both cases is the quadrant inside the rect.
        f.startDegrees = 90.0f - 90.0f * static_cast<float>(origin);
        f.spanDegrees = 90;
        break;
    }
    case Image::FillMethod::Radial180: {
        static constexpr float kEdge[4][2] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}; // bottom, left, top, right
        f.centerS = kEdge[origin][0];
        f.centerT = kEdge[origin][1];
        // Same idea from the middle of an edge: clockwise from the bottom (origin 0) runs from 180
        // to 0 degrees, the half-plane above it, and from the left (origin 1) from 90 to -90, the
        // half-plane to its right.
        f.startDegrees = 180.0f - 90.0f * static_cast<float>(origin);
        f.spanDegrees = 180;
        break;
    }
    default: // Radial360: bottom, right, top, left
        // The centre keeps its default of 0.5, 0.5. Start angles may pass a full turn: origin 2
        // gives 450, the same direction as 90 (up), and origin 3 gives 540, the same as 180
        // (left).
        f.startDegrees = 270.0f + 90.0f * static_cast<float>(origin);
        f.spanDegrees = 360;
        break;
    }
    return f;
}

// Horizontal and vertical fills get no RadialFill; they are drawn simply as the mesh BuildMesh
// returns.
bool IsRadial(const Image& image) {
    return image.type() == Image::Type::Filled && image.fillMethod() != Image::FillMethod::Horizontal &&
           image.fillMethod() != Image::FillMethod::Vertical;
}

// The rect of `r` shrunk to the sprite's aspect, centred.
Rect FitAspect(const Rect& r, const Sprite& s) {
    float sw = s.rect().width, sh = s.rect().height;
    // Sizes of zero or less have no usable aspect, so the rect comes back unchanged and the
    // divisions below stay defined.
    if (sw <= 0 || sh <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = sw / sh;
    float w = r.width, h = r.height;
    // Only the side that is too long shrinks. A square sprite in a 200 x 100 rect has aspect 1,
    // and 2 > 1, so w becomes 100 and x moves in by 50.
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

// Moves and scales a mesh laid out over `from` so that it spans `to`, leaving uvs and colours
// alone. An axis on which `from` has no size is not touched, since its scale would divide by zero.
VertexHelper Remap(const VertexHelper& vh, const Rect& from, const Rect& to) {
    VertexHelper out = vh;
    for (int i = 0; i < out.currentVertCount(); ++i) {
        UIVertex v = out.GetUIVertex(i);
        if (from.width != 0) v.position.x = to.xMin() + (v.position.x - from.xMin()) * to.width / from.width;
        if (from.height != 0) v.position.y = to.yMin() + (v.position.y - from.yMin()) * to.height / from.height;
        out.SetUIVertex(v, i);
    }
    return out;
}

// The clip is the upright bounding box of the four projected corners, so a rotated rect clips to
// its bounds and not to its slanted edges.
PixelRect ClipOfRect(const RectTransform* rt, const Projector& world) {
    auto corners = rt->GetWorldCorners();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vector3& c : corners) {
        float x, y;
        // One corner that cannot be projected yields an empty rect, which makes Walk skip all
        // children of this object.
        if (!world.WorldToSurface(c, x, y)) return {};
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return PixelRect::FromBounds(minX, minY, maxX, maxY);
}

// Either component is enough. A Mask clips like a RectClip here, by the object's rect and not by
// the shape of its graphic.
bool ClipsChildren(const SceneObject* go) {
    if (auto* m = go->GetComponent<RectClip>(); m && m->isActiveAndEnabled()) return true;
    if (auto* m = go->GetComponent<Mask>(); m && m->MaskEnabled()) return true;
    return false;
}

Color32 ToColor32(Color c) {
    // Clamping comes before the cast, as a value outside 0..255 would not fit the byte. 0.5 gives
    // 127.5, which lround takes to 128.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(MathF::Clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Draws by image type: an image without a texture as its tinted mesh, a sliced one as up to nine
// quads, a tiled one as a single quad with a repeating sampler, and everything else as the image's
// own mesh. A sliced image whose sprite has no border takes that last path too. Returns the pixels
// touched.
std::size_t DrawImage(const Image& image, const Projector& p, Rasterizer& raster, const PixelRect& clip, float alpha) {
    RectTransform* rt = RectTransform::Of(image.sceneObject());
    Rect r = rt->rect();
    const std::shared_ptr<Sprite>& sprite = image.overrideSprite();
    const Texture2D* tex = sprite ? sprite->texture().get() : nullptr;
    RadialFill radial;
    const RadialFill* fill = nullptr;
    if (IsRadial(image)) {
        radial = RadialFor(image);
        fill = &radial;
    }
    if (!tex) return DrawTriangles(image.BuildMesh(), r, p, raster, clip, nullptr, fill, alpha);

    bool bilinear = tex->filterMode() != FilterMode::Point;
    const Rect& sr = sprite->rect();
    Color c = image.color();
    float unitsPerPixel = 1.0f / image.pixelsPerUnit(); // canvas units per sprite pixel
    Vector4 border = sprite->border();                  // left, bottom, right, top (pixels)
    bool hasBorder = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;

    if (image.type() == Image::Type::Sliced && hasBorder) {
        // Nine parts: the corners keep their size, edges and centre stretch.
        float bl = border.x * unitsPerPixel, bb = border.y * unitsPerPixel;
        float br = border.z * unitsPerPixel, bt = border.w * unitsPerPixel;
        // Borders wider than the rect shrink in proportion: 30 + 30 on a width of 40 gives 40/60,
        // so each takes 20 and they meet with no centre between them. The second test keeps a zero
        // border sum from becoming the divisor.
        float shrinkX = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
        float shrinkY = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
        float xs[4] = {r.xMin(), r.xMin() + bl * shrinkX, r.xMax() - br * shrinkX, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + bb * shrinkY, r.yMax() - bt * shrinkY, r.yMax()};
        // Texture cuts use the unshrunk border, so a shrunken corner is squeezed and not cropped.
        // A left border of 8 in a sprite 32 pixels wide cuts at u = 0.25.
        float us[4] = {0, border.x / sr.width, 1 - border.z / sr.width, 1};
        float vs[4] = {0, border.y / sr.height, 1 - border.w / sr.height, 1};
        VertexHelper vh;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !image.fillCenter()) continue;
                // Parts without area are skipped, such as the edge strips of a side whose border
                // is 0.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                AddQuad(vh, Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                        Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), c);
            }
        }
        // Without wrapping, bilinear reads at the sprite's edge stay on its edge pixels and do not
        // pick up the opposite side.
        TextureSampler sampler(*tex, sr, bilinear, false);
        return DrawTriangles(vh, r, p, raster, clip, &sampler, nullptr, alpha);
    }
    if (image.type() == Image::Type::Tiled) {
        // The sprite repeats at its native size from the rect's bottom-left.
        float tileW = sr.width * unitsPerPixel, tileH = sr.height * unitsPerPixel;
        if (tileW <= 0 || tileH <= 0) return 0;
        VertexHelper vh;
        // The uvs count tiles: a rect 250 wide with tiles 100 wide runs u from 0 to 2.5, and the
        // wrapping sampler shows two whole tiles and a half. One quad is enough for any number of
        // tiles.
        AddQuad(vh, r, Rect(0, 0, r.width / tileW, r.height / tileH), c);
        TextureSampler sampler(*tex, sr, bilinear, true);
        return DrawTriangles(vh, r, p, raster, clip, &sampler, nullptr, alpha);
    }
    VertexHelper vh = image.BuildMesh();
    Rect shown = r;
    if (image.preserveAspect() && (image.type() == Image::Type::Simple || image.type() == Image::Type::Filled)) {
        shown = FitAspect(r, *sprite);
        vh = Remap(vh, r, shown);
    }
    TextureSampler sampler(*tex, sr, bilinear, false);
    // The fill coordinates run across `shown`, not `r`, so a radial fill stays centred on the
    // picture when the aspect is preserved.
    return DrawTriangles(vh, shown, p, raster, clip, &sampler, fill, alpha);
}

// Whether any vertex-bounded part of the mesh falls inside the clip.
bool Reaches(const VertexHelper& vh, const Projector& p, const PixelRect& clip) {
    // The bounds start inside out, so the first projected vertex sets all four.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const UIVertex& v : vh.vertices()) {
        float x, y;
        if (!p.ToSurface(v.position, x, y)) continue;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The extra pixel at the far sides keeps thin meshes from being missed: bounds from 10.6 to
    // 10.9 hold no pixel centre, but up to 11.9 they hold 11.5. The test may say yes for a mesh
    // that draws nothing, which costs only time.
    return !PixelRect::FromBounds(minX, minY, maxX + 1.0f, maxY + 1.0f).Intersect(clip).empty();
}

std::size_t DrawRawImage(const RawImage& raw, const Projector& p, Rasterizer& raster, const PixelRect& clip,
                         float alpha, WorldPass::Targets& cameraTargets) {
    Rect r = RectTransform::Of(raw.sceneObject())->rect();
    const std::shared_ptr<Texture>& base = raw.texture();
    auto* tex = dynamic_cast<const Texture2D*>(base.get());
    // A camera's target texture shows what the camera draws into it this
    // frame; drawn only when the image reaches the screen.
    if (auto* rt = dynamic_cast<const RenderTexture*>(base.get()); rt && !tex) {
        const VertexHelper vh = raw.BuildMesh();
        if (!Reaches(vh, p, clip)) return 0;
        // Has to come before the triangles are drawn, since they read the texture's pixels.
        cameraTargets.Show(*rt);
        TextureSampler sampler = WorldPass::SamplerOf(*rt);
        return DrawTriangles(vh, r, p, raster, clip, &sampler, nullptr, alpha);
    }
    if (!tex) return DrawTriangles(raw.BuildMesh(), r, p, raster, clip, nullptr, nullptr, alpha);
    // The region is the whole texture. Uvs outside 0..1 repeat or stop at the edge according to
    // the texture's wrap mode.
    TextureSampler sampler(*tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                           tex->filterMode() != FilterMode::Point, tex->wrapMode() == TextureWrapMode::Repeat);
    return DrawTriangles(raw.BuildMesh(), r, p, raster, clip, &sampler, nullptr, alpha);
}

// A graphic whose material runs a hole program: its colour over its
// rectangle but for the opening (HolePrograms.h).
std::size_t DrawHole(const Graphic& g, HoleProgram program, const Projector& p, Rasterizer& raster,
                     const PixelRect& clip, float alpha, const Surface& surface) {
    Rect r = RectTransform::Of(g.sceneObject())->rect();
    // At least 1, because both are divisors in `viewport`.
    const float w = static_cast<float>(std::max(1, surface.width())),
                h = static_cast<float>(std::max(1, surface.height()));
    auto viewport = [&](Vector3 local) {
        float x = 0, y = 0;
        p.ToSurface(local, x, y);
        // Surface y runs down and viewport y runs up, so the top row's y = 0 becomes 1 and y = h
        // becomes 0.
        return Vector2(x / w, 1.0f - y / h);
    };
    const Canvas* canvas = g.canvas() ? g.canvas()->rootCanvas() : nullptr;
    auto onCanvas = [&](Vector3 local) {
        // Goes through world space into the root canvas's space, so the opening is placed in
        // canvas units even for a graphic nested under scaled or moved parents. With no canvas,
        // world coordinates are used.
        Vector3 world = g.transform()->TransformPoint(local);
        Vector3 c = canvas ? canvas->transform()->InverseTransformPoint(world) : world;
        return Vector2(c.x, c.y);
    };
    const Vector3 lo(r.xMin(), r.yMin(), 0), hi(r.xMax(), r.yMax(), 0);
    // The sampler gets two opposite corners in both spaces, lower-left before upper-right,
    // matching the quad's uvs of 0,0 and 1,1.
    HoleSampler sampler(*g.material(), program, {viewport(lo), viewport(hi), onCanvas(lo), onCanvas(hi)});
    VertexHelper vh;
    AddQuad(vh, r, Rect(0, 0, 1, 1), g.color());
    return DrawTriangles(vh, r, p, raster, clip, &sampler, nullptr, alpha);
}

// The effect programs of UI graphics (EffectPrograms.h): a sampler over the
// graphic's rectangle, u and v 0..1 from its bottom-left.
std::size_t DrawOverRect(const Graphic& g, const Sampler& sampler, Color color, const Projector& p, Rasterizer& raster,
                         const PixelRect& clip, float alpha) {
    // One quad over the full rect replaces the graphic's own mesh, so whatever shape that mesh had
    // does not show here.
    Rect r = RectTransform::Of(g.sceneObject())->rect();
    VertexHelper vh;
    AddQuad(vh, r, Rect(0, 0, 1, 1), color);
    return DrawTriangles(vh, r, p, raster, clip, &sampler, nullptr, alpha);
}

// "blink sweep": the shine over an image already drawn.
std::size_t DrawBlinkSweep(const Image& image, const Projector& p, Rasterizer& raster, const PixelRect& clip,
                           float alpha) {
    const std::shared_ptr<Sprite>& sprite = image.overrideSprite();
    BlinkSweepSampler shine(*image.material(), sprite ? sprite->texture().get() : nullptr,
                            sprite ? sprite->rect() : Rect());
    if (!shine.visible()) return 0;
    // White with only the image's alpha: the shine fades along with the image but does not take
    // its tint.
    return DrawOverRect(image, shine, Color(1, 1, 1, image.color().a), p, raster, clip, alpha);
}

// "fade radius": the graphic's texture and colour but for the circle.
std::size_t DrawFadeRadius(const Graphic& g, const Projector& p, Rasterizer& raster, const PixelRect& clip,
                           float alpha) {
    Rect r = RectTransform::Of(g.sceneObject())->rect();
    // Null for graphics other than raw images, which are then drawn from their colour alone, with
    // no texture and a uv rect of 0..1.
    const auto* raw = dynamic_cast<const RawImage*>(&g);
    const auto* tex = raw ? dynamic_cast<const Texture2D*>(raw->texture().get()) : nullptr;
    // Lives in this scope because `fade` is given a pointer to it and is sampled during the draw
    // below.
    std::optional<TextureSampler> texture;
    if (tex)
        texture.emplace(*tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                        tex->filterMode() != FilterMode::Point, tex->wrapMode() == TextureWrapMode::Repeat);
    // The quad's uvs are 0..1 over the rect, so the raw image's uvRect is handed to the sampler
    // separately.
    FadeRadiusSampler fade(*g.material(), texture ? &*texture : nullptr, raw ? raw->uvRect() : Rect(0, 0, 1, 1),
                           r.width, r.height);
    return DrawOverRect(g, fade, g.color(), p, raster, clip, alpha);
}

// Any other graphic: its geometry, over its main texture when it has one.
std::size_t DrawMeshGraphic(const Graphic& g, const Rect& r, const Projector& p, Rasterizer& raster,
                            const PixelRect& clip, float alpha) {
    // Held by value, so the texture stays alive while the raw pointer `tex` and the sampler use
    // it.
    const std::shared_ptr<Texture> base = g.mainTexture();
    const auto* tex = dynamic_cast<const Texture2D*>(base.get());
    if (!tex) return DrawTriangles(g.BuildMesh(), r, p, raster, clip, nullptr, nullptr, alpha);
    TextureSampler sampler(*tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                           tex->filterMode() != FilterMode::Point, false);
    return DrawTriangles(g.BuildMesh(), r, p, raster, clip, &sampler, nullptr, alpha);
}

} // namespace

// m_Fonts reads its file names from m_Options, not from the moved-from parameter, so m_Options
// must be declared ahead of m_Fonts in the class, and m_Fonts ahead of m_Text.
SoftwareRenderer::SoftwareRenderer(SoftwareRendererOptions options)
    : m_Options(std::move(options)), m_Fonts(m_Options.fontFile, m_Options.boldFontFile), m_Text(m_Fonts) {}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::RenderFrame(Surface& surface) { DrawFrame(surface, nullptr); }

void SoftwareRenderer::RenderCamera(const Camera& camera, Surface& surface) { DrawFrame(surface, &camera); }

// Shared by both entry points. With `only` null it draws the whole frame; otherwise just that
// camera's world and canvases, without overlays.
void SoftwareRenderer::DrawFrame(Surface& surface, const Camera* only) {
    // Cleared before the early return, so an empty surface does not leave the previous frame's
    // list behind.
    m_Drawn.clear();
    if (surface.empty()) return;
    // Layout settles first, as it does before any frame is shown.
    Canvas::ForceUpdateCanvases();

    Camera* mainCamera = Camera::main();
    const Camera* clearCamera = only ? only : mainCamera;
    // Black is used when there is no camera, or when its flags say to clear nothing or depth only;
    // the surface is wiped in either case. Alpha is then forced to 1, so the frame starts opaque.
    Color clear = clearCamera && clearCamera->clearFlags() != CameraClearFlags::Nothing &&
                          clearCamera->clearFlags() != CameraClearFlags::Depth
                      ? clearCamera->backgroundColor()
                      : Color::black();
    clear.a = 1;
    surface.Clear(ToColor32(clear));

    Target target(surface);
    // A 960-wide surface for a 1920-wide screen gives 0.5. A screen size of 0 counts as 1 to keep
    // the division defined.
    target.scaleX = static_cast<float>(surface.width()) / static_cast<float>(std::max(1, Screen::width()));
    target.scaleY = static_cast<float>(surface.height()) / static_cast<float>(std::max(1, Screen::height()));

    std::vector<Batch> batches;
    std::vector<Canvas*> canvases = Canvas::AllCanvases();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        // Canvases that do not sort on their own are reached by Walk, inside the batch of the
        // canvas they sort with.
        if (c->sortingCanvas() != c || !c->IsShown()) continue;
        Batch b;
        b.canvas = c;
        b.order = c->sortingOrder();
        b.searchIndex = static_cast<int>(i);
        Canvas* root = c->rootCanvas();
        // The root canvas decides between overlay and camera, also for a nested canvas that sorts
        // on its own.
        if (!root->IsOverlay()) {
            b.camera = root->eventCamera();
            if (only) {
                // One camera's own view (a capture): its canvases, whatever its target.
                if (b.camera != only) continue;
            } else if (!b.camera || !b.camera->isActiveAndEnabled() || b.camera->targetTexture()) {
                // In a full frame, a camera canvas is left out when its camera is missing,
                // inactive or draws into a texture.
                continue;
            }
            b.cameraDepth = b.camera->depth();
        } else if (only) {
            continue;
        }
        batches.push_back(b);
    }
    // Sorts back to front: camera canvases before overlays, then lower camera depth, then lower
    // order. An overlay of order -5 still comes after a camera canvas of order 10.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        bool aOverlay = a.camera == nullptr, bOverlay = b.camera == nullptr;
        if (aOverlay != bOverlay) return !aOverlay; // camera canvases behind overlays
        if (!aOverlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
        if (a.order != b.order) return a.order < b.order;
        return a.searchIndex < b.searchIndex;
    });
    if (only) {
        WorldPass::Draw(*only, surface, target.scaleX, target.scaleY, false);
        for (const Batch& b : batches) DrawBatch(b, target);
        return;
    }
    // Each screen camera's world (lower depth first), then its canvases;
    // the overlay canvases last (WorldPass.h). Cameras into textures when
    // something shows them, and those that add to what they held first.
    target.cameraTargets.DrawKept();
    std::vector<bool> done(batches.size(), false);
    for (Camera* camera : WorldPass::ScreenCameras()) {
        WorldPass::Draw(*camera, surface, target.scaleX, target.scaleY, camera != mainCamera);
        // Picks this camera's batches in sorted order and marks them, so the final loop does not
        // draw them again.
        for (std::size_t i = 0; i < batches.size(); ++i)
            if (!done[i] && batches[i].camera == camera) {
                DrawBatch(batches[i], target);
                done[i] = true;
            }
    }
    // Leaves the overlays, and any batch whose camera was not in the ScreenCameras list. The sort
    // has put overlays last, so they end up on top.
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (!done[i]) DrawBatch(batches[i], target);
}

void SoftwareRenderer::DrawBatch(const Batch& batch, Target& target) {
    PixelRect clip{0, 0, target.surface.width(), target.surface.height()};
    if (batch.camera) {
        Rect pr = batch.camera->pixelRect();
        float h = static_cast<float>(target.surface.height());
        // The camera's pixel rect counts y from the bottom, so its top edge becomes the smaller
        // surface y. At scale 1 on a surface 1080 high, y from 0 to 540 becomes rows 540 to 1080.
        clip = clip.Intersect(PixelRect::FromBounds(pr.xMin() * target.scaleX, h - pr.yMax() * target.scaleY,
                                                    pr.xMax() * target.scaleX, h - pr.yMin() * target.scaleY));
    }
    if (clip.empty()) return;
    Walk(batch.canvas->transform(), batch, target, clip);
}

// Draws an object's graphics first and then its children in index order, so children cover their
// parent and later siblings cover earlier ones. An inactive object ends its whole branch.
void SoftwareRenderer::Walk(Transform* t, const Batch& batch, Target& target, const PixelRect& clip) {
    SceneObject* go = t->sceneObject();
    if (!go->activeInTree()) return;
    // The batch's own canvas is exempt, since it sorts on its own too and the walk would stop at
    // its root.
    if (t != batch.canvas->transform()) {
        // A nested canvas with sorting of its own is a batch of its own.
        if (Canvas* own = go->GetComponent<Canvas>(); own && own->sortingCanvas() == own) return;
    }
    // The clamp keeps the shift within the 32 bits of the mask. A hidden layer skips only this
    // object's graphics; its children are still walked and tested on their own layers.
    int layerBit = 1 << std::clamp(go->layer(), 0, 31);
    bool visibleLayer = (m_Options.hiddenLayerMask & layerBit) == 0 &&
                        (!batch.camera || (batch.camera->cullingMask() & layerBit) != 0);
    if (visibleLayer) {
        const Mask* mask = go->GetComponent<Mask>();
        // Hides only the mask's own graphic; ClipsChildren still lets the mask clip what is below
        // it.
        bool hideOwnGraphic = mask && mask->MaskEnabled() && !mask->showMaskGraphic();
        for (Component* comp : go->components()) {
            auto* g = dynamic_cast<Graphic*>(comp);
            if (!g || !g->isActiveAndEnabled() || hideOwnGraphic) continue;
            Canvas* c = g->canvas();
            if (!c || !c->IsShown()) continue;
            DrawGraphic(*g, batch, target, clip);
        }
    }
    // The object's graphics above used the incoming clip; only the children get the narrowed one.
    // Intersecting means a nested clip can never show more than its ancestors allow.
    PixelRect childClip = clip;
    if (ClipsChildren(go)) {
        if (RectTransform* rt = RectTransform::Of(go)) {
            Projector world(t, batch.camera, target.scaleX, target.scaleY, target.surface.height());
            childClip = clip.Intersect(ClipOfRect(rt, world));
        }
    }
    if (childClip.empty()) return;
    for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i), batch, target, childClip);
}

// Chooses the helper for one graphic and records the result. `clip` already includes the camera's
// area and all clipping ancestors.
void SoftwareRenderer::DrawGraphic(const Graphic& g, const Batch& batch, Target& target, const PixelRect& clip) {
    // Canvas groups above it, and the control's own drawing alpha (a
    // toggle's checkmark while off).
    float alpha = CanvasGroup::EffectiveAlpha(g.sceneObject()) * g.renderAlpha();
    // Nothing visible could come of it, so the projection and mesh work is skipped.
    if (alpha <= 0 || g.color().a <= 0) return;
    RectTransform* rt = RectTransform::Of(g.sceneObject());
    if (!rt) return;
    // Runs before the projector is built and before the helpers read the transform and rect.
    rt->SyncChain();
    Projector p(g.transform(), batch.camera, target.scaleX, target.scaleY, target.surface.height());
    Rasterizer& raster = target.raster;
    std::size_t pixels = 0;
    // Text is never matched to a material program, so it always reaches m_Text below.
    const HoleProgram hole = dynamic_cast<const Text*>(&g) ? HoleProgram::None : HoleProgramOf(g.material().get());
    const EffectProgram effect =
        dynamic_cast<const Text*>(&g) ? EffectProgram::None : EffectProgramOf(g.material().get());
    // The order decides: a hole program wins over everything, FadeRadius replaces the graphic's
    // normal drawing, and BlinkSweep comes on top of it, for images only.
    if (hole != HoleProgram::None) pixels = DrawHole(g, hole, p, raster, clip, alpha, target.surface);
    else if (effect == EffectProgram::FadeRadius) pixels = DrawFadeRadius(g, p, raster, clip, alpha);
    else if (auto* text = dynamic_cast<const Text*>(&g)) pixels = m_Text.Draw(*text, p, raster, clip, alpha);
    else if (auto* image = dynamic_cast<const Image*>(&g)) {
        pixels = DrawImage(*image, p, raster, clip, alpha);
        // Pixels under the shine are counted again, so the total can exceed the area the image
        // covers.
        if (effect == EffectProgram::BlinkSweep) pixels += DrawBlinkSweep(*image, p, raster, clip, alpha);
    } else if (auto* raw = dynamic_cast<const RawImage*>(&g))
        pixels = DrawRawImage(*raw, p, raster, clip, alpha, target.cameraTargets);
    else pixels = DrawMeshGraphic(g, rt->rect(), p, raster, clip, alpha);
    // Graphics that touched no pixel are not listed. Entries follow draw order, and an object with
    // two drawn graphics appears twice.
    if (pixels > 0) m_Drawn.push_back({g.sceneObject()->id(), pixels});
}

} // namespace Engine
