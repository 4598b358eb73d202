// An arbitrary-precision signed integer, immutable: every operator answers a
// new value. Boost.Multiprecision's cpp_int holds the digits.
//
//   BigInteger a("-123");          // decimal text, blanks around it allowed
//   BigInteger b = a + 23;         // -100
//   b.ToString();                  // "-100"
//   BigInteger(255).ToString(16);  // "ff"
//
// Failures throw: bad text std::out_of_range naming "digits", a radix
// outside 2..36 std::out_of_range naming "radix", a zero divisor
// BigInteger::DivideByZero.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <boost/multiprecision/cpp_int.hpp>

namespace Ostrel {

class BigInteger {
public:
    using Storage = boost::multiprecision::cpp_int;

    class DivideByZero : public std::domain_error {
    public:
        DivideByZero() : std::domain_error("Attempted to divide by zero.") {}
    };

    BigInteger() = default;
    BigInteger(std::int32_t value) : m_Value(value) {}
    BigInteger(std::int64_t value) : m_Value(value) {}
    // Decimal text.
    explicit BigInteger(std::string_view digits) : BigInteger(digits, 10) {}
    explicit BigInteger(const char* digits) : BigInteger(std::string_view(digits ? digits : ""), 10) {}
    // Text in `radix` (2..36): upper- or lower-case letters for digits above
    // 9, an optional leading "-", surrounding blanks ignored.
    BigInteger(std::string_view digits, int radix);

    friend BigInteger operator+(const BigInteger& a, const BigInteger& b) { return BigInteger(a.m_Value + b.m_Value); }
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b) { return BigInteger(a.m_Value - b.m_Value); }
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b) { return BigInteger(a.m_Value * b.m_Value); }
    // Quotient truncated toward zero.
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b);
    // Sign of the dividend, magnitude below the divisor's.
    friend BigInteger operator%(const BigInteger& a, const BigInteger& b);
    BigInteger operator-() const { return BigInteger(Storage(-m_Value)); }

    friend bool operator==(const BigInteger& a, const BigInteger& b) { return a.m_Value == b.m_Value; }
    friend auto operator<=>(const BigInteger& a, const BigInteger& b) {
        return a.m_Value < b.m_Value ? std::strong_ordering::less
             : a.m_Value > b.m_Value ? std::strong_ordering::greater
                                     : std::strong_ordering::equal;
    }

    bool IsZero() const { return m_Value.is_zero(); }
    bool IsNegative() const { return m_Value.sign() < 0; }

    // Decimal text: "0", a leading "-" for a negative value, no separators.
    std::string ToString() const { return ToString(10); }
    // Radix 2..36 with lower-case letters; a negative value keeps its "-" in
    // every radix.
    std::string ToString(int radix) const;

    const Storage& value() const { return m_Value; }

private:
    explicit BigInteger(Storage v) : m_Value(std::move(v)) {}
    Storage m_Value;
};

} // namespace Ostrel
