/*
 * Pins the number sequence of RandomHelper to exact values, so that a change to the step or to the
 * mapping onto a range shows up. Draws without a seed argument share one static seed and move it
 * on by a step, while draws with a seed argument leave it alone. The tests set the seed before
 * drawing, and the fixture puts the earlier seed back afterwards.
 */
#include "framework/foundation/util/RandomHelper.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace Ostrel {
namespace {

class RandomHelperTest : public ::testing::Test {
protected:
    void SetUp() override { m_Saved = RandomHelper::seed(); }
    void TearDown() override { RandomHelper::seed(m_Saved); }
    std::int32_t m_Saved = 0;
};

TEST_F(RandomHelperTest, SeedOneGivesAFixedSequence) {
    RandomHelper::seed(1);
    std::vector<std::int32_t> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(RandomHelper::Range(0, 100));
    EXPECT_EQ(draws, (std::vector<std::int32_t>{79, 8, 87, 81, 43, 39}));
    EXPECT_EQ(RandomHelper::seed(), 1030492215);

    RandomHelper::seed(1);
    EXPECT_EQ(RandomHelper::Range(-1000000, 1000000), -255021);
    EXPECT_EQ(RandomHelper::Range(-1000000, 1000000), 191108);

    // A negative seed still gives a non-negative mix.
    RandomHelper::seed(-5);
    EXPECT_EQ(RandomHelper::Range(0, 7), 6);
    EXPECT_EQ(RandomHelper::seed(), 1460946);
}

TEST_F(RandomHelperTest, APinnedSeedOutlivesTheStartUpsReseedFromTheClock) {
    // The unpinned half has to come first: once PinSeed has run, SeedFromClock leaves the seed as
    // it is.
    RandomHelper::seed(7);
    RandomHelper::SeedFromClock();
    EXPECT_NE(RandomHelper::seed(), 7) << "an unpinned seed takes the clock";
    RandomHelper::PinSeed(7); // as `--seed 7` does, before the start-up runs
    RandomHelper::SeedFromClock();
    EXPECT_EQ(RandomHelper::seed(), 7);
}

TEST_F(RandomHelperTest, FloatDrawsUseTheUpperSixteenBits) {
    RandomHelper::seed(1);
    EXPECT_FLOAT_EQ(RandomHelper::Range(0.0f, 1.0f), 0.0006256198976188898f);
    EXPECT_FLOAT_EQ(RandomHelper::Range(0.0f, 1.0f), 0.7817959785461426f);
    // A step to 0xFFFF1234 has its upper 16 bits all set: the draw reaches max.
    RandomHelper::seed(-1040583291);
    // The fraction is the upper 16 bits over 65535, here 65535 / 65535 = 1, so 2 + 2 * 1 = 4.
    // Float ranges can reach max, integer ranges cannot.
    EXPECT_EQ(RandomHelper::Range(2.0f, 4.0f), 4.0f);
}

TEST_F(RandomHelperTest, EmptyRangesGiveMinAndStillStep) {
    RandomHelper::seed(1);
    EXPECT_EQ(RandomHelper::Range(5, 5), 5);
    EXPECT_EQ(RandomHelper::Range(5, 3), 5);
    EXPECT_EQ(RandomHelper::Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(RandomHelper::Range(std::int64_t{9}, std::int64_t{1}), 9);
    std::int32_t s = 1;
    // The four draws above cost one step each, the empty, reversed and 64-bit ranges included.
    for (int i = 0; i < 4; ++i) s = RandomHelper::CalSeed(s);
    EXPECT_EQ(RandomHelper::seed(), s);
    // Max is exclusive, so 0 is the one possible value.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomHelper::Range(0, 1), 0);
}

TEST_F(RandomHelperTest, WideRangesStayInBounds) {
    RandomHelper::seed(7);
    bool sawNegative = false;
    for (int i = 0; i < 200; ++i) {
        // The span from INT32_MIN to INT32_MAX is 4294967295, too large for a signed 32-bit
        // number; the result must still lie below max.
        const std::int32_t v = RandomHelper::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
        sawNegative |= v < 0;
        const std::int64_t w = RandomHelper::Range(INT64_MIN, INT64_MAX);
        EXPECT_LT(w, INT64_MAX);
    }
    EXPECT_TRUE(sawNegative); // not collapsed onto min
}

TEST_F(RandomHelperTest, SeededDrawsLeaveTheSharedSequenceAlone) {
    RandomHelper::seed(1);
    const float a = RandomHelper::Range(0.0f, 1.0f, 42);
    const float b = RandomHelper::Range(0.0f, 1.0f, 42);
    EXPECT_EQ(a, b);
    // CalSeed(42) is 11519557, whose upper 16 bits are 175, and 175 / 65535 = 0.00267.
    EXPECT_FLOAT_EQ(a, 0.0026703288313001394f);
    EXPECT_EQ(RandomHelper::Range(0, 1000, 42), RandomHelper::Range(0, 1000, 42));
    EXPECT_EQ(RandomHelper::seed(), 1);
    EXPECT_EQ(RandomHelper::Range(0, 100), 79); // the sequence goes on as if untouched
    EXPECT_EQ(RandomHelper::CalSeed(42), 11519557);
}

} // namespace
} // namespace Ostrel
