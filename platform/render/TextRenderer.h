// TextRenderer: the Text graphic drawn for the software renderer.
//
// The lines, wrapping and line boxes are the UI library's metric (Text.h),
// so what is drawn sits where layout put it. Drawing one text is three
// steps, one helper each in TextRenderer.cpp:
//   1. fitting a line: its glyphs (FontLibrary.h, at the on-screen pixel
//      size) placed in its line box, vertically centred, aligned by the
//      drawn width and shrunk (keeping its shape) where the font runs wider
//      than the rect (or than the metric's width, where that is wider); the
//      lines of one text share the factor of the line that needs it most;
//   2. the line's colour runs: colour tags (#RRGGBB, #RRGGBBAA or a common
//      name) colour their runs, the other rich-text tags are stripped
//      without effect;
//   3. drawing the line's runs, each its share of the glyph bitmap in its
//      colour: copied as it is at its own pixel size on whole pixels,
//      sampled otherwise.
// Vertical truncation draws the lines that fit the rect (Text::ShownLines).
#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/Rasterizer.h"

#include <cstddef>

namespace Engine {

class Projector;
class Text;

class TextRenderer {
public:
    explicit TextRenderer(FontLibrary& fonts) : m_Fonts(fonts) {}

    // Draws the text through `p` inside `clip`, its colours times `alpha`;
    // answers how many pixels it touched.
    std::size_t Draw(const Text& text, const Projector& p, Rasterizer& raster, const PixelRect& clip, float alpha);

private:
    FontLibrary& m_Fonts;
};

} // namespace Engine
