// The framework's 32-bit text hash.
//
// Stable on every run and every device (unlike std::hash), so it can name
// files: the saved data-class files and the cached photos of network images.
// It works on the text's UTF-16 code units: two accumulators start at 5381,
// units at even positions fold into the first and units at odd positions into
// the second as acc = acc * 33 XOR unit; the walk stops at the end or at the
// first zero unit; the hash is first + second * 1566083941, all wrapping in
// 32 bits. "abc" hashes to 1099313834, the empty text to 371857150.
#pragma once

#include <cstdint>
#include <string_view>

namespace Ostrel {

class TextHash {
public:
    // UTF-8 text; invalid sequences count as U+FFFD, as a decoder would read them.
    static std::int32_t Compute(std::string_view utf8);
    static std::int32_t Compute(std::u16string_view utf16);
};

} // namespace Ostrel
