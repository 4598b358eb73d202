/*
 * Shortens big integers by picking the largest unit strictly below the value and cutting, not
 * rounding, to one decimal; values up to 1000 and negative ones are printed whole.
 */
#include "game/core/format/BigIntToShortHelper.h"

namespace Corbell::Game {

const Ostrel::BigInteger& BigIntToShortHelper::m_Billion() {
    static const Ostrel::BigInteger v("1000000000");
    return v;
}
const Ostrel::BigInteger& BigIntToShortHelper::m_Million() {
    static const Ostrel::BigInteger v("1000000");
    return v;
}
const Ostrel::BigInteger& BigIntToShortHelper::m_Thousand() {
    static const Ostrel::BigInteger v("1000");
    return v;
}

std::string BigIntToShortHelper::BigToShortString(const Ostrel::BigInteger& num) {
    if (num > m_Billion()) return GetString(num, m_Billion(), "B");
    if (num > m_Million()) return GetString(num, m_Million(), "M");
    if (num > m_Thousand()) return GetString(num, m_Thousand(), "K");
    return num.ToString();
}

std::string BigIntToShortHelper::GetString(const Ostrel::BigInteger& num, const Ostrel::BigInteger& index,
                                           std::string_view sympol) {
    // 1500000 in millions gives 1, and the rest 500000 / 100000 gives 5, so "1.5M". The unit must
    // be at least 10, or the inner divisor becomes zero.
    return (num / index).ToString() + "." + ((num % index) / (index / Ostrel::BigInteger(10))).ToString() +
           std::string(sympol);
}

} // namespace Corbell::Game
