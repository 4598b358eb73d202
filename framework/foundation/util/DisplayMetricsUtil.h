// Screen density, dp/pixel conversion, density class and screen-size class.
//
// The dpi is the Android display's density dpi when that is known and
// positive, else the engine's screen dpi, else 160. The screen-size class is
// computed once per process from the short side in dp and then kept.
#pragma once

namespace Ostrel {

enum class ResolutionType : int { ldpi = 0, mdpi = 1, hdpi = 2, xhdpi = 3 };
enum class ScreenSize : int { smartphoneSmall = 0, smartphone = 1, tablet = 2 };

// The Android display metrics, filled once on first use. Off Android all
// values stay 0. There is no Java bridge on this platform: on Android the
// engine's screen stands in for the window manager's default display.
struct DisplayMetricsAndroid {
    static inline bool IsAndroid = false;
    static inline float Density = 0;
    static inline float DensityDPI = 0;
    static inline int HeightPixels = 0;
    static inline int WidthPixels = 0;
    static inline float ScaledDensity = 0;
    static inline float XDPI = 0;
    static inline float YDPI = 0;
    static inline int ShortSidePixels = 0;
    static inline int LongSidePixels = 0;

    // Fills the record on the first call only.
    static void EnsureFilled();
    // Reads the platform again (tests, after changing the platform or screen).
    static void Refresh();

private:
    static inline bool s_Filled = false;
};

class DisplayMetricsUtil {
public:
    static constexpr int DEFAULT_DPI = 160;

    // The cached screen-size class and whether it was computed.
    static inline ScreenSize screenSize = ScreenSize::smartphoneSmall;
    static inline bool screenSizeInitialised = false;

    static float GetDPI();
    static float GetScale();
    // dp * scale + 0.5, truncated toward zero.
    static int DpToPixel(int dp);
    static int DpToPixel(float dp);
    // px / scale - 0.5, truncated toward zero.
    static int PixelToDp(int px);
    static int PixelToDp(float px);
    // scale > 1.5 xhdpi, > 1.0 hdpi, > 0.75 mdpi, else ldpi.
    static ResolutionType GetResolutionType();

    static int GetShortSide();
    static int GetLongSide();
    static bool isScreenPortrait();

    // dp of the short side: > 500 tablet, 300..500 smartphone, < 300 small.
    static ScreenSize GetScreenSize();
    static bool IsScreenSizeSmartphoneSmall() { return GetScreenSize() == ScreenSize::smartphoneSmall; }
    static bool IsScreenSizeSmartphone() { return GetScreenSize() == ScreenSize::smartphone; }
    static bool IsScreenSizeTablet() { return GetScreenSize() == ScreenSize::tablet; }

    // Rounded to one decimal place, halves to even.
    static float GetShortSideInInch();
    static float GetLongSideInInch();
    static float GetShortSideInCentimeters();
    static float GetLongSideInCentimeters();
    static int GetShortSideInDP() { return PixelToDp(GetShortSide()); }
    static int GetLongSideInDP() { return PixelToDp(GetLongSide()); }

    static float GetDPI_Debug() { return GetDPI(); }
    static float GetScale_DEBUG() { return GetScale(); }
    // The cached field as it stands, without computing it.
    static ScreenSize GetScreenSize_DEBUG() { return screenSize; }
};

} // namespace Ostrel
