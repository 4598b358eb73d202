#include "platform/render/TextRenderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Projector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

namespace {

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

// What every line of one text shares.
struct TextBox {
    Rect rect;               // the text's rect, local units
    float fontSize = 0;      // local units
    float lineHeight = 0;    // local units
    float top = 0;           // the top of the first line box
    float alignX = 0;        // 0 left, 0.5 centre, 1 right
    float pxPerUnitX = 0, pxPerUnitY = 0;
    int pixelSize = 0;       // the font's size on the surface
    bool snap = false;       // whole-pixel placement
    FontStyle style{};
    float squeeze = 1;       // the one shrink all lines share, (0, 1]
};

// A line's glyph bitmap placed on the surface.
struct PlacedLine {
    RasterVertex quad[4];    // top-left, top-right, bottom-right, bottom-left
    bool direct = false;     // the bitmap can be copied as it is
};

bool IsAxisAligned(const Transform* t) {
    // Only used to decide whether text can be snapped to whole pixels.
    Vector3 right = t->TransformVector({1, 0, 0});
    Vector3 up = t->TransformVector({0, 1, 0});
    return std::fabs(right.y) < 1e-4f && std::fabs(up.x) < 1e-4f;
}

// The room of one line: the rect, or the metric's width where layout gave
// the line more than the rect. Glyphs wider than it are shrunk into it.
float LineRoom(const std::string& line, const TextBox& box) {
    return std::max(box.rect.width, Text::MeasureWidth(line, box.fontSize, false));
}

// Fits line `index` into its line box: the glyphs' drawn size, shrunk by the
// text's factor, aligned and centred, projected to the surface. Nothing when
// a corner cannot be projected.
std::optional<PlacedLine> FitLine(std::size_t index, const GlyphLine& glyphs, const TextBox& box, const Projector& p) {
    const Rect& r = box.rect;
    // Every line shrinks by the text's one factor, so a text's lines keep
    // one size and their shape (see LineRoom).
    float width = static_cast<float>(glyphs.width) / box.pxPerUnitX * box.squeeze;
    float height = static_cast<float>(glyphs.height) / box.pxPerUnitY * box.squeeze;
    float x0 = r.xMin() + (r.width - width) * box.alignX;
    float lineTop = box.top - box.lineHeight * static_cast<float>(index);
    float y1 = lineTop - (box.lineHeight - height) * 0.5f;
    float y0 = y1 - height;
    PlacedLine placed;
    RasterVertex* q = placed.quad;
    Vector3 corners[4] = {{x0, y1, 0}, {x0 + width, y1, 0}, {x0 + width, y0, 0}, {x0, y0, 0}};
    for (int k = 0; k < 4; ++k)
        if (!p.ToSurface(corners[k], q[k].x, q[k].y)) return std::nullopt;
    if (box.snap) {
        // Whole-pixel placement keeps glyphs as sharp as the font drew them.
        float dx = std::round(q[0].x) - q[0].x, dy = std::round(q[0].y) - q[0].y;
        for (RasterVertex& v : placed.quad) {
            v.x += dx;
            v.y += dy;
        }
    }
    // At its own pixel size on whole pixels the bitmap is copied as it is.
    placed.direct = box.snap && std::fabs(q[0].x) < 1e8f && std::fabs(q[0].y) < 1e8f &&
                    std::fabs(q[1].x - q[0].x - static_cast<float>(glyphs.width)) < 0.01f &&
                    std::fabs(q[3].y - q[0].y - static_cast<float>(glyphs.height)) < 0.01f &&
                    std::fabs(q[1].y - q[0].y) < 0.01f;
    return placed;
}

// The colour runs of one line. Lines are pieces of the stripped text, in
// order: `cursor` is where the search for this one starts, and moves past it.
// Without tag colours (or when the line is not found) the line is one run in
// the base colour.
std::vector<ColourRun> LineColourRuns(const std::string& line, const std::vector<Color>& colours,
                                      const std::string& stripped, std::size_t& cursor, Color base) {
    std::vector<ColourRun> runs{{0, line.size(), base}};
    if (colours.empty()) return runs;
    std::size_t at = stripped.find(line, cursor);
    if (at == std::string::npos) return runs;
    cursor = at + line.size();
    runs.clear();
    for (std::size_t k = 0; k < line.size(); ++k) {
        const Color& kc = colours[at + k];
        if (runs.empty() || !(runs.back().color == kc)) runs.push_back({k, k + 1, kc});
        else runs.back().end = k + 1;
    }
    return runs;
}

// Draws each run's share of the line's bitmap in its colour.
std::size_t DrawLineRuns(const std::string& line, const std::vector<ColourRun>& runs, const GlyphLine& glyphs,
                         const PlacedLine& placed, const TextBox& box, FontLibrary& fonts, Rasterizer& raster,
                         const PixelRect& clip, float alpha) {
    const RasterVertex* q = placed.quad;
    std::size_t drawn = 0;
    CoverageSampler sampler(glyphs.alpha.data(), glyphs.width, glyphs.height);
    for (std::size_t r0 = 0; r0 < runs.size(); ++r0) {
        const ColourRun& run = runs[r0];
        // The run's share of the bitmap's width, from the font's advances.
        auto at = [&](std::size_t byte) {
            if (byte == 0) return 0.0f;
            if (byte >= line.size()) return 1.0f;
            int w = fonts.MeasureLine(std::string_view(line).substr(0, byte), box.pixelSize, box.style);
            return std::clamp(static_cast<float>(w) / static_cast<float>(glyphs.width), 0.0f, 1.0f);
        };
        float u0 = r0 == 0 ? 0.0f : at(run.begin), u1 = r0 + 1 == runs.size() ? 1.0f : at(run.end);
        if (u1 <= u0) continue;
        if (placed.direct) {
            Color rc = run.color;
            rc.a *= alpha;
            auto col = [&](float u) { return static_cast<int>(std::lround(u * static_cast<float>(glyphs.width))); };
            drawn += raster.BlitCoverage(static_cast<int>(std::lround(q[0].x)), static_cast<int>(std::lround(q[0].y)),
                                         glyphs.alpha.data(), glyphs.width, glyphs.height, col(u0), col(u1), rc, clip);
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
    return drawn;
}

} // namespace

std::size_t TextRenderer::Draw(const Text& text, const Projector& p, Rasterizer& raster, const PixelRect& clip,
                               float alpha) {
    if (text.text().empty() || text.fontSize() <= 0) return 0;
    TextBox box;
    box.rect = RectTransform::Of(text.sceneObject())->rect();
    box.fontSize = static_cast<float>(text.fontSize());
    box.lineHeight = text.lineHeight();
    if (box.lineHeight <= 0) return 0;
    std::vector<std::string> lines = text.ShownLines();
    if (lines.empty()) return 0;

    box.pxPerUnitX = p.PixelsPerUnitX();
    box.pxPerUnitY = p.PixelsPerUnitY();
    if (box.pxPerUnitX <= 0 || box.pxPerUnitY <= 0) return 0;
    float pixels = box.fontSize * box.pxPerUnitY;
    if (!(pixels >= 0.5f)) return 0;
    box.pixelSize = static_cast<int>(std::lround(std::min(pixels, static_cast<float>(FontLibrary::kMaxPixelSize))));
    box.snap = IsAxisAligned(text.transform());
    box.style = text.fontStyle();

    float total = box.lineHeight * static_cast<float>(lines.size());
    box.alignX = AnchorFractionX(text.alignment());
    float fy = AnchorFractionY(text.alignment());
    box.top = box.rect.yMin() + (box.rect.height - total) * fy + total;
    Color c = text.color();
    std::vector<Color> colours = text.supportRichText() ? TagColours(text.text(), c) : std::vector<Color>{};
    std::string stripped = colours.empty() ? std::string() : Text::StripTags(text.text());
    // The line that needs the most shrinking sets it for all.
    for (const std::string& line : lines) {
        const GlyphLine* glyphs = m_Fonts.RenderLine(line, box.pixelSize, box.style);
        if (!glyphs || glyphs->width <= 0) continue;
        const float width = static_cast<float>(glyphs->width) / box.pxPerUnitX, room = LineRoom(line, box);
        if (room > 0 && width > room) box.squeeze = std::min(box.squeeze, room / width);
    }
    std::size_t cursor = 0;
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<ColourRun> runs = LineColourRuns(lines[i], colours, stripped, cursor, c);
        const GlyphLine* glyphs = m_Fonts.RenderLine(lines[i], box.pixelSize, box.style);
        if (!glyphs || glyphs->width <= 0 || glyphs->height <= 0) continue;
        std::optional<PlacedLine> placed = FitLine(i, *glyphs, box, p);
        if (!placed) continue;
        drawn += DrawLineRuns(lines[i], runs, *glyphs, *placed, box, m_Fonts, raster, clip, alpha);
    }
    return drawn;
}

} // namespace Engine
