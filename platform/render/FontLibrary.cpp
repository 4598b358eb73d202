/*
 * Measures lines of text and turns them into alpha masks with SDL_ttf, starting the library on
 * first use. Both public paths ask available() first, then get an open font from FontFor, which
 * caches fonts by size and style. Finished lines are kept in a second cache that does not depend
 * on the fonts staying open. Once m_Failed is set, nothing here resets it, and text measures 0 and
 * renders as null.
 */
#include "platform/render/FontLibrary.h"

#include "platform/engine/LogSink.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace Engine {
namespace {
constexpr std::size_t kMaxFonts = 32;
constexpr std::size_t kMaxLineBytes = 32u * 1024u * 1024u;
} // namespace

FontLibrary::FontLibrary(std::string regularFile, std::string boldFile)
    : m_Regular(regularFile.empty() ? kDefaultRegular : std::move(regularFile)),
      m_Bold(boldFile.empty() ? kDefaultBold : std::move(boldFile)) {}

// Fonts have to be closed while the library is still running, so Close comes before TTF_Quit.
FontLibrary::~FontLibrary() {
    Close();
    if (m_Initialised) TTF_Quit();
}

// Ends each pointer FontFor has handed out. Cached lines stay valid, as they hold their own copy
// of the pixels.
void FontLibrary::Close() {
    for (auto& [key, font] : m_Fonts) TTF_CloseFont(font);
    m_Fonts.clear();
}

// The library start and the check for the regular font file happen once; later calls only repeat
// the answer.
bool FontLibrary::available() {
    if (m_Failed) return false;
    if (!m_Initialised) {
        if (TTF_Init() != 0) {
            LogSink::Write(LogKind::Warning, std::string("render: no text (font library: ") + TTF_GetError() + ")");
            m_Failed = true;
            return false;
        }
        m_Initialised = true;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(m_Regular, ec)) {
            LogSink::Write(LogKind::Warning, "render: no text (font file " + m_Regular + " is missing)");
            m_Failed = true;
            return false;
        }
    }
    return true;
}

TTF_Font* FontLibrary::FontFor(int pixelSize, FontStyle style) {
    auto key = std::make_pair(pixelSize, static_cast<int>(style));
    if (auto it = m_Fonts.find(key); it != m_Fonts.end()) return it->second;
    // At the limit all fonts are closed, not just the oldest, so a font pointer must not be kept
    // across another call of this method.
    if (m_Fonts.size() >= kMaxFonts) Close();
    bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
    TTF_Font* font = nullptr;
    int synthetic = 0;
    std::error_code ec;
    // A separate bold file is preferred; without one, SDL_ttf thickens the regular font. Italic is
    // always slanted by SDL_ttf, over either file.
    if (bold && std::filesystem::is_regular_file(m_Bold, ec)) font = TTF_OpenFont(m_Bold.c_str(), pixelSize);
    else if (bold) synthetic |= TTF_STYLE_BOLD;
    if (!font) font = TTF_OpenFont(m_Regular.c_str(), pixelSize);
    if (!font) {
        LogSink::Write(LogKind::Warning, std::string("render: cannot open font ") + m_Regular + ": " + TTF_GetError());
        m_Failed = true;
        return nullptr;
    }
    if (italic) synthetic |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, synthetic);
    m_Fonts[key] = font;
    return font;
}

int FontLibrary::MeasureLine(std::string_view utf8, int pixelSize, FontStyle style) {
    if (utf8.empty() || !available()) return 0;
    TTF_Font* font = FontFor(std::clamp(pixelSize, 1, kMaxPixelSize), style);
    int w = 0, h = 0;
    // The view is copied into a string because SDL_ttf expects a closing zero byte.
    if (!font || TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h) != 0) return 0;
    return w;
}

const GlyphLine* FontLibrary::RenderLine(std::string_view utf8, int pixelSize, FontStyle style) {
    if (utf8.empty() || !available()) return nullptr;
    // Clamped before the key is built, so all sizes above the limit share one cached line.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_tuple(std::string(utf8), pixelSize, static_cast<int>(style));
    if (auto it = m_Lines.find(key); it != m_Lines.end()) return &it->second;

    TTF_Font* font = FontFor(pixelSize, style);
    if (!font) return nullptr;
    std::string text(utf8);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr; // only white space, or text the font cannot shape
    // A known 32-bit layout puts alpha in the top byte, which the shift by 24 below relies on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return nullptr;

    GlyphLine line;
    line.width = argb->w;
    line.height = argb->h;
    line.alpha.resize(static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height));
    SDL_LockSurface(argb);
    for (int y = 0; y < line.height; ++y) {
        // Rows are stepped by the pitch, which may exceed width * 4 because of padding.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->pitch));
        for (int x = 0; x < line.width; ++x)
            line.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(line.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);

    // Only alpha bytes are counted: a line of 400 x 40 pixels takes 16000, so about 2097 of them
    // fit. Passing the limit drops the whole cache and with it each line pointer returned before,
    // so callers should use a result before asking for the next.
    if (m_LineBytes + line.alpha.size() > kMaxLineBytes) {
        m_Lines.clear();
        m_LineBytes = 0;
    }
    m_LineBytes += line.alpha.size();
    return &m_Lines.emplace(std::move(key), std::move(line)).first->second;
}

} // namespace Engine
