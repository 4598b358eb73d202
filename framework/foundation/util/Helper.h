// Text-to-value parsers for configuration text (table cells, remote values,
// guide-command parameters), and a few small helpers.
//
// No parser throws: badly formed text gives the fixed failure value of each
// operation (0, false, an empty list, the zero vector, white). Texts are
// UTF-8; the "null" text of other code maps to the empty text here.
//
// Number rules:
// - integers: optional blanks around, optional "+" or "-", ASCII digits,
//   within range; anything else (a fraction, "0x10", "1,000") gives 0;
// - floats: optional blanks around, optional sign, digits with an optional
//   "." part and an optional exponent; "inf", "nan", hexadecimal forms and
//   out-of-range values give 0.
// Blanks are space, TAB, LF, VT, FF and CR.
//
// Splitters: only the first character of a splitter text counts, and an
// empty splitter counts as none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "platform/engine/Math.h"

namespace Ostrel {

class Helper {
public:
    static std::int32_t String2Int(std::string_view value);
    static std::int64_t String2Int64(std::string_view value);
    static float String2Float(std::string_view value);
    static double String2Double(std::string_view value);
    // True for an integer of 1 or more, else for "true" in any case (blanks around allowed).
    static bool String2Bool(std::string_view value);

    // Parse with a success flag, for callers that must tell "0" from bad text.
    static bool TryParseInt(std::string_view value, std::int32_t& result);
    static bool TryParseInt64(std::string_view value, std::int64_t& result);
    static bool TryParseFloat(std::string_view value, float& result);
    static bool TryParseDouble(std::string_view value, double& result);

    // Every part, empty parts kept; empty list for an empty value or splitter.
    static std::vector<std::string> String2ListString(std::string_view value, std::string_view splitter);
    static std::vector<std::int32_t> String2ListInt(std::string_view value, std::string_view splitter);
    static std::vector<float> String2ListFloat(std::string_view value, std::string_view splitter);
    static std::vector<bool> String2ListBool(std::string_view value, std::string_view splitter);
    // No empty-text guard: "" gives one entry holding 0. An empty `split`
    // leaves the text whole (one part).
    static std::vector<std::int32_t> String2IntArray(std::string_view data, std::string_view split);
    // The parts as texts (std::string in each slot).
    static Args String2ObjectArray(std::string_view value, std::string_view splitter);

    // Parts 0, 1 (and 2) by the float rule; a missing part is 0, further parts
    // are ignored; the zero vector for the empty text.
    static Engine::Vector2 String2Vector2(std::string_view pos, char split = ',');
    static Engine::Vector3 String2Vector3(std::string_view pos, char split = ',');
    // Channels 0..255 by the integer rule, red, green, blue, alpha; a missing
    // red, green or blue is 0, a missing alpha 1; white for the empty text.
    static Engine::Color String2Color(std::string_view value, char split);
    // "RRGGBBAA" pairs of hex digits (no "#"); a last single digit is a part
    // of its own. A missing green or blue is 0, a missing alpha 1; white for
    // the empty text, and white with a logged error for a part that is not hex.
    static Engine::Color String2ColorHex(std::string_view value);

    // False for the empty text and for exactly "-1", "null", "Null", "NULL".
    static bool IsConfigStringValid(std::string_view value);

    // Whole seconds since 0001-01-01 00:00 UTC (not since 1970).
    static std::int64_t GetCurrentTimeSecond();

    // Calls `part` for each piece of `value` split at `separator`, empty
    // pieces included; a value without the separator is one piece.
    template <typename F>
    static void ForEachPart(std::string_view value, char separator, F&& part) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t pos = value.find(separator, start);
            if (pos == std::string_view::npos) {
                part(value.substr(start));
                return;
            }
            part(value.substr(start, pos - start));
            start = pos + 1;
        }
    }
};

} // namespace Ostrel
