// FontLibrary: lines of text as 8-bit coverage bitmaps, through SDL_ttf
// (FreeType), for the software renderer.
//
// One font family (DejaVu Sans by default, regular and bold files; italic is
// slanted by the library) stands for every font name a Text asks for. Sizes
// are in pixels per em. Fonts and rendered lines are cached; both caches are
// bounded and simply emptied when full. Main thread only.
#pragma once

#include "platform/ui/Text.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

struct GlyphLine {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha; // width x height, rows from the top
};

class FontLibrary {
public:
    static constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Pixel sizes are clamped to 1..kMaxPixelSize.
    static constexpr int kMaxPixelSize = 512;

    // Empty paths take the defaults; a missing bold file falls back to the
    // regular one made bold by the library.
    explicit FontLibrary(std::string regularFile = {}, std::string boldFile = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when the font library or the regular font file is unusable (then
    // no text is drawn; the reason is logged once).
    bool available();
    // One line (no line breaks) at `pixelSize`; nullptr for an empty line or
    // a failure. The pointer is valid until the next call.
    const GlyphLine* RenderLine(std::string_view utf8, int pixelSize, FontStyle style);
    // The advance width in pixels of a piece of a line (0 on failure).
    int MeasureLine(std::string_view utf8, int pixelSize, FontStyle style);

private:
    TTF_Font* FontFor(int pixelSize, FontStyle style);
    void Close();

    std::string m_Regular;
    std::string m_Bold;
    bool m_Initialised = false;
    bool m_Failed = false;
    std::map<std::pair<int, int>, TTF_Font*> m_Fonts;
    std::map<std::tuple<std::string, int, int>, GlyphLine, std::less<>> m_Lines;
    std::size_t m_LineBytes = 0;
};

} // namespace Engine
