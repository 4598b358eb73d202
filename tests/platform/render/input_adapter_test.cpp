/*
 * Feeds hand-built SDL events to an InputAdapter and checks what game code then sees through Input
 * and Application. The mouse and key tests run one engine frame after an event before they read
 * Input, while window events are checked on Application straight after Handle, with no frame in
 * between. The key table is tested on its own through the static KeyFromSdl.
 */
#include "platform/render/InputAdapter.h"

#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/Input.h"
#include "platform/ui/Screen.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace Engine {
namespace {

// SDL_Event is a union, so only the member that matches the type is filled in; for a motion event
// the button argument is ignored.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class InputAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window shows the screen at half size.
        Screen::SetResolution(200, 400);
        adapter.windowSize(100, 200);
    }
    // Declared before the adapter, so the engine is set up first and torn down last.
    EngineTestScope engine;
    InputAdapter adapter;
};

TEST_F(InputAdapterTest, LeftButtonIsThePrimaryTouchInScreenPoints) {
    adapter.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 0));
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    // Window pixels double to screen points: x 10 gives 20, and row 0 of 200 gives (200 - 1 - 0) *
    // 2 = 398.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 398)); // top row of the window, from the bottom
    adapter.Handle(Mouse(SDL_MOUSEMOTION, 30, 100));
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    adapter.Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 100));
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputAdapterTest, OtherButtonsAreNotTouches) {
    EXPECT_FALSE(adapter.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    engine.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputAdapterTest, EscapeIsTheBackKeyAndRepeatsAreIgnored) {
    adapter.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Input::kBackKey));
    // SDL reports a held key as further key-downs with the repeat flag set. These must not count
    // as a new press, yet the key has to stay held.
    adapter.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE, true));
    engine.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Input::kBackKey));
    EXPECT_TRUE(Input::GetKey(Input::kBackKey));
    adapter.Handle(Key(SDL_KEYUP, SDLK_ESCAPE));
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(Input::kBackKey));
}

TEST(InputAdapterKeys, MapsSdlKeys) {
    struct Case { SDL_Keycode sdl; KeyCode key; };
    const Case cases[] = {
        {SDLK_a, KeyCode::A}, {SDLK_z, KeyCode::Z}, {SDLK_0, KeyCode::Alpha0}, {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1}, {SDLK_F12, KeyCode::F12}, {SDLK_RETURN, KeyCode::Return},
        {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(InputAdapter::KeyFromSdl(c.sdl), c.key) << c.sdl;
}

TEST_F(InputAdapterTest, FocusNoticesOnlyOnChangeAndCloseAsksToQuit) {
    int notices = 0;
    // The comparison adds 1 for a focus notice and 0 for another kind. The listener refers to the
    // local count, so it is removed before the test returns.
    int id = Application::AddNoticeListener([&](AppNotice n, bool) { notices += n == AppNotice::Focus; });
    adapter.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)); // already focused
    adapter.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // A second loss in a row changes nothing, so the count below stays at 1.
    adapter.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(Application::isFocused());
    adapter.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(notices, 2);
    EXPECT_FALSE(Application::quitRequested());
    adapter.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(Application::quitRequested());
    Application::RemoveNoticeListener(id);
}

} // namespace
} // namespace Engine
