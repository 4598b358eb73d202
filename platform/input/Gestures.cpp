/*
 * Turns the pointer state of each input frame into gesture records for subscribers. The first
 * Subscribe hooks OnFrame into Input, which calls it once the frame's events are applied; OnFrame
 * follows the touch of finger 0 through one shared GestureState and passes what it recognises to
 * Emit. Within a frame TouchStart comes before TouchDown, then Drag, then LongTap, and on release
 * TouchUp comes before Swipe.
 */
#include "platform/input/Gestures.h"

#include <deque>
#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/LogSink.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace Engine {

namespace {

struct Sample {
    double time;
    Vector2 position;
};

struct GestureState {
    struct Entry {
        int id;
        Gesture::Kind kind;
        Gestures::Listener listener;
    };
    std::vector<Entry> listeners;
    int nextId = 1;
    bool hooked = false;
    // The pointer being tracked.
    bool tracking = false;
    double downTime = 0;
    Vector2 start;
    bool dragging = false;
    bool longTapSent = false;
    std::deque<Sample> recent; // positions of the last kSwipeWindow seconds
};

GestureState& G() {
    static GestureState state;
    return state;
}

void Emit(Gesture::Kind kind, const Gesture& base) {
    Gesture g = base;
    g.kind = kind;
    // A copy: a listener may subscribe or unsubscribe while we call.
    std::vector<GestureState::Entry> entries = G().listeners;
    // A listener removed by an earlier one is still called for this gesture, since the copy holds
    // it.
    for (const auto& e : entries) {
        if (e.kind != kind || !e.listener) continue;
        try {
            e.listener(g);
        } catch (const std::exception& ex) {
            LogSink::Exception(ex, "Gesture listener");
        } catch (...) {
            LogSink::Error("Gesture listener failed");
        }
    }
}

void OnFrame() {
    GestureState& s = G();
    const double now = Time::realtimeSinceStartup();
    const Touch* primary = nullptr;
    for (const Touch& t : Input::touches()) {
        if (t.fingerId == 0) primary = &t;
    }
    if (primary == nullptr) {
        s.tracking = false;
        return;
    }
    // A touch first met after its Began frame also starts afresh, for instance after Reset or when
    // the first subscription comes mid-press.
    if (primary->phase == TouchPhase::Began || !s.tracking) {
        s.tracking = true;
        s.downTime = now;
        // The touch can have moved within its first frame, so position may already differ from the
        // press point.
        s.start = primary->pressPosition;
        s.dragging = false;
        s.longTapSent = false;
        s.recent.clear();
    }
    Gesture g;
    g.fingerId = primary->fingerId;
    g.position = primary->position;
    g.startPosition = s.start;
    g.deltaPosition = primary->deltaPosition;
    g.actionTime = static_cast<float>(now - s.downTime);

    s.recent.push_back({now, primary->position});
    while (s.recent.size() > 1 && now - s.recent.front().time > Gestures::kSwipeWindow) s.recent.pop_front();

    if (primary->phase == TouchPhase::Began) Emit(Gesture::Kind::TouchStart, g);
    const bool ended = primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled;
    if (!ended) Emit(Gesture::Kind::TouchDown, g);

    const bool away = (primary->position - s.start).magnitude() >= Gestures::kDragDistance;
    // Stays set until the next press, so moving out 12 px and back still rules out a long tap.
    if (away) s.dragging = true;
    if (s.dragging && primary->phase == TouchPhase::Moved) Emit(Gesture::Kind::Drag, g);

    if (!ended && !s.dragging && !s.longTapSent && g.actionTime >= Gestures::kLongTapTime) {
        s.longTapSent = true;
        Emit(Gesture::Kind::LongTap, g);
    }
    if (ended) {
        Emit(Gesture::Kind::TouchUp, g);
        // Measured from the oldest sample kept, not from the press: a long drag held still for its
        // last half second gives no swipe, while 70 px in the last 0.2 s does.
        Vector2 swipe = primary->position - s.recent.front().position;
        if (swipe.magnitude() >= Gestures::kSwipeDistance) {
            g.swipeVector = swipe;
            Emit(Gesture::Kind::Swipe, g);
        }
        s.tracking = false;
    }
}

} // namespace

int Gestures::Subscribe(Gesture::Kind kind, Listener listener) {
    GestureState& s = G();
    if (!s.hooked) {
        s.hooked = true;
        Input::AddFrameListener(OnFrame);
    }
    int id = s.nextId++;
    s.listeners.push_back({id, kind, std::move(listener)});
    return id;
}

void Gestures::Unsubscribe(int id) {
    auto& v = G().listeners;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->id == id) {
            v.erase(it);
            return;
        }
    }
}

// Leaves hooked and nextId alone: OnFrame is still registered with Input, so clearing hooked would
// make the next Subscribe register it twice.
void Gestures::Reset() {
    GestureState& s = G();
    s.listeners.clear();
    s.tracking = false;
    s.recent.clear();
}

} // namespace Engine
