#include "framework/resources/NetPicture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <iterator>
#include <limits>

namespace Ostrel {

namespace {

std::shared_ptr<Engine::Texture2D> Refuse(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return nullptr;
}

struct Decompressor {
    tjhandle handle = tjInitDecompress();
    ~Decompressor() {
        if (handle != nullptr) tjDestroy(handle);
    }
};

} // namespace

NetPicture::Kind NetPicture::Sniff(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= sizeof(kPng) && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return Kind::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Kind::Jpeg;
    return Kind::None;
}

std::shared_ptr<Engine::Texture2D> NetPicture::Decode(const std::vector<std::uint8_t>& bytes, std::string name,
                                                      std::string* error) {
    switch (Sniff(bytes)) {
    case Kind::Png:
        return Engine::Texture2D::DecodePng(bytes.data(), bytes.size(), std::move(name), error);
    case Kind::Jpeg:
        return DecodeJpeg(bytes, std::move(name), error);
    case Kind::None:
        break;
    }
    return Refuse(error, bytes.empty() ? std::string("empty body, not a picture")
                                       : "body of " + std::to_string(bytes.size()) + " bytes is neither PNG nor JPEG");
}

std::shared_ptr<Engine::Texture2D> NetPicture::DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string name,
                                                          std::string* error) {
    if (bytes.size() > std::numeric_limits<unsigned long>::max()) return Refuse(error, "JPEG too large");
    Decompressor jpeg;
    if (jpeg.handle == nullptr) return Refuse(error, "JPEG decoder unavailable");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(jpeg.handle, data, size, &width, &height, &subsampling, &colorspace) != 0)
        return Refuse(error, std::string("damaged JPEG: ") + tjGetErrorStr2(jpeg.handle));
    if (width <= 0 || height <= 0) return Refuse(error, "damaged JPEG: no image size");
    if (width > Engine::Texture2D::kMaxSide || height > Engine::Texture2D::kMaxSide ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > Engine::Texture2D::kMaxPixels)
        return Refuse(error, "JPEG of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is beyond the limit of " + std::to_string(Engine::Texture2D::kMaxSide) + " per side");
    std::vector<Engine::Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Bottom row first, as textures keep their rows.
    if (tjDecompress2(jpeg.handle, data, size, reinterpret_cast<unsigned char*>(pixels.data()), width, width * 4, height,
                      TJPF_RGBA, TJFLAG_BOTTOMUP) != 0 &&
        tjGetErrorCode(jpeg.handle) == TJERR_FATAL)
        return Refuse(error, std::string("damaged JPEG: ") + tjGetErrorStr2(jpeg.handle));
    auto texture = std::make_shared<Engine::Texture2D>(width, height, std::move(name));
    if (!texture->SetPixels32(std::move(pixels))) return Refuse(error, "JPEG pixels do not fit the texture");
    texture->Apply();
    return texture;
}

} // namespace Ostrel
