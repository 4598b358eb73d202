/*
 * Keeps a picture as one tightly packed block of RGBA bytes, paints flat colours and single pixels
 * into it, moves it to and from PNG files through libpng's simplified API, and measures how two
 * pictures differ. Resize and ReadPng set the size and the pixels together, so the block holds
 * width * height * 4 bytes; the row arithmetic elsewhere relies on that. Drawing calls cut or
 * ignore coordinates outside the picture, while file calls report failure by their result and an
 * optional message.
 */
#include "platform/render/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <png.h>

namespace Engine {

Surface::Surface(int width, int height) { Resize(width, height); }

void Surface::Resize(int width, int height) {
    m_Width = std::clamp(width, 0, kMaxSide);
    m_Height = std::clamp(height, 0, kMaxSide);
    m_Pixels.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4, 0);
}

void Surface::Clear(Color32 c) {
    if (m_Pixels.empty()) return;
    // The colour is copied as raw bytes, so Color32 must lie in memory as r, g, b, a. On 12 bytes
    // the loop below copies 4, then the remaining 4.
    std::memcpy(m_Pixels.data(), &c, 4);
    // Doubling copies: the cleared part copied onto the next as much again.
    for (std::size_t done = 4; done < m_Pixels.size(); done *= 2)
        std::memcpy(m_Pixels.data() + done, m_Pixels.data(), std::min(done, m_Pixels.size() - done));
}

void Surface::Fill(int x0, int y0, int x1, int y1, Color32 c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_Width);
    y1 = std::min(y1, m_Height);
    // Also keeps a negative width from becoming a huge byte count below.
    if (x1 <= x0 || y1 <= y0) return;
    // Only the first row is written pixel by pixel; the others copy it. Fill(-2, 1, 3, 4) on a 10
    // x 10 surface writes 12 bytes in row 1, then copies them to rows 2 and 3.
    std::uint8_t* first = Row(y0) + static_cast<std::size_t>(x0) * 4;
    for (int x = x0; x < x1; ++x) std::memcpy(first + static_cast<std::size_t>(x - x0) * 4, &c, 4);
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    for (int y = y0 + 1; y < y1; ++y) std::memcpy(Row(y) + static_cast<std::size_t>(x0) * 4, first, bytes);
}

Color32 Surface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return {};
    const std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Surface::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Surface::WritePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = "nothing to write: the picture is empty";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_Width);
    image.height = static_cast<png_uint_32>(m_Height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, m_Pixels.data(), static_cast<png_int_32>(pitch()), nullptr)) {
        if (error) *error = "cannot write " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool Surface::ReadPng(const std::string& path, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxSide) ||
        image.height > static_cast<png_uint_32>(kMaxSide)) {
        if (error) *error = path + ": picture size out of bounds";
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it: 10 x 5 gives
    // 200.
    image.format = PNG_FORMAT_RGBA;
    // Decoded into a local buffer, so a failure halfway leaves the current picture intact.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = "cannot decode " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    m_Width = static_cast<int>(image.width);
    m_Height = static_cast<int>(image.height);
    m_Pixels = std::move(pixels);
    return true;
}

SurfaceDiff CompareSurfaces(const Surface& a, const Surface& b, int tolerance) {
    SurfaceDiff d;
    d.sameSize = a.width() == b.width() && a.height() == b.height();
    // The counts stay 0 here, so check sameSize before reading them as a match.
    if (!d.sameSize) return d;
    d.pixelCount = static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.height());
    const std::uint8_t* pa = a.data();
    const std::uint8_t* pb = b.data();
    for (std::size_t i = 0; i < d.pixelCount; ++i) {
        int worst = 0;
        // Alpha counts like the colours: differences 3, 0, 7, 1 give 7, which a tolerance of 7
        // still accepts.
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(pa[i * 4 + c]) - int(pb[i * 4 + c])));
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        if (worst > tolerance) ++d.pixelsOverTolerance;
    }
    return d;
}

} // namespace Engine
