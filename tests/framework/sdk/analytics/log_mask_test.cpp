/*
 * Checks how identifiers are hidden in analytics log text on two routes: ForKey decides from the
 * key next to one value, while MaskJsonText masks members inside a whole JSON text.
 */
#include <gtest/gtest.h>

#include "framework/sdk/analytics/LogMask.h"

namespace Ostrel::testing {
namespace {

TEST(LogMask, IdentifierFieldsAreMaskedAndTheRestStays) {
    struct Case {
        const char* key;
        const char* value;
        const char* echoed;
    };
    // The key decides, not the look of the value: the same hex text is masked under udid in either
    // case and stays whole under type. A masked value keeps its last four characters, but the
    // eight characters of 12345678 leave only the stars.
    const Case cases[] = {
        {"udid", "8f14e45fceea167a5a36dedd", "***dedd"},
        {"UDID", "8f14e45fceea167a5a36dedd", "***dedd"},
        {"android_id", "12345678", "***"},
        {"idfa", "", ""},
        {"type", "8f14e45fceea167a5a36dedd", "8f14e45fceea167a5a36dedd"},
        {"registertime", "1700000000", "1700000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogMask::ForKey(c.key, c.value), c.echoed) << c.key;
}

TEST(LogMask, JsonTextsKeepTheirShapeAndLoseTheirIds) {
    struct Case {
        std::string text;
        std::string echoed;
    };
    // A masked number comes back as a string, so 123456789012345 becomes "***2345". Text that does
    // not parse is reduced to its size, and one byte past kMaxJsonBytes is enough to be withheld.
    const Case cases[] = {
        {R"({"af_status":"Organic","advertising_id":"38400000-8cf0","nested":{"imei":123456789012345}})",
         R"({"af_status":"Organic","advertising_id":"***8cf0","nested":{"imei":"***2345"}})"},
        {R"([{"oaid":"abcdefghijkl"}])", R"([{"oaid":"***ijkl"}])"},
        {"not json udid=8f14e45fceea", "(26 bytes, not JSON)"},
        {std::string(LogMask::kMaxJsonBytes + 1, ' '), "(65537 bytes, not echoed)"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogMask::MaskJsonText(c.text), c.echoed) << c.text.substr(0, 40);
}

} // namespace
} // namespace Ostrel::testing
