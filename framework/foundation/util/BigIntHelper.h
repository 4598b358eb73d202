// Thousands separators for number text. Main thread only (one shared builder).
#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

class BigIntHelper {
public:
    // Inserts "," between groups of `offset` digits of the integer part,
    // counted from its end. A leading sign and a fractional part (after the
    // first '.') are kept as they are: "-1234567.891" -> "-1,234,567.891".
    // An offset below 1 returns the text unchanged.
    static std::string Convert2CurrencyFormat(std::string_view msg, int offset);

private:
    static inline std::string m_Builder;
};

} // namespace Ostrel
