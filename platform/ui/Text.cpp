/*
 * Estimates how text breaks and how large it is from two fixed advances per character, without
 * reading glyph data from the font. Tags are stripped first when rich text is on, then newlines
 * split paragraphs, and paragraphs too wide for the rect wrap at spaces. The preferred sizes, the
 * shown lines and the mesh all rest on the same width sum, so measuring and drawing agree. No
 * result is cached: each query lays the text out again from the current text, font size and rect.
 */
#include "platform/ui/Text.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Decodes one UTF-8 code point at `i` (advancing it); bad bytes count as one
// narrow character each.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length is checked before any following byte is read, so a sequence cut off by the end of
    // the string cannot read past it. The raw byte comes back as the code point; being below
    // 0x100, it measures narrow.
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) { ++i; return c; }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Only the lead byte is consumed here, so the byte that broke the sequence is decoded
        // afresh as a possible start.
        if ((cc >> 6) != 0x2) { ++i; return c; }
        // Each following byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

float Advance(char32_t cp, float fontSize) {
    if (cp == U'\n') return 0;
    return (cp < 0x1100 ? Text::kNarrowAdvance : Text::kWideAdvance) * fontSize;
}

bool IsTagName(std::string_view name) {
    for (std::string_view t : {"b", "i", "color", "size", "material", "quad"}) {
        if (name == t) return true;
    }
    return false;
}

float Width(std::string_view s, float fontSize) {
    float w = 0;
    for (size_t i = 0; i < s.size();) w += Advance(NextCodePoint(s, i), fontSize);
    return w;
}

} // namespace

ENGINE_ENUM_NAMES(FontStyle, {FontStyle::Normal, "Normal"}, {FontStyle::Bold, "Bold"}, {FontStyle::Italic, "Italic"},
                  {FontStyle::BoldAndItalic, "BoldAndItalic"})
ENGINE_ENUM_NAMES(HorizontalWrapMode, {HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"})
ENGINE_ENUM_NAMES(VerticalWrapMode, {VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"})

void Text::DeclareFields(FieldList<Text>& f) {
    f.Inherit<Graphic>()
        .Add("text", &Text::m_Text)
        .Add("font", &Text::m_Font)
        .Add("fontSize", &Text::m_FontSize)
        .Add("fontStyle", &Text::m_FontStyle)
        .Add("alignment", &Text::m_Alignment)
        .Add("lineSpacing", &Text::m_LineSpacing)
        .Add("supportRichText", &Text::m_RichText)
        .Add("horizontalOverflow", &Text::m_HorizontalOverflow)
        .Add("verticalOverflow", &Text::m_VerticalOverflow);
}

// Removes only tags whose name is known, up to the first '=' or space and after an optional '/':
// "<color=red>Hi</color>" gives "Hi". An unknown name or a '<' with no '>' after it stays as
// visible text.
std::string Text::StripTags(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            size_t end = s.find('>', i);
            if (end != std::string_view::npos) {
                std::string_view inner = s.substr(i + 1, end - i - 1);
                if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
                size_t cut = inner.find_first_of("= ");
                if (IsTagName(inner.substr(0, cut))) { i = end + 1; continue; }
            }
        }
        out += s[i++];
    }
    return out;
}

// The widest line between newlines, with no wrapping; empty text gives 0.
float Text::MeasureWidth(std::string_view text, float fontSize, bool richText) {
    std::string plain = richText ? StripTags(text) : std::string(text);
    float best = 0;
    size_t start = 0;
    while (true) {
        size_t nl = plain.find('\n', start);
        std::string_view line = std::string_view(plain).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        best = std::max(best, Width(line, fontSize));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return best;
}

// Returns at least one line, since the loop runs once even for empty text; "a\n" gives "a" and an
// empty line. A negative width turns wrapping off.
std::vector<std::string> Text::LayoutLines(std::string_view text, float fontSize, float width, bool richText) {
    std::string plain = richText ? StripTags(text) : std::string(text);
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = plain.find('\n', start);
        std::string para = plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (width < 0 || Width(para, fontSize) <= width) {
            lines.push_back(para);
        } else {
            std::string cur;
            size_t i = 0;
            while (i < para.size()) {
                // The next word with the spaces before it.
                size_t j = i;
                while (j < para.size() && para[j] == ' ') ++j;
                while (j < para.size() && para[j] != ' ') ++j;
                std::string word = para.substr(i, j - i);
                if (Width(cur + word, fontSize) <= width) {
                    cur += word;
                } else {
                    // The spaces that led to the break are dropped, so the new line starts with
                    // the word itself.
                    size_t firstChar = word.find_first_not_of(' ');
                    std::string bare = firstChar == std::string::npos ? std::string() : word.substr(firstChar);
                    if (!cur.empty()) { lines.push_back(cur); cur.clear(); }
                    // A word wider than the line breaks between characters.
                    for (size_t k = 0; k < bare.size();) {
                        size_t before = k;
                        // Stepping by code point keeps a multi-byte character from being split
                        // across lines.
                        NextCodePoint(bare, k);
                        std::string ch = bare.substr(before, k - before);
                        // The check for an empty line puts at least one character on each line,
                        // even when the width is smaller than that character.
                        if (!cur.empty() && Width(cur + ch, fontSize) > width) { lines.push_back(cur); cur.clear(); }
                        cur += ch;
                    }
                }
                i = j;
            }
            lines.push_back(cur);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

float Text::BalancedWidth(std::string_view text, float fontSize, float width, bool richText) {
    const std::size_t lines = LayoutLines(text, fontSize, width, richText).size();
    if (lines <= 1) return width;
    // Fewer lines never come back as the width shrinks: search the smallest
    // width that keeps the count.
    float low = width / static_cast<float>(lines), high = width;
    // high always keeps the line count, while low is only a lower bound. For width 300 and two
    // lines the search starts at 150 to 300 and stops after nine halvings, with a gap of about
    // 0.29.
    for (int step = 0; step < 20 && high - low > 0.5f; ++step) {
        const float mid = (low + high) / 2;
        if (LayoutLines(text, fontSize, mid, richText).size() <= lines) high = mid;
        else low = mid;
    }
    return std::ceil(high);
}

void Text::text(std::string value) {
    // Setting the same text again returns early and marks nothing dirty.
    if (value == m_Text) return;
    m_Text = std::move(value);
    SetAllDirty();
}

float Text::preferredWidth() const { return MeasureWidth(m_Text, static_cast<float>(m_FontSize), m_RichText); }

std::vector<std::string> Text::Lines() const {
    // -1 means no wrapping, used in Overflow mode and when the object has no RectTransform.
    float width = -1;
    if (m_HorizontalOverflow == HorizontalWrapMode::Wrap) {
        if (RectTransform* rt = RectTransform::Of(sceneObject())) width = rt->rect().width;
    }
    return LayoutLines(m_Text, static_cast<float>(m_FontSize), width, m_RichText);
}

std::vector<std::string> Text::ShownLines() const {
    std::vector<std::string> lines = Lines();
    RectTransform* rt = RectTransform::Of(sceneObject());
    if (m_VerticalOverflow == VerticalWrapMode::Truncate && rt && lineHeight() > 0) {
        // Counts whole lines only: height 100 with line height 30 fits 3. The small addition keeps
        // a line whose height misses by a rounding error, and the lower bound of 0 covers a
        // negative height.
        const float fit = std::max(0.0f, std::floor((rt->rect().height + 1e-3f) / lineHeight()));
        if (static_cast<float>(lines.size()) > fit) lines.resize(static_cast<std::size_t>(fit));
    }
    return lines;
}

float Text::preferredHeight() const {
    // Needed because Lines() returns one empty line for empty text, which would count as a full
    // line height. Otherwise the result depends on the rect's current width when wrapping, so the
    // width must be set first.
    if (m_Text.empty()) return 0;
    return static_cast<float>(Lines().size()) * lineHeight();
}

void Text::OnPopulateMesh(VertexHelper& vh) const {
    // One quad per line, over the line's extent at the alignment; a renderer
    // with real glyphs replaces this.
    vh.Clear();
    RectTransform* rt = RectTransform::Of(sceneObject());
    if (!rt || m_Text.empty()) return;
    Rect r = rt->rect();
    std::vector<std::string> lines = Lines();
    float fs = static_cast<float>(m_FontSize);
    float lh = lineHeight();
    float total = lh * static_cast<float>(lines.size());
    float fx = AnchorFractionX(m_Alignment), fy = AnchorFractionY(m_Alignment);
    // The top edge of the first line. With yMin -50, height 100, total 40 and fraction 0.5 it is
    // -50 + 30 + 40 = 20, so the block spans 20 to -20.
    float top = r.yMin() + (r.height - total) * fy + total;
    Color c = color();
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = Width(lines[i], fs);
        // An empty line gets no quad but keeps its row, because y comes from the index i.
        if (w <= 0) continue;
        float x0 = r.xMin() + (r.width - w) * fx;
        float y1 = top - lh * static_cast<float>(i);
        float y0 = y1 - lh;
        UIVertex q[4] = {{Vector3(x0, y0, 0), c, {0, 0}}, {Vector3(x0, y1, 0), c, {0, 1}},
                         {Vector3(x0 + w, y1, 0), c, {1, 1}}, {Vector3(x0 + w, y0, 0), c, {1, 0}}};
        vh.AddUIVertexQuad(q);
    }
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Text)
ENGINE_REGISTER_FIELDS(Engine::Text)
