// InputAdapter: window events into the input queue (platform/input) and the
// application's notices.
//
//   left mouse button   the primary touch (pointer 0): down, moves, up
//   mouse motion        pointer 0 moves (hovering when no button is down)
//   wheel               scroll
//   keys                key down / up (repeats ignored); Escape is the back key
//   typed text          the frame's inputString
//   focus gained / lost Application::NotifyFocus, only when it changes
//   close / quit        Application::Quit (the run loop then gives the
//                       quit notice)
//
// Window coordinates (pixels from the top-left) become screen points (from
// the bottom-left) scaled onto Screen's size, so the mouse taps what the
// frame shows under it. The events go through Input::Feed, the same queue
// the scripted input uses; they apply at the start of the next frame.
#pragma once

#include "platform/engine/Math.h"
#include "platform/input/KeyCode.h"

union SDL_Event;

namespace Engine {

class InputAdapter {
public:
    // The window's size in the mouse's coordinates.
    void windowSize(int width, int height);
    // Handles one event; false for events it does not use.
    bool Handle(const SDL_Event& e);
    // The key for an SDL key code; KeyCode::None for keys without one.
    static KeyCode KeyFromSdl(int sdlKey);
    Vector2 ToScreen(int x, int y) const;

private:
    int m_Width = 1;
    int m_Height = 1;
};

} // namespace Engine
