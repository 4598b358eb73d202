/*
 * Checks that arbitrary-size integers parse, compute, compare and print exactly, and that digit
 * grouping leaves signs and fractions alone. Values are built from text or 64-bit integers and
 * compared either as objects or through ToString, so a fault in parsing or printing can also show
 * up in the arithmetic cases. Bad digits, unusable radixes and zero divisors are expected as
 * exceptions.
 */
#include <gtest/gtest.h>

#include "framework/foundation/util/BigIntHelper.h"
#include "framework/foundation/util/BigInteger.h"

using Ostrel::BigIntHelper;
using Ostrel::BigInteger;

TEST(BigInteger, ParsesTrimmedSignedDecimalText) {
    EXPECT_EQ((BigInteger("-123") + BigInteger(23)).ToString(), "-100");
    EXPECT_EQ(BigInteger("  42 \t").ToString(), "42");
    EXPECT_EQ(BigInteger("ff", 16), BigInteger(255));
    EXPECT_EQ(BigInteger("-Z", 36), BigInteger(-35));
    // Blanks are trimmed at the ends only, and a minus is accepted once, at the front; a plus is
    // refused. An exception of another type would leave the loop and fail the test.
    for (const char* bad : {"12a", "+5", "1 2", "--1"}) {
        try {
            BigInteger b(bad);
            ADD_FAILURE() << bad << " parsed";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "digits") << bad;
        }
    }
    EXPECT_THROW(BigInteger("2", 2), std::out_of_range);
    EXPECT_THROW(BigInteger("1", 37), std::out_of_range);
}

TEST(BigInteger, TruncatingDivisionAndDividendSignedRemainder) {
    struct Case { std::int64_t a, b, q, r; };
    // In each row a == q * b + r holds: 7 / -2 truncates to -3, and -3 * -2 + 1 gives back 7.
    for (Case c : {Case{7, -2, -3, 1}, Case{-7, 2, -3, -1}, Case{-3, 5, 0, -3}, Case{3, 5, 0, 3}, Case{0, 9, 0, 0},
                   Case{-7, -2, 3, -1}}) {
        EXPECT_EQ(BigInteger(c.a) / BigInteger(c.b), BigInteger(c.q)) << c.a << "/" << c.b;
        EXPECT_EQ(BigInteger(c.a) % BigInteger(c.b), BigInteger(c.r)) << c.a << "%" << c.b;
    }
    EXPECT_THROW(BigInteger(1) / BigInteger(0), BigInteger::DivideByZero);
    EXPECT_THROW(BigInteger(1) % BigInteger(), BigInteger::DivideByZero);
}

TEST(BigInteger, ExactArithmeticBeyondSixtyFourBits) {
    BigInteger big("123456789012345678901234567890");
    BigInteger sq = big * big;
    EXPECT_EQ(sq.ToString(), "15241578753238836750495351562536198787501905199875019052100");
    EXPECT_EQ(sq / big, big);
    EXPECT_EQ(sq % big, BigInteger());
    EXPECT_EQ((big - big * BigInteger(2)).ToString(), "-123456789012345678901234567890");
    EXPECT_EQ((-big + big).ToString(), "0");
    // The magnitude of INT64_MIN does not fit in std::int64_t, so it cannot be obtained by
    // negating the value in that type.
    EXPECT_EQ(BigInteger(INT64_MIN).ToString(), "-9223372036854775808");
}

TEST(BigInteger, SignedComparison) {
    // The magnitude needs more than 32 bits, and among negatives the larger magnitude is the
    // smaller value.
    BigInteger m40 = -(BigInteger(std::int64_t{1} << 40));
    EXPECT_TRUE(m40 < BigInteger(-1));
    EXPECT_TRUE(BigInteger(-1) > m40);
    EXPECT_TRUE(-m40 > BigInteger(1));
    EXPECT_FALSE(m40 < m40);
    EXPECT_FALSE(m40 > m40);
    EXPECT_TRUE(m40 <= m40);
    EXPECT_NE(m40, -m40);
}

TEST(BigInteger, TextInSeveralRadixesKeepsTheSign) {
    struct Case { std::int64_t v; int radix; const char* text; };
    for (Case c : {Case{0, 2, "0"}, Case{-(std::int64_t{1} << 32), 10, "-4294967296"}, Case{255, 16, "ff"},
                   Case{-255, 16, "-ff"}, Case{5, 2, "101"}, Case{-5, 2, "-101"}, Case{35, 36, "z"},
                   Case{1295, 36, "zz"}}) {
        EXPECT_EQ(BigInteger(c.v).ToString(c.radix), c.text);
        EXPECT_EQ(BigInteger(c.text, c.radix), BigInteger(c.v)) << c.text;
    }
    EXPECT_THROW(BigInteger(1).ToString(1), std::out_of_range);
    EXPECT_THROW(BigInteger(1).ToString(37), std::out_of_range);
}

TEST(BigIntHelper, GroupsOnlyIntegerDigitsAndKeepsSign) {
    struct Case { const char* in; int offset; const char* out; };
    // Groups are counted leftwards from the decimal point, and the sign is no digit: "-123" must
    // not become "-,123".
    for (Case c : {Case{"1234567", 3, "1,234,567"}, Case{"1234", 3, "1,234"}, Case{"123", 3, "123"},
                   Case{"-1234567", 3, "-1,234,567"}, Case{"-123", 3, "-123"}, Case{"1234.5678", 3, "1,234.5678"},
                   Case{"-1234567.891", 3, "-1,234,567.891"}, Case{"12345678", 4, "1234,5678"}, Case{"", 3, ""}}) {
        EXPECT_EQ(BigIntHelper::Convert2CurrencyFormat(c.in, c.offset), c.out) << c.in;
    }
}
