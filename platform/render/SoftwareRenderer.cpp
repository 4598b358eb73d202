#include "platform/render/SoftwareRenderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// One canvas that sorts on its own, with what decides its place.
struct SoftwareRenderer::Batch {
    Canvas* canvas = nullptr;
    Camera* camera = nullptr; // null for overlay canvases
    float cameraDepth = 0;
    int order = 0;
    int searchIndex = 0;
};

struct SoftwareRenderer::Target {
    Surface& surface;
    Rasterizer raster;
    float scaleX = 1, scaleY = 1; // surface pixels per screen pixel
    explicit Target(Surface& s) : surface(s), raster(s) {}
};

namespace {

// Local points of one object to surface pixels.
class Projector {
public:
    Projector(const Transform* t, const Camera* cam, float scaleX, float scaleY, int height)
        : m_Matrix(t->localToWorldMatrix()), m_Camera(cam), m_ScaleX(scaleX), m_ScaleY(scaleY),
          m_Height(static_cast<float>(height)) {}

    // False when the point lies behind the camera.
    bool ToSurface(Vector3 local, float& x, float& y) const { return WorldToSurface(m_Matrix.MultiplyPoint3x4(local), x, y); }

    bool WorldToSurface(Vector3 world, float& x, float& y) const {
        Vector3 screen = world;
        if (m_Camera) {
            screen = m_Camera->WorldToScreenPoint(world);
            if (!m_Camera->orthographic() && screen.z <= 0) return false;
        }
        x = screen.x * m_ScaleX;
        y = m_Height - screen.y * m_ScaleY;
        return std::isfinite(x) && std::isfinite(y);
    }

    // Surface pixels per local unit along local x and y.
    float PixelsPerUnitX() const { return Length({1, 0, 0}); }
    float PixelsPerUnitY() const { return Length({0, 1, 0}); }

private:
    float Length(Vector3 axis) const {
        float x0, y0, x1, y1;
        if (!ToSurface(Vector3::zero(), x0, y0) || !ToSurface(axis, x1, y1)) return 0;
        return std::hypot(x1 - x0, y1 - y0);
    }
    Matrix4 m_Matrix;
    const Camera* m_Camera;
    float m_ScaleX, m_ScaleY, m_Height;
};

bool IsAxisAligned(const Transform* t) {
    // Only used to decide whether text can be snapped to whole pixels.
    Vector3 right = t->TransformVector({1, 0, 0});
    Vector3 up = t->TransformVector({0, 1, 0});
    return std::fabs(right.y) < 1e-4f && std::fabs(up.x) < 1e-4f;
}

// Draws the triangles of a mesh whose uvs are the sampler's coordinates.
// `r` is the rect the fill coordinates (s, t) run across.
std::size_t DrawTriangles(const VertexHelper& vh, const Rect& r, const Projector& p, Rasterizer& raster,
                          const PixelRect& clip, const Sampler* sampler, const RadialFill* fill, float alpha) {
    const auto& verts = vh.vertices();
    std::vector<RasterVertex> out(verts.size());
    std::vector<bool> ok(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const UIVertex& v = verts[i];
        RasterVertex& rv = out[i];
        ok[i] = p.ToSurface(v.position, rv.x, rv.y);
        rv.u = v.uv0.x;
        rv.v = v.uv0.y;
        rv.s = r.width != 0 ? (v.position.x - r.xMin()) / r.width : 0;
        rv.t = r.height != 0 ? (v.position.y - r.yMin()) / r.height : 0;
        rv.color = v.color;
        rv.color.a *= alpha;
    }
    std::size_t drawn = 0;
    const auto& idx = vh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        auto a = static_cast<std::size_t>(idx[i]), b = static_cast<std::size_t>(idx[i + 1]),
             c = static_cast<std::size_t>(idx[i + 2]);
        if (!ok[a] || !ok[b] || !ok[c]) continue;
        drawn += raster.FillTriangle(out[a], out[b], out[c], clip, sampler, fill);
    }
    return drawn;
}

void AddQuad(VertexHelper& vh, Rect pos, Rect uv, Color c) {
    UIVertex q[4] = {{Vector3(pos.xMin(), pos.yMin(), 0), c, {uv.xMin(), uv.yMin()}},
                     {Vector3(pos.xMin(), pos.yMax(), 0), c, {uv.xMin(), uv.yMax()}},
                     {Vector3(pos.xMax(), pos.yMax(), 0), c, {uv.xMax(), uv.yMax()}},
                     {Vector3(pos.xMax(), pos.yMin(), 0), c, {uv.xMax(), uv.yMin()}}};
    vh.AddUIVertexQuad(q);
}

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
        f.startDegrees = 90.0f - 90.0f * static_cast<float>(origin);
        f.spanDegrees = 90;
        break;
    }
    case Image::FillMethod::Radial180: {
        static constexpr float kEdge[4][2] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}; // bottom, left, top, right
        f.centerS = kEdge[origin][0];
        f.centerT = kEdge[origin][1];
        f.startDegrees = 180.0f - 90.0f * static_cast<float>(origin);
        f.spanDegrees = 180;
        break;
    }
    default: // Radial360: bottom, right, top, left
        f.startDegrees = 270.0f + 90.0f * static_cast<float>(origin);
        f.spanDegrees = 360;
        break;
    }
    return f;
}

bool IsRadial(const Image& image) {
    return image.type() == Image::Type::Filled && image.fillMethod() != Image::FillMethod::Horizontal &&
           image.fillMethod() != Image::FillMethod::Vertical;
}

// The rect of `r` shrunk to the sprite's aspect, centred.
Rect FitAspect(const Rect& r, const Sprite& s) {
    float sw = s.rect().width, sh = s.rect().height;
    if (sw <= 0 || sh <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = sw / sh;
    float w = r.width, h = r.height;
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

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

PixelRect ClipOfRect(const RectTransform* rt, const Projector& world) {
    auto corners = rt->GetWorldCorners();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vector3& c : corners) {
        float x, y;
        if (!world.WorldToSurface(c, x, y)) return {};
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return PixelRect::FromBounds(minX, minY, maxX, maxY);
}

bool ClipsChildren(const SceneObject* go) {
    if (auto* m = go->GetComponent<RectClip>(); m && m->isActiveAndEnabled()) return true;
    if (auto* m = go->GetComponent<Mask>(); m && m->MaskEnabled()) return true;
    return false;
}

Color32 ToColor32(Color c) {
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(MathF::Clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}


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
        float shrinkX = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
        float shrinkY = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
        float xs[4] = {r.xMin(), r.xMin() + bl * shrinkX, r.xMax() - br * shrinkX, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + bb * shrinkY, r.yMax() - bt * shrinkY, r.yMax()};
        float us[4] = {0, border.x / sr.width, 1 - border.z / sr.width, 1};
        float vs[4] = {0, border.y / sr.height, 1 - border.w / sr.height, 1};
        VertexHelper vh;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !image.fillCenter()) continue;
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                AddQuad(vh, Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                        Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), c);
            }
        }
        TextureSampler sampler(*tex, sr, bilinear, false);
        return DrawTriangles(vh, r, p, raster, clip, &sampler, nullptr, alpha);
    }
    if (image.type() == Image::Type::Tiled) {
        // The sprite repeats at its native size from the rect's bottom-left.
        float tileW = sr.width * unitsPerPixel, tileH = sr.height * unitsPerPixel;
        if (tileW <= 0 || tileH <= 0) return 0;
        VertexHelper vh;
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
    return DrawTriangles(vh, shown, p, raster, clip, &sampler, fill, alpha);
}

std::size_t DrawRawImage(const RawImage& raw, const Projector& p, Rasterizer& raster, const PixelRect& clip, float alpha) {
    Rect r = RectTransform::Of(raw.sceneObject())->rect();
    const std::shared_ptr<Texture>& base = raw.texture();
    auto* tex = dynamic_cast<const Texture2D*>(base.get());
    if (!tex) return DrawTriangles(raw.BuildMesh(), r, p, raster, clip, nullptr, nullptr, alpha);
    TextureSampler sampler(*tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                           tex->filterMode() != FilterMode::Point, tex->wrapMode() == TextureWrapMode::Repeat);
    return DrawTriangles(raw.BuildMesh(), r, p, raster, clip, &sampler, nullptr, alpha);
}


// ---- rich-text colours -------------------------------------------------------

bool ParseHex(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            char ch = hex[i * 2 + k];
            int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    out = Color::FromBytes(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
    return true;
}

// "#RRGGBB", "#RRGGBBAA" or a common colour name; quotes allowed.
bool ParseTagColour(std::string_view value, Color& out) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') return ParseHex(value.substr(1), out);
    static constexpr std::pair<std::string_view, const char*> kNames[] = {
        {"aqua", "00ffff"}, {"black", "000000"}, {"blue", "0000ff"}, {"brown", "a52a2a"}, {"cyan", "00ffff"},
        {"darkblue", "0000a0"}, {"fuchsia", "ff00ff"}, {"green", "008000"}, {"grey", "808080"}, {"gray", "808080"},
        {"lightblue", "add8e6"}, {"lime", "00ff00"}, {"magenta", "ff00ff"}, {"maroon", "800000"}, {"navy", "000080"},
        {"olive", "808000"}, {"orange", "ffa500"}, {"purple", "800080"}, {"red", "ff0000"}, {"silver", "c0c0c0"},
        {"teal", "008080"}, {"white", "ffffff"}, {"yellow", "ffff00"}};
    for (const auto& [name, hex] : kNames)
        if (value == name) return ParseHex(hex, out);
    return false;
}

// The colour of every byte of the text without its tags (as Text::StripTags
// strips them): the base colour, or the innermost open <color> tag's. Empty
// when the text has no colour tags.
std::vector<Color> TagColours(std::string_view text, Color base) {
    if (text.find("<color") == std::string_view::npos) return {};
    std::vector<Color> stack{base};
    std::vector<Color> out;
    std::string stripped;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            std::size_t end = text.find('>', i);
            if (end != std::string_view::npos) {
                std::string_view inner = text.substr(i + 1, end - i - 1);
                bool closing = !inner.empty() && inner[0] == '/';
                if (closing) inner.remove_prefix(1);
                std::size_t cut = inner.find_first_of("= ");
                std::string_view name = inner.substr(0, cut);
                if (Text::StripTags(text.substr(i, end - i + 1)).empty()) {
                    if (name == "color") {
                        Color c = stack.back();
                        if (closing) {
                            if (stack.size() > 1) stack.pop_back();
                        } else {
                            if (cut != std::string_view::npos && inner[cut] == '=') ParseTagColour(inner.substr(cut + 1), c);
                            c.a *= base.a;
                            stack.push_back(c);
                        }
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        stripped += text[i++];
        out.push_back(stack.back());
    }
    if (stripped != Text::StripTags(text)) return {}; // not the stripping layout used: one colour
    return out;
}

// One stretch of a line in one colour: [begin, end) bytes of the line.
struct ColourRun {
    std::size_t begin, end;
    Color color;
};

std::size_t DrawText(const Text& text, const Projector& p, FontLibrary& fonts, Rasterizer& raster, const PixelRect& clip,
                     float alpha) {
    if (text.text().empty() || text.fontSize() <= 0) return 0;
    Rect r = RectTransform::Of(text.sceneObject())->rect();
    float fs = static_cast<float>(text.fontSize());
    float lh = Text::kLineHeight * fs * text.lineSpacing();
    if (lh <= 0) return 0;
    std::vector<std::string> lines = text.Lines();
    if (text.verticalOverflow() == VerticalWrapMode::Truncate) {
        auto fit = static_cast<std::size_t>(std::max(0.0f, std::floor((r.height + 1e-3f) / lh)));
        if (lines.size() > fit) lines.resize(fit);
    }
    if (lines.empty()) return 0;

    float pxPerUnitX = p.PixelsPerUnitX(), pxPerUnitY = p.PixelsPerUnitY();
    if (pxPerUnitX <= 0 || pxPerUnitY <= 0) return 0;
    float pixels = fs * pxPerUnitY;
    if (!(pixels >= 0.5f)) return 0;
    int pixelSize = static_cast<int>(std::lround(std::min(pixels, static_cast<float>(FontLibrary::kMaxPixelSize))));
    bool snap = IsAxisAligned(text.transform());

    float total = lh * static_cast<float>(lines.size());
    float fx = AnchorFractionX(text.alignment()), fy = AnchorFractionY(text.alignment());
    float top = r.yMin() + (r.height - total) * fy + total;
    Color c = text.color();
    std::vector<Color> colours = text.supportRichText() ? TagColours(text.text(), c) : std::vector<Color>{};
    std::string stripped = colours.empty() ? std::string() : Text::StripTags(text.text());
    std::size_t cursor = 0;
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line's colour runs (lines are pieces of the stripped text, in order).
        std::vector<ColourRun> runs{{0, lines[i].size(), c}};
        if (!colours.empty()) {
            std::size_t at = stripped.find(lines[i], cursor);
            if (at != std::string::npos) {
                cursor = at + lines[i].size();
                runs.clear();
                for (std::size_t k = 0; k < lines[i].size(); ++k) {
                    const Color& kc = colours[at + k];
                    if (runs.empty() || !(runs.back().color == kc)) runs.push_back({k, k + 1, kc});
                    else runs.back().end = k + 1;
                }
            }
        }
        const GlyphLine* glyphs = fonts.RenderLine(lines[i], pixelSize, text.fontStyle());
        if (!glyphs || glyphs->width <= 0 || glyphs->height <= 0) continue;
        float width = static_cast<float>(glyphs->width) / pxPerUnitX;
        float height = static_cast<float>(glyphs->height) / pxPerUnitY;
        // Glyphs wider than the room are squeezed into it: the rect, or the
        // metric's width where layout gave the line more than the rect.
        float room = std::max(r.width, Text::MeasureWidth(lines[i], fs, false));
        if (room > 0 && width > room) width = room;
        float x0 = r.xMin() + (r.width - width) * fx;
        float lineTop = top - lh * static_cast<float>(i);
        float y1 = lineTop - (lh - height) * 0.5f;
        float y0 = y1 - height;
        RasterVertex q[4]; // top-left, top-right, bottom-right, bottom-left
        Vector3 corners[4] = {{x0, y1, 0}, {x0 + width, y1, 0}, {x0 + width, y0, 0}, {x0, y0, 0}};
        bool ok = true;
        for (int k = 0; k < 4; ++k) ok = ok && p.ToSurface(corners[k], q[k].x, q[k].y);
        if (!ok) continue;
        if (snap) {
            // Whole-pixel placement keeps glyphs as sharp as the font drew them.
            float dx = std::round(q[0].x) - q[0].x, dy = std::round(q[0].y) - q[0].y;
            for (RasterVertex& v : q) {
                v.x += dx;
                v.y += dy;
            }
        }
        // At its own pixel size on whole pixels the bitmap is copied as it is.
        bool direct = snap && std::fabs(q[0].x) < 1e8f && std::fabs(q[0].y) < 1e8f &&
                      std::fabs(q[1].x - q[0].x - static_cast<float>(glyphs->width)) < 0.01f &&
                      std::fabs(q[3].y - q[0].y - static_cast<float>(glyphs->height)) < 0.01f &&
                      std::fabs(q[1].y - q[0].y) < 0.01f;
        CoverageSampler sampler(glyphs->alpha.data(), glyphs->width, glyphs->height);
        for (std::size_t r0 = 0; r0 < runs.size(); ++r0) {
            const ColourRun& run = runs[r0];
            // The run's share of the bitmap's width, from the font's advances.
            auto at = [&](std::size_t byte) {
                if (byte == 0) return 0.0f;
                if (byte >= lines[i].size()) return 1.0f;
                int w = fonts.MeasureLine(std::string_view(lines[i]).substr(0, byte), pixelSize, text.fontStyle());
                return std::clamp(static_cast<float>(w) / static_cast<float>(glyphs->width), 0.0f, 1.0f);
            };
            float u0 = r0 == 0 ? 0.0f : at(run.begin), u1 = r0 + 1 == runs.size() ? 1.0f : at(run.end);
            if (u1 <= u0) continue;
            if (direct) {
                Color rc = run.color;
                rc.a *= alpha;
                auto col = [&](float u) { return static_cast<int>(std::lround(u * static_cast<float>(glyphs->width))); };
                drawn += raster.BlitCoverage(static_cast<int>(std::lround(q[0].x)), static_cast<int>(std::lround(q[0].y)),
                                             glyphs->alpha.data(), glyphs->width, glyphs->height, col(u0), col(u1), rc, clip);
                continue;
            }
            RasterVertex s[4];
            auto mix = [](const RasterVertex& a, const RasterVertex& b, float t) {
                RasterVertex v;
                v.x = a.x + (b.x - a.x) * t;
                v.y = a.y + (b.y - a.y) * t;
                return v;
            };
            s[0] = mix(q[0], q[1], u0);
            s[1] = mix(q[0], q[1], u1);
            s[2] = mix(q[3], q[2], u1);
            s[3] = mix(q[3], q[2], u0);
            float us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
                s[k].u = us[k];
                s[k].v = vs[k];
                s[k].color = run.color;
                s[k].color.a *= alpha;
            }
            drawn += raster.FillTriangle(s[0], s[1], s[2], clip, &sampler);
            drawn += raster.FillTriangle(s[2], s[3], s[0], clip, &sampler);
        }
    }
    return drawn;
}

} // namespace

SoftwareRenderer::SoftwareRenderer(SoftwareRendererOptions options)
    : m_Options(std::move(options)), m_Fonts(m_Options.fontFile, m_Options.boldFontFile) {}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::RenderFrame(Surface& surface) {
    m_Drawn.clear();
    if (surface.empty()) return;
    // Layout settles first, as it does before any frame is shown.
    Canvas::ForceUpdateCanvases();

    Camera* mainCamera = Camera::main();
    Color clear = mainCamera && mainCamera->clearFlags() != CameraClearFlags::Nothing &&
                          mainCamera->clearFlags() != CameraClearFlags::Depth
                      ? mainCamera->backgroundColor()
                      : Color::black();
    clear.a = 1;
    surface.Clear(ToColor32(clear));

    Target target(surface);
    target.scaleX = static_cast<float>(surface.width()) / static_cast<float>(std::max(1, Screen::width()));
    target.scaleY = static_cast<float>(surface.height()) / static_cast<float>(std::max(1, Screen::height()));

    std::vector<Batch> batches;
    std::vector<Canvas*> canvases = Canvas::AllCanvases();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (c->sortingCanvas() != c || !c->IsShown()) continue;
        Batch b;
        b.canvas = c;
        b.order = c->sortingOrder();
        b.searchIndex = static_cast<int>(i);
        Canvas* root = c->rootCanvas();
        if (!root->IsOverlay()) {
            b.camera = root->eventCamera();
            if (!b.camera || !b.camera->isActiveAndEnabled() || b.camera->targetTexture()) continue;
            b.cameraDepth = b.camera->depth();
        }
        batches.push_back(b);
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        bool aOverlay = a.camera == nullptr, bOverlay = b.camera == nullptr;
        if (aOverlay != bOverlay) return !aOverlay; // camera canvases behind overlays
        if (!aOverlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
        if (a.order != b.order) return a.order < b.order;
        return a.searchIndex < b.searchIndex;
    });
    for (const Batch& b : batches) DrawBatch(b, target);
}

void SoftwareRenderer::DrawBatch(const Batch& batch, Target& target) {
    PixelRect clip{0, 0, target.surface.width(), target.surface.height()};
    if (batch.camera) {
        Rect pr = batch.camera->pixelRect();
        float h = static_cast<float>(target.surface.height());
        clip = clip.Intersect(PixelRect::FromBounds(pr.xMin() * target.scaleX, h - pr.yMax() * target.scaleY,
                                                    pr.xMax() * target.scaleX, h - pr.yMin() * target.scaleY));
    }
    if (clip.empty()) return;
    Walk(batch.canvas->transform(), batch, target, clip);
}

void SoftwareRenderer::Walk(Transform* t, const Batch& batch, Target& target, const PixelRect& clip) {
    SceneObject* go = t->sceneObject();
    if (!go->activeInTree()) return;
    if (t != batch.canvas->transform()) {
        // A nested canvas with sorting of its own is a batch of its own.
        if (Canvas* own = go->GetComponent<Canvas>(); own && own->sortingCanvas() == own) return;
    }
    int layerBit = 1 << std::clamp(go->layer(), 0, 31);
    bool visibleLayer = (m_Options.hiddenLayerMask & layerBit) == 0 &&
                        (!batch.camera || (batch.camera->cullingMask() & layerBit) != 0);
    if (visibleLayer) {
        const Mask* mask = go->GetComponent<Mask>();
        bool hideOwnGraphic = mask && mask->MaskEnabled() && !mask->showMaskGraphic();
        for (Component* comp : go->components()) {
            auto* g = dynamic_cast<Graphic*>(comp);
            if (!g || !g->isActiveAndEnabled() || hideOwnGraphic) continue;
            Canvas* c = g->canvas();
            if (!c || !c->IsShown()) continue;
            DrawGraphic(*g, batch, target, clip);
        }
    }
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

void SoftwareRenderer::DrawGraphic(const Graphic& g, const Batch& batch, Target& target, const PixelRect& clip) {
    float alpha = CanvasGroup::EffectiveAlpha(g.sceneObject());
    if (alpha <= 0 || g.color().a <= 0) return;
    RectTransform* rt = RectTransform::Of(g.sceneObject());
    if (!rt) return;
    rt->SyncChain();
    Projector p(g.transform(), batch.camera, target.scaleX, target.scaleY, target.surface.height());
    Rasterizer& raster = target.raster;
    std::size_t pixels = 0;
    if (auto* text = dynamic_cast<const Text*>(&g)) pixels = DrawText(*text, p, m_Fonts, raster, clip, alpha);
    else if (auto* image = dynamic_cast<const Image*>(&g)) pixels = DrawImage(*image, p, raster, clip, alpha);
    else if (auto* raw = dynamic_cast<const RawImage*>(&g)) pixels = DrawRawImage(*raw, p, raster, clip, alpha);
    else pixels = DrawTriangles(g.BuildMesh(), rt->rect(), p, raster, clip, nullptr, nullptr, alpha);
    if (pixels > 0) m_Drawn.push_back({g.sceneObject()->id(), pixels});
}

} // namespace Engine
