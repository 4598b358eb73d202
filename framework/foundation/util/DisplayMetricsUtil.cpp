/*
 * Derives dp/pixel conversion, density class and physical size from the screen's dpi and its pixel
 * sides. On Android the dpi comes from a snapshot that Refresh takes on first use, while the sides
 * are read from the engine on each call. The scale, dpi over 160, feeds the conversions and the
 * density class. The screen-size class is kept after its first computation, and Refresh does not
 * reset it.
 */
#include "framework/foundation/util/DisplayMetricsUtil.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

void DisplayMetricsAndroid::EnsureFilled() {
    if (!s_Filled) Refresh();
}

void DisplayMetricsAndroid::Refresh() {
    s_Filled = true;
    IsAndroid = Engine::Application::isAndroid();
    if (!IsAndroid) {
        // Clearing matters when Refresh runs again after a platform change: no earlier Android
        // value stays behind.
        Density = DensityDPI = ScaledDensity = XDPI = YDPI = 0;
        HeightPixels = WidthPixels = ShortSidePixels = LongSidePixels = 0;
        return;
    }
    const float dpi = Engine::Screen::dpi();
    DensityDPI = dpi > 0 ? std::floor(dpi) : 0; // densityDpi is a whole number
    Density = DensityDPI / 160.0f;
    ScaledDensity = Density;
    XDPI = YDPI = dpi > 0 ? dpi : 0;
    WidthPixels = Engine::Screen::width();
    HeightPixels = Engine::Screen::height();
    ShortSidePixels = std::min(WidthPixels, HeightPixels);
    LongSidePixels = std::max(WidthPixels, HeightPixels);
}

namespace {

float RoundOneDecimal(double value) {
    // nearbyint follows the default rounding mode: halves to even.
    return static_cast<float>(std::nearbyint(value * 10.0) / 10.0);
}

} // namespace

float DisplayMetricsUtil::GetDPI() {
    DisplayMetricsAndroid::EnsureFilled();
    if (DisplayMetricsAndroid::IsAndroid && DisplayMetricsAndroid::DensityDPI > 0) return DisplayMetricsAndroid::DensityDPI;
    // Reached off Android, and on Android when the floored dpi is 0. The fallback keeps the result
    // above zero, so it can serve as a divisor.
    const float dpi = Engine::Screen::dpi();
    return dpi > 0 ? dpi : static_cast<float>(DEFAULT_DPI);
}

float DisplayMetricsUtil::GetScale() { return GetDPI() / static_cast<float>(DEFAULT_DPI); }

int DisplayMetricsUtil::DpToPixel(int dp) { return DpToPixel(static_cast<float>(dp)); }
// At 240 dpi the scale is 1.5, so 3 dp becomes 4.5 + 0.5 = 5 pixels.
int DisplayMetricsUtil::DpToPixel(float dp) { return static_cast<int>(dp * GetScale() + 0.5f); }

int DisplayMetricsUtil::PixelToDp(int px) { return PixelToDp(static_cast<float>(px)); }
int DisplayMetricsUtil::PixelToDp(float px) { return static_cast<int>(px / GetScale() - 0.5f); }

ResolutionType DisplayMetricsUtil::GetResolutionType() {
    // The tests are strict, so a scale exactly on a bound takes the lower class: 240 dpi is 1.5
    // and gives hdpi, 160 dpi gives mdpi.
    const float scale = GetScale();
    if (scale > 1.5f) return ResolutionType::xhdpi;
    if (scale > 1.0f) return ResolutionType::hdpi;
    if (scale > 0.75f) return ResolutionType::mdpi;
    return ResolutionType::ldpi;
}

int DisplayMetricsUtil::GetShortSide() { return std::min(Engine::Screen::width(), Engine::Screen::height()); }
int DisplayMetricsUtil::GetLongSide() { return std::max(Engine::Screen::width(), Engine::Screen::height()); }
bool DisplayMetricsUtil::isScreenPortrait() { return Engine::Screen::width() < Engine::Screen::height(); }

ScreenSize DisplayMetricsUtil::GetScreenSize() {
    if (screenSizeInitialised) return screenSize;
    const int dp = PixelToDp(GetShortSide());
    screenSize = dp > 500 ? ScreenSize::tablet : (dp >= 300 ? ScreenSize::smartphone : ScreenSize::smartphoneSmall);
    screenSizeInitialised = true;
    return screenSize;
}

float DisplayMetricsUtil::GetShortSideInInch() { return RoundOneDecimal(static_cast<double>(GetShortSide()) / GetDPI()); }
float DisplayMetricsUtil::GetLongSideInInch() { return RoundOneDecimal(static_cast<double>(GetLongSide()) / GetDPI()); }
// The conversion precedes the rounding: 1080 pixels at 400 dpi are 6.858 cm, returned as 6.9.
float DisplayMetricsUtil::GetShortSideInCentimeters() { return RoundOneDecimal(static_cast<double>(GetShortSide()) / GetDPI() * 2.54); }
float DisplayMetricsUtil::GetLongSideInCentimeters() { return RoundOneDecimal(static_cast<double>(GetLongSide()) / GetDPI() * 2.54); }

} // namespace Ostrel
