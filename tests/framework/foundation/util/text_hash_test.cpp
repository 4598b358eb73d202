#include "framework/foundation/util/TextHash.h"

#include <string>

#include <gtest/gtest.h>

namespace Ostrel {
namespace {

TEST(TextHashTest, KnownValues) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"", 371857150},
        {"abc", 1099313834},
        {"a", 372029373},      // odd length ends after a first-accumulator step
        {"ab", 1093630535},
        {"Corbell.Game.PlayerInfoData", 2112768248},
        // Two-byte, four-byte (a surrogate pair) and one-byte characters: the
        // hash walks UTF-16 units, not bytes or code points.
        {"\xC3\xA9\xF0\x9F\x98\x80x", 1322260780},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(TextHash::Compute(text), expected) << text;
}

TEST(TextHashTest, Utf8AndUtf16FormsAgree) {
    EXPECT_EQ(TextHash::Compute(std::string_view("abc")), TextHash::Compute(std::u16string_view(u"abc")));
    EXPECT_EQ(TextHash::Compute(std::string_view("\xC3\xA9\xF0\x9F\x98\x80x")),
              TextHash::Compute(std::u16string_view(u"\u00E9\U0001F600x")));
}

TEST(TextHashTest, StopsAtTheFirstZeroUnit) {
    EXPECT_EQ(TextHash::Compute(std::string_view("ab\0cd", 5)), TextHash::Compute("ab"));
    EXPECT_EQ(TextHash::Compute(std::string_view("a\0cd", 4)), TextHash::Compute("a"));
}

TEST(TextHashTest, InvalidUtf8HashesAsReplacementCharacter) {
    EXPECT_EQ(TextHash::Compute(std::string_view("x\xFFy")), TextHash::Compute(std::u16string_view(u"x\uFFFDy")));
}

} // namespace
} // namespace Ostrel
