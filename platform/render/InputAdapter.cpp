/*
 * Translates SDL events, one at a time, into entries of the input queue or calls on Application.
 * Pointer events pass through ToScreen, which depends on the size last given to windowSize; before
 * that the window counts as 1 by 1 and almost any position lands off the screen. Handle keeps no
 * state between events, and its result tells the caller whether the event was used.
 */
#include "platform/render/InputAdapter.h"

#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/Screen.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

void InputAdapter::windowSize(int width, int height) {
    // ToScreen divides by both sides, so a window reported with zero size must still count as one
    // pixel.
    m_Width = std::max(1, width);
    m_Height = std::max(1, height);
}

Vector2 InputAdapter::ToScreen(int x, int y) const {
    float sx = static_cast<float>(Screen::width()) / static_cast<float>(m_Width);
    float sy = static_cast<float>(Screen::height()) / static_cast<float>(m_Height);
    // Flips y by pixel rows: in a window 600 high, row 0 at the top becomes 599 and row 599
    // becomes 0, before scaling to the screen.
    return {static_cast<float>(x) * sx, static_cast<float>(m_Height - 1 - y) * sy};
}

KeyCode InputAdapter::KeyFromSdl(int k) {
    // The three range tests need the codes to be consecutive and in the same order on both sides;
    // a KeyCode inserted inside a run would shift the keys after it.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    // The Android back button arrives as this key and shares Escape's meaning.
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_MENU: return KeyCode::Menu;
    default: return KeyCode::None;
    }
}

bool InputAdapter::Handle(const SDL_Event& e) {
    using Kind = InputEvent::Kind;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report touches as mouse events under this special mouse id; they are left
        // out here so that only a real mouse moves pointer 0.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
        Input::Feed(InputEvent::Pointer(Kind::PointerDown, ToScreen(e.button.x, e.button.y)));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
        Input::Feed(InputEvent::Pointer(Kind::PointerUp, ToScreen(e.button.x, e.button.y)));
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        Input::Feed(InputEvent::Pointer(Kind::PointerMove, ToScreen(e.motion.x, e.motion.y)));
        return true;
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        // The position is asked of SDL separately, in the same window coordinates as the button
        // and motion events.
        SDL_GetMouseState(&mx, &my);
        Input::Feed(InputEvent::ScrollOf(ToScreen(mx, my), {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}));
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A repeat counts as used although nothing is queued, so a held key gives one key down.
        if (e.key.repeat) return true;
        KeyCode k = KeyFromSdl(e.key.keysym.sym);
        if (k == KeyCode::None) return false;
        Input::Feed(e.type == SDL_KEYDOWN ? InputEvent::KeyDownOf(k) : InputEvent::KeyUpOf(k));
        return true;
    }
    case SDL_TEXTINPUT:
        // Characters come from this event and not from the key codes, so layout, shift and
        // composed input are already applied by SDL.
        Input::Feed(InputEvent::TextOf(e.text.text));
        return true;
    case SDL_QUIT:
        Application::Quit();
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Application::Quit();
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Compared with the application's own state, so a repeated focus event sends no second
            // notice.
            if (focused != Application::isFocused()) Application::NotifyFocus(focused);
            return true;
        }
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace Engine
