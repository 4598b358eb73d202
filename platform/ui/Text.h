// Text: a label, with sizes from a simple fixed font metric.
//
// The metric (no font files are read headless):
//   advance of a character   0.5 x fontSize for code points below U+1100
//                            (Latin, Greek, Cyrillic, ...), 1.0 x fontSize
//                            from U+1100 up (Hangul, CJK, symbols, emoji);
//   line height              1.2 x fontSize x lineSpacing.
// preferredWidth is the widest line ('\n' breaks lines) without wrapping;
// preferredHeight is the number of lines times the line height, lines
// wrapped at the rect's width when horizontalOverflow is Wrap. Wrapping
// breaks at spaces, and inside a word only when the word alone is wider
// than the rect. With supportRichText the tags b, i, color, size, material
// and quad take no room.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/UIDefs.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

class Text : public Graphic, public ILayoutElement {
public:
    // Fields: the graphic's, text, font, fontSize, fontStyle, alignment,
    // lineSpacing, supportRichText, horizontalOverflow, verticalOverflow.
    static void DeclareFields(FieldList<Text>& f);
    static constexpr float kNarrowAdvance = 0.5f;
    static constexpr float kWideAdvance = 1.0f;
    static constexpr float kLineHeight = 1.2f;

    const std::string& text() const { return m_Text; }
    void text(std::string value);
    const std::string& font() const { return m_Font; }
    void font(std::string name) { m_Font = std::move(name); SetAllDirty(); }
    int fontSize() const { return m_FontSize; }
    void fontSize(int v) { m_FontSize = v < 0 ? 0 : v; SetAllDirty(); }
    FontStyle fontStyle() const { return m_FontStyle; }
    void fontStyle(FontStyle s) { m_FontStyle = s; SetVerticesDirty(); }
    TextAnchor alignment() const { return m_Alignment; }
    void alignment(TextAnchor a) { m_Alignment = a; SetVerticesDirty(); }
    float lineSpacing() const { return m_LineSpacing; }
    void lineSpacing(float v) { m_LineSpacing = v; SetAllDirty(); }
    bool supportRichText() const { return m_RichText; }
    void supportRichText(bool v) { m_RichText = v; SetAllDirty(); }
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void horizontalOverflow(HorizontalWrapMode m) { m_HorizontalOverflow = m; SetAllDirty(); }
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void verticalOverflow(VerticalWrapMode m) { m_VerticalOverflow = m; SetAllDirty(); }

    float preferredWidth() const override;
    float preferredHeight() const override;
    // The height of one line: kLineHeight x fontSize x lineSpacing.
    float lineHeight() const { return kLineHeight * static_cast<float>(m_FontSize) * m_LineSpacing; }
    // The lines as laid out in the current rect.
    std::vector<std::string> Lines() const;
    // Those of them that are drawn: all with vertical overflow; when
    // truncating, as many from the first as whole line heights fit the
    // rect's height.
    std::vector<std::string> ShownLines() const;

    // The metric on its own.
    static float MeasureWidth(std::string_view text, float fontSize, bool richText = true);
    // Lines of `text` (without tags when richText) wrapped at `width`
    // (width < 0: no wrapping).
    static std::vector<std::string> LayoutLines(std::string_view text, float fontSize, float width,
                                                bool richText = true);
    // The narrowest width up to `width` at which `text` still wraps into as
    // few lines as at `width`: the lines come out of even length, with no
    // word left alone on the last one. `width` itself when the text fits on
    // one line.
    static float BalancedWidth(std::string_view text, float fontSize, float width, bool richText = true);
    static std::string StripTags(std::string_view text);

protected:
    void OnPopulateMesh(VertexHelper& vh) const override;

private:
    std::string m_Text;
    std::string m_Font = "Arial";
    int m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1.0f;
    bool m_RichText = true;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
};

} // namespace Engine
