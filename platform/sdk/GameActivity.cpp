/*
 * Answers the game activity's static bridge calls: an id from the script, an acknowledgement, and
 * compressing, encrypting and decrypting payloads. ClassName() registers the class under the
 * application's own name, and the bridge then builds the object through the factory given there.
 * The script is read once, in the constructor, and later calls only use what it left. Failed
 * payload calls log the reason or return an empty JavaValue instead of throwing.
 */
#include "platform/sdk/GameActivity.h"

#include <mutex>
#include <set>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <zlib.h>

#include "platform/crypto/Crypto.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

namespace {

// 16u << 20 is 16777216 bytes, or 16 MiB; it limits the text given to HttpCompress.
constexpr std::size_t kMaxPayloadBytes = 16u << 20;

std::optional<Bytes> KeyFromHex(std::string_view hex) {
    // An AES-128 key is as long as an AES block, 16 bytes, so the text must have exactly 32
    // digits.
    if (hex.size() != 2 * Crypto::kAesBlockSize) return std::nullopt;
    Bytes key;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = hex[i + k];
            unsigned digit = 0;
            if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
            else return std::nullopt;
            // The first digit of a pair is the high one: "a7" gives 10 * 16 + 7 = 167.
            value = value * 16 + digit;
        }
        key.push_back(static_cast<std::uint8_t>(value));
    }
    return key;
}

class GameActivityClass final : public JavaClassStandIn {
public:
    explicit GameActivityClass(std::string name) : JavaClassStandIn(std::move(name)) {
        std::string text;
        // Without a script the id stays empty and there is no key, so HttpEncrypt and HttpDecrypt
        // refuse while HttpCompress still works.
        if (!ReadStandInScript("GameActivity", text)) return;
        nlohmann::json script = nlohmann::json::parse(text, nullptr, false);
        if (!script.is_object()) {
            LogSink::Error("GameActivity stand-in: the script is no JSON object");
            return;
        }
        if (auto it = script.find("openUdid"); it != script.end() && it->is_string())
            m_OpenUdid = it->get<std::string>();
        if (auto it = script.find("cipherKey"); it != script.end() && it->is_string()) {
            m_Key = KeyFromHex(it->get<std::string>());
            if (!m_Key) LogSink::Error("GameActivity stand-in: the cipher key is not 32 hex digits; ciphering is off");
        }
    }

    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        // The payload is the second argument; the first is not used here. With fewer than two, the
        // payload methods get a default JavaValue to check.
        const JavaValue arg = args.size() >= 2 ? args[1] : JavaValue{};
        if (method == "GetOpenUdid") {
            SdkRecord::Write("bridge", "activity", "GetOpenUdid", "");
            return m_OpenUdid;
        }
        if (method == "AfInitSuccess") {
            SdkRecord::Write("bridge", "activity", "AfInitSuccess", "");
            return true;
        }
        if (method == "HttpCompress") return Compress(arg);
        if (method == "HttpEncrypt") return Encrypt(arg);
        if (method == "HttpDecrypt") return Decrypt(arg);
        // Names not handled above are left to the base class.
        return JavaClassStandIn::CallStatic(method, args);
    }

private:
    JavaValue Compress(const JavaValue& arg) {
        const std::string* text = std::get_if<std::string>(&arg);
        if (!text || text->size() > kMaxPayloadBytes) {
            LogSink::Error("MainActivity.HttpCompress: no text, or too long");
            return {};
        }
        // The zlib worst case for this input length, so the buffer cannot be too small. compress()
        // then overwrites `size` with the length really used, and the buffer is cut to it below.
        uLongf size = compressBound(static_cast<uLong>(text->size()));
        JavaBytes out(size);
        if (compress(out.data(), &size, reinterpret_cast<const Bytef*>(text->data()),
                     static_cast<uLong>(text->size())) != Z_OK) {
            LogSink::Error("MainActivity.HttpCompress: compression failed");
            return {};
        }
        out.resize(size);
        SdkRecord::Write("bridge", "activity", "HttpCompress", "", {{"in", text->size()}, {"out", out.size()}});
        return out;
    }

    JavaValue Encrypt(const JavaValue& arg) {
        const JavaBytes* plain = std::get_if<JavaBytes>(&arg);
        if (!plain || !m_Key) {
            LogSink::Error(!plain ? "MainActivity.HttpEncrypt: no bytes given"
                                  : "MainActivity.HttpEncrypt: no cipher key");
            return {};
        }
        // A fresh random IV for each call, so equal payloads do not give equal output under the
        // same key.
        Bytes iv(Crypto::kAesBlockSize);
        if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
            LogSink::Error("MainActivity.HttpEncrypt: no random bytes for the IV");
            return {};
        }
        auto cipher = Crypto::Aes128CbcEncrypt(*m_Key, iv, *plain);
        if (!cipher) return {};
        // The IV goes in front of the cipher text, where Decrypt expects it. It is needed for
        // deciphering but is not secret.
        JavaBytes out = iv;
        out.insert(out.end(), cipher->begin(), cipher->end());
        SdkRecord::Write("bridge", "activity", "HttpEncrypt", "", {{"in", plain->size()}, {"out", out.size()}});
        return out;
    }

    JavaValue Decrypt(const JavaValue& arg) {
        const JavaBytes* data = std::get_if<JavaBytes>(&arg);
        if (!data || !m_Key) {
            LogSink::Error(!data ? "MainActivity.HttpDecrypt: no bytes given"
                                 : "MainActivity.HttpDecrypt: no cipher key");
            return {};
        }
        // Recorded before the length check, so payloads that are too short appear in the record as
        // well.
        SdkRecord::Write("bridge", "activity", "HttpDecrypt", "", {{"in", data->size()}});
        // Sixteen bytes would be the IV alone, with nothing to decipher, so at least 17 are
        // required here.
        if (data->size() <= Crypto::kAesBlockSize) {
            LogSink::Error("MainActivity.HttpDecrypt: the payload is too short");
            return {};
        }
        const std::span<const std::uint8_t> all(*data);
        // Splits what Encrypt joined: of 48 bytes, the first 16 are the IV and the other 32 the
        // cipher text.
        auto plain =
            Crypto::Aes128CbcDecrypt(*m_Key, all.first(Crypto::kAesBlockSize), all.subspan(Crypto::kAesBlockSize));
        if (!plain) {
            LogSink::Error("MainActivity.HttpDecrypt: the payload does not decipher");
            return {};
        }
        return JavaBytes(std::move(*plain));
    }

    std::string m_OpenUdid;
    // Empty when the script gives no key or a malformed one.
    std::optional<Bytes> m_Key;
};

} // namespace

std::string GameActivity::ClassName() {
    static std::mutex mutex;
    static std::set<std::string> registered;
    std::string name = Application::identifier() + kClassSuffix;
    // Held through the registration, so a second thread gets the name only after the class is
    // known to the bridge.
    std::lock_guard lock(mutex);
    // Registers once per name, and a changed application identifier gives a new one. A class
    // already registered under that name, such as a test's own, is left in place.
    if (registered.insert(name).second && !JavaBridge::IsKnownClass(name)) {
        JavaBridge::RegisterClass(name, [name] { return std::make_shared<GameActivityClass>(name); });
    }
    return name;
}

} // namespace Engine
