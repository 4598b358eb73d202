/*
 * Checks a count kept in saved preferences as four places of a thousand, billions down to units.
 * Each case writes the places directly, calls the helper and reads the same keys back, so the
 * stored form is checked along with the result and the text.
 */
#include <gtest/gtest.h>

#include "game/core/input/MeasureUnitHelper.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameStartScope;
using M = MeasureUnitHelper;

void Store(int b, int m, int k, int n) {
    Engine::Prefs::SetInt(M::BILL_COUNT_KEY, b);
    Engine::Prefs::SetInt(M::MILLL_COUNT_KEY, m);
    Engine::Prefs::SetInt(M::THOUSAND_COUNT_KEY, k);
    Engine::Prefs::SetInt(M::NORAML_COUNT_KEY, n);
}

TEST(MeasureUnitHelper, AddsPlaceByPlaceWithCarriesAndBorrows) {
    struct Case {
        int before[4];
        int add[4];
        bool ok;
        int after[4];
        const char* text;
    };
    // The text takes the highest place in use and the place below it as three decimals without
    // trailing zeros: 1 thousand and 100 units give 1.1K, 2 billion and 5 million give 2.005B.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, -1}, false, {0, 0, 0, 0}, "0"},                 // below zero: nothing stored
        {{0, 0, 0, 500}, {0, 0, 0, 600}, true, {0, 0, 1, 100}, "1.1K"},          // carry
        {{0, 0, 1, 0}, {0, 0, 0, -1}, true, {0, 0, 0, 999}, "999"},              // borrow
        {{1, 0, 0, 0}, {0, 0, -50, -500}, true, {0, 999, 949, 500}, "999.949M"}, // the F1 step
        {{0, 0, 0, 0}, {0, 3, 0, 0}, true, {0, 3, 0, 0}, "3M"},
        {{2, 5, 0, 0}, {0, 0, 0, 0}, true, {2, 5, 0, 0}, "2.005B"},
        {{0, 999, 999, 999}, {0, 0, 0, 1}, true, {1, 0, 0, 0}, "1B"}, // a carry through every place
        {{0, 0, 0, 10}, {-1, 0, 0, 5}, false, {0, 0, 0, 10}, "10"},   // billions below zero
    };
    for (const Case& c : cases) {
        GameStartScope scope;
        Store(c.before[0], c.before[1], c.before[2], c.before[3]);
        SCOPED_TRACE(c.text);
        // A refused add must store nothing: in the last row the units would come to 15, yet 10
        // stays.
        EXPECT_EQ(M::AddCount(c.add[0], c.add[1], c.add[2], c.add[3]), c.ok);
        EXPECT_EQ(Engine::Prefs::GetInt(M::BILL_COUNT_KEY), c.after[0]);
        EXPECT_EQ(Engine::Prefs::GetInt(M::MILLL_COUNT_KEY), c.after[1]);
        EXPECT_EQ(Engine::Prefs::GetInt(M::THOUSAND_COUNT_KEY), c.after[2]);
        EXPECT_EQ(Engine::Prefs::GetInt(M::NORAML_COUNT_KEY), c.after[3]);
        EXPECT_EQ(M::GetTotalCount(), c.text);
    }
}

TEST(MeasureUnitHelper, ComparesFromTheHighestPlaceDown) {
    GameStartScope scope;
    Store(2, 5, 0, 0);
    // True means the stored total is at least the given one, here although its thousands are
    // lower.
    EXPECT_TRUE(M::CompareToTotal(1, 5, 3, 0));  // billions decide
    EXPECT_FALSE(M::CompareToTotal(2, 5, 0, 1)); // units decide
    EXPECT_TRUE(M::CompareToTotal(2, 5, 0, 0));  // equal
}

} // namespace
} // namespace Corbell::Game
