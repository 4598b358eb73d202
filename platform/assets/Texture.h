// Textures: Texture2D (RGBA8 pixels, from PNG or made in code) and
// RenderTexture (a target a camera or renderer draws into).
//
// Pixel rows run from the bottom of the image up: GetPixel32(0, 0) is the
// bottom-left pixel, as sprite rects and UI coordinates count.
#pragma once

#include "platform/assets/Asset.h"

#include "platform/engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// The storage a texture asks for. Pixels are kept as RGBA8 whatever the
// format says; the format is recorded for whoever draws the texture.
enum class TextureFormat : int { Alpha8 = 1, ARGB4444 = 2, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };
enum class RenderTextureFormat : int { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, ARGB4444 = 5, Default = 7 };

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture : public Asset {
public:
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    FilterMode filterMode() const { return m_FilterMode; }
    void filterMode(FilterMode value) { m_FilterMode = value; }
    TextureWrapMode wrapMode() const { return m_WrapMode; }
    void wrapMode(TextureWrapMode value) { m_WrapMode = value; }

protected:
    Texture(int width, int height, std::string name) : Asset(std::move(name)), m_Width(width), m_Height(height) {}
    int m_Width;
    int m_Height;

private:
    FilterMode m_FilterMode = FilterMode::Bilinear;
    TextureWrapMode m_WrapMode = TextureWrapMode::Clamp;
};

class Texture2D : public Texture {
public:
    // Largest side and pixel count accepted from a file or a caller.
    static constexpr int kMaxSide = 8192;
    static constexpr std::size_t kMaxPixels = 32u * 1024u * 1024u;

    // A texture of transparent black pixels; sides are clamped to 0..kMaxSide.
    Texture2D(int width, int height, std::string name = {});
    Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name = {});

    TextureFormat format() const { return m_Format; }
    bool mipChain() const { return m_MipChain; }

    // Decodes PNG bytes. Null with *error set for bytes that are not a PNG,
    // are damaged, or describe an image beyond the limits.
    static std::shared_ptr<Texture2D> DecodePng(const std::uint8_t* data, std::size_t size, std::string name,
                                                std::string* error);
    // Replaces size and pixels with the decoded PNG; false leaves them as
    // they were.
    bool LoadImage(const std::vector<std::uint8_t>& png, std::string* error = nullptr);
    // PNG bytes of the pixels; empty for a texture without pixels.
    std::vector<std::uint8_t> EncodeToPNG() const;

    // Decodes JPEG bytes (TextureJpeg.cpp), with the same limits as PNG.
    // Null with *error set for bytes that are not a JPEG or are damaged.
    static std::shared_ptr<Texture2D> DecodeJpeg(const std::uint8_t* data, std::size_t size, std::string name,
                                                 std::string* error);
    // Baseline JPEG bytes of the pixels (alpha dropped) at `quality` 1..100
    // (clamped); empty for a texture without pixels or when encoding failed.
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // Coordinates outside the texture follow the wrap mode.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const;
    // Coordinates outside the texture are ignored.
    void SetPixel32(int x, int y, Color32 color);
    void SetPixel(int x, int y, const Color& color);

    const std::vector<Color32>& GetPixels32() const { return m_Pixels; }
    // False (nothing changed) unless the count is width x height.
    bool SetPixels32(std::vector<Color32> pixels);

    // Copies a rect of the active render texture into this one at (destX,
    // destY); the parts outside either texture are skipped. False when no
    // render texture is active.
    bool ReadPixels(int x, int y, int width, int height, int destX, int destY);

    // Marks pixel changes as final; a renderer re-uploads when the version
    // changed.
    void Apply() { ++m_Version; }
    unsigned version() const { return m_Version; }
    bool isReadable() const { return true; }

private:
    std::vector<Color32> m_Pixels;
    unsigned m_Version = 0;
    TextureFormat m_Format = TextureFormat::RGBA32;
    bool m_MipChain = false;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 0,
                  RenderTextureFormat format = RenderTextureFormat::Default, std::string name = {});

    int depth() const { return m_Depth; }
    RenderTextureFormat format() const { return m_Format; }
    // What was drawn into it, readable like a texture's pixels.
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 color);
    void Clear(Color32 color);
    // All of it, rows from the bottom (width x height): drawn into and read
    // in place by the renderer.
    const std::vector<Color32>& pixels() const { return m_Pixels; }
    std::vector<Color32>& pixels() { return m_Pixels; }
    // How many times something rendered into it (renderers count here).
    int renderCount() const { return m_RenderCount; }
    void RecordRender() { ++m_RenderCount; }

    // The render target that ReadPixels reads; null for the screen.
    static std::shared_ptr<RenderTexture> active();
    static void active(std::shared_ptr<RenderTexture> texture);

    // A render texture from the pool of temporaries: a released one of the
    // same size, depth and format when there is one (cleared), else a new
    // one. Released ones are reused, never destroyed while the program runs.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Temporaries handed out and not yet released.
    static int temporaryInUseCount();

private:
    int m_Depth;
    RenderTextureFormat m_Format;
    int m_RenderCount = 0;
    std::vector<Color32> m_Pixels;
};

} // namespace Engine
