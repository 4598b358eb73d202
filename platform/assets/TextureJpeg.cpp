// The JPEG side of Texture2D, on libjpeg-turbo's TurboJPEG interface: the
// one JPEG codec of the program (network pictures, photo caches, captures).
#include <algorithm>
#include <cstring>
#include <limits>

#include <turbojpeg.h>

#include "platform/assets/Texture.h"

namespace Engine {

namespace {

std::shared_ptr<Texture2D> Refuse(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return nullptr;
}

// One TurboJPEG handle, destroyed with the scope.
struct JpegHandle {
    explicit JpegHandle(tjhandle h) : handle(h) {}
    ~JpegHandle() {
        if (handle != nullptr) tjDestroy(handle);
    }
    JpegHandle(const JpegHandle&) = delete;
    JpegHandle& operator=(const JpegHandle&) = delete;
    tjhandle handle;
};

} // namespace

std::shared_ptr<Texture2D> Texture2D::DecodeJpeg(const std::uint8_t* data, std::size_t size, std::string name,
                                                 std::string* error) {
    if (data == nullptr || size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        return Refuse(error, "not a JPEG (bad signature)");
    if (size > std::numeric_limits<unsigned long>::max()) return Refuse(error, "JPEG too large");
    JpegHandle jpeg(tjInitDecompress());
    if (jpeg.handle == nullptr) return Refuse(error, "JPEG decoder unavailable");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* bytes = const_cast<unsigned char*>(data);
    const auto length = static_cast<unsigned long>(size);
    if (tjDecompressHeader3(jpeg.handle, bytes, length, &width, &height, &subsampling, &colorspace) != 0)
        return Refuse(error, std::string("damaged JPEG: ") + tjGetErrorStr2(jpeg.handle));
    if (width <= 0 || height <= 0) return Refuse(error, "damaged JPEG: no image size");
    if (width > kMaxSide || height > kMaxSide ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxPixels)
        return Refuse(error, "JPEG of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is beyond the limit of " + std::to_string(kMaxSide) + " per side");
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Bottom row first, as textures keep their rows. A warning (a truncated
    // scan, say) still gives a picture; only a fatal error refuses it.
    if (tjDecompress2(jpeg.handle, bytes, length, reinterpret_cast<unsigned char*>(pixels.data()), width, width * 4,
                      height, TJPF_RGBA, TJFLAG_BOTTOMUP) != 0 &&
        tjGetErrorCode(jpeg.handle) == TJERR_FATAL)
        return Refuse(error, std::string("damaged JPEG: ") + tjGetErrorStr2(jpeg.handle));
    auto texture = std::make_shared<Texture2D>(width, height, std::move(name));
    if (!texture->SetPixels32(std::move(pixels))) return Refuse(error, "JPEG pixels do not fit the texture");
    texture->Apply();
    return texture;
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    if (m_Width <= 0 || m_Height <= 0) return {};
    JpegHandle jpeg(tjInitCompress());
    if (jpeg.handle == nullptr) return {};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int q = std::clamp(quality, 1, 100);
    // RGBA in, the alpha byte is ignored; rows bottom first as kept.
    const int rc = tjCompress2(jpeg.handle, reinterpret_cast<const unsigned char*>(m_Pixels.data()), m_Width,
                               m_Width * 4, m_Height, TJPF_RGBA, &out, &outSize, TJSAMP_420, q, TJFLAG_BOTTOMUP);
    std::vector<std::uint8_t> bytes;
    if (rc == 0 && out != nullptr) bytes.assign(out, out + outSize);
    if (out != nullptr) tjFree(out);
    return bytes;
}

} // namespace Engine
