/*
 * Wraps AES text encryption, turning short key texts and missing results into exceptions, and
 * keeps the process-wide key and IV texts behind one mutex. The two halves are not connected here:
 * callers pass the texts to the cipher functions themselves.
 */
#include "framework/foundation/data/EncryptUtil.h"

#include <mutex>
#include <stdexcept>

#include "platform/crypto/Crypto.h"

namespace Ostrel {

namespace {

// Base64 turns each started group of 3 bytes into 4 characters: 10 bytes make 4 groups and 16
// characters, while 9 bytes make only 12.
constexpr std::size_t kMinKeyTextBytes = 10; // 16 Base64 characters

struct CipherTexts {
    std::mutex mutex;
    std::string key = DataCipherSetting::kDefaultKeyText;
    std::string iv = DataCipherSetting::kDefaultIvText;
};

CipherTexts& Texts() {
    static CipherTexts* texts = new CipherTexts();
    return *texts;
}

void CheckKeyTexts(std::string_view keyVal, std::string_view ivVal) {
    if (keyVal.size() < kMinKeyTextBytes || ivVal.size() < kMinKeyTextBytes) {
        throw std::invalid_argument("AES key or IV text too short");
    }
}

} // namespace

std::string EncryptUtil::AesStr(std::string_view value, std::string_view keyVal, std::string_view ivVal) {
    CheckKeyTexts(keyVal, ivVal);
    auto cipher = Engine::Crypto::AesEncryptText(value, keyVal, ivVal);
    if (!cipher) throw std::runtime_error("AES encryption failed");
    return *cipher;
}

// Short texts raise std::invalid_argument here as well; an empty result from the decryption raises
// std::runtime_error.
std::string EncryptUtil::UnAesStr(std::string_view value, std::string_view keyVal, std::string_view ivVal) {
    CheckKeyTexts(keyVal, ivVal);
    auto plain = Engine::Crypto::AesDecryptText(value, keyVal, ivVal);
    if (!plain) throw std::runtime_error("AES decryption failed: bad Base64, length or padding");
    return *plain;
}

std::string DataCipherSetting::keyText() {
    std::lock_guard lock(Texts().mutex);
    return Texts().key;
}

std::string DataCipherSetting::ivText() {
    std::lock_guard lock(Texts().mutex);
    return Texts().iv;
}

// Each text falls back on its own, so an empty key text with a given IV text pairs the default key
// with that IV.
void DataCipherSetting::Set(std::string keyText, std::string ivText) {
    std::lock_guard lock(Texts().mutex);
    Texts().key = keyText.empty() ? std::string(kDefaultKeyText) : std::move(keyText);
    Texts().iv = ivText.empty() ? std::string(kDefaultIvText) : std::move(ivText);
}

} // namespace Ostrel
