// The AES text decipher (Base64 of AES-128-CBC) on arbitrary text, under a
// fixed key and under key and IV texts taken from the input; and the raw
// block decipher on arbitrary key, IV and cipher bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/crypto/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    (void)Engine::Crypto::AesDecryptText(all, "fuzzing key text", "fuzzing iv text!");

    if (size >= 2) {
        const std::size_t keyLen = data[0] % 24, ivLen = data[1] % 24;
        std::string_view rest = all.substr(2);
        const std::string_view key = rest.substr(0, keyLen);
        rest.remove_prefix(key.size());
        const std::string_view iv = rest.substr(0, ivLen);
        rest.remove_prefix(iv.size());
        if (const auto plain = Engine::Crypto::AesDecryptText(rest, key, iv)) {
            // A text that deciphers enciphers back to the same cipher bytes.
            const auto again = Engine::Crypto::AesEncryptText(*plain, key, iv);
            if (!again || Engine::Crypto::Base64Decode(*again) != Engine::Crypto::Base64Decode(rest)) std::abort();
        }
        (void)Engine::Crypto::Aes128CbcDecrypt(key, iv, rest);
    }
    return 0;
}
