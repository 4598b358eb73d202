/*
 * Hashes UTF-16 code units into two accumulators and combines them; the UTF-8 overload converts
 * its text first and then uses the same computation.
 */
#include "framework/foundation/util/TextHash.h"

#include <string>

#include <utf8.h>

namespace Ostrel {

std::int32_t TextHash::Compute(std::u16string_view utf16) {
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 5381;
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; i += 2) {
        const std::uint32_t c = utf16[i];
        if (c == 0) break;
        // For "ab", h1 becomes 177573 XOR 97 = 177604 and h2 becomes 177573 XOR 98 = 177607.
        h1 = (h1 * 33u) ^ c;
        if (i + 1 >= n) break;
        const std::uint32_t d = utf16[i + 1];
        if (d == 0) break;
        h2 = (h2 * 33u) ^ d;
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::int32_t TextHash::Compute(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    // The unchecked conversion requires valid input, so bad sequences are replaced before it runs.
    if (utf8::find_invalid(utf8.begin(), utf8.end()) == utf8.end()) {
        utf8::unchecked::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(units));
    } else {
        std::string repaired;
        utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(repaired));
        utf8::unchecked::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(units));
    }
    return Compute(std::u16string_view(units));
}

} // namespace Ostrel
