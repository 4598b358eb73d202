// Hashes, message authentication, the AES-128-CBC cipher and Base64.
//
// Every function is pure and thread-safe. None throws or aborts on bad
// input: operations that can fail answer std::nullopt, and the caller logs.
// Inputs are byte sequences (a std::string_view holds any bytes, a text is
// taken as its UTF-8 bytes); raw outputs are byte vectors, hex outputs are
// lowercase.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

using Bytes = std::vector<std::uint8_t>;

// Any contiguous bytes: a text, a std::string of bytes or a byte vector.
class ByteView {
public:
    ByteView(std::string_view text) noexcept
        : m_Data(reinterpret_cast<const std::uint8_t*>(text.data())), m_Size(text.size()) {}
    ByteView(const std::string& text) noexcept : ByteView(std::string_view(text)) {}
    ByteView(const char* text) noexcept : ByteView(std::string_view(text)) {}
    ByteView(std::span<const std::uint8_t> bytes) noexcept : m_Data(bytes.data()), m_Size(bytes.size()) {}
    ByteView(const Bytes& bytes) noexcept : m_Data(bytes.data()), m_Size(bytes.size()) {}

    const std::uint8_t* data() const noexcept { return m_Data; }
    std::size_t size() const noexcept { return m_Size; }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
};

namespace Crypto {

// ---- Digests --------------------------------------------------------------
Bytes Md5(ByteView data);
Bytes Sha1(ByteView data);
Bytes Sha256(ByteView data);
std::string Md5Hex(ByteView data);
std::string Sha1Hex(ByteView data);
std::string Sha256Hex(ByteView data);
// The MD5 of a whole file, read in pieces; nullopt when it cannot be read.
std::optional<std::string> Md5HexOfFile(const std::string& path);

// ---- Message authentication ------------------------------------------------
Bytes HmacSha1(ByteView key, ByteView data);
Bytes HmacSha256(ByteView key, ByteView data);
std::string HmacSha1Hex(ByteView key, ByteView data);
std::string HmacSha256Hex(ByteView key, ByteView data);

// ---- Hex and Base64 ----------------------------------------------------------
std::string ToHex(ByteView bytes);
// Standard alphabet with "=" padding, no line breaks.
std::string Base64Encode(ByteView bytes);
// Strict: the standard alphabet only, a length that is a multiple of four and
// "=" only as the last one or two characters. Anything else (white space
// included) answers nullopt.
std::optional<Bytes> Base64Decode(std::string_view text);

// ---- AES-128-CBC with PKCS#7 padding ---------------------------------------------
constexpr std::size_t kAesBlockSize = 16;
// nullopt when the key or the IV is not 16 bytes.
std::optional<Bytes> Aes128CbcEncrypt(ByteView key, ByteView iv, ByteView plain);
// nullopt when the key or the IV is not 16 bytes, the cipher text is empty or
// not a whole number of blocks, or the padding is wrong (a wrong key gives a
// wrong padding nearly always).
std::optional<Bytes> Aes128CbcDecrypt(ByteView key, ByteView iv, ByteView cipher);
// Runs the cipher once on a throwaway block. The first use of the cipher in a
// process sets up the library's tables (about a thousand times a later use);
// a program calls this while it starts so that no frame of play pays for it.
void WarmUpCipher();

// ---- Keys written as text ---------------------------------------------------------
// The 16 key bytes made from a key text: the Base64 text of its UTF-8 bytes,
// cut to its first 16 characters, lowercase letters turned into capitals,
// taken as bytes. A text of fewer than 10 bytes gives fewer than 16 bytes,
// which the cipher refuses.
Bytes AesKeyFromText(std::string_view keyText);
// The Base64 text of the AES-128-CBC cipher text of a text, with key and IV
// made from key and IV texts by AesKeyFromText; nullopt when they are too short.
std::optional<std::string> AesEncryptText(std::string_view plain, std::string_view keyText, std::string_view ivText);
// The reverse; nullopt on bad Base64, a wrong length or padding, or short keys.
std::optional<std::string> AesDecryptText(std::string_view base64, std::string_view keyText,
                                          std::string_view ivText);

} // namespace Crypto
} // namespace Engine
