/*
 * Pins the limits of the sectors that turn an angle in degrees into a moving direction, and the
 * angles computed from a vector or from two positions.
 */
#include "framework/foundation/util/MathHelper.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Ostrel {
namespace {

TEST(MathHelperTest, Angle2AnimDirBounds) {
    // Above zero a sector includes its upper limit, below zero its lower one: 30 is kRight and
    // 30.01 kUp_Right, -45 is kRight and -45.01 kDown_Right.
    const std::pair<float, eMovingDir> cases[] = {
        {30.f, eMovingDir::kRight},       {-45.f, eMovingDir::kRight},      {0.f, eMovingDir::kRight},
        {30.01f, eMovingDir::kUp_Right},  {90.f, eMovingDir::kUp_Right},    {90.01f, eMovingDir::kUp_Left},
        {150.f, eMovingDir::kUp_Left},    {150.01f, eMovingDir::kLeft},     {180.f, eMovingDir::kLeft},
        {-45.01f, eMovingDir::kDown_Right}, {-90.f, eMovingDir::kDown_Right}, {-90.01f, eMovingDir::kDown_Left},
        {-135.f, eMovingDir::kDown_Left}, {-135.01f, eMovingDir::kLeft},    {-180.f, eMovingDir::kLeft},
    };
    for (const auto& [angle, dir] : cases) EXPECT_EQ(MathHelper::Angle2AnimDir(angle), dir) << angle;
    EXPECT_EQ(MathHelper::Angle2AnimDir(std::nanf("")), eMovingDir::kNull);
}

TEST(MathHelperTest, AnglesOfDirections) {
    EXPECT_FLOAT_EQ(MathHelper::AngleOfVector({0, 1, 5}), 90.f);
    EXPECT_NEAR(MathHelper::AngleOfVector({-1, 0, 0}), 180.f, 1e-4);
    // The vector runs from the first position to the second: (2,0) - (1,1) = (1,-1), which is -45
    // degrees.
    EXPECT_FLOAT_EQ(MathHelper::AngleFrom2Position({1, 1, 0}, {2, 0, 0}), -45.f);
}

} // namespace
} // namespace Ostrel
