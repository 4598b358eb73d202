/*
 * Changes letter case by decoding UTF-8 one code point at a time, mapping it and encoding the
 * result again. The case functions share this loop and differ in the mapping and in how many code
 * points it may touch.
 */
#include "framework/foundation/util/TextCase.h"

#include <cstdint>

#include <utf8proc.h>

namespace Ostrel {

namespace {

// Maps each code point of `text` from `from` on through `map`; invalid
// bytes are copied as they are.
template <typename Map>
std::string MapCodePoints(std::string_view text, std::size_t limit, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    std::size_t mapped = 0;
    while (i < text.size()) {
        utf8proc_int32_t cp = 0;
        const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i);
        const utf8proc_ssize_t n = utf8proc_iterate(at, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
        // Stepping over a single byte lets decoding resume at the next one. Skipped bytes do not
        // count towards the limit, so Capital1st still raises the first valid code point after
        // them.
        if (n <= 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        if (mapped < limit) {
            utf8proc_uint8_t buffer[4];
            const utf8proc_ssize_t written = utf8proc_encode_char(map(cp), buffer);
            out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written));
            ++mapped;
        } else {
            out.append(text.data() + i, static_cast<std::size_t>(n));
        }
        i += static_cast<std::size_t>(n);
    }
    return out;
}

constexpr std::size_t kAll = static_cast<std::size_t>(-1);

} // namespace

std::string TextCase::ToUpper(std::string_view text) { return MapCodePoints(text, kAll, utf8proc_toupper); }

std::string TextCase::ToLower(std::string_view text) { return MapCodePoints(text, kAll, utf8proc_tolower); }

std::string TextCase::Capital1st(std::string_view text) { return MapCodePoints(text, 1, utf8proc_toupper); }

bool TextCase::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // A difference in length does not settle the answer, because case forms can differ in UTF-8
    // size: the Kelvin sign takes three bytes, its lower-case k one.
    if (a.size() == b.size() && a == b) return true;
    return ToLower(a) == ToLower(b);
}

} // namespace Ostrel
