/*
 * Turns a received body into a texture, picking the decoder by the signature Sniff finds. Decode
 * returns null for a body it can't use, and the reason goes to error where the caller gave one.
 */
#include "framework/resources/NetPicture.h"

#include <algorithm>
#include <iterator>

namespace Ostrel {

namespace {

std::shared_ptr<Engine::Texture2D> Refuse(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return nullptr;
}

} // namespace

// Each size test comes before the bytes are read, so an empty or cut-off body yields None. PNG
// needs its full eight-byte signature, JPEG only its first three bytes.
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
    // A five-byte body "hello" is refused with "body of 5 bytes is neither PNG nor JPEG".
    return Refuse(error, bytes.empty() ? std::string("empty body, not a picture")
                                       : "body of " + std::to_string(bytes.size()) + " bytes is neither PNG nor JPEG");
}

std::shared_ptr<Engine::Texture2D> NetPicture::DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string name,
                                                          std::string* error) {
    return Engine::Texture2D::DecodeJpeg(bytes.data(), bytes.size(), std::move(name), error);
}

} // namespace Ostrel
