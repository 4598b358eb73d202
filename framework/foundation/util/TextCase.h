// Letter case of player-visible text, for every script's letters.
//
//   TextCase::ToUpper("été")    == "ÉTÉ"
//   TextCase::Capital1st("été") == "Été"
//   TextCase::ToLower("ÇA VA")  == "ça va"
//
// Texts are UTF-8; each code point maps on its own (no locale rules), and
// bytes that are not valid UTF-8 pass through unchanged. Names compared
// without letter case (bundle and asset names) use EqualsIgnoreCase, which
// compares the lower-case forms.
#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

class TextCase {
public:
    static std::string ToUpper(std::string_view text);
    static std::string ToLower(std::string_view text);
    // The first code point in upper case, the rest as it is.
    static std::string Capital1st(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

} // namespace Ostrel
