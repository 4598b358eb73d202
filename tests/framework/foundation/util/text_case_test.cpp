// Letter case over every script's letters, not only ASCII.
#include "framework/foundation/util/TextCase.h"

#include <gtest/gtest.h>

#include <string>

namespace Ostrel {
namespace {

TEST(TextCaseTest, EachLetterMapsToItsOtherCase) {
    struct Case {
        const char* lower;
        const char* upper;
    };
    // Latin with accents, German, Turkish dotless i, Greek, Cyrillic,
    // Armenian, full-width Latin; ASCII too.
    const Case letters[] = {
        {"a", "A"}, {"z", "Z"}, {"é", "É"}, {"è", "È"}, {"ê", "Ê"}, {"à", "À"}, {"ç", "Ç"},
        {"ô", "Ô"}, {"ù", "Ù"}, {"ï", "Ï"}, {"œ", "Œ"}, {"æ", "Æ"}, {"ñ", "Ñ"}, {"ø", "Ø"},
        {"å", "Å"}, {"ä", "Ä"}, {"ö", "Ö"}, {"ü", "Ü"}, {"ÿ", "Ÿ"}, {"ł", "Ł"}, {"ő", "Ő"},
        {"ğ", "Ğ"}, {"ş", "Ş"}, {"α", "Α"}, {"ω", "Ω"}, {"я", "Я"}, {"ж", "Ж"}, {"ё", "Ё"},
        {"ա", "Ա"}, {"ａ", "Ａ"},
    };
    // Each pair is checked both ways. The two cases can differ in more than the last byte: ÿ is C3
    // BF in UTF-8 and Ÿ is C5 B8, so shifting single bytes by a fixed offset would fail.
    for (const Case& c : letters) {
        EXPECT_EQ(TextCase::ToUpper(c.lower), c.upper) << c.lower;
        EXPECT_EQ(TextCase::ToLower(c.upper), c.lower) << c.upper;
        // Capital1st must take the whole first character, which outside ASCII is more than one
        // byte.
        EXPECT_EQ(TextCase::Capital1st(c.lower), c.upper) << c.lower;
    }
}

TEST(TextCaseTest, WholeTextsAndTheFirstLetterOnly) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
        const char* capital;
    };
    // Capital1st looks at the first character only and does not search for a later letter: "12
    // pièces" stays as it is, and "привет мир" gets one capital.
    const Case texts[] = {
        {"été", "ÉTÉ", "été", "Été"},
        {"Réessayer", "RÉESSAYER", "réessayer", "Réessayer"},
        {"ça va ?", "ÇA VA ?", "ça va ?", "Ça va ?"},
        {"12 pièces", "12 PIÈCES", "12 pièces", "12 pièces"},  // a digit first stays
        {"привет мир", "ПРИВЕТ МИР", "привет мир", "Привет мир"},
        {"日本語", "日本語", "日本語", "日本語"},  // no case: unchanged
        {"", "", "", ""},
    };
    for (const Case& c : texts) {
        EXPECT_EQ(TextCase::ToUpper(c.text), c.upper) << c.text;
        EXPECT_EQ(TextCase::ToLower(c.text), c.lower) << c.text;
        EXPECT_EQ(TextCase::Capital1st(c.text), c.capital) << c.text;
    }
}

TEST(TextCaseTest, BrokenBytesPassThroughAndNamesCompareWithoutCase) {
    // The byte FF never occurs in valid UTF-8. It is copied as it stands, and the letters on both
    // sides of it are still converted.
    const std::string broken = std::string("a\xff") + "é";
    EXPECT_EQ(TextCase::ToUpper(broken), std::string("A\xff") + "É");
    EXPECT_TRUE(TextCase::EqualsIgnoreCase("UI/MainPanel.bundle", "ui/mainpanel.BUNDLE"));
    // The two texts differ in case at every letter, the accented ones included.
    EXPECT_TRUE(TextCase::EqualsIgnoreCase("Été", "éTÉ"));
    EXPECT_FALSE(TextCase::EqualsIgnoreCase("ui/a", "ui/b"));
}

} // namespace
} // namespace Ostrel
