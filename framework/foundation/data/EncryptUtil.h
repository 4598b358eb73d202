// The cipher of the saved data-class files: AES-128-CBC with PKCS#7 padding,
// the cipher text carried as Base64 text.
//
// Key and IV are made from texts (Base64 of the text's UTF-8 bytes, first 16
// characters, capitals). The texts the data files use are settings
// (DataCipherSetting), never written into log lines.
#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

class EncryptUtil {
public:
    // Base64 of the cipher text of value's UTF-8 bytes. Throws
    // std::invalid_argument when a key or IV text is too short (under 10 bytes).
    static std::string AesStr(std::string_view value, std::string_view keyVal, std::string_view ivVal);
    // The reverse. Throws std::runtime_error for bad Base64, a wrong length
    // or padding (a wrong key nearly always gives one), or short key texts.
    static std::string UnAesStr(std::string_view value, std::string_view keyVal, std::string_view ivVal);
};

// The key and IV texts of the data-class files. The defaults are the texts
// every existing file was written with; a project may set its own at start,
// before any data class loads (files written under other texts then no
// longer read and start from empty data).
class DataCipherSetting {
public:
    static constexpr const char* kDefaultKeyText = "pmrtgbhanoq";
    static constexpr const char* kDefaultIvText = "lotvbrqemiz";

    static std::string keyText();
    static std::string ivText();
    // Empty texts restore the defaults.
    static void Set(std::string keyText, std::string ivText);
};

} // namespace Ostrel
