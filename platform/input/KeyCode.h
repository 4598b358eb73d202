// Key codes of the keyboard and the device keys.
//
// The device's back key arrives as Escape (Input::kBackKey). Values follow
// the usual engine numbering (ASCII for printable keys) so that data files
// and logs may name keys by number.
#pragma once

#include <string_view>

namespace Engine {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
    Home = 278, End = 279, PageUp = 280, PageDown = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306,
    RightAlt = 307, LeftAlt = 308,
    Menu = 319,
    Mouse0 = 323, Mouse1 = 324, Mouse2 = 325,
};

// "Escape", "A", "F5", ...; "KeyCode(<n>)" for values without a name.
std::string KeyCodeName(KeyCode code);

} // namespace Engine
