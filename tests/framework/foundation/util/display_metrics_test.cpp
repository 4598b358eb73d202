/*
 * Checks the conversion between pixels and density-independent units, the choice of the density
 * source and the size classes derived from them. Tests set the density and resolution of the
 * simulated screen, then read the derived values. The Android record and the cached screen size
 * are static and would leak from one test into the next, so the fixture resets them on both sides
 * of a test.
 */
#include "framework/foundation/util/DisplayMetricsUtil.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/EngineTestScope.h"
#include "platform/ui/Screen.h"

namespace Ostrel {
namespace {

// A clean engine off Android (no Android metrics) unless a test says so, and
// a fresh screen-size cache.
class DisplayMetricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform is set before Refresh because Refresh fills the Android record from the
        // current state; in the other order it would reflect the previous platform.
        Engine::Application::SetPlatform(Engine::PlatformKind::LinuxPlayer);
        DisplayMetricsAndroid::Refresh();
        DisplayMetricsUtil::screenSizeInitialised = false;
        DisplayMetricsUtil::screenSize = ScreenSize::smartphoneSmall;
    }
    // Clearing the flag is enough for the cached size, since the next GetScreenSize then computes
    // it again.
    void TearDown() override {
        DisplayMetricsUtil::screenSizeInitialised = false;
        Engine::Application::SetPlatform(Engine::PlatformKind::Android);
        DisplayMetricsAndroid::Refresh();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so both run with the
    // engine present.
    Engine::EngineTestScope m_Engine;
};

TEST_F(DisplayMetricsTest, ScaleOneConversions) {
    Engine::Screen::dpi(160);
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetScale(), 1);
    EXPECT_EQ(DisplayMetricsUtil::DpToPixel(10), 10);
    EXPECT_EQ(DisplayMetricsUtil::PixelToDp(10), 9); // minus one half, where DpToPixel adds one
    EXPECT_EQ(DisplayMetricsUtil::DpToPixel(2.4f), 2);
    EXPECT_EQ(DisplayMetricsUtil::DpToPixel(2.6f), 3);
    // 420 / 160 gives a scale of 2.625. The half is applied before truncation: 26.75 becomes 26
    // and 410.93 becomes 410.
    Engine::Screen::dpi(420);
    EXPECT_EQ(DisplayMetricsUtil::DpToPixel(10), 26);   // 26.25 + 0.5
    EXPECT_EQ(DisplayMetricsUtil::PixelToDp(1080), 410); // 411.43 - 0.5
}

TEST_F(DisplayMetricsTest, UnknownDpiFallsBackTo160) {
    Engine::Screen::dpi(0);
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetDPI(), 160);
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetScale(), 1);
}

TEST_F(DisplayMetricsTest, AndroidDensityWinsWhenPositive) {
    Engine::Screen::dpi(160);
    // The record is written by hand, without Refresh, so the choice of source is tested while the
    // platform is still Linux.
    DisplayMetricsAndroid::IsAndroid = true;
    DisplayMetricsAndroid::DensityDPI = 320;
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetDPI(), 320);
    DisplayMetricsAndroid::DensityDPI = 0;
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetDPI(), 160);

    // On Android the record is read from the screen.
    Engine::Application::SetPlatform(Engine::PlatformKind::Android);
    Engine::Screen::dpi(480);
    DisplayMetricsAndroid::Refresh();
    EXPECT_TRUE(DisplayMetricsAndroid::IsAndroid);
    EXPECT_FLOAT_EQ(DisplayMetricsAndroid::DensityDPI, 480);
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetDPI(), 480);
}

TEST_F(DisplayMetricsTest, ResolutionTypeBoundsAreStrict) {
    // A density equal to a bound belongs to the lower class: 240 is still hdpi, and xhdpi starts
    // above it.
    const std::pair<float, ResolutionType> cases[] = {
        {240, ResolutionType::hdpi}, {241, ResolutionType::xhdpi}, {161, ResolutionType::hdpi},
        {160, ResolutionType::mdpi}, {121, ResolutionType::mdpi},  {120, ResolutionType::ldpi},
    };
    for (const auto& [dpi, type] : cases) {
        Engine::Screen::dpi(dpi);
        EXPECT_EQ(DisplayMetricsUtil::GetResolutionType(), type) << dpi;
    }
}

TEST_F(DisplayMetricsTest, ScreenSizeClassFromShortSideInDp) {
    Engine::Screen::dpi(160); // scale 1: dp = px - 0.5, truncated
    const std::pair<int, ScreenSize> cases[] = {
        {300, ScreenSize::smartphoneSmall}, // 299 dp
        {301, ScreenSize::smartphone},      // 300 dp
        {501, ScreenSize::smartphone},      // 500 dp
        {502, ScreenSize::tablet},          // 501 dp
    };
    for (const auto& [px, size] : cases) {
        Engine::Screen::SetResolution(2000, px);
        // Without this reset the class computed for the first row would be returned for the
        // others.
        DisplayMetricsUtil::screenSizeInitialised = false;
        EXPECT_EQ(DisplayMetricsUtil::GetScreenSize(), size) << px;
    }
    // Kept once computed, whatever the screen does later.
    Engine::Screen::SetResolution(300, 2000);
    // A short side of 300 pixels is 299 dp and would classify as smartphoneSmall, so tablet here
    // is the class kept from the last row. Orientation and side lengths do follow the new
    // resolution.
    EXPECT_TRUE(DisplayMetricsUtil::IsScreenSizeTablet());
    EXPECT_EQ(DisplayMetricsUtil::GetScreenSize_DEBUG(), ScreenSize::tablet);
    EXPECT_TRUE(DisplayMetricsUtil::isScreenPortrait());
    EXPECT_EQ(DisplayMetricsUtil::GetShortSide(), 300);
    EXPECT_EQ(DisplayMetricsUtil::GetLongSide(), 2000);
}

TEST_F(DisplayMetricsTest, PhysicalSidesRoundHalvesToEven) {
    Engine::Screen::dpi(160);
    Engine::Screen::SetResolution(1000, 1080);
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetShortSideInInch(), 6.2f);         // 6.25
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetLongSideInInch(), 6.8f);          // 6.75
    // Centimetres come from the unrounded inches: 6.25 * 2.54 is 15.875, so 15.9, whereas the
    // rounded 6.2 would lead to 15.7.
    EXPECT_FLOAT_EQ(DisplayMetricsUtil::GetShortSideInCentimeters(), 15.9f); // 15.875
    EXPECT_EQ(DisplayMetricsUtil::GetShortSideInDP(), 999);
}

} // namespace
} // namespace Ostrel
