// Screen: the size, density and orientation of the display the UI fills.
//
// Headless there is no display: the values are what a test or the headless
// run sets (default 1080 x 1920 pixels, 420 dpi, portrait). World::Reset
// restores the defaults.
//
// Setting a fixed orientation turns the display as a phone does: when the
// sides disagree with it (a landscape orientation on a taller-than-wide
// screen, or the other way round), width and height swap. An open game
// window follows (GameWindow). The automatic-rotation switches say which
// orientations the device may turn to by itself; they are recorded (all on
// at start).
#pragma once

namespace Engine {

enum class ScreenOrientation : int {
    Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5,
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 420.0f;

    static int width();
    static int height();
    static float dpi();
    static ScreenOrientation orientation();
    static void orientation(ScreenOrientation value);
    static bool IsLandscape(ScreenOrientation value) {
        return value == ScreenOrientation::LandscapeLeft || value == ScreenOrientation::LandscapeRight;
    }
    // Automatic rotation to one of the four fixed orientations (AutoRotation
    // itself is no target: asking for it answers false, setting it does nothing).
    static bool RotationAllowed(ScreenOrientation target);
    static void AllowRotation(ScreenOrientation target, bool allowed);
    // Sides below 1 become 1. The orientation follows the sides (portrait
    // when height >= width) unless set explicitly afterwards.
    static void SetResolution(int width, int height);
    // 0 means the device does not know its density, as some report; a
    // negative value restores the default.
    static void dpi(float value);
    // Screen.sleepTimeout: recorded only.
    static int sleepTimeout();
    static void sleepTimeout(int value);
    static void ResetToDefaults();
};

} // namespace Engine
