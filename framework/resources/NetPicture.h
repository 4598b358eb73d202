// Pictures fetched from the network: PNG or JPEG bodies into textures.
//
//   std::string why;
//   auto texture = NetPicture::Decode(bytes, "photo", &why);   // null + why when refused
//
// The format is taken from the body's first bytes, never from the address
// or a header. A body that is neither format, is damaged, or describes an
// image beyond the texture limits is refused with its reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Texture.h"

namespace Ostrel {

class NetPicture {
public:
    enum class Kind { None, Png, Jpeg };
    static Kind Sniff(const std::vector<std::uint8_t>& bytes);
    static std::shared_ptr<Engine::Texture2D> Decode(const std::vector<std::uint8_t>& bytes, std::string name,
                                                     std::string* error);
    static std::shared_ptr<Engine::Texture2D> DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string name,
                                                         std::string* error);
};

} // namespace Ostrel
