/*
 * Checks the text forms of numbers, times, weights and table strings against fixed expected
 * results. DigitMgr is used through its shared instance, while StringHelper and
 * BigIntToShortHelper are called as static functions. The cases sit close to the points where a
 * unit, a rounding step or a fallback takes over, so a small change to a limit shows up here.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "game/core/base/EventID.h"
#include "game/core/format/BigIntToShortHelper.h"
#include "game/core/format/DigitMgr.h"
#include "game/core/format/StringHelper.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using Ostrel::BigInteger;

TEST(Formatting, DigitCountsWithTheirLetter) {
    const DigitMgr& d = DigitMgr::S();
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // Five digits stay plain and six take a letter: 12345 is kept, 123456 becomes 123K. The rest
    // is cut, not rounded, since 1234567 gives 1234K. A minus sign does not count as a digit.
    for (Case c : {Case{1234567, "1234K"}, Case{123456, "123K"}, Case{12345, "12345"}, Case{123456789, "123M"},
                   Case{123456789012, "123G"}, Case{-1234567, "-1234K"}, Case{-12345, "-12345"}}) {
        EXPECT_EQ(d.GetShowDigitSumSign(c.value), c.text) << c.value;
    }
    EXPECT_EQ(d.GetShowFormatDigitSumSign(1234567), "1,234K");
    EXPECT_EQ(d.GetStrDigitSign(DigitSign::None), "");
    EXPECT_EQ(d.GetStrDigitSign(static_cast<DigitSign>(40)), "");
    EXPECT_EQ(d.GetStrDigitSignType("G"), DigitSign::G);
    // The capture starts just before the lookup of an unknown letter, which falls back to None and
    // logs one line.
    testing::GameLogCapture log;
    EXPECT_EQ(d.GetStrDigitSignType("Q"), DigitSign::None);
    EXPECT_EQ(log.Count("strSign = Q"), 1);
    EXPECT_EQ(d.GetCountDownBySum(75), "01:15");
    // 1.25 is exact in binary, so this is a true tie, and it comes out as 1.2.
    EXPECT_EQ(d.GetInComeByFloatValue(1.25f), "x 1.2");
    // Hours do not wrap into days: 90061 seconds are 25 hours, 1 minute and 1 second.
    EXPECT_EQ(d.GetGameTimeByS(86400 + 3600 + 61), "25:01:01");
}

TEST(Formatting, LargeValuesRoundingWeightsAndNumerals) {
    struct Case {
        double value;
        const char* minify;
    };
    // From aa at 10^15 each next letter stands for three more zeros, so ba lies 26 steps on: 15 +
    // 78 = 93.
    for (Case c : {Case{999, "999"}, Case{1000, "1K"}, Case{1234567, "1.23M"}, Case{1.5e15, "1.5aa"}, Case{2e93, "2ba"},
                   Case{-5, "-5"}}) {
        EXPECT_EQ(StringHelper::Minify(c.value), c.minify) << c.value;
    }
    EXPECT_EQ(StringHelper::MinifyFormat(123456), "123K");
    // The second argument counts the digits kept: 1245 is scaled to 124.5, rounded to 124 and
    // scaled back.
    EXPECT_DOUBLE_EQ(StringHelper::Round(1245, 3), 1240); // the tie goes to the even digit
    EXPECT_DOUBLE_EQ(StringHelper::Round(1255, 3), 1260);
    EXPECT_DOUBLE_EQ(StringHelper::Round(-3, 2), -3);
    EXPECT_EQ(StringHelper::FormatWeight(999), "999.0kg");
    EXPECT_EQ(StringHelper::FormatWeight(1500), "1.5t");
    EXPECT_EQ(StringHelper::FormatTime(59), "00:59");
    EXPECT_EQ(StringHelper::GetRomaNum(4), "IV");
    EXPECT_EQ(StringHelper::GetRomaNum(9), "9");
    EXPECT_EQ(StringHelper::Suffixes()[81], "cz");
}

TEST(Formatting, BigIntegersAndTableTexts) {
    // Exactly one million still counts in K; 1500000 is past the limit and moves to M.
    EXPECT_EQ(BigIntToShortHelper::BigToShortString(BigInteger("1000000")), "1000.0K");
    EXPECT_EQ(BigIntToShortHelper::BigToShortString(BigInteger("1500000")), "1.5M");
    EXPECT_EQ(BigIntToShortHelper::BigToShortString(BigInteger("2999999999")), "2.9B");
    EXPECT_EQ(BigIntToShortHelper::BigToShortString(BigInteger(999)), "999");
    // Two digits of the rest, also for a unit below 100.
    EXPECT_EQ(StringHelper::GetString(BigInteger(1234567), BigInteger(1000000), "M"), "1.23M");
    // 75 over 50 is 1 with 25 left, and 25 of 50 is 50 hundredths.
    EXPECT_EQ(StringHelper::GetString(BigInteger(75), BigInteger(50), "x"), "1.50x");

    EXPECT_EQ(StringHelper::TurnLine("one~two~"), "one\ntwo\n");
    EXPECT_EQ(StringHelper::TurnLine(""), "");
    EXPECT_FALSE(StringHelper::GetStringArror("").has_value());
    // Empty pieces between or after separators are dropped, so the four pieces leave two.
    EXPECT_EQ(*StringHelper::GetStringArror("a||b|"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StringHelper::ParseStringToEnum<EventID>("OnPassSmallGame"), EventID::OnPassSmallGame);
    // Names are matched with their case; an unknown one throws instead of giving a default value.
    EXPECT_THROW(StringHelper::ParseStringToEnum<EventID>("onpasssmallgame"), std::invalid_argument);
}

} // namespace
} // namespace Corbell::Game
