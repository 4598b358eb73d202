// The JPEG decoder on arbitrary bytes (photo caches and network pictures
// come from outside): decode with the texture limits, and a picture that
// decodes is encoded and decoded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/assets/Texture.h"
#include "platform/engine/LogSink.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto texture = Engine::Texture2D::DecodeJpeg(data, size, "fuzz", &error);
    if (!texture) return 0;
    // Keep the round trip cheap: large pictures are decoded only.
    if (static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height()) > (1u << 20)) return 0;
    const auto bytes = texture->EncodeToJPG(50);
    if (!bytes.empty()) (void)Engine::Texture2D::DecodeJpeg(bytes.data(), bytes.size(), "again", &error);
    return 0;
}
