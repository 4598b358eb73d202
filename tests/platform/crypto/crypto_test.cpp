/*
 * Checks the digest, HMAC, Base64 and AES-CBC functions against published results, then with round
 * trips and malformed input. The fixed results matter because a round trip alone would also pass
 * if encoder and decoder shared the same mistake. Input that cannot be processed is expected to
 * come back as std::nullopt. The text cipher at the end joins the parts: keys made from text
 * through Base64, then AES, then Base64 again.
 */
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace Engine;

namespace {

// Takes two digits per byte and drops an odd digit at the end: "abc" gives the one byte 0xab. The
// test `i + 1 < size` also holds for empty text, where `size - 1` would wrap around. A pair such
// as "zz" makes std::stoi throw.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// The expected digests are lower-case hex, and the comparison is exact, so upper-case output would
// fail.
struct DigestCase {
    std::string input;
    const char* md5;
    const char* sha1;
    const char* sha256;
};

} // namespace

// RFC 1321 appendix A.5, FIPS 180-2 appendices A and B, and the empty text.
TEST(Crypto, DigestsMatchPublishedVectors) {
    // Exactly 15625 blocks of 64 bytes, so the padding needs a block of its own. The 56-byte text
    // below is another edge: with the marker byte and the 8-byte length it comes to 65 bytes and
    // spills into a second block.
    const std::string million(1000000, 'a');
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Shortened so that a failure does not print the million letters.
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(Crypto::Md5Hex(c.input), c.md5);
        EXPECT_EQ(Crypto::Sha1Hex(c.input), c.sha1);
        EXPECT_EQ(Crypto::Sha256Hex(c.input), c.sha256);
        EXPECT_EQ(Crypto::Sha256(c.input), FromHex(c.sha256));
    }
    EXPECT_EQ(Crypto::Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // Bytes, not text: a zero byte inside counts.
    EXPECT_NE(Crypto::Md5Hex(std::string("a\0b", 3)), Crypto::Md5Hex("a"));
}

TEST(Crypto, Md5OfFileMatchesMd5OfContent) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("crypto-md5-" + std::to_string(::getpid()) + ".bin");
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        // The factor is odd, so the bytes run through all 256 values, zeros and line ends
        // included; the file has to be handled as binary.
        content[i] = static_cast<char>(i * 7);
    }
    // The stream is a temporary and is closed at the end of this statement, so the whole content
    // is on file before it is hashed.
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(Crypto::Md5HexOfFile(path.string()), Crypto::Md5Hex(content));
    std::filesystem::remove(path);
    // The file is gone now, and a file that cannot be read gives no digest rather than the digest
    // of empty content.
    EXPECT_EQ(Crypto::Md5HexOfFile(path.string()), std::nullopt);
}

// RFC 2202 (HMAC-SHA1) and RFC 4231 (HMAC-SHA256), cases 1, 2 and 6.
TEST(Crypto, HmacMatchesRfcVectors) {
    struct Case {
        Bytes key;
        std::string data;
        const char* sha1;
        const char* sha256;
    };
    const Case cases[] = {
        {Bytes(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Bytes{'J', 'e', 'f', 'e'}, "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(Crypto::HmacSha1Hex(c.key, c.data), c.sha1);
        EXPECT_EQ(Crypto::HmacSha256Hex(c.key, c.data), c.sha256);
    }
    // Keys longer than a block are hashed first.
    EXPECT_EQ(Crypto::HmacSha1Hex(Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
    // Both hashes work on blocks of 64 bytes, so this key of 131 bytes and the one of 80 above are
    // both too long to be used as they are.
    EXPECT_EQ(Crypto::HmacSha256Hex(Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // The raw form has 32 bytes where the hex form has 64 characters.
    EXPECT_EQ(Crypto::HmacSha256(Bytes(20, 0x0b), "Hi There").size(), 32u);
}

// RFC 4648 section 10, and input that must be refused.
TEST(Crypto, Base64RoundTripAndStrictDecode) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    // The inputs grow by one byte, so each padding form occurs: one byte left over gives "==", two
    // give "=", three give none.
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Crypto::Base64Encode(plain), encoded);
        const auto decoded = Crypto::Base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    // Each byte value once, to show that zeros and values above 127 survive both directions.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(all)), all);

    // Among these are missing or misplaced padding, data after the padding, spaces and line ends,
    // and the "-" and "_" of the URL-safe alphabet. A lenient decoder would accept several of
    // them.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v!A==", "Zm=v", "=Zm9", "Zm9vYg==Zg==", " Zm9v",
                            "Zm9v\n", "Zm9-", "Zm9_"}) {
        EXPECT_EQ(Crypto::Base64Decode(bad), std::nullopt) << bad;
    }
}

// NIST SP 800-38A F.2.1 (CBC-AES128), with the PKCS#7 block that follows.
TEST(Crypto, AesCbcMatchesNistVectorAndRejectsBadInput) {
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes expected = FromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                   "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    const auto cipher = Crypto::Aes128CbcEncrypt(key, iv, plain);
    ASSERT_TRUE(cipher.has_value());
    ASSERT_EQ(cipher->size(), plain.size() + 16); // a whole block of padding
    // Only the first 64 bytes can be compared with the published text. In CBC a block depends on
    // the ones before it, so the padding block at the end does not change them.
    EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 64), expected);
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(key, iv, *cipher), plain);

    // Padding lengths 1..16 and the empty text round-trip.
    for (std::size_t n = 0; n <= 33; ++n) {
        const Bytes p(plain.begin(), plain.begin() + static_cast<long>(std::min<std::size_t>(n, plain.size())));
        const auto c = Crypto::Aes128CbcEncrypt(key, iv, p);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->size() % 16, 0u);
        EXPECT_EQ(Crypto::Aes128CbcDecrypt(key, iv, *c), p) << n;
    }

    Bytes flipped = *cipher;
    // Changing one cipher bit scrambles the whole last block once it is decrypted, padding
    // included.
    flipped.back() ^= 0x01; // breaks the padding of the last block
    Bytes wrongKey = key;
    wrongKey[0] ^= 0x80;
    const Bytes shortKey(15, 1);
    // The NIST cipher text alone ends in a block whose padding is no padding.
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(key, iv, expected), std::nullopt);
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(key, iv, flipped), std::nullopt);
    // Decrypting with another key yields noise, and noise ends in valid padding about once in 256
    // times. The refusal here holds for these fixed inputs; new keys or texts have to be tried out
    // first.
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(wrongKey, iv, Crypto::Aes128CbcEncrypt(key, iv, "short text").value()),
              std::nullopt);
    // 40 bytes are two and a half blocks. The next line passes no bytes at all, which is refused
    // too, since even empty text encrypts to one block.
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(key, iv, Bytes(cipher->begin(), cipher->begin() + 40)), std::nullopt);
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(key, iv, Bytes{}), std::nullopt);
    EXPECT_EQ(Crypto::Aes128CbcEncrypt(shortKey, iv, plain), std::nullopt);
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(key, shortKey, *cipher), std::nullopt);
}

TEST(Crypto, TextKeysAndTextCipher) {
    // Base64 of the 11-byte text is 16 characters ending in "=", then capitals.
    const Bytes key = Crypto::AesKeyFromText("pmrtgbhanoq");
    EXPECT_EQ(std::string(key.begin(), key.end()), "CG1YDGDIAGFUB3E=");
    const Bytes iv = Crypto::AesKeyFromText("lotvbrqemiz");
    EXPECT_EQ(std::string(iv.begin(), iv.end()), "BG90DMJYCWVTAXO=");

    // Cipher text made independently with the openssl command line tool.
    const std::string json = "{\"level\":3,\"name\":\"h\xC3\xA9\"}";
    const std::string expected = "VLvRi27T1CW1SmlNJ50C2ovh/9lQP961ZlImm1Scv24=";
    EXPECT_EQ(Crypto::AesEncryptText(json, "pmrtgbhanoq", "lotvbrqemiz"), expected);
    EXPECT_EQ(Crypto::AesDecryptText(expected, "pmrtgbhanoq", "lotvbrqemiz"), json);

    EXPECT_EQ(Crypto::AesDecryptText(json, "pmrtgbhanoq", "lotvbrqemiz"), std::nullopt);     // plain JSON
    // This one gets through Base64 and is refused only after decryption, while the JSON above is
    // not Base64 to begin with.
    EXPECT_EQ(Crypto::AesDecryptText(expected, "pmrtgbhanox", "lotvbrqemiz"), std::nullopt); // other key
    EXPECT_EQ(Crypto::AesDecryptText("", "pmrtgbhanoq", "lotvbrqemiz"), std::nullopt);
    // Five bytes give only 8 Base64 characters, too few for a key.
    EXPECT_EQ(Crypto::AesEncryptText(json, "short", "lotvbrqemiz"), std::nullopt);
}
