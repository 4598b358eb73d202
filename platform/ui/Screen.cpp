#include "platform/ui/Screen.h"

#include "platform/engine/World.h"

namespace Engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState& S() {
    static ScreenState s;
    return s;
}

const bool g_Reset = [] {
    World::AddResetListener([] { Screen::ResetToDefaults(); });
    return true;
}();

} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::orientation(ScreenOrientation value) { S().orientation = value; }
void Screen::SetResolution(int width, int height) {
    S().width = width < 1 ? 1 : width;
    S().height = height < 1 ? 1 : height;
    S().orientation = S().height >= S().width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}
void Screen::dpi(float value) { S().dpi = value >= 0 ? value : kDefaultDpi; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::sleepTimeout(int value) { S().sleepTimeout = value; }
void Screen::ResetToDefaults() { S() = ScreenState{}; }

} // namespace Engine
