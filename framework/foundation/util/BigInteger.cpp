/*
 * Converts big integers from and to text in radix 2 to 36 and guards division, with the arithmetic
 * left to cpp_int. Text is parsed and produced from the least significant digit; a bad radix or
 * digit throws std::out_of_range.
 */
#include "framework/foundation/util/BigInteger.h"

#include <algorithm>
#include <cctype>

namespace Ostrel {

namespace {

void CheckRadix(int radix) {
    if (radix < 2 || radix > 36) throw std::out_of_range("radix");
}

} // namespace

BigInteger::BigInteger(std::string_view digits, int radix) {
    CheckRadix(radix);
    size_t begin = 0, end = digits.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(digits[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(digits[end - 1]))) --end;
    bool negative = false;
    if (begin < end && digits[begin] == '-') {
        negative = true;
        ++begin;
    }
    // "-ff" in radix 16 adds 15 * 1, then 15 * 16, and negates 255 at the end. Blank text or a
    // lone '-' gives 0; a '+' or an inner space throws.
    Storage result = 0;
    Storage multiplier = 1;
    for (size_t i = end; i-- > begin;) {
        unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(digits[i])));
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
        else throw std::out_of_range("digits");
        if (v >= radix) throw std::out_of_range("digits");
        result += multiplier * v;
        multiplier *= radix;
    }
    m_Value = negative ? Storage(-result) : result;
}

BigInteger operator/(const BigInteger& a, const BigInteger& b) {
    if (b.m_Value.is_zero()) throw BigInteger::DivideByZero();
    // cpp_int division truncates toward zero.
    return BigInteger(BigInteger::Storage(a.m_Value / b.m_Value));
}

BigInteger operator%(const BigInteger& a, const BigInteger& b) {
    if (b.m_Value.is_zero()) throw BigInteger::DivideByZero();
    // The remainder takes the dividend's sign: -7 % 3 is -1, matching -7 / 3 = -2.
    return BigInteger(BigInteger::Storage(a.m_Value % b.m_Value));
}

std::string BigInteger::ToString(int radix) const {
    CheckRadix(radix);
    // The loop below would leave zero as empty text.
    if (m_Value.is_zero()) return "0";
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Digits come from the magnitude, since a negative remainder would index before kDigits.
    Storage magnitude = abs(m_Value);
    std::string out;
    while (!magnitude.is_zero()) {
        Storage q, r;
        divide_qr(magnitude, Storage(radix), q, r);
        out.push_back(kDigits[r.convert_to<int>()]);
        magnitude = std::move(q);
    }
    // The sign goes last because the reversal brings it to the front.
    if (m_Value.sign() < 0) out.push_back('-');
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace Ostrel
