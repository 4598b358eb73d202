/*
 * Digests, HMACs and AES-128-CBC run through OpenSSL's EVP and HMAC calls, while hex and Base64
 * are done by hand here. The named hash functions pick an algorithm and hand it to one shared
 * helper, and the hex forms wrap the raw ones. Both cipher directions meet in AesCbc. The text
 * forms chain the pieces: key and IV texts become bytes, the cipher runs, and Base64 carries the
 * cipher text. Raw digest and HMAC helpers report failure as an empty result, the cipher and
 * decoding paths as nullopt.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <climits>
#include <cstdio>
#include <memory>

namespace Engine::Crypto {
namespace {

// Sizes the buffer from the algorithm, then trims it to the length OpenSSL reports. A failure
// gives empty bytes, which the hex wrappers turn into an empty string.
Bytes Digest(const EVP_MD* md, ByteView data) {
    Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr) != 1) {
        return {};
    }
    out.resize(len);
    return out;
}

Bytes Hmac(const EVP_MD* md, ByteView key, ByteView data) {
    // HMAC takes the key length as an int, so a longer key would be cut by the cast below.
    if (key.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    // Room for the largest digest OpenSSL has; the resize after the call leaves 20 bytes for SHA-1
    // and 32 for SHA-256.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    // A null key pointer with length 0 is refused by some versions.
    static const std::uint8_t kEmpty = 0;
    const std::uint8_t* keyData = key.size() == 0 ? &kEmpty : key.data();
    if (HMAC(md, keyData, static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len) == nullptr) {
        return {};
    }
    out.resize(len);
    return out;
}

// Lets unique_ptr free the context on every return path of AesCbc.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// One pass of AES-128-CBC, padding on (PKCS#7).
std::optional<Bytes> AesCbc(bool encrypt, ByteView key, ByteView iv, ByteView input) {
    // OpenSSL reads 16 bytes from each of the key and IV pointers without knowing their sizes, so
    // they are checked first. The input limit keeps its length, and the output length with
    // padding, within int.
    if (key.size() != 16 || iv.size() != 16 || input.size() > static_cast<std::size_t>(INT_MAX) - 2 * kAesBlockSize) {
        return std::nullopt;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes when encrypting: 5 bytes become 16, and 16 become 32. One extra
    // block therefore always suffices.
    Bytes out(input.size() + kAesBlockSize);
    int written = 0;
    int finalLen = 0;
    // The final call must write right after what the update produced. When encrypting it emits the
    // padded last block; when decrypting it checks and strips the padding, and fails if that is
    // malformed.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalLen) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + finalLen));
    return out;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of the alphabet, built at compile time: 'A' gives 0, '/' gives 63, and every other byte,
// '=' included, gives -1.
constexpr std::array<std::int8_t, 256> MakeBase64Table() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) {
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}
constexpr std::array<std::int8_t, 256> kBase64Table = MakeBase64Table();

} // namespace

Bytes Md5(ByteView data) { return Digest(EVP_md5(), data); }
Bytes Sha1(ByteView data) { return Digest(EVP_sha1(), data); }
Bytes Sha256(ByteView data) { return Digest(EVP_sha256(), data); }
std::string Md5Hex(ByteView data) { return ToHex(Md5(data)); }
std::string Sha1Hex(ByteView data) { return ToHex(Sha1(data)); }
std::string Sha256Hex(ByteView data) { return ToHex(Sha256(data)); }

std::optional<std::string> Md5HexOfFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 64 * 1024> buffer{};
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        if (EVP_DigestUpdate(ctx.get(), buffer.data(), got) != 1) {
            return std::nullopt;
        }
    }
    // fread returns 0 both at the end and on an error, so this tells them apart; without it a
    // partly read file would get a digest. An empty file is no error and gets the MD5 of no bytes.
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1) {
        return std::nullopt;
    }
    out.resize(len);
    return ToHex(out);
}

Bytes HmacSha1(ByteView key, ByteView data) { return Hmac(EVP_sha1(), key, data); }
Bytes HmacSha256(ByteView key, ByteView data) { return Hmac(EVP_sha256(), key, data); }
std::string HmacSha1Hex(ByteView key, ByteView data) { return ToHex(HmacSha1(key, data)); }
std::string HmacSha256Hex(ByteView key, ByteView data) { return ToHex(HmacSha256(key, data)); }

std::string ToHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(kDigits[bytes.data()[i] >> 4]);
        out.push_back(kDigits[bytes.data()[i] & 0x0f]);
    }
    return out;
}

std::string Base64Encode(ByteView bytes) {
    std::string out;
    // Four characters per started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const std::uint8_t* p = bytes.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8) | p[i + 2];
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    // One leftover byte fills two characters, the low four bits of the second being zero: "M"
    // (0x4D) gives 19 and 16, so "TQ==".
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t(p[i]) << 16;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8);
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // Only the last two characters are looked at here. A third '=', as in "A===", reaches the
    // table lookup in the loop and is refused there.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t pad = last ? padding : 0;
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const unsigned char c = static_cast<unsigned char>(text[i + j]);
            if (j >= 4 - pad) {
                // Shifting in six zero bits keeps the real bits in place: "TQ==" ends as 0x4D0000,
                // whose top byte is the "M".
                v <<= 6; // the padding characters themselves, checked above
                continue;
            }
            const std::int8_t d = kBase64Table[c];
            if (d < 0) {
                return std::nullopt; // includes '=' anywhere but the end
            }
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) {
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        if (pad < 1) {
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return out;
}

std::optional<Bytes> Aes128CbcEncrypt(ByteView key, ByteView iv, ByteView plain) {
    return AesCbc(true, key, iv, plain);
}

void WarmUpCipher() {
    // One 16-byte block serves as key, IV and input, since each of them fits that size.
    const std::array<std::uint8_t, kAesBlockSize> block{};
    const ByteView bytes{std::span<const std::uint8_t>(block)};
    // Encrypting first yields validly padded cipher text, so the decrypting direction runs to its
    // end as well. The results are dropped.
    if (const auto sealed = AesCbc(true, bytes, bytes, bytes)) AesCbc(false, bytes, bytes, *sealed);
}

std::optional<Bytes> Aes128CbcDecrypt(ByteView key, ByteView iv, ByteView cipher) {
    // Padding makes even an empty text one full block, so valid cipher text is never empty.
    if (cipher.size() == 0 || cipher.size() % kAesBlockSize != 0) {
        return std::nullopt;
    }
    return AesCbc(false, key, iv, cipher);
}

// Sixteen Base64 characters cover 12 bytes, so later bytes of a longer text don't affect the key.
// A 10-byte text just reaches 16 with its padding: "0123456789" gives "MDEYMZQ1NJC4OQ==". Changing
// any step here makes existing cipher texts undecryptable.
Bytes AesKeyFromText(std::string_view keyText) {
    std::string b64 = Base64Encode(keyText);
    if (b64.size() > 16) {
        b64.resize(16);
    }
    Bytes key;
    key.reserve(b64.size());
    for (char c : b64) {
        key.push_back(static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    return key;
}

std::optional<std::string> AesEncryptText(std::string_view plain, std::string_view keyText, std::string_view ivText) {
    const auto cipher = Aes128CbcEncrypt(AesKeyFromText(keyText), AesKeyFromText(ivText), plain);
    if (!cipher) {
        return std::nullopt;
    }
    return Base64Encode(*cipher);
}

std::optional<std::string> AesDecryptText(std::string_view base64, std::string_view keyText,
                                          std::string_view ivText) {
    const auto cipher = Base64Decode(base64);
    if (!cipher) {
        return std::nullopt;
    }
    const auto plain = Aes128CbcDecrypt(AesKeyFromText(keyText), AesKeyFromText(ivText), *cipher);
    if (!plain) {
        return std::nullopt;
    }
    // The bytes are returned as they are, with no check that they form valid UTF-8.
    return std::string(plain->begin(), plain->end());
}

} // namespace Engine::Crypto
