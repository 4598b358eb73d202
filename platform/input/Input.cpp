/*
 * Collects input events as they are fed and turns them, once per frame, into state that holds
 * until the next frame. Feed only appends to a buffer; BeginFrame clears the per-frame parts,
 * applies the buffered events in order and then calls the frame listeners, while the query methods
 * read the result. All of it lives in the one InputState behind S(). A hook before the update
 * phase drives BeginFrame, and a world reset calls Reset.
 */
#include "platform/input/Input.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/input/InputScript.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

namespace Engine {
namespace {

struct InputState {
    std::vector<InputEvent> buffer;
    std::set<KeyCode> held;
    std::set<KeyCode> down;
    std::set<KeyCode> up;
    std::vector<Touch> touches;
    bool primaryDown = false; // went down this frame
    bool primaryUp = false;   // went up this frame
    Vector2 primaryPosition;
    Vector2 scroll;
    std::string text;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListenerId = 1;
};

InputState& S() {
    static InputState s;
    return s;
}

// Ended touches stay listed until the next BeginFrame so that readers see them, hence the phase
// test. The pointer holds only while the list isn't changed.
Touch* FindTouch(int id) {
    for (Touch& t : S().touches) {
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    }
    return nullptr;
}

void Apply(const InputEvent& e) {
    InputState& s = S();
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
        // insert reports whether the key was new, so a repeated down while the key is held is no
        // fresh press. A press and release in one frame leaves the key in both down and up but not
        // in held.
        if (s.held.insert(e.key).second) s.down.insert(e.key);
        break;
    case InputEvent::Kind::KeyUp:
        if (s.held.erase(e.key) > 0) s.up.insert(e.key);
        break;
    case InputEvent::Kind::PointerDown: {
        if (FindTouch(e.pointerId)) break; // already down: a repeated down changes nothing
        // A touch of the same finger that ended earlier in this frame gives way.
        std::erase_if(s.touches, [&](const Touch& t) { return t.fingerId == e.pointerId; });
        Touch t;
        t.fingerId = e.pointerId;
        t.position = e.position;
        t.pressPosition = e.position;
        t.phase = TouchPhase::Began;
        s.touches.push_back(t);
        if (e.pointerId == 0) {
            s.primaryDown = true;
            s.primaryPosition = e.position;
        }
        break;
    }
    case InputEvent::Kind::PointerMove: {
        Touch* t = FindTouch(e.pointerId);
        if (!t) {
            if (e.pointerId == 0) s.primaryPosition = e.position; // a hovering mouse
            break;
        }
        // Adds up over several moves in a frame: 100 to 104 to 110 gives 10. It must come before
        // position is overwritten.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // A press followed by a move in the same frame stays Began, so readers don't miss the
        // press.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        if (e.pointerId == 0) s.primaryPosition = e.position;
        break;
    }
    case InputEvent::Kind::PointerUp: {
        Touch* t = FindTouch(e.pointerId);
        if (!t) break;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Ended;
        if (e.pointerId == 0) {
            s.primaryUp = true;
            s.primaryPosition = e.position;
        }
        break;
    }
    case InputEvent::Kind::Scroll:
        s.scroll += e.scrollDelta;
        // While the primary pointer is pressed, only its own events move it.
        s.primaryPosition = FindTouch(0) ? s.primaryPosition : e.position;
        break;
    case InputEvent::Kind::Text:
        s.text += e.text;
        break;
    }
}

// Exists for its initialiser, which installs both hooks during static initialisation. The script
// step runs first so that events it feeds reach the same frame.
const bool g_Installed = [] {
    FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] {
        InputScript::PlayNextFrame();
        Input::BeginFrame();
    });
    World::AddResetListener([] {
        InputScript::Clear();
        Input::Reset();
    });
    return true;
}();

} // namespace

bool Input::GetKeyDown(KeyCode key) { return S().down.count(key) > 0; }
bool Input::GetKey(KeyCode key) { return S().held.count(key) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().up.count(key) > 0; }
bool Input::anyKey() { return !S().held.empty() || FindTouch(0) != nullptr; }
bool Input::anyKeyDown() { return !S().down.empty() || S().primaryDown; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().primaryDown; }
bool Input::GetMouseButton(int button) { return button == 0 && FindTouch(0) != nullptr; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().primaryUp; }
Vector3 Input::mousePosition() { return Vector3(S().primaryPosition); }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// The index is a place in the list, not a finger id; outside the list a default Touch comes back.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return S().touches; }
const std::string& Input::inputString() { return S().text; }

void Input::Feed(InputEvent e) { S().buffer.push_back(std::move(e)); }

void Input::BeginFrame() {
    InputState& s = S();
    // Touches that ended last frame have been visible for that frame and go now, before the rest
    // are set to Stationary.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }
    s.down.clear();
    s.up.clear();
    s.primaryDown = false;
    s.primaryUp = false;
    s.scroll = Vector2::zero();
    s.text.clear();
    std::vector<InputEvent> events;
    // Swapping first means that events fed by a listener wait in the buffer for the next frame.
    events.swap(s.buffer);
    for (const InputEvent& e : events) Apply(e);

    auto listeners = s.listeners; // a listener may add or remove listeners
    for (auto& [id, fn] : listeners) {
        try {
            fn();
        } catch (const std::exception& ex) {
            LogSink::Exception(ex, "Input frame listener");
        }
    }
}

int Input::AddFrameListener(std::function<void()> listener) {
    int id = S().nextListenerId++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Input::RemoveFrameListener(int id) {
    std::erase_if(S().listeners, [id](const auto& p) { return p.first == id; });
}

// Keeps the frame listeners, so one added before a world reset goes on being called.
void Input::Reset() {
    InputState& s = S();
    s.buffer.clear();
    s.held.clear();
    s.down.clear();
    s.up.clear();
    s.touches.clear();
    s.primaryDown = s.primaryUp = false;
    s.primaryPosition = Vector2::zero();
    s.scroll = Vector2::zero();
    s.text.clear();
}

} // namespace Engine
