// Surface: an RGBA8 picture the renderer draws into, and its PNG files.
//
// Rows run from the top of the picture down (row 0 is the top), as image
// files and windows store them; a pixel is four bytes r, g, b, a with
// straight (not premultiplied) alpha. Screen points count from the
// bottom-left, so the renderer turns them over when it draws.
#pragma once

#include "platform/assets/Texture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Surface {
public:
    // Largest side accepted (the same bound as textures).
    static constexpr int kMaxSide = Texture2D::kMaxSide;

    Surface() = default;
    // Transparent black; sides are clamped to 0..kMaxSide.
    Surface(int width, int height);

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    bool empty() const { return m_Width <= 0 || m_Height <= 0; }
    // Clears to transparent black at the new size.
    void Resize(int width, int height);
    void Clear(Color32 color);
    // Sets the pixels of [x0, x1) x [y0, y1), cut to the surface.
    void Fill(int x0, int y0, int x1, int y1, Color32 color);

    // (x, y) from the top-left; transparent black outside.
    Color32 GetPixel(int x, int y) const;
    // Ignored outside.
    void SetPixel(int x, int y, Color32 color);

    std::uint8_t* data() { return m_Pixels.data(); }
    const std::uint8_t* data() const { return m_Pixels.data(); }
    std::size_t pitch() const { return static_cast<std::size_t>(m_Width) * 4; }
    std::uint8_t* Row(int y) { return m_Pixels.data() + static_cast<std::size_t>(y) * pitch(); }
    const std::uint8_t* Row(int y) const { return m_Pixels.data() + static_cast<std::size_t>(y) * pitch(); }

    // Writes a PNG file; false (with *error) when the surface is empty or the
    // file cannot be written.
    bool WritePng(const std::string& path, std::string* error = nullptr) const;
    // Reads a PNG file as RGBA; false (with *error, the surface unchanged)
    // for a missing or damaged file or one beyond the size bound.
    bool ReadPng(const std::string& path, std::string* error = nullptr);

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_Pixels;
};

// How two pictures differ: pixels whose largest channel difference is above
// a tolerance, and the largest difference seen.
struct SurfaceDiff {
    bool sameSize = false;
    int maxChannelDelta = 0;
    std::size_t pixelsOverTolerance = 0;
    std::size_t pixelCount = 0;
};

SurfaceDiff CompareSurfaces(const Surface& a, const Surface& b, int tolerance);

} // namespace Engine
