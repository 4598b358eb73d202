// Numbered format items with widths and numeric formats.
#include "framework/foundation/util/CompositeFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Ostrel {
namespace {

// An item is an index with an optional width and format. A positive width pads on the left and a
// negative one on the right, counted in letters rather than bytes.
TEST(CompositeFormatTest, WidthsAndNumericFormats) {
    struct Case {
        const char* pattern;
        Args args;
        const char* out;
    };
    // D counts digits without the sign, so -5 with D3 gives "-005". N without a number uses two
    // decimals. 0.25 is exact in binary, so N1 meets a true tie and gives 0.2, not 0.3. In custom
    // formats 0 forces a digit, while # leaves out a zero that is not needed.
    const Case cases[] = {
        {"{0:D2}:{1:D2}", MakeArgs(7, 5), "07:05"},
        {"{0:D2}", MakeArgs(123), "123"},
        {"{0:D3}", MakeArgs(-5), "-005"},
        {"{0:d2}", MakeArgs(std::int64_t{9}), "09"},
        {"[{0,4}|{1,-3}]", MakeArgs(42, "a"), "[  42|a  ]"},
        {"{0,3}", MakeArgs("été"), "été"},          // three letters fill the width
        {"{0,4}", MakeArgs("été"), " été"},
        {"{0:N0} coins", MakeArgs(1234567), "1,234,567 coins"},
        {"{0:N0}", MakeArgs(-1234), "-1,234"},
        {"{0:N0}", MakeArgs(999), "999"},
        {"{0:N}", MakeArgs(1234.5), "1,234.50"},
        {"{0:N1}", MakeArgs(0.25f), "0.2"},
        {"{0:F2}", MakeArgs(3.14159), "3.14"},
        {"{0:F0}", MakeArgs(2.0), "2"},
        {"{0:X}", MakeArgs(255), "FF"},
        {"{0:x4}", MakeArgs(255), "00ff"},
        {"{0:00}{1}{2:00}", MakeArgs(3, ":", 7), "03:07"},
        {"{0:0.00}", MakeArgs(1.5), "1.50"},
        {"{0:#,##0}", MakeArgs(12345), "12,345"},
        {"{0:0.##}", MakeArgs(2.5), "2.5"},
        {"{0}.{1:D2}{2}", MakeArgs(12, 5, "K"), "12.05K"},
        {"{0:D2}", MakeArgs("text"), "text"},        // a format on a text is ignored
        {"{0} {1}", MakeArgs(true, 1.5), "True 1.5"},
        {"{{0}} is {0}", MakeArgs(1), "{0} is 1"},
        {"{1}{0}", MakeArgs("a", "b"), "ba"},
        {"{ 0 }", MakeArgs(4), "4"},
        {"no items", Args{}, "no items"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompositeFormat::Format(c.pattern, c.args), c.out) << c.pattern;
}

TEST(CompositeFormatTest, MalformedPatternsThrow) {
    // "{1}" is well formed but fails because just one argument is passed. Others fail on an
    // unclosed or stray brace, an index that is no number, an empty width or an unknown format.
    const char* bad[] = {"{0", "}", "{x}", "{0:Q}", "{0,}", "{1}", "{0:D2}", "{0:N1x}", "a { b", "{0:0z}"};
    for (const char* pattern : bad) {
        // "{0:D2}" fails on a number with decimals only.
        const Args args = std::string(pattern) == "{0:D2}" ? MakeArgs(1.5) : MakeArgs(1);
        EXPECT_THROW(CompositeFormat::Format(pattern, args), CompositeFormatError) << pattern;
    }
}

} // namespace
} // namespace Ostrel
