/*
 * Keeps the display's settings in one shared state that the static accessors read and write.
 * Changing the orientation may swap the sides, and changing the sides resets the orientation. Both
 * sides stay at least 1.
 */
#include "platform/ui/Screen.h"

#include <utility>

#include "platform/engine/World.h"

namespace Engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = SleepTimeout::SystemSetting;
    // Portrait, upside-down portrait, landscape left, landscape right.
    bool rotationAllowed[4] = {true, true, true, true};
};

// Gives -1 for AutoRotation or an unknown value; callers check for it before indexing the array.
int RotationSlot(ScreenOrientation o) {
    switch (o) {
    case ScreenOrientation::Portrait: return 0;
    case ScreenOrientation::PortraitUpsideDown: return 1;
    case ScreenOrientation::LandscapeLeft: return 2;
    case ScreenOrientation::LandscapeRight: return 3;
    default: return -1;
    }
}

// Built on first use, so it is ready even for calls made during static initialisation.
ScreenState& S() {
    static ScreenState s;
    return s;
}

// The flag exists for its initialiser, which registers the reset listener at start-up.
const bool g_Reset = [] {
    World::AddResetListener([] { Screen::ResetToDefaults(); });
    return true;
}();

} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
ScreenOrientation Screen::orientation() { return S().orientation; }
// From 1080 x 1920, LandscapeLeft gives 1920 x 1080, and LandscapeRight after that swaps nothing.
// AutoRotation is recorded without touching the sides.
void Screen::orientation(ScreenOrientation value) {
    ScreenState& s = S();
    s.orientation = value;
    if (value == ScreenOrientation::AutoRotation) return;
    const bool wide = s.width > s.height;
    if (IsLandscape(value) != wide && s.width != s.height) std::swap(s.width, s.height);
}
bool Screen::RotationAllowed(ScreenOrientation target) {
    const int slot = RotationSlot(target);
    return slot >= 0 && S().rotationAllowed[slot];
}
void Screen::AllowRotation(ScreenOrientation target, bool allowed) {
    const int slot = RotationSlot(target);
    if (slot >= 0) S().rotationAllowed[slot] = allowed;
}
void Screen::SetResolution(int width, int height) {
    S().width = width < 1 ? 1 : width;
    S().height = height < 1 ? 1 : height;
    // Uses the clamped sides, so 0 x 500 becomes 1 x 500, portrait.
    S().orientation = S().height >= S().width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}
// NaN fails the comparison too and restores the default.
void Screen::dpi(float value) { S().dpi = value >= 0 ? value : kDefaultDpi; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::sleepTimeout(int value) { S().sleepTimeout = value; }
void Screen::ResetToDefaults() { S() = ScreenState{}; }

} // namespace Engine
