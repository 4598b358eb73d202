// The window path: a real SDL window (under Xvfb when there is no display),
// its pixels read back, and its events reaching the input queue.
#include "platform/render/GameWindow.h"

#include "RenderTestUtil.h"
#include "TestDisplay.h"

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/Input.h"
#include "platform/ui/Screen.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>

// SDL's D-Bus connection (screen saver and input method services) keeps
// one allocation that is never freed; only leaks that start inside D-Bus
// are ignored.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace Engine {
namespace {

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RenderTest::SuiteDisplay::Start(); }
    static void TearDownTestSuite() { RenderTest::SuiteDisplay::Stop(); }

    void SetUp() override {
        if (!RenderTest::SuiteDisplay::available()) GTEST_SKIP() << RenderTest::SuiteDisplay::why();
        Screen::SetResolution(240, 320);
        WindowOptions options;
        options.width = 240;
        options.height = 320;
        options.softwareRenderer = true;
        options.resizable = false;
        std::string error;
        if (!window.Open(options, &error)) GTEST_SKIP() << "no window: " << error;
        ASSERT_EQ(Screen::width(), window.window().width());
        ASSERT_EQ(Screen::height(), window.window().height());
    }

    static void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    EngineTestScope engine;
    GameWindow window;
};

TEST_F(WindowTest, ScreenshotThroughTheWindowShowsTheGoldenScene) {
    ASSERT_EQ(window.window().width(), 240) << "the window was not given its size";
    ASSERT_TRUE(RenderTest::BuildGoldenScene());
    window.Attach();
    engine.RunFrames(2);
    std::filesystem::path file = std::filesystem::current_path() / "window-screenshot.png";
    std::string error;
    ASSERT_TRUE(window.Screenshot(file.string(), &error)) << error;
    Surface shown;
    ASSERT_TRUE(shown.ReadPng(file.string(), &error)) << error;
    RenderTest::ExpectMatchesGolden(shown, "golden_scene.png");
}

TEST_F(WindowTest, MouseAndKeysReachTheInputQueue) {
    window.Attach();
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    Push(esc);
    engine.RunFrames(1); // the hook takes the events at the end of this frame
    engine.RunFrames(1); // and they apply at the start of the next
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Where it went down (the X server may add a move to the real pointer).
    ASSERT_GE(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).pressPosition, Vector2(10, 320 - 1 - 20));
    EXPECT_TRUE(Input::GetKeyDown(Input::kBackKey));
}

// A game that turns the display to landscape gets a landscape window, and
// back; a window that is already the right way round stays as it is.
TEST_F(WindowTest, TheWindowFollowsTheOrientation) {
    window.Attach();
    // The window system may take a frame or two to apply a new size.
    auto runUntilSize = [&](int w, int h) {
        for (int i = 0; i < 30 && (window.window().width() != w || window.window().height() != h); ++i) engine.RunFrames(1);
    };
    Screen::orientation(ScreenOrientation::LandscapeLeft);
    runUntilSize(320, 240);
    EXPECT_EQ(window.window().width(), 320);
    EXPECT_EQ(window.window().height(), 240);
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 240);
    Screen::orientation(ScreenOrientation::LandscapeRight);
    engine.RunFrames(2);
    EXPECT_EQ(window.window().width(), 320) << "already landscape";
    Screen::orientation(ScreenOrientation::Portrait);
    runUntilSize(240, 320);
    EXPECT_EQ(window.window().width(), 240);
    EXPECT_EQ(window.window().height(), 320);
    EXPECT_EQ(Screen::height(), 320);
}

TEST_F(WindowTest, ClosingTheWindowIsTheQuitNotice) {
    window.Attach();
    bool quitNotice = false;
    int id = Application::AddNoticeListener([&](AppNotice n, bool) { quitNotice |= n == AppNotice::Quit; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    int64_t frames = FrameLoop::Run({-1, 100});
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(quitNotice);
    Application::RemoveNoticeListener(id);
}

} // namespace
} // namespace Engine
