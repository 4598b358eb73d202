// Input: the keys and pointers of the current frame.
//
// Input arrives as events (InputEvent) from a source: the input script of
// tests and the headless run (InputScript.h), or the game's window
// (platform/render/InputAdapter.h). Input::Feed
// buffers an event; at the start of each frame (the frame loop's
// BeforeUpdate phase) the buffered events are applied in order and make the
// state that every component reads during that frame:
//
//   keys     GetKeyDown (went down this frame), GetKey (held), GetKeyUp
//            (went up this frame). The device's back key is Escape (kBackKey).
//   pointers every pointer is a touch with a finger id; pointer 0 is the
//            primary pointer and doubles as mouse button 0 (GetMouseButton*,
//            mousePosition). Touch phases: Began in the frame it went down,
//            Moved when its position changed this frame, Stationary when not,
//            Ended in the frame it went up; the next frame it is gone.
//   scroll   mouseScrollDelta of this frame; text typed this frame in
//            inputString.
//
// A pointer that goes down and up within one frame reads both
// GetMouseButtonDown and GetMouseButtonUp in that frame (its touch: Ended).
// After the state is made, the frame listeners run (the UI event system
// delivers pointer events there), still before any component's Update.
// World::Reset clears the state, the buffer and the script. Main thread
// only: a source on another thread hands its events to the main thread
// before feeding them.
#pragma once

#include "platform/engine/Math.h"
#include "platform/input/KeyCode.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition; // movement in this frame
    Vector2 pressPosition; // where it went down
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

struct InputEvent {
    enum class Kind : int { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Scroll, Text };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int pointerId = 0;
    Vector2 position;
    Vector2 scrollDelta;
    std::string text;

    static InputEvent KeyDownOf(KeyCode k) { InputEvent e; e.kind = Kind::KeyDown; e.key = k; return e; }
    static InputEvent KeyUpOf(KeyCode k) { InputEvent e; e.kind = Kind::KeyUp; e.key = k; return e; }
    static InputEvent Pointer(Kind kind, Vector2 p, int id = 0) { InputEvent e; e.kind = kind; e.position = p; e.pointerId = id; return e; }
    static InputEvent ScrollOf(Vector2 p, Vector2 delta) { InputEvent e; e.kind = Kind::Scroll; e.position = p; e.scrollDelta = delta; return e; }
    static InputEvent TextOf(std::string t) { InputEvent e; e.kind = Kind::Text; e.text = std::move(t); return e; }
};

class Input {
public:
    static constexpr KeyCode kBackKey = KeyCode::Escape;

    // ---- keys --------------------------------------------------------------
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // ---- the primary pointer as a mouse (button 0 only) ---------------------
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Last known position of the primary pointer (kept after it went up).
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    // ---- touches -----------------------------------------------------------
    static int touchCount();
    // The touch at `index` (0..touchCount-1); a default touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }

    // Text typed in this frame.
    static const std::string& inputString();

    // ---- sources -----------------------------------------------------------
    // Buffers an event for the start of the next frame.
    static void Feed(InputEvent e);
    // Applies the buffered events and makes this frame's state, then runs
    // the frame listeners. The frame loop calls it; code that does not run
    // the frame loop may call it by hand.
    static void BeginFrame();
    // Runs after each BeginFrame, in the order added; returns an id.
    static int AddFrameListener(std::function<void()> listener);
    static void RemoveFrameListener(int id);

    // Clears state and buffer (World::Reset calls it).
    static void Reset();
};

} // namespace Engine
