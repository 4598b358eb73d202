// Base64 decoding on arbitrary text. What decodes must encode to a text
// that decodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/crypto/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bytes = Engine::Crypto::Base64Decode(text);
    if (bytes && Engine::Crypto::Base64Decode(Engine::Crypto::Base64Encode(*bytes)) != bytes) std::abort();
    // And the other way: any bytes encode to a text that decodes to them.
    const std::string encoded = Engine::Crypto::Base64Encode(text);
    const auto back = Engine::Crypto::Base64Decode(encoded);
    if (!back || std::string_view(reinterpret_cast<const char*>(back->data()), back->size()) != text) std::abort();
    return 0;
}
