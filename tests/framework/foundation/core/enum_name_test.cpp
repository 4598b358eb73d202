/*
 * Checks how enum values become text and integer keys. Each sample enum gets its name table by a
 * macro placed in the enum's own namespace, except one that is left without a table. The tests
 * then ask for names and keys of listed, unlisted and table-less values, beside a few engine event
 * IDs.
 */
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EnumName.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Corbell::Sample {
enum class Colour : std::uint8_t { Red = 1, Green = 2, Crimson = 1 };
// The order of this list matters: Crimson and Red are both 1, and the name listed first is the one
// printed.
OSTREL_ENUM_NAMES(Colour, Red, Green, Crimson)

struct Holder {
    enum class Nested : int { Low = -5, High = 7 };
};
OSTREL_ENUM_NAMES(Holder::Nested, Low, High)

enum class Plain : long { One = 1 };
enum Unscoped { UA = 10, UB = 11 };
OSTREL_ENUM_NAMES(Unscoped, UA, UB)
} // namespace Corbell::Sample

namespace {

using namespace Corbell::Sample;
using Ostrel::EngineEventID;
using Ostrel::EnumName;
using Ostrel::KeyText;
using Ostrel::ToKey;

TEST(EnumName, NamesFromTheTableAndNumbersOtherwise) {
    EXPECT_EQ(EnumName(Colour::Green), "Green");
    EXPECT_EQ(EnumName(Colour::Crimson), "Red");  // shared value: the first listed name
    EXPECT_EQ(EnumName(static_cast<Colour>(200)), "200");
    EXPECT_EQ(EnumName(Holder::Nested::Low), "Low");
    EXPECT_EQ(EnumName(static_cast<Holder::Nested>(-3)), "-3");
    EXPECT_EQ(EnumName(Plain::One), "1");  // no table at all
    EXPECT_EQ(EnumName(UB), "UB");
    EXPECT_EQ(EnumName(EngineEventID::OnApplicationQuit), "OnApplicationQuit");
    EXPECT_EQ(EnumName(EngineEventID::OnRewardAdsSuccess), "OnRewardAdsSuccess");
    EXPECT_EQ(EnumName(EngineEventID::EngineEventIDMin), "EngineEventIDMin");
}

TEST(EnumName, KeysOfEnumsAndIntegersShareOneIntSpace) {
    static_assert(ToKey(EngineEventID::OnApplicationPauseChange) == 1000004);
    static_assert(ToKey(Colour::Green) == 2);
    static_assert(ToKey(2) == 2);
    static_assert(ToKey(short{7}) == 7);
    EXPECT_EQ(KeyText(EngineEventID::OnDateUpdate), "OnDateUpdate");
    // A plain int carries no enum type, so it prints as digits, unlike the enum key above.
    EXPECT_EQ(KeyText(1000012), "1000012");
    EXPECT_EQ(KeyText(-4), "-4");
}

} // namespace
