// The game's text helpers: short forms of very large values with a suffix
// table (K, M, B, T, then "aa".."cz" for each further power of a thousand),
// significant-digit rounding, time, weight and Roman-numeral texts, line
// breaks in table texts; and the enum parsing of StringHelperBase.
//
//   StringHelper::Minify(1234567);        // "1.23M"
//   StringHelper::MinifyFormat(123456);   // "123K"
//   StringHelper::FormatWeight(1500);     // "1.5t"
//   StringHelper::TurnLine("a~b");        // "a\nb"
//
// Numbers use "." whatever the machine's locale.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/kit/StringHelperBase.h"
#include "framework/foundation/util/BigInteger.h"

namespace Corbell::Game {

class StringHelper : public StringHelperBase {
public:
    using StringHelperBase::ParseStringToEnum;

    static std::string Minify(double num);
    // `d` kept to `digits` significant digits (ties to even); `d` itself when 0 or less.
    static double Round(double d, int digits);
    static std::string MinifyFormat(double num) { return Minify(Round(num, 3)); }
    static std::string FormatTime(int sum);
    static std::string FormatWeight(float weight);
    static std::string GetRomaNum(int i);
    // q.ff + the symbol: the whole `index`es in `num` and two digits of the rest.
    static std::string GetString(const Ostrel::BigInteger& num, const Ostrel::BigInteger& index,
                                 std::string_view sympol);
    static std::string TurnLine(std::string_view origin);
    static std::string TurnLineFromLanguageTable(std::string_view key);
    // The parts between "|", empty ones dropped; nothing for an empty text.
    static std::optional<std::vector<std::string>> GetStringArror(std::string_view origin);
    // The member named exactly `text`; std::invalid_argument for any other text.
    template <Ostrel::NamedEnum T>
    static T ParseStringToEnum(std::string_view text) {
        if (auto v = TryParseStringToEnum<T>(text); v && Ostrel::EnumName(*v) == text) return *v;
        throw std::invalid_argument("Not an enum member: " + std::string(text));
    }

    static const std::array<std::string, 82>& Suffixes();
};

} // namespace Corbell::Game
