// Sections: 1. projection and materials, 2. gathering, 3. meshes,
// 4. sprites, lines, particles, skeletons, 5. cameras and targets.
#include "platform/render/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include <fmt/format.h>

#include "platform/anim2d/SkeletonComponents.h"
#include "platform/assets/Material.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Layers.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/EffectParticles.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/render/EffectPrograms.h"
#include "platform/render/WaterColumn.h"
#include "platform/ui/Camera.h"

namespace Engine {
namespace {

// ---- 1. projection and materials -----------------------------------------------------------

Color32 ToColor32(Color c) {
    // The clamp comes before the cast because a value outside 0..255 would not fit the byte. A
    // channel of 0.5 becomes 127.5 and rounds to 128; 1.7 becomes 255.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Multiplies alpha along with the colours and does not clamp, so several tints can be chained and
// a factor above 1 survives until something later limits it.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// World points to surface pixels (y down) through one camera.
struct View {
    // Borrowed: a View is built on the stack in DrawWorld and lives no longer than that one
    // camera's drawing.
    const Camera* camera;
    // The scales are surface pixels per screen pixel; height is the surface's own height, needed
    // to turn y around.
    float scaleX, scaleY, height;
    float nearPlane;
    // Surface pixels something opaque covers afterwards (empty: none).
    Rect covered{0, 0, 0, 0};

    // The surface point and the distance in front of the camera; false
    // behind the near plane or not finite.
    bool Project(Vector3 world, float& x, float& y, float& depth) const {
        // The depth is written even when the answer is false, but x and y are not set for a point
        // behind the near plane. Callers therefore drop the triangle, sprite, line or particle on
        // false instead of using the partial result.
        Vector3 s = camera->WorldToScreenPoint(world);
        depth = s.z;
        // An orthographic camera skips this test, so points nearer than its near plane are still
        // projected.
        if (!camera->orthographic() && s.z < nearPlane) return false;
        x = s.x * scaleX;
        // Screen y grows upwards and surface y downwards. With height 600 and scaleY 2, a screen y
        // of 100 lands on 600 - 200 = 400.
        y = height - s.y * scaleY;
        return std::isfinite(x) && std::isfinite(y);
    }
    // Surface pixels per world unit at a point (across the view).
    float PixelsPerUnit(Vector3 world) const {
        // Projects the point and a second one a world unit along the camera's up axis, then
        // measures the gap on the surface. If either cannot be projected the result is 0, which
        // shrinks a particle or a line end to no width.
        float x0, y0, x1, y1, d;
        Vector3 up = camera->transform()->up();
        if (!Project(world, x0, y0, d) || !Project(world + up, x1, y1, d)) return 0;
        return std::hypot(x1 - x0, y1 - y0);
    }
};

// The ways of shading this pass tells apart. Default also stands for effect programs and for
// unknown names, so it does not prove that the shader asked for "default".
enum class Program { Default, BrightnessGrey, WaterColumn };

// A missing material, a missing shader and an empty program name all count as the default program
// and give no warning.
Program ProgramOf(const Material* m) {
    if (m == nullptr || !m->shader()) return Program::Default;
    const std::string& name = m->shader()->program();
    if (name.empty() || name == "default") return Program::Default;
    if (name == "brightness and grey") return Program::BrightnessGrey;
    if (name == "water column") return Program::WaterColumn;
    // Tested before the warning below, so that a known effect program is not reported as unknown.
    if (IsEffectProgram(name)) return Program::Default; // EffectPrograms.h: the default look, and more
    // Lives as long as the process, so a bad name met in each frame is logged once. The insert
    // reports true just the first time a name goes in.
    static std::set<std::string> warned;
    if (warned.insert(name).second)
        LogSink::Warning(fmt::format("renderer: unknown pixel program \"{}\" of shader \"{}\"; drawn as \"default\"",
                                     name, m->shader()->name()));
    return Program::Default;
}

// What a material adds to a renderer's own colour and texture.
struct Look {
    Color tint = Color::white();
    // Shared ownership keeps the texture alive for as long as the Look does, which covers the
    // samplers built over it.
    std::shared_ptr<Texture> texture; // the material's, when it has one
    Program program = Program::Default;
    float brightness = 1.0f;
    float grey = 0.0f;
    WaterColumnLook water;
};

// Reads a material once per renderer into plain values, so that the samplers need no property
// lookup per pixel. A null material gives the untouched defaults: white tint, no texture, default
// program.
Look LookOf(const Material* m) {
    Look look;
    if (m == nullptr) return look;
    const Shader* shader = m->shader().get();
    // The shader may map an input to a property name of its own; without a shader the fallback
    // name is used directly.
    auto prop = [&](const char* input, const char* fallback) {
        return shader ? shader->InputProperty(input, fallback) : std::string(fallback);
    };
    std::string colorName = prop("color", "_Color");
    // Without this test a material lacking the property could not be told from one that holds a
    // colour; when it is absent the tint stays white and changes nothing.
    if (m->HasProperty(colorName)) {
        Vector4 c = m->GetVector(colorName);
        look.tint = {c.x, c.y, c.z, c.w};
    }
    look.texture = m->GetTexture(prop("texture", "_MainTex"));
    look.program = ProgramOf(m);
    // Brightness and grey are read just for this program. Other programs keep 1 and 0 even if the
    // material has properties of those names.
    if (look.program == Program::BrightnessGrey) {
        std::string b = prop("brightness", "_liangdu"), g = prop("grey", "_huidu");
        if (m->HasProperty(b)) look.brightness = m->GetFloat(b);
        if (m->HasProperty(g)) look.grey = std::clamp(m->GetFloat(g), 0.0f, 1.0f);
        // At full brightness and no grey it shows the texture as it is.
        if (look.brightness == 1.0f && look.grey == 0.0f) look.program = Program::Default;
    }
    if (look.program == Program::WaterColumn) look.water = ReadWaterColumn(*m);
    return look;
}

// Runs the pixel program over a texture's samples (premultiplied colours).
class ProgramSampler : public Sampler {
public:
    // Keeps a pointer to the inner sampler and a reference to the look, copying neither, so both
    // must outlive this object and must not move while it is in use.
    ProgramSampler(const Sampler* inner, const Look& look) : m_Inner(inner), m_Look(look) {
        // Brightness, then towards grey: one mix of the channels.
        const float b = look.brightness, g = look.grey;
        // The luminance weights add up to 1, so each row of the mix adds up to the brightness and
        // greying leaves a neutral colour as bright as before. With brightness 2 and grey 0.5, red
        // keeps 2 * (0.5 + 0.5 * 0.299) = 1.299 of itself and takes 2 * 0.5 * 0.587 = 0.587 of
        // green.
        const float lum[3] = {0.299f, 0.587f, 0.114f};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m_Mix.factors[i][j] = b * ((i == j ? 1.0f - g : 0.0f) + g * lum[j]);
    }
    // Non-null means the whole program can be expressed as the inner texture followed by m_Mix.
    // Water depends on the place in the world, so it gives null; so does an inner sampler with a
    // mix of its own, because m_Mix does not include that one.
    const TextureSampler* PlainTexture() const override {
        const bool mixes = m_Look.program == Program::BrightnessGrey && m_Look.brightness >= 0.0f;
        return mixes && m_Inner && m_Inner->PlainMix() == nullptr ? m_Inner->PlainTexture() : nullptr;
    }
    // Tied to PlainTexture, so a caller is not handed a mix without the texture it belongs to.
    const ColorMix* PlainMix() const override { return PlainTexture() ? &m_Mix : nullptr; }
    // Where the quad lies in the world, for programs that shade by place:
    // the corner at uv (0, 0) and the steps along u and v.
    void Place(Vector3 origin, Vector3 alongU, Vector3 alongV) {
        m_Origin = origin;
        m_U = alongU;
        m_V = alongV;
        // The length needs a square root, so it is taken once here and not for each sample.
        m_Height = alongV.magnitude();
    }
    Color Sample(float u, float v) const override {
        if (m_Look.program == Program::WaterColumn) {
            // Above the water nothing shows: no texel is read there.
            const Color* band = WaterColumnBand(m_Look.water, m_Origin + m_U * u + m_V * v, m_Height);
            if (!band) return {0, 0, 0, 0};
            // With no inner sampler the band shades plain white.
            return ShadeWaterColumn(m_Inner ? m_Inner->Sample(u, v) : Color::white(), *band);
        }
        // White is neutral here: an untextured mesh then shows its vertex colour, changed by the
        // program alone.
        Color c = m_Inner ? m_Inner->Sample(u, v) : Color::white();
        if (m_Look.program == Program::BrightnessGrey) {
            c.r *= m_Look.brightness;
            c.g *= m_Look.brightness;
            c.b *= m_Look.brightness;
            // Taken from the brightened channels, so brightness comes first and grey second, the
            // same order as in m_Mix. At grey 1 the three channels all end up equal to this value;
            // at 0 they stay as they are.
            float lum = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
            c.r += (lum - c.r) * m_Look.grey;
            c.g += (lum - c.g) * m_Look.grey;
            c.b += (lum - c.b) * m_Look.grey;
            // In a premultiplied colour no channel may exceed alpha, and brightness can push one
            // past it. With alpha 0.5, a red of 0.4 at brightness 2 becomes 0.8 and is brought
            // back to 0.5.
            c.r = std::min(c.r, c.a);
            c.g = std::min(c.g, c.a);
            c.b = std::min(c.b, c.a);
        }
        return c;
    }

private:
    // Not owned, and null for a mesh whose material has no usable texture.
    const Sampler* m_Inner;
    // A reference, which is why DrawMeshes puts its looks on the heap: they must stay put while
    // its vectors grow.
    const Look& m_Look;
    ColorMix m_Mix;
    Vector3 m_Origin, m_U, m_V;
    float m_Height = 0; // the length of m_V
};

// Null both for an empty pointer and for a texture of another kind, such as one a camera draws
// into; callers then go on without a texture.
const Texture2D* AsTexture2D(const std::shared_ptr<Texture>& t) { return dynamic_cast<const Texture2D*>(t.get()); }

bool Sees(const Camera& camera, const Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    // Keeps the shift inside the width of an int. Layer 3 tests mask bit 8, and a layer of 40 is
    // treated as layer 31.
    int layer = std::clamp(c.sceneObject()->layer(), 0, 31);
    return (camera.cullingMask() & (1 << layer)) != 0;
}

// ---- 2. gathering --------------------------------------------------------------------------

struct Flat {
    // The remaining fields are its sort keys, worked out once before sorting so that the
    // comparison does no lookups or projections.
    WorldRenderer* renderer;
    int layerValue;
    int order;
    // Measured at the transform's position, not at the nearest point of what is drawn, so a large
    // sprite or a long line sorts as one point.
    float distance;
    int index;
};

// An unknown sorting layer (warned once) draws as "Default".
int SortingValue(const WorldRenderer& r) {
    int v = Layers::SortingLayerValue(r.sortingLayerName());
    return v >= 0 ? v : Layers::SortingLayerValue("Default");
}

// ---- 3. meshes -----------------------------------------------------------------------------

struct MeshTriangle {
    // Already projected, tinted and lit; z holds the value compared in the depth buffer, not the
    // plain distance under a perspective camera.
    RasterVertex v[3];
    // The mean distance of the three corners, used just to sort the triangles.
    float depth;
    // Borrowed from the vectors in DrawMeshes; null when the triangle has neither a texture nor a
    // pixel program.
    const Sampler* sampler;
    int index;
};

// One light from the upper left front, a little ambient.
const Vector3 kToLight = Vector3(-0.4f, 0.6f, -0.7f).normalized();
constexpr float kAmbient = 0.35f;

// Gathers the triangles of all the meshes into one list before filling any, because see-through
// surfaces must be sorted across meshes and not just within one.
std::size_t DrawMeshes(const View& view, const std::vector<MeshRenderer*>& renderers, Rasterizer& raster,
                       const PixelRect& clip) {
    std::vector<MeshTriangle> tris;
    // These three vectors own what the triangles and program samplers point at. Each element has
    // its own allocation, so growing a vector does not move it, and all must last until the fill
    // loop is over.
    std::vector<std::unique_ptr<TextureSampler>> textures;
    std::vector<std::unique_ptr<ProgramSampler>> programs;
    std::vector<std::unique_ptr<Look>> looks;
    for (MeshRenderer* r : renderers) {
        MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (filter == nullptr || !filter->sharedMesh()) continue;
        const Mesh& mesh = *filter->sharedMesh();
        Transform* t = r->transform();
        Matrix4 m = t->localToWorldMatrix();
        looks.push_back(std::make_unique<Look>(LookOf(r->drawnMaterial())));
        const Look& look = *looks.back();
        const Sampler* sampler = nullptr;
        if (const Texture2D* tex = AsTexture2D(look.texture)) {
            textures.push_back(std::make_unique<TextureSampler>(
                *tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                tex->filterMode() != FilterMode::Point, tex->wrapMode() == TextureWrapMode::Repeat));
            sampler = textures.back().get();
        }
        if (look.program != Program::Default) {
            // The program wraps the texture sampler, or null when there is none, and takes its
            // place for this mesh's triangles.
            programs.push_back(std::make_unique<ProgramSampler>(sampler, look));
            sampler = programs.back().get();
        }
        const auto& verts = mesh.vertices();
        const auto& idx = mesh.triangles();
        bool lit = !mesh.normals().empty();
        // Stops short of an incomplete last triangle: with 7 indices it handles those starting at
        // 0 and 3 and ignores the seventh index.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            MeshTriangle tri{};
            bool ok = true;
            Vector3 w[3];
            float depth = 0;
            for (int k = 0; k < 3 && ok; ++k) {
                uint32_t vi = idx[i + static_cast<size_t>(k)];
                // An index past the vertices drops this triangle and leaves the rest of the mesh
                // to be drawn.
                if (vi >= verts.size()) {
                    ok = false;
                    break;
                }
                w[k] = m.MultiplyPoint3x4(verts[vi]);
                float d;
                // One corner that cannot be projected drops the whole triangle; nothing is cut
                // along the near plane.
                ok = view.Project(w[k], tri.v[k].x, tri.v[k].y, d);
                depth += d;
                // Linear across the screen: the distance itself for an
                // orthographic view, -1/distance for a perspective one.
                tri.v[k].z = view.camera->orthographic() ? d : -1.0f / std::max(d, 1e-6f);
                if (!mesh.uv().empty()) {
                    tri.v[k].u = mesh.uv()[vi].x;
                    tri.v[k].v = mesh.uv()[vi].y;
                }
                tri.v[k].color = mesh.colors().empty() ? Color::white() : mesh.colors()[vi];
            }
            if (!ok) continue;
            float light = 1.0f;
            if (lit) {
                // The normal comes from the triangle's own world-space edges, giving one flat
                // shade per face; the mesh's normals only decide whether it is lit at all. A face
                // square to the light gets 1, one at 60 degrees 0.35 + 0.65 * 0.5 = 0.675, one
                // edge-on 0.35.
                Vector3 n = Vector3::Cross(w[1] - w[0], w[2] - w[0]).normalized();
                // Either side faces the light as well: the winding of a mesh is not trusted.
                light = kAmbient + (1.0f - kAmbient) * std::fabs(Vector3::Dot(n, kToLight));
            }
            for (auto& v : tri.v) {
                Color c = Mul(v.color, look.tint);
                // Light scales the colours and leaves alpha alone, so a face in shade is no more
                // see-through than a bright one.
                v.color = {c.r * light, c.g * light, c.b * light, c.a};
            }
            tri.depth = depth / 3.0f;
            tri.sampler = sampler;
            tri.index = static_cast<int>(tris.size());
            tris.push_back(tri);
        }
    }
    // Farthest first as well, so that see-through meshes blend over what lies behind them.
    std::stable_sort(tris.begin(), tris.end(), [](const MeshTriangle& a, const MeshTriangle& b) { return a.depth > b.depth; });
    std::size_t pixels = 0;
    if (tris.empty()) return 0;
    // One entry per surface pixel, all infinitely far. Both kinds of z are finite and smaller when
    // nearer: in perspective a distance of 2 gives -0.5 and 4 gives -0.25. Halfway between them on
    // the screen lies -0.375, a distance of about 2.67, which is why -1/distance can be
    // interpolated linearly.
    std::vector<float> depthBuffer(static_cast<size_t>(raster.width()) * static_cast<size_t>(raster.height()),
                                   std::numeric_limits<float>::infinity());
    raster.depthBuffer(&depthBuffer);
    for (const MeshTriangle& tri : tris) pixels += raster.FillTriangle(tri.v[0], tri.v[1], tri.v[2], clip, tri.sampler);
    // The buffer is a local and dies on return, while DrawWorld goes on to use the same rasterizer
    // for the flat renderers.
    raster.depthBuffer(nullptr);
    return pixels;
}

// ---- 4. sprites, lines, particles -------------------------------------------------------------

std::size_t FillQuad(Rasterizer& raster, const PixelRect& clip, const RasterVertex q[4], const Sampler* s) {
    // Splits the quad along the diagonal from q[0] to q[2], so the corners must be given in order
    // around its edge.
    return raster.FillTriangle(q[0], q[1], q[2], clip, s) + raster.FillTriangle(q[0], q[2], q[3], clip, s);
}

// Builds the quad in the sprite's local space around its pivot, then sends the corners through the
// transform and the camera. A corner that cannot be projected leaves out the whole sprite.
std::size_t DrawSprite(const View& view, const SpriteRenderer& r, Rasterizer& raster, const PixelRect& clip) {
    const auto& sprite = r.sprite();
    if (!sprite || !sprite->texture()) return 0;
    const Texture2D& tex = *sprite->texture();
    Look look = LookOf(r.drawnMaterial());
    Rect rect = sprite->rect();
    float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
    // Size in world units. A rect 200 wide at 100 pixels per unit is 2 units wide; with a pivot x
    // of 0.25 it runs from -0.5 to 1.5.
    float w = rect.width / ppu, h = rect.height / ppu;
    Vector2 pivot = sprite->pivot();
    float x0 = -pivot.x * w, x1 = (1 - pivot.x) * w, y0 = -pivot.y * h, y1 = (1 - pivot.y) * h;
    // Corners counter-clockwise from the bottom-left; a flip mirrors the
    // picture inside the same quad.
    const Vector3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    if (r.flipX())
        for (float& u : us) u = 1 - u;
    if (r.flipY())
        for (float& v : vs) v = 1 - v;
    Color color = Mul(r.color(), look.tint);
    Matrix4 m = r.transform()->localToWorldMatrix();
    RasterVertex q[4];
    for (int i = 0; i < 4; ++i) {
        float d;
        if (!view.Project(m.MultiplyPoint3x4(local[i]), q[i].x, q[i].y, d)) return 0;
        q[i].u = us[i];
        q[i].v = vs[i];
        q[i].color = color;
    }
    // The covered rect is convex, so four corners inside it mean that the whole quad is hidden. An
    // empty or shrunken cover fails the size tests and hides nothing.
    if (view.covered.width > 0 && view.covered.height > 0 &&
        std::all_of(q, q + 4, [&](const RasterVertex& v) { return view.covered.Contains(Vector2(v.x, v.y)); }))
        return 0;
    TextureSampler base(tex, rect, tex.filterMode() != FilterMode::Point, false);
    ProgramSampler program(&base, look);
    const Vector3 w0 = m.MultiplyPoint3x4({x0, y0, 0});
    program.Place(w0, m.MultiplyPoint3x4({x1, y0, 0}) - w0, m.MultiplyPoint3x4({x0, y1, 0}) - w0);
    // The default look samples the texture directly and skips the program. The cast gives both
    // branches one pointer type, which the two sampler classes do not share by themselves.
    return FillQuad(raster, clip, q, look.program == Program::Default ? static_cast<const Sampler*>(&base) : &program);
}

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Works in two steps: every point is projected with its scale and its length along the line, then
// each pair of neighbours becomes a quad. The material gives just its tint, as the quads are
// filled without a sampler.
std::size_t DrawLine(const View& view, const PolylineRenderer& r, Rasterizer& raster, const PixelRect& clip) {
    std::vector<Vector3> pts = r.WorldPoints();
    if (pts.size() < 2) return 0;
    Look look = LookOf(r.drawnMaterial());
    struct P {
        // ppu is the surface pixels per world unit at this point; along is the world length of the
        // line up to it.
        float x, y, ppu, along;
    };
    std::vector<P> sp;
    float total = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        P p{};
        float d;
        // One point that cannot be projected leaves out the whole line, not just the segments next
        // to it.
        if (!view.Project(pts[i], p.x, p.y, d)) return 0;
        p.ppu = view.PixelsPerUnit(pts[i]);
        // Measured in the world, so width and colour keep their place along the line when the
        // camera moves.
        if (i > 0) total += Vector3::Distance(pts[i], pts[i - 1]);
        p.along = total;
        sp.push_back(p);
    }
    std::size_t pixels = 0;
    auto edge = [&](size_t i, float nx, float ny, RasterVertex& left, RasterVertex& right) {
        // Points 0, 3 and 4 units along give 0, 0.75 and 1. A width going from 1 to 3 is then 2.5
        // at the middle point, so half is 1.25 units times the scale there. If all points
        // coincide, the start values are used.
        float t = total > 0 ? sp[i].along / total : 0;
        float half = 0.5f * (r.startWidth() + (r.endWidth() - r.startWidth()) * t) * sp[i].ppu;
        Color c = Mul(Lerp(r.startColor(), r.endColor(), t), look.tint);
        left.x = sp[i].x + nx * half;
        left.y = sp[i].y + ny * half;
        right.x = sp[i].x - nx * half;
        right.y = sp[i].y - ny * half;
        left.color = right.color = c;
    };
    // Each segment a quad; the joints are covered by the neighbouring quads'
    // ends meeting on a shared mitre.
    auto normalAt = [&](size_t i, float& nx, float& ny) {
        auto segNormal = [&](size_t a, size_t b, float& x, float& y) {
            float dx = sp[b].x - sp[a].x, dy = sp[b].y - sp[a].y;
            float len = std::hypot(dx, dy);
            // Two points on the same surface spot have no direction; a zero normal avoids dividing
            // by zero.
            if (len <= 0) {
                x = 0;
                y = 0;
                return;
            }
            x = -dy / len;
            y = dx / len;
        };
        float ax = 0, ay = 0, bx = 0, by = 0;
        if (i > 0) segNormal(i - 1, i, ax, ay);
        if (i + 1 < sp.size()) segNormal(i, i + 1, bx, by);
        // The two ends of the line have one segment each, so its normal stands in for the missing
        // one and the end is cut square.
        if (i == 0) ax = bx, ay = by;
        if (i + 1 == sp.size()) bx = ax, by = ay;
        float mx = ax + bx, my = ay + by;
        float len = std::hypot(mx, my);
        // The normals cancel out when the line doubles straight back, and no mitre exists; the
        // next segment's normal is used instead.
        if (len < 1e-4f) {
            nx = bx;
            ny = by;
            return;
        }
        mx /= len;
        my /= len;
        // Mitre length, capped so sharp turns do not spike.
        float cosHalf = mx * bx + my * by;
        // The cosine is that of half the turn. A right angle gives about 0.707 and a factor of
        // 1.41, which keeps the line's width through the corner; the cap holds the factor to 2,
        // reached at a turn of 120 degrees.
        float scale = 1.0f / std::max(cosHalf, 0.5f);
        nx = mx * scale;
        ny = my * scale;
    };
    for (size_t i = 0; i + 1 < sp.size(); ++i) {
        float n0x, n0y, n1x, n1y;
        normalAt(i, n0x, n0y);
        normalAt(i + 1, n1x, n1y);
        RasterVertex q[4];
        // Start and end fill slots 0, 3 and 1, 2 so that the corners run around the quad, as
        // FillQuad needs. Both segments at a joint compute the same normal there and so share that
        // edge.
        edge(i, n0x, n0y, q[0], q[3]);
        edge(i + 1, n1x, n1y, q[1], q[2]);
        pixels += FillQuad(raster, clip, q, nullptr);
    }
    return pixels;
}

// Draws each particle as a square facing the screen, in the order the system lists them. The
// renderer and its particle system both have to be enabled; Sees has tested just the renderer.
std::size_t DrawParticles(const View& view, const EffectRenderer& r, Rasterizer& raster, const PixelRect& clip) {
    const EffectParticleSystem* ps = r.GetComponent<EffectParticleSystem>();
    if (ps == nullptr || !ps->isActiveAndEnabled()) return 0;
    Look look = LookOf(r.drawnMaterial());
    const Texture2D* tex = AsTexture2D(look.texture);
    std::unique_ptr<TextureSampler> sampler;
    if (tex != nullptr)
        sampler = std::make_unique<TextureSampler>(
            *tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())), true, false);
    // When the material carries a clip rectangle in the world, it narrows the camera's clip for
    // these particles; when it does not, the camera's clip is used as it is.
    const std::optional<WorldClipRect> rectClip = RectClipOf(r.drawnMaterial());
    const auto project = [&view](Vector3 world, float& x, float& y) {
        float d;
        return view.Project(world, x, y, d);
    };
    std::size_t pixels = 0;
    for (const EffectParticle& p : ps->Particles()) {
        float x, y, d;
        // Skips this particle alone, unlike a line, where one bad point drops everything.
        if (!view.Project(p.position, x, y, d)) continue;
        // Worked out per particle because the rectangle is projected at the particle's own z, and
        // under a perspective camera its place on the surface changes with that.
        const PixelRect shown = rectClip ? clip.Intersect(RectClipOnSurface(*rectClip, p.position.z, project)) : clip;
        if (shown.empty()) continue;
        // A size of 0.5 where a unit covers 40 pixels gives a half side of 10 pixels.
        float half = 0.5f * p.size * view.PixelsPerUnit(p.position);
        Color c = Mul(p.color, look.tint);
        RasterVertex q[4];
        // Surface y points down, so dy of 1 is the lower edge and takes v = 0, the bottom of the
        // picture.
        const float dx[4] = {-1, 1, 1, -1}, dy[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            q[i].x = x + dx[i] * half;
            q[i].y = y + dy[i] * half;
            q[i].u = dx[i] > 0 ? 1.0f : 0.0f;
            q[i].v = dy[i] > 0 ? 0.0f : 1.0f;
            q[i].color = c;
        }
        pixels += FillQuad(raster, shown, q, sampler.get());
    }
    return pixels;
}

// Each slot showing a picture, in slot order, at its rest placement.
std::size_t DrawSkeleton(const View& view, const SceneSkeleton& r, Rasterizer& raster, const PixelRect& clip) {
    const SkeletonPose* pose = r.pose();
    if (pose == nullptr) return 0;
    const SkeletonDefinition& def = pose->definition();
    float ppu = def.pixelsPerUnit();
    Matrix4 m = r.transform()->localToWorldMatrix();
    // Replaces the texture of every slot, while each slot keeps its own region; the regions must
    // therefore fit the replacement as well.
    const Texture2D* replacement = dynamic_cast<const Texture2D*>(r.atlasOverride().get());
    std::size_t pixels = 0;
    for (std::size_t i = 0; i < pose->slots().size(); ++i) {
        const SkeletonPose::SlotState& state = pose->slots()[i];
        const SlotPicture* p = state.picture.get();
        if (p == nullptr) continue;
        const Texture2D* tex = replacement ? replacement : p->texture.get();
        if (tex == nullptr) continue;
        const Material* material = r.drawnMaterial();
        // The renderer's own material wins, then the picture's, then the one the skeleton's
        // definition gives for its atlas. All three may be null, which LookOf accepts.
        if (material == nullptr) material = p->material ? p->material.get() : def.atlasMaterial().get();
        Look look = LookOf(material);
        Vector2 corners[4];
        SlotPictureCorners(def.slots()[i], *p, corners);
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        Color color = Mul(Mul(state.color, r.color()), look.tint);
        RasterVertex q[4];
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            Vector3 local(corners[k].x / ppu, corners[k].y / ppu, 0);
            float d;
            ok = view.Project(m.MultiplyPoint3x4(local), q[k].x, q[k].y, d);
            q[k].u = us[k];
            q[k].v = vs[k];
            q[k].color = color;
        }
        // A slot that cannot be projected is left out by itself and the later slots are still
        // drawn.
        if (!ok) continue;
        TextureSampler base(*tex, p->region, tex->filterMode() != FilterMode::Point, false);
        ProgramSampler program(&base, look);
        pixels +=
            FillQuad(raster, clip, q, look.program == Program::Default ? static_cast<const Sampler*>(&base) : &program);
    }
    return pixels;
}

// ---- 5. cameras and targets ----------------------------------------------------------------

std::size_t DrawWorld(const Camera& camera, Surface& surface, float scaleX, float scaleY, const PixelRect& clip) {
    View view{&camera, scaleX, scaleY, static_cast<float>(surface.height()), camera.nearClipPlane()};
    // Applies to screen cameras only. A cover from 100 to 300 at scale 0.5 becomes 51 to 149. At
    // small scales the inset can turn the size negative, which DrawSprite takes as no cover.
    if (const Rect c = camera.coveredRect(); !camera.targetTexture() && c.width > 2 && c.height > 2) {
        // A pixel of the cover is one whose centre lies in it; a pixel in
        // from its edges keeps clear of how either edge is rounded.
        const float h = view.height;
        view.covered = Rect::MinMaxRect(c.xMin() * scaleX + 1, h - c.yMax() * scaleY + 1, c.xMax() * scaleX - 1,
                                        h - c.yMin() * scaleY - 1);
    }
    Rasterizer raster(surface);
    std::size_t pixels = 0;

    std::vector<MeshRenderer*> meshes;
    for (MeshRenderer* r : Object::FindAll<MeshRenderer>())
        if (Sees(camera, *r)) meshes.push_back(r);
    // Meshes go first, so the flat renderers paint over them whatever their distance.
    pixels += DrawMeshes(view, meshes, raster, clip);

    std::vector<Flat> flats;
    int index = 0;
    for (WorldRenderer* r : Object::FindAll<WorldRenderer>()) {
        ++index;
        // The search returns mesh renderers too, as they are world renderers; they are drawn
        // already. The index is counted before this test, so it has gaps, which do not matter for
        // its order.
        if (dynamic_cast<MeshRenderer*>(r) != nullptr || !Sees(camera, *r)) continue;
        Vector3 s = camera.WorldToScreenPoint(r->transform()->position());
        flats.push_back({r, SortingValue(*r), r->sortingOrder(), s.z, index});
    }
    // A key counts only when all those before it are equal: a sprite with order 5 covers one with
    // order 0 in the same sorting layer even if it is farther away.
    std::stable_sort(flats.begin(), flats.end(), [](const Flat& a, const Flat& b) {
        if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.index < b.index;
    });
    for (const Flat& f : flats) {
        // A renderer of none of these four kinds is passed over and adds no pixels.
        if (auto* s = dynamic_cast<SpriteRenderer*>(f.renderer)) pixels += DrawSprite(view, *s, raster, clip);
        else if (auto* l = dynamic_cast<PolylineRenderer*>(f.renderer)) pixels += DrawLine(view, *l, raster, clip);
        else if (auto* e = dynamic_cast<EffectRenderer*>(f.renderer)) pixels += DrawParticles(view, *e, raster, clip);
        else if (auto* k = dynamic_cast<SceneSkeleton*>(f.renderer)) pixels += DrawSkeleton(view, *k, raster, clip);
    }
    return pixels;
}

std::vector<Camera*> ByDepth(bool withTarget) {
    std::vector<Camera*> out;
    for (Camera* c : Camera::allCameras())
        if (static_cast<bool>(c->targetTexture()) == withTarget) out.push_back(c);
    // The stable sort keeps cameras of equal depth in the order Camera::allCameras gives them.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

// A camera into a texture clears it for a solid colour or a sky (drawn as
// its background colour); a further camera on the screen only for a solid
// colour, so that a camera left at the default flags never wipes what the
// cameras below it drew.
bool ClearsTarget(const Camera& c) {
    return c.clearFlags() == CameraClearFlags::SolidColor || c.clearFlags() == CameraClearFlags::Skybox;
}
bool ClearsScreenRect(const Camera& c) { return c.clearFlags() == CameraClearFlags::SolidColor; }

} // namespace

std::vector<Camera*> WorldPass::ScreenCameras() { return ByDepth(false); }

TextureSampler WorldPass::SamplerOf(const RenderTexture& texture) {
    // The sampler is built over the texture's own pixel vector, so the texture must outlive it and
    // keep its size meanwhile.
    return TextureSampler(texture.pixels(), texture.width(), texture.height(),
                          Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())),
                          texture.filterMode() != FilterMode::Point, texture.wrapMode() == TextureWrapMode::Repeat);
}

namespace {

// The picture a camera's texture is drawn on, kept from frame to frame so
// that a frame neither allocates nor clears one (what it held is either
// copied over or cleared by the first camera). One for each level of
// textures drawn while another is.
class TargetSurface {
public:
    TargetSurface(int width, int height) {
        // A new surface is made only when drawing nests deeper than before on this thread. Each
        // has its own allocation, so adding one leaves the pointers held by outer levels valid.
        if (t_Depth == t_Kept.size()) t_Kept.push_back(std::make_unique<Surface>());
        m_Surface = t_Kept[t_Depth++].get();
        // A surface of the right size keeps whatever it last held, so DrawTarget has to copy or
        // clear before it draws.
        if (m_Surface->width() != width || m_Surface->height() != height) m_Surface->Resize(width, height);
    }
    // Gives the level back and leaves the surface for the next use. Objects must end in the
    // reverse order of their making, which plain locals do.
    ~TargetSurface() { --t_Depth; }
    // A copy would lower the depth a second time when it is destroyed.
    TargetSurface(const TargetSurface&) = delete;
    TargetSurface& operator=(const TargetSurface&) = delete;
    Surface& surface() { return *m_Surface; }

private:
    static thread_local std::vector<std::unique_ptr<Surface>> t_Kept;
    static thread_local std::size_t t_Depth;
    Surface* m_Surface;
};
thread_local std::vector<std::unique_ptr<Surface>> TargetSurface::t_Kept;
thread_local std::size_t TargetSurface::t_Depth = 0;

// Every camera into one texture, lower depth first.
void DrawTarget(RenderTexture& rt, const std::vector<Camera*>& cameras) {
    if (rt.width() <= 0 || rt.height() <= 0) return;
    const int w = rt.width(), h = rt.height();
    std::vector<Color32>& pixels = rt.pixels();
    // The row copies below trust width times height; a vector of another size would be read and
    // written past its end.
    if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    // The camera's rect counts y from the bottom. In a texture 100 high, a rect from 0 to 25
    // becomes rows 75 to 100; the intersection keeps it inside the surface.
    auto clipOf = [w, h](const Camera& camera) {
        Rect pr = camera.pixelRect();
        return PixelRect{0, 0, w, h}.Intersect(PixelRect::FromBounds(pr.xMin(), static_cast<float>(h) - pr.yMax(),
                                                                     pr.xMax(), static_cast<float>(h) - pr.yMin()));
    };
    // Surface rows run from the top, the texture's from the bottom: one
    // row copy each way. The surface starts from what the texture holds
    // (clear flags Depth or Nothing keep it), unless the first camera
    // clears all of it.
    TargetSurface kept(w, h);
    Surface& surface = kept.surface();
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(Color32);
    const auto first = std::find_if(cameras.begin(), cameras.end(),
                                    [&rt](const Camera* c) { return c->targetTexture().get() == &rt; });
    // Just the first camera matters, as it draws before the others. If it clears only part of the
    // texture, the old pixels outside its rect are still needed and the copy has to be made.
    const bool clearedWhole =
        first != cameras.end() && ClearsTarget(**first) && clipOf(**first) == PixelRect{0, 0, w, h};
    if (!clearedWhole)
        for (int y = 0; y < h; ++y)
            std::memcpy(surface.Row(h - 1 - y), &pixels[static_cast<size_t>(y) * static_cast<size_t>(w)], rowBytes);
    for (Camera* camera : cameras) {
        // The list holds the cameras of all target textures, not just this one's.
        if (camera->targetTexture().get() != &rt) continue;
        const PixelRect clip = clipOf(*camera);
        if (ClearsTarget(*camera)) {
            // The background keeps its own alpha here, so a texture can stay see-through where
            // nothing is drawn; WorldPass::Draw forces it to 1 for the screen.
            surface.Fill(clip.x0, clip.y0, clip.x1, clip.y1, ToColor32(camera->backgroundColor()));
        }
        DrawWorld(*camera, surface, 1.0f, 1.0f, clip);
        rt.RecordRender();
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(w)], surface.Row(h - 1 - y), rowBytes);
}

} // namespace

void WorldPass::Targets::DrawKept() {
    const std::vector<Camera*> cameras = ByDepth(true);
    for (Camera* camera : cameras) {
        RenderTexture* rt = camera->targetTexture().get();
        // One keeping camera is enough to choose a texture, and DrawTarget then runs all the
        // cameras into it, clearing ones included. The search stops a second keeping camera from
        // drawing it again.
        if (ClearsTarget(*camera) || std::find(m_Drawn.begin(), m_Drawn.end(), rt) != m_Drawn.end()) continue;
        // Marked before drawing, so that a request for the same texture made meanwhile returns at
        // once.
        m_Drawn.push_back(rt);
        DrawTarget(*rt, cameras);
    }
}

void WorldPass::Targets::Show(const RenderTexture& texture) {
    if (std::find(m_Drawn.begin(), m_Drawn.end(), &texture) != m_Drawn.end()) return;
    // Marked even if no camera turns out to draw into it; it then counts in drawn() and later
    // calls skip the search.
    m_Drawn.push_back(&texture);
    const std::vector<Camera*> cameras = ByDepth(true);
    // Also finds a writable pointer: the argument is const, and the camera's own target is what
    // gets drawn. One match is enough, since DrawTarget goes through all the cameras of the
    // texture.
    for (Camera* camera : cameras)
        if (camera->targetTexture().get() == &texture) {
            DrawTarget(*camera->targetTexture(), cameras);
            return;
        }
}

std::size_t WorldPass::Draw(const Camera& camera, Surface& surface, float scaleX, float scaleY, bool clearRect) {
    Rect pr = camera.pixelRect();
    float h = static_cast<float>(surface.height());
    // With a surface 400 high and scaleY 0.5, a camera rect from y 0 to 200 becomes rows 300 to
    // 400. A rect wholly off the surface ends empty, and the camera then neither clears nor draws.
    PixelRect clip = PixelRect{0, 0, surface.width(), surface.height()}.Intersect(
        PixelRect::FromBounds(pr.xMin() * scaleX, h - pr.yMax() * scaleY, pr.xMax() * scaleX, h - pr.yMin() * scaleY));
    if (clip.empty()) return 0;
    if (clearRect && ClearsScreenRect(camera)) {
        Color bg = camera.backgroundColor();
        // Keeps the screen opaque whatever alpha the background colour has.
        bg.a = 1;
        surface.Fill(clip.x0, clip.y0, clip.x1, clip.y1, ToColor32(bg));
    }
    return DrawWorld(camera, surface, scaleX, scaleY, clip);
}

} // namespace Engine
