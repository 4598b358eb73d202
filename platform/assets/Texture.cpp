/*
 * Keeps RGBA8 pixels in main memory, converts them to and from PNG with libpng's simplified API,
 * and copies render target pixels into textures. Rows are stored bottom first, so PNG reading and
 * writing both pass a negative stride. The active target and the pool of temporaries are statics
 * shared by every caller: a capture sets the active target first, then calls ReadPixels, then
 * Apply so that renderers see a new version.
 */
#include "platform/assets/Texture.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

int ClampSide(int side) { return std::clamp(side, 0, Texture2D::kMaxSide); }

int Wrap(int v, int size, TextureWrapMode mode) {
    if (size <= 0)
        return 0;
    switch (mode) {
    case TextureWrapMode::Repeat: {
        // The remainder takes the sign of v: for size 4, -1 % 4 is -1, which becomes 3.
        int m = v % size;
        return m < 0 ? m + size : m;
    }
    case TextureWrapMode::Mirror: {
        // One period is the image followed by its mirror image. For size 4, v = 5 gives 7 - 5 = 2,
        // and v = -1 becomes 7 and then 0.
        int period = 2 * size;
        int m = v % period;
        if (m < 0)
            m += period;
        return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Clamp:
    default:
        return std::clamp(v, 0, size - 1);
    }
}

// Rounds to the nearest byte, so 0.5 becomes 128 and a colour read by GetPixel goes back to the
// same byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

// ---- Texture2D ---------------------------------------------------------------

Texture2D::Texture2D(int width, int height, std::string name)
    : Texture(ClampSide(width), ClampSide(height), std::move(name)) {
    // Sides within the clamp can still hold too many pixels: 8192 x 8192 is 67,108,864 against a
    // limit of 33,554,432. Such a request yields an empty 0 x 0 texture, not an exception.
    if (static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) > kMaxPixels)
        m_Width = m_Height = 0;
    m_Pixels.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height), Color32{});
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name)
    : Texture2D(width, height, std::move(name)) {
    m_Format = format;
    m_MipChain = mipChain;
}

std::shared_ptr<Texture2D> Texture2D::DecodePng(const std::uint8_t* data, std::size_t size, std::string name,
                                                std::string* error) {
    auto fail = [error](std::string why) -> std::shared_ptr<Texture2D> {
        if (error != nullptr)
            *error = std::move(why);
        return nullptr;
    };
    if (data == nullptr || size < 8)
        return fail("not a PNG (too short)");
    // Reads eight bytes, so the length check has to come first.
    if (png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0)
        return fail("not a PNG (bad signature)");

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        std::string why = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return fail(why);
    }
    // The size is known from the header, before any pixel memory is allocated. These limits match
    // the constructor's, so the constructor never shrinks the texture below the size libpng is
    // about to write.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxSide) ||
        image.height > static_cast<png_uint_32>(kMaxSide) ||
        static_cast<std::size_t>(image.width) * image.height > kMaxPixels) {
        std::string why = "PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                          " is beyond the limit of " + std::to_string(kMaxSide) + " per side";
        png_image_free(&image);
        return fail(why);
    }
    // Has libpng expand grey, palette and RGB files to four bytes per pixel, the layout of
    // Color32. It must be set before the stride is computed, because the row stride depends on the
    // format.
    image.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height),
                                               std::move(name));
    // A negative stride stores the bottom row first.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (png_image_finish_read(&image, nullptr, texture->m_Pixels.data(), stride, nullptr) == 0) {
        std::string why = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return fail(why);
    }
    png_image_free(&image);
    return texture;
}

// Decodes into a separate texture and takes over its size and pixels only on success. Name,
// format, filter and wrap mode stay as they were.
bool Texture2D::LoadImage(const std::vector<std::uint8_t>& png, std::string* error) {
    auto decoded = DecodePng(png.data(), png.size(), name(), error);
    if (!decoded)
        return false;
    m_Width = decoded->m_Width;
    m_Height = decoded->m_Height;
    m_Pixels = std::move(decoded->m_Pixels);
    Apply();
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (m_Width <= 0 || m_Height <= 0)
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_Width);
    image.height = static_cast<png_uint_32>(m_Height);
    image.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    png_alloc_size_t bytes = 0;
    // With no buffer given, this call only finds out how many bytes the PNG needs; the second call
    // writes them.
    if (png_image_write_to_memory(&image, nullptr, &bytes, 0, m_Pixels.data(), stride, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> out(bytes);
    if (png_image_write_to_memory(&image, out.data(), &bytes, 0, m_Pixels.data(), stride, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    // The second call stores the count really written in bytes, so the vector is cut to that.
    out.resize(bytes);
    png_image_free(&image);
    return out;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Wrap gives 0 for an empty side, but an empty texture has no pixel 0 to return.
    if (m_Width <= 0 || m_Height <= 0)
        return {};
    x = Wrap(x, m_Width, wrapMode());
    y = Wrap(y, m_Height, wrapMode());
    return m_Pixels[static_cast<std::size_t>(y) * m_Width + x];
}

Color Texture2D::GetPixel(int x, int y) const {
    Color32 c = GetPixel32(x, y);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Writes don't follow the wrap mode; clamping them would paint over the edge pixels. The version
// is not raised either, so call Apply once after a batch of changes.
void Texture2D::SetPixel32(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Pixels[static_cast<std::size_t>(y) * m_Width + x] = color;
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    SetPixel32(x, y, {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)});
}

// Only the count is compared: 8 pixels fit a 4 x 2 texture however they were laid out. The caller
// must supply rows of this texture's width, bottom row first.
bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() != m_Pixels.size())
        return false;
    m_Pixels = std::move(pixels);
    return true;
}

bool Texture2D::ReadPixels(int x, int y, int width, int height, int destX, int destY) {
    auto source = RenderTexture::active();
    if (!source)
        return false;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            int sx = x + col, sy = y + row;
            // Outside pixels would read as transparent black and overwrite the destination, so
            // they are skipped. The destination's own bounds are left to SetPixel32.
            if (sx < 0 || sy < 0 || sx >= source->width() || sy >= source->height())
                continue;
            SetPixel32(destX + col, destY + row, source->GetPixel32(sx, sy));
        }
    }
    return true;
}

// ---- RenderTexture -----------------------------------------------------------

namespace {

struct Temporary {
    std::shared_ptr<RenderTexture> texture;
    bool inUse;
};

std::vector<Temporary>& Temporaries() {
    static std::vector<Temporary> pool;
    return pool;
}

// Holds a strong reference, so the active target stays alive until another one, or null, replaces
// it.
std::shared_ptr<RenderTexture>& ActiveTarget() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}

} // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format, std::string name)
    : Texture(ClampSide(width), ClampSide(height), std::move(name)), m_Depth(depth), m_Format(format) {
    if (static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) > Texture2D::kMaxPixels)
        m_Width = m_Height = 0;
    m_Pixels.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height), Color32{});
}

// Takes no account of the wrap mode, unlike Texture2D: outside coordinates give transparent black.
Color32 RenderTexture::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return {};
    return m_Pixels[static_cast<std::size_t>(y) * m_Width + x];
}

void RenderTexture::SetPixel32(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Pixels[static_cast<std::size_t>(y) * m_Width + x] = color;
}

void RenderTexture::Clear(Color32 color) { std::fill(m_Pixels.begin(), m_Pixels.end(), color); }

std::shared_ptr<RenderTexture> RenderTexture::active() { return ActiveTarget(); }

void RenderTexture::active(std::shared_ptr<RenderTexture> texture) { ActiveTarget() = std::move(texture); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
    for (auto& t : Temporaries()) {
        // The constructor clamps its sides, so the request is clamped the same way before
        // comparing. A width of 9000 is stored as 8192 and would otherwise not match its own pool
        // entry.
        if (!t.inUse && t.texture->width() == ClampSide(width) && t.texture->height() == ClampSide(height) &&
            t.texture->depth() == depth && t.texture->format() == format) {
            t.inUse = true;
            // The pixels of the previous use are still there and must not show through.
            t.texture->Clear({});
            return t.texture;
        }
    }
    auto texture = std::make_shared<RenderTexture>(width, height, depth, format, "TempBuffer");
    Temporaries().push_back({texture, true});
    return texture;
}

// Only marks the entry as free; the pool keeps its reference. A caller that holds on to the
// pointer would share the pixels with whoever gets the texture next. A texture that is not from
// the pool matches nothing.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    for (auto& t : Temporaries()) {
        if (t.texture == texture)
            t.inUse = false;
    }
}

int RenderTexture::temporaryInUseCount() {
    return static_cast<int>(std::count_if(Temporaries().begin(), Temporaries().end(),
                                          [](const Temporary& t) { return t.inUse; }));
}

} // namespace Engine
