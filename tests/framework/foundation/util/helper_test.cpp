/*
 * Pins down how text becomes numbers, flags, lists, vectors and colours. The plain conversions
 * answer bad text with a default, such as zero, false or white, while the TryParse forms return a
 * flag so that a real zero can be told apart. Lists, vectors and byte colours split the text and
 * convert part by part, so one bad part becomes a default and its neighbours survive.
 */
#include "framework/foundation/util/Helper.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/LogSink.h"

namespace Ostrel {
namespace {

struct IntCase {
    const char* text;
    std::int32_t expected;
};

TEST(HelperTest, String2IntAcceptsOnlyPlainDecimalAndGivesZeroOtherwise) {
    // Blanks around the number are trimmed, but the rest must be a sign and digits throughout. A
    // value one past either limit becomes 0; it is neither clamped nor wrapped.
    const IntCase cases[] = {
        {"42", 42},          {" 42 ", 42},       {"\t-7\r\n", -7},   {"+5", 5},
        {"-0", 0},           {"2147483647", 2147483647},           {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 0},   {"-2147483649", 0}, {"1.5", 0},         {"0x10", 0},
        {"1,000", 0},        {"", 0},            {"   ", 0},        {"+", 0},
        {"-", 0},            {"+-1", 0},         {"1 2", 0},         {"abc", 0},
        {"12abc", 0},        {"\xEF\xBC\x91", 0}, // a full-width digit is no digit
    };
    for (const auto& c : cases) EXPECT_EQ(Helper::String2Int(c.text), c.expected) << '"' << c.text << '"';
}

TEST(HelperTest, String2Int64UsesTheWideRange) {
    EXPECT_EQ(Helper::String2Int64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Helper::String2Int64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Helper::String2Int64("9223372036854775808"), 0);
    // The same digits give 0 in String2Int, because they exceed the 32-bit range by one.
    EXPECT_EQ(Helper::String2Int64(" 2147483648 "), 2147483648LL);
    EXPECT_EQ(Helper::String2Int64("1e3"), 0);
}

TEST(HelperTest, TryParseTellsZeroFromBadText) {
    // Starts at a value other than 0, so the check below proves that a successful parse writes its
    // result.
    std::int32_t i = 99;
    EXPECT_TRUE(Helper::TryParseInt("0", i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(Helper::TryParseInt("x", i));
    float f = 9;
    EXPECT_FALSE(Helper::TryParseFloat("1e50", f)); // out of float range
    double d = 0;
    EXPECT_TRUE(Helper::TryParseDouble("1e50", d));
    EXPECT_DOUBLE_EQ(d, 1e50);
}

struct FloatCase {
    const char* text;
    float expected;
};

TEST(HelperTest, String2FloatReadsDecimalFormsOnly) {
    // One side of the point may be empty but not both, and an exponent needs digits. The comma is
    // not a decimal point, and 1e50 becomes 0 rather than infinity because it exceeds the float
    // range.
    const FloatCase cases[] = {
        {"1.5", 1.5f},   {" -2.25 ", -2.25f}, {"+3", 3.0f},   {".5", 0.5f},    {"5.", 5.0f},
        {"1e3", 1000.f}, {"2.5E-1", 0.25f},  {"1e+2", 100.f}, {"", 0.f},       {".", 0.f},
        {"e5", 0.f},     {"1e", 0.f},         {"1e+", 0.f},   {"inf", 0.f},    {"nan", 0.f},
        {"Infinity", 0.f}, {"0x1p3", 0.f},    {"1,5", 0.f},   {"1.2.3", 0.f},  {"--1", 0.f},
        {"1e50", 0.f},   {"abc", 0.f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Helper::String2Float(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(Helper::String2Double("0.1"), 0.1);
    EXPECT_DOUBLE_EQ(Helper::String2Double("nan"), 0.0);
}

// Short plain decimals are converted without from_chars; the result must be
// the very value from_chars gives, bit for bit, on both sides of the limits
// of that shortcut (digit count, power of ten, sign of zero).
TEST(HelperTest, ShortDecimalsConvertExactlyAsFromChars) {
    // 16777216 is 2^24, up to which a float holds every integer exactly; 16777217 is the first
    // that has to be rounded.
    const char* const texts[] = {
        "0.1",       "0.3",        "0.7",        "3.14159",    "1234567",   "9999999",    "16777216",
        "16777217",  "0.0000001",  "0.00000001", "1.000001",   "7.999999",  "0.2999999",  "123.4567",
        "99999.99",  "-0",         "-0.0",       "00000.5",    "1.0000000000001", "0.1234567", "8388607.5",
    };
    for (const char* text : texts) {
        const std::string_view s(text);
        // The sign is removed for from_chars and applied to its result, so "-0" yields a negative
        // zero as the expected value.
        const bool negative = s.front() == '-';
        const std::string_view digits = negative ? s.substr(1) : s;
        float f = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), f);
        if (negative) f = -f;
        const float got = Helper::String2Float(text);
        // Bytes are compared because == treats 0.0 and -0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&got, &f, sizeof f), 0) << '"' << text << "\" " << got << " vs " << f;
        double d = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), d);
        if (negative) d = -d;
        const double gotD = Helper::String2Double(text);
        EXPECT_EQ(std::memcmp(&gotD, &d, sizeof d), 0) << '"' << text << '"';
    }
}

TEST(HelperTest, String2BoolTrueForPositiveIntegersAndTheWordTrue) {
    // "99999999999" is positive but does not fit in 32 bits, so it counts as unreadable and gives
    // false. The word is matched without regard to case, but only as a whole.
    const std::pair<const char*, bool> cases[] = {
        {"1", true},      {"7", true},     {" True ", true}, {"TRUE", true},  {"true", true},
        {"0", false},     {"-1", false},   {"-5", false},    {"abc", false},  {"yes", false},
        {"", false},      {"false", false}, {"truex", false}, {"tru", false}, {"99999999999", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Helper::String2Bool(text), expected) << '"' << text << '"';
}

TEST(HelperTest, IsConfigStringValidRefusesExactlyTheNoValueTexts) {
    for (const char* text : {"", "-1", "null", "Null", "NULL"}) EXPECT_FALSE(Helper::IsConfigStringValid(text)) << text;
    // The match is exact: there is no trimming, and only three spellings of null are refused, so
    // "nULL" and "null " pass as values.
    for (const char* text : {"-2", "nULL", " null", "null ", "0", "a", "-1 "}) EXPECT_TRUE(Helper::IsConfigStringValid(text)) << text;
}

// With ",;" only the comma splits, so "1,2;3" gives the parts "1" and "2;3", and the second is no
// integer and becomes 0.
TEST(HelperTest, ListsSplitAtTheFirstSplitterCharacterKeepingEmptyParts) {
    EXPECT_EQ(Helper::String2ListString("a;;b", ";"), (std::vector<std::string>{"a", "", "b"}));
    // A text with n splitters gives n + 1 parts, so a lone splitter gives two empty ones. Empty
    // text gives no parts instead of one.
    EXPECT_EQ(Helper::String2ListString(";", ";"), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(Helper::String2ListString("", ";").empty());
    EXPECT_TRUE(Helper::String2ListString("a;b", "").empty()); // no splitter
    // Only the first character of the splitter counts.
    EXPECT_EQ(Helper::String2ListInt("1,2;3", ",;"), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(Helper::String2ListFloat("1.5|x|-2", "|"), (std::vector<float>{1.5f, 0.f, -2.f}));
    EXPECT_EQ(Helper::String2ListBool("1,0,true,,2", ","), (std::vector<bool>{true, false, true, false, true}));
}

TEST(HelperTest, String2IntArrayHasNoEmptyTextGuard) {
    // Here empty text counts as one empty part and yields a single 0, where String2ListString
    // returns an empty list. An empty splitter leaves the text whole.
    EXPECT_EQ(Helper::String2IntArray("", ","), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Helper::String2IntArray("3,x,5", ","), (std::vector<std::int32_t>{3, 0, 5}));
    EXPECT_EQ(Helper::String2IntArray("4", ""), (std::vector<std::int32_t>{4}));
}

TEST(HelperTest, String2ObjectArrayHoldsTheTexts) {
    const Args parts = Helper::String2ObjectArray("a,,b", ",");
    ASSERT_EQ(parts.size(), 3u);
    // The parts are stored as std::string; any_cast to another type, const char* included, would
    // throw.
    EXPECT_EQ(std::any_cast<std::string>(parts[0]), "a");
    EXPECT_EQ(std::any_cast<std::string>(parts[1]), "");
    EXPECT_TRUE(Helper::String2ObjectArray("", ",").empty());
    EXPECT_TRUE(Helper::String2ObjectArray("a", "").empty());
}

} // namespace
} // namespace Ostrel

namespace Ostrel {
namespace {

TEST(HelperTest, VectorsTakeTheirPartsAsFloats) {
    // Missing parts are filled with 0, and parts beyond the third are ignored.
    const Engine::Vector3 v3 = Helper::String2Vector3("1,2");
    EXPECT_FLOAT_EQ(v3.x, 1);
    EXPECT_FLOAT_EQ(v3.y, 2);
    EXPECT_FLOAT_EQ(v3.z, 0);
    const Engine::Vector3 extra = Helper::String2Vector3("1,2,3,4");
    EXPECT_FLOAT_EQ(extra.z, 3);
    const Engine::Vector3 bad = Helper::String2Vector3("x;2.5;", ';');
    EXPECT_FLOAT_EQ(bad.x, 0);
    EXPECT_FLOAT_EQ(bad.y, 2.5f);
    const Engine::Vector2 v2 = Helper::String2Vector2("1.5,2");
    EXPECT_FLOAT_EQ(v2.x, 1.5f);
    EXPECT_FLOAT_EQ(v2.y, 2);
    const Engine::Vector2 zero = Helper::String2Vector2("");
    EXPECT_FLOAT_EQ(zero.x, 0);
    EXPECT_FLOAT_EQ(zero.y, 0);
    EXPECT_FLOAT_EQ(Helper::String2Vector2("3").y, 0);
}

void ExpectColor(const Engine::Color& c, float r, float g, float b, float a, const char* what) {
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, a) << what;
}

TEST(HelperTest, ColoursFromByteChannels) {
    // Channels are divided by 255, so 51 becomes 0.2. A missing colour channel is 0 but a missing
    // alpha is 1, which keeps the colour opaque; empty text gives opaque white.
    ExpectColor(Helper::String2Color("255,0", ','), 1, 0, 0, 1, "255,0");
    ExpectColor(Helper::String2Color("", ','), 1, 1, 1, 1, "empty");
    ExpectColor(Helper::String2Color("0|51|102|0", '|'), 0, 0.2f, 0.4f, 0, "four parts");
    // The parts are read as integers, so "1.5" becomes 0 just as "x" does.
    ExpectColor(Helper::String2Color("x,255,1.5", ','), 0, 1, 0, 1, "bad parts read as 0");
}

TEST(HelperTest, ColoursFromHexPairs) {
    ExpectColor(Helper::String2ColorHex("FF0000"), 1, 0, 0, 1, "FF0000");
    // Hex 33 is 51, and 51 / 255 is 0.2; the fourth pair, hex 80, is 128 and sets the alpha.
    ExpectColor(Helper::String2ColorHex("00ff3380"), 0, 1, 0.2f, 128 / 255.f, "with alpha");
    // A digit left without a partner is read on its own, here as 0, and the absent blue is 0 too.
    ExpectColor(Helper::String2ColorHex("FF0"), 1, 0, 0, 1, "last single digit");
    ExpectColor(Helper::String2ColorHex(""), 1, 1, 1, 1, "empty");

    std::vector<std::string> errors;
    Engine::LogSink::SetTerminalEnabled(false);
    const int id = Engine::LogSink::AddListener([&](const std::string& m, const std::string&, Engine::LogKind t) {
        if (t == Engine::LogKind::Error) errors.push_back(m);
    });
    // The # is not skipped, so it makes the text invalid. One bad character turns the whole colour
    // white and logs one error, unlike the byte form, where only the bad channel is lost.
    ExpectColor(Helper::String2ColorHex("#FF0000"), 1, 1, 1, 1, "leading #");
    ExpectColor(Helper::String2ColorHex("00GG00"), 1, 1, 1, 1, "not hex");
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
} // namespace Ostrel
