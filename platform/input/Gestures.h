// Gestures of the primary pointer: touch start, touch down (each frame it is
// held), touch up, drag, swipe and long tap, as one record each.
//
//   int id = Gestures::Subscribe(Gesture::Kind::Swipe, [](const Gesture& g) { ... g.swipeVector ... });
//   Gestures::Unsubscribe(id);
//
// Read from the frame's pointer state right after it is made (an input frame
// listener), so subscribers hear a gesture before any Update of that frame.
//   TouchStart  the frame the pointer went down
//   TouchDown   every frame it is held, the first included
//   TouchUp     the frame it went up
//   Drag        every frame it moved, once it is 10 px or more from where it
//               went down
//   Swipe       on release, when it moved 50 px or more in the last 0.3 s
//   LongTap     once, when held 1 s (real time) without leaving 10 px
// Subscribers are called in subscription order; one that throws is logged
// and the others still hear the gesture. Main thread only.
#pragma once

#include <functional>

#include "platform/engine/Math.h"

namespace Engine {

struct Gesture {
    enum class Kind : int { TouchStart, TouchDown, TouchUp, Drag, Swipe, LongTap };
    Kind kind = Kind::TouchStart;
    int fingerId = 0;
    Vector2 position;      // where the pointer is now
    Vector2 startPosition; // where it went down
    Vector2 deltaPosition; // movement in this frame
    Vector2 swipeVector;   // Swipe: the movement of the last 0.3 s
    float actionTime = 0;  // seconds since it went down (real time)
};

class Gestures {
public:
    static constexpr float kDragDistance = 10.0f;
    static constexpr float kSwipeDistance = 50.0f;
    static constexpr float kSwipeWindow = 0.3f;
    static constexpr float kLongTapTime = 1.0f;

    using Listener = std::function<void(const Gesture&)>;
    static int Subscribe(Gesture::Kind kind, Listener listener);
    static void Unsubscribe(int id);
    // Forgets every subscriber and the pointer being tracked (tests).
    static void Reset();
};

} // namespace Engine
