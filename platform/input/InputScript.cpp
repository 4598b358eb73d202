/*
 * Scripted input is held as a queue of entries, and PlayNextFrame turns one frame of it at a time
 * into events for Input::Feed. Calls from code append entries directly; Parse reads a text script
 * into a list of steps and then runs them through the same calls. Entries with screen points carry
 * finished events, while entries naming an object to tap, an object to wait for or a world point
 * are resolved when played, so they see the scene of that moment. All of it shares the one state
 * behind S(), including the two locators, which have to be installed before anything that needs
 * them is located.
 */
#include "platform/input/InputScript.h"

#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <string>

#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"

namespace Engine {
namespace {

// One queued frame: its events, or a step resolved when it is played (a tap
// of an object by path, a wait for an object to appear).
struct ScriptFrame {
    // A run of frames without input, however long, is one entry: `idle`
    // frames (0 for any other entry, which stands for one frame).
    int idle = 0;
    // PlayNextFrame tells the kind of an entry from its fields, in this order: waitPath, tapPath,
    // world, and otherwise the events. An entry with no events still takes its frame.
    std::vector<InputEvent> events;
    std::string tapPath;  // tap this object when played
    // Frames from the down to the up of a tapPath entry; the up is queued only when the down
    // plays.
    int holdFrames = 1;
    std::string waitPath; // wait until this object is active
    // Counted down by one each time the entry plays without finding the object.
    int waitFrames = 0;   // frames left to wait
    // A pointer event at a world point, located when played.
    bool world = false;
    // The world fields describe one event, so a whole world drag is a row of entries tied together
    // by `gesture`.
    InputEvent::Kind worldKind = InputEvent::Kind::PointerMove;
    Vector3 worldPoint;
    // When not empty, the object's position at play time replaces worldPoint.
    std::string worldPath;
    int pointerId = 0;
    // Shared by the down, moves and up of one world gesture; ids start at 1, so 0 can mean none.
    int gesture = 0;
    // Script line for error messages, copied from scriptLine when queued, because the script text
    // is long done with when the frame plays.
    int line = 0;
};

// `queued` must equal the sum of FramesOf over `frames`. Whatever adds, removes or shortens an
// entry has to adjust both, or pendingFrames drifts from what is left to play.
struct ScriptState {
    std::deque<ScriptFrame> frames;
    // 64 bits wide because two long waits queued from code can already add up to more than an int
    // holds.
    int64_t queued = 0; // the frames the entries stand for
    InputScript::Locator locator;
    InputScript::WorldLocator worldLocator;
    int nextGesture = 1;
    int scriptLine = 0; // the text line being queued (0: a call from code)
    // The gesture whose down went out, and where its pointer is.
    int liveGesture = 0;
    // The last screen point fed for the live gesture, used for its up when that point can't be
    // located.
    Vector2 livePoint;
};

// A function-local static is built at first use, so code running in another file's static
// initialisation can already queue input or install a locator.
ScriptState& S() {
    static ScriptState s;
    return s;
}

int64_t FramesOf(const ScriptFrame& f) { return f.idle > 0 ? f.idle : 1; }

void PushBack(ScriptFrame f) {
    S().queued += FramesOf(f);
    S().frames.push_back(std::move(f));
}

// Used while playing, to put what belongs to the current step ahead of everything queued after it.
void PushFront(ScriptFrame f) {
    S().queued += FramesOf(f);
    S().frames.push_front(std::move(f));
}

void Push(std::vector<InputEvent> events) {
    ScriptFrame f;
    f.events = std::move(events);
    PushBack(std::move(f));
}

ScriptFrame Idle(int n) {
    ScriptFrame f;
    f.idle = n;
    return f;
}

// The guard matters: an entry with idle 0 counts as an ordinary frame, so a hold of 1, which asks
// for 1 - 1 = 0 empty frames, would otherwise last a frame longer.
void PushEmpty(int n) {
    if (n > 0) PushBack(Idle(n));
}

using K = InputEvent::Kind;

} // namespace

// KeyByName searches through these results, so they are also the key names a script may use;
// changing one breaks scripts that use it. Letters are stored by their lowercase character code:
// 'c' is 99, 99 - 97 = 2, which gives "C".
std::string KeyCodeName(KeyCode code) {
    int v = static_cast<int>(code);
    if (code >= KeyCode::A && code <= KeyCode::Z) return std::string(1, static_cast<char>('A' + (v - 'a')));
    if (code >= KeyCode::Alpha0 && code <= KeyCode::Alpha9) return "Alpha" + std::to_string(v - '0');
    if (code >= KeyCode::F1 && code <= KeyCode::F12) return "F" + std::to_string(v - static_cast<int>(KeyCode::F1) + 1);
    switch (code) {
    case KeyCode::None: return "None";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Tab: return "Tab";
    case KeyCode::Return: return "Return";
    case KeyCode::Escape: return "Escape";
    case KeyCode::Space: return "Space";
    case KeyCode::Delete: return "Delete";
    case KeyCode::UpArrow: return "UpArrow";
    case KeyCode::DownArrow: return "DownArrow";
    case KeyCode::RightArrow: return "RightArrow";
    case KeyCode::LeftArrow: return "LeftArrow";
    case KeyCode::Home: return "Home";
    case KeyCode::End: return "End";
    case KeyCode::PageUp: return "PageUp";
    case KeyCode::PageDown: return "PageDown";
    case KeyCode::RightShift: return "RightShift";
    case KeyCode::LeftShift: return "LeftShift";
    case KeyCode::RightControl: return "RightControl";
    case KeyCode::LeftControl: return "LeftControl";
    case KeyCode::RightAlt: return "RightAlt";
    case KeyCode::LeftAlt: return "LeftAlt";
    case KeyCode::Menu: return "Menu";
    case KeyCode::Mouse0: return "Mouse0";
    case KeyCode::Mouse1: return "Mouse1";
    case KeyCode::Mouse2: return "Mouse2";
    // KeyByName recognises a code without a name by this "KeyCode(" prefix, so the two must change
    // together.
    default: return "KeyCode(" + std::to_string(v) + ")";
    }
}

void InputScript::TapScreen(Vector2 p, int holdFrames) {
    if (holdFrames < 1) holdFrames = 1;
    Push({InputEvent::Pointer(K::PointerDown, p)});
    // With holdFrames 3 the queue gets the down, two empty frames and the up: four frames, the up
    // three after the down.
    PushEmpty(holdFrames - 1);
    Push({InputEvent::Pointer(K::PointerUp, p)});
}

std::optional<Vector2> InputScript::ScreenPointOf(std::string_view scenePath) {
    SceneObject* go = SceneObject::Find(scenePath);
    // Without an installed locator there is no point, the same answer as for a missing object.
    if (!go || !S().locator) return std::nullopt;
    return S().locator(go);
}

// Taps the object's screen point; `label` names it in the error.
bool InputScript::TapLocated(SceneObject* go, std::string_view label, int holdFrames) {
    std::optional<Vector2> p = S().locator ? S().locator(go) : std::nullopt;
    if (!p) {
        LogSink::Error("InputScript: \"" + std::string(label) + "\" has no screen point to tap");
        return false;
    }
    TapScreen(*p, holdFrames);
    return true;
}

bool InputScript::TapObject(std::string_view scenePath, int holdFrames) {
    SceneObject* go = SceneObject::Find(scenePath);
    if (!go) {
        LogSink::Error("InputScript: no active object at \"" + std::string(scenePath) + "\" to tap");
        return false;
    }
    return TapLocated(go, scenePath, holdFrames);
}

bool InputScript::TapObject(const SceneObject* go, int holdFrames) {
    // The path overload gets its object from Find; a pointer handed in has had no such check, so
    // null and inactive objects are turned away here.
    if (go == nullptr || !go->activeInTree()) {
        LogSink::Error("InputScript: no active object to tap");
        return false;
    }
    // The cast is there because Locator takes a non-const pointer.
    return TapLocated(const_cast<SceneObject*>(go), go->name(), holdFrames);
}

void InputScript::Drag(Vector2 from, Vector2 to, int frames, int pointerId) {
    if (frames < 1) frames = 1;
    Push({InputEvent::Pointer(K::PointerDown, from, pointerId)});
    for (int i = 1; i <= frames; ++i) {
        // From y 400 to 1400 in 10 frames, move 3 is at 400 + 1000 * 0.3 = 700. The last move
        // takes `to` itself, so float rounding can't leave the drag short of its target.
        Vector2 p = i == frames ? to : from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        Push({InputEvent::Pointer(K::PointerMove, p, pointerId)});
    }
    Push({InputEvent::Pointer(K::PointerUp, to, pointerId)});
}

namespace {

void PushWorld(K kind, const InputScript::WorldPoint& p, int pointerId, int gesture) {
    ScriptFrame f;
    f.world = true;
    f.worldKind = kind;
    f.worldPoint = p.point;
    f.worldPath = p.objectPath;
    f.pointerId = pointerId;
    f.gesture = gesture;
    f.line = S().scriptLine;
    PushBack(std::move(f));
}

// The moves from a to b (the last reaches b): world points along the
// segment, or b itself when either end is an object.
void PushLeg(const InputScript::WorldPoint& a, const InputScript::WorldPoint& b, int frames, int pointerId, int gesture) {
    for (int i = 1; i <= frames; ++i) {
        // An object's position is unknown until its frame plays, so there is no segment to divide
        // now: with an object at either end, each move of the leg aims at b and the pointer gets
        // there on the first one.
        if (i == frames || !a.objectPath.empty() || !b.objectPath.empty()) {
            PushWorld(K::PointerMove, b, pointerId, gesture);
        } else {
            // From x 0 to 8 in 4 frames the moves go to 2, 4, 6 and then b.
            float t = static_cast<float>(i) / static_cast<float>(frames);
            PushWorld(K::PointerMove, InputScript::WorldPoint(a.point + (b.point - a.point) * t), pointerId, gesture);
        }
    }
}

std::string WhereOf(const ScriptFrame& f) {
    return f.line > 0 ? "line " + std::to_string(f.line) + ": " : std::string();
}

// Plays one world frame: locates its point and feeds the event.
void PlayWorld(const ScriptFrame& f) {
    ScriptState& s = S();
    Vector3 world = f.worldPoint;
    if (!f.worldPath.empty()) {
        SceneObject* go = SceneObject::Find(f.worldPath);
        if (!go) {
            LogSink::Error("InputScript: " + WhereOf(f) + "no active object at \"" + f.worldPath + "\"");
            return;
        }
        world = go->transform()->position();
    }
    // Located on every frame of the gesture, so a camera that moves during a drag changes the
    // screen points of the frames still to come.
    std::optional<Vector2> p = s.worldLocator ? s.worldLocator(world) : std::nullopt;
    if (!p) {
        LogSink::Error("InputScript: " + WhereOf(f) + "the world point (" + std::to_string(world.x) + ", " +
                       std::to_string(world.y) + ", " + std::to_string(world.z) +
                       ") is behind the camera or there is no main camera");
        // A gesture whose down went out still ends, where its pointer is.
        if (f.worldKind == K::PointerUp && s.liveGesture == f.gesture) {
            // The up goes to the last point fed, since this frame has none of its own; without it
            // the pointer would stay down after the gesture's last frame.
            Input::Feed(InputEvent::Pointer(K::PointerUp, s.livePoint, f.pointerId));
            s.liveGesture = 0;
        }
        return;
    }
    if (f.worldKind == K::PointerDown) {
        // One slot is enough: each world call queues its down, moves and up in one go, so two
        // world gestures don't interleave in the queue.
        s.liveGesture = f.gesture;
    } else if (s.liveGesture != f.gesture) {
        // Feeding it would give a move or an up to a pointer that this gesture had not put down.
        return; // its down never went out
    }
    s.livePoint = *p;
    Input::Feed(InputEvent::Pointer(f.worldKind, *p, f.pointerId));
    if (f.worldKind == K::PointerUp) s.liveGesture = 0;
}

} // namespace

void InputScript::TapWorld(WorldPoint p, int holdFrames) {
    if (holdFrames < 1) holdFrames = 1;
    // Down and up are separate entries, each located on its own frame, so a tap on a moving object
    // can go up at another point than it went down.
    int g = S().nextGesture++;
    PushWorld(K::PointerDown, p, 0, g);
    PushEmpty(holdFrames - 1);
    PushWorld(K::PointerUp, p, 0, g);
}

void InputScript::DragWorld(WorldPoint from, WorldPoint to, int frames, int pointerId) {
    PathWorld({std::move(from), std::move(to)}, frames, pointerId);
}

void InputScript::PathWorld(std::vector<WorldPoint> points, int framesPerLeg, int pointerId) {
    if (points.size() < 2) {
        LogSink::Error("InputScript: a world path needs two points or more");
        return;
    }
    if (framesPerLeg < 1) framesPerLeg = 1;
    int g = S().nextGesture++;
    PushWorld(K::PointerDown, points.front(), pointerId, g);
    // Each leg ends on its last point and the next starts one step beyond it, so corners aren't
    // repeated. Three points at 5 frames a leg make 2 * 5 moves, 12 frames with the down and the
    // up.
    for (size_t i = 0; i + 1 < points.size(); ++i) PushLeg(points[i], points[i + 1], framesPerLeg, pointerId, g);
    PushWorld(K::PointerUp, points.back(), pointerId, g);
}

// Read when a world frame plays, so a new locator also applies to frames already queued.
void InputScript::SetWorldLocator(WorldLocator locator) { S().worldLocator = std::move(locator); }

void InputScript::PressKey(KeyCode key, int holdFrames) {
    if (holdFrames < 1) holdFrames = 1;
    Push({InputEvent::KeyDownOf(key)});
    PushEmpty(holdFrames - 1);
    Push({InputEvent::KeyUpOf(key)});
}

// Consecutive calls land in consecutive frames; events that must share a frame go through Frame in
// one vector.
void InputScript::KeyDown(KeyCode key) { Push({InputEvent::KeyDownOf(key)}); }
void InputScript::KeyUp(KeyCode key) { Push({InputEvent::KeyUpOf(key)}); }
void InputScript::PointerDown(Vector2 p, int pointerId) { Push({InputEvent::Pointer(K::PointerDown, p, pointerId)}); }
void InputScript::PointerMove(Vector2 p, int pointerId) { Push({InputEvent::Pointer(K::PointerMove, p, pointerId)}); }
void InputScript::PointerUp(Vector2 p, int pointerId) { Push({InputEvent::Pointer(K::PointerUp, p, pointerId)}); }
void InputScript::Scroll(Vector2 p, Vector2 delta) { Push({InputEvent::ScrollOf(p, delta)}); }
void InputScript::TypeText(std::string text) { Push({InputEvent::TextOf(std::move(text))}); }
void InputScript::Frame(std::vector<InputEvent> events) { Push(std::move(events)); }
// Zero or less queues nothing.
void InputScript::Wait(int frames) { PushEmpty(frames); }

// An entry resolved when played counts as one frame until then, so the number may not fall: a
// deferred tap held 3 frames counts 1, and after its down plays 3 more are queued. To play a
// script with such steps to its end, read this again until it is 0.
int InputScript::pendingFrames() {
    return static_cast<int>(std::min<int64_t>(S().queued, std::numeric_limits<int>::max()));
}
// Locators stay installed, and nextGesture runs on so that ids are not used twice.
void InputScript::Clear() {
    S().frames.clear();
    S().queued = 0;
    S().liveGesture = 0;
}

void InputScript::TapObjectWhenPlayed(std::string scenePath, int holdFrames) {
    ScriptFrame f;
    f.tapPath = std::move(scenePath);
    f.holdFrames = holdFrames < 1 ? 1 : holdFrames;
    PushBack(std::move(f));
}

void InputScript::WaitForObject(std::string scenePath, int maxFrames) {
    ScriptFrame f;
    f.waitPath = std::move(scenePath);
    f.waitFrames = maxFrames < 1 ? 1 : maxFrames;
    PushBack(std::move(f));
}

// Takes exactly one frame's worth from the queue, whether or not the step succeeds; a step that
// fails is logged and the script goes on with the next entry.
void InputScript::PlayNextFrame() {
    ScriptState& s = S();
    if (s.frames.empty()) return;
    // A long wait is shortened in place. Its last frame, idle 1, falls through to the code below,
    // which removes the entry and feeds nothing.
    if (s.frames.front().idle > 1) { // one frame of the idle run
        --s.frames.front().idle;
        --s.queued;
        return;
    }
    ScriptFrame f = std::move(s.frames.front());
    s.frames.pop_front();
    s.queued -= FramesOf(f);
    if (!f.waitPath.empty()) {
        // No input is fed in this frame; the entry after the wait plays in the next one.
        if (SceneObject::Find(f.waitPath)) return; // there: this frame is the wait's last
        // A limit of 3 looks for the object in three frames and logs the error in the third. Until
        // then the entry returns to the front and holds back the rest.
        if (--f.waitFrames > 0) {
            PushFront(std::move(f));
        } else {
            LogSink::Error("InputScript: \"" + f.waitPath + "\" did not appear in time");
        }
        return;
    }
    if (!f.tapPath.empty()) {
        SceneObject* go = SceneObject::Find(f.tapPath);
        std::optional<Vector2> p = go && s.locator ? s.locator(go) : std::nullopt;
        if (!p) {
            LogSink::Error("InputScript: no object with a screen point at \"" + f.tapPath + "\" to tap");
            return;
        }
        Input::Feed(InputEvent::Pointer(K::PointerDown, *p));
        // The rest of the tap comes next, before anything queued after it.
        ScriptFrame up;
        // The up reuses the point found for the down, even if the object has moved or gone by
        // then.
        up.events.push_back(InputEvent::Pointer(K::PointerUp, *p));
        PushFront(std::move(up));
        // Pushed after the up so that it lies in front of it: the hold plays first, then the up.
        if (f.holdFrames > 1) PushFront(Idle(f.holdFrames - 1));
        return;
    }
    if (f.world) {
        PlayWorld(f);
        return;
    }
    for (InputEvent& e : f.events) Input::Feed(std::move(e));
}

namespace {

// Tries the codes 0 to 511 and compares exactly, so "Escape" is found and "escape" is not.
std::optional<KeyCode> KeyByName(std::string_view name) {
    for (int v = 0; v < 512; ++v) {
        KeyCode k = static_cast<KeyCode>(v);
        std::string n = KeyCodeName(k);
        if (n.rfind("KeyCode(", 0) == 0) continue;
        if (n == name) return k;
    }
    return std::nullopt;
}

// Splits at spaces and tabs only; a '\r' at the line's end stays on the last word, and Parse
// removes it.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a finite number: "12px" fails on its unread tail, "nan" on isfinite,
// "abc" by the exception. `out` may be written even on failure.
bool ToFloat(const std::string& w, float& out) {
    try {
        size_t used = 0;
        out = std::stof(w, &used);
        return used == w.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

// `out` is written only on success, so callers can preset a default and keep it when the word is
// missing or no number in lo..hi.
bool ToInt(const std::string& w, int& out, int lo, int hi) {
    try {
        size_t used = 0;
        long v = std::stol(w, &used);
        if (used != w.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A world point word: "x,y" or "x,y,z", else an object path.
InputScript::WorldPoint ToWorldPoint(const std::string& w) {
    std::vector<float> v;
    size_t start = 0;
    bool numbers = w.find(',') != std::string::npos;
    // `<=` lets the empty part after a trailing comma be read, and fail. So "3,4" is the point (3,
    // 4, 0), while "3,4,", "1,2,3,4" and a lone "7" are all taken as object paths.
    while (numbers && start <= w.size()) {
        size_t comma = w.find(',', start);
        std::string part = w.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        float f;
        if (!ToFloat(part, f)) numbers = false;
        else v.push_back(f);
        start = comma == std::string::npos ? w.size() + 1 : comma + 1;
    }
    if (numbers && (v.size() == 2 || v.size() == 3)) return InputScript::WorldPoint(Vector3(v[0], v[1], v.size() == 3 ? v[2] : 0.0f));
    return InputScript::WorldPoint(w);
}

// The text after the first word, trimmed.
std::string Rest(std::string_view line) {
    size_t i = line.find_first_not_of(" \t");
    i = line.find_first_of(" \t", i);
    if (i == std::string_view::npos) return {};
    i = line.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) return {};
    size_t e = line.find_last_not_of(" \t\r");
    return std::string(line.substr(i, e - i + 1));
}

std::string TooLong() {
    // 3600 frames are a minute at 60 a second: 216000 / 3600 = 60 minutes.
    return "the script passes " + std::to_string(InputScript::kMaxScriptFrames) + " frames here (at most " +
           std::to_string(InputScript::kMaxScriptFrames / 3600) + " minutes at 60 frames a second)";
}

} // namespace

// Lines are first checked and turned into steps, and the steps run only after the last line has
// passed; that is what leaves the queue untouched on a bad line. A new command must therefore
// queue through a step and report its frames to `within` beforehand.
bool InputScript::Parse(std::string_view text, std::string* error) {
    constexpr int kMaxFrames = kMaxScriptFrames;
    std::vector<std::function<void()>> steps;
    int lineNo = 0;
    size_t start = 0;
    int64_t total = 0; // the frames the lines so far queue
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // Counts a line's frames; false once the script passes the bound.
    auto within = [&](int64_t frames) {
        total += frames;
        return total <= kMaxScriptFrames;
    };
    // A last line without a newline sets start to size + 1, which ends the loop; empty text is one
    // blank line and succeeds.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // A '#' starts a comment only as the first thing on the line, so object paths may contain
        // one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos && line.substr(0, hash).find_first_not_of(" \t") == std::string_view::npos) continue;
        std::vector<std::string> w = Words(line);
        if (!w.empty() && !w.back().empty() && w.back().back() == '\r') w.back().pop_back();
        if (w.empty() || (w.size() == 1 && w[0].empty())) continue;
        const std::string& cmd = w[0];
        if (cmd == "tap") {
            float x, y;
            if (w.size() == 3 && ToFloat(w[1], x) && ToFloat(w[2], y)) {
                if (!within(2)) return fail(TooLong());
                steps.push_back([x, y] { TapScreen({x, y}); });
            } else if (w.size() >= 2) {
                // Anything but exactly two numbers is a path, taken from the raw line so that its
                // spaces survive: "tap Canvas/Ok Button" looks for "Canvas/Ok Button".
                std::string path = Rest(line);
                if (!within(2)) return fail(TooLong());
                steps.push_back([path] { TapObjectWhenPlayed(path); });
            } else {
                return fail("tap needs an object path or a screen point");
            }
        } else if (cmd == "drag") {
            float x1, y1, x2, y2;
            int frames;
            if (w.size() != 6 || !ToFloat(w[1], x1) || !ToFloat(w[2], y1) || !ToFloat(w[3], x2) || !ToFloat(w[4], y2) ||
                !ToInt(w[5], frames, 1, kMaxFrames))
                return fail("drag needs x1 y1 x2 y2 frames");
            if (!within(int64_t{frames} + 2)) return fail(TooLong());
            steps.push_back([=] { Drag({x1, y1}, {x2, y2}, frames); });
        } else if (cmd == "key") {
            int hold = 1;
            std::optional<KeyCode> k = w.size() >= 2 ? KeyByName(w[1]) : std::nullopt;
            if (!k || w.size() > 3 || (w.size() == 3 && !ToInt(w[2], hold, 1, kMaxFrames)))
                return fail("key needs a key name (Escape, Return, A, F1, ...) and optional frames");
            KeyCode key = *k;
            // A hold of 3 is the down, two empty frames and the up, hence hold + 1.
            if (!within(int64_t{hold} + 1)) return fail(TooLong());
            steps.push_back([key, hold] { PressKey(key, hold); });
        } else if (cmd == "back") {
            if (w.size() != 1) return fail("back takes nothing");
            if (!within(2)) return fail(TooLong());
            steps.push_back([] { PressBackKey(); });
        } else if (cmd == "wait") {
            int n;
            if (w.size() != 2 || !ToInt(w[1], n, 0, kMaxFrames)) return fail("wait needs a frame count");
            if (!within(n)) return fail(TooLong());
            steps.push_back([n] { Wait(n); });
        } else if (cmd == "waitfor") {
            std::string path = Rest(line);
            int n = 600;
            // An optional last word of digits is the frame limit.
            std::vector<std::string> rest = Words(path);
            // "waitfor Level 3 20" waits for "Level 3" for up to 20 frames, but "waitfor Level 3"
            // waits for "Level" for 3. A path ending in such a number needs its limit written out.
            // A single word is kept as the path.
            if (rest.size() >= 2 && ToInt(rest.back(), n, 1, kMaxFrames)) {
                path = path.substr(0, path.rfind(rest.back()));
                path.erase(path.find_last_not_of(" \t") + 1);
            }
            if (path.empty()) return fail("waitfor needs an object path");
            // Counted as one frame because how long the wait lasts is known only when it plays.
            if (!within(1)) return fail(TooLong());
            steps.push_back([path, n] { WaitForObject(path, n); });
        } else if (cmd == "text") {
            std::string t = Rest(line);
            if (!within(1)) return fail(TooLong());
            steps.push_back([t] { TypeText(t); });
        } else if (cmd == "scroll") {
            float x, y, dx, dy;
            if (w.size() != 5 || !ToFloat(w[1], x) || !ToFloat(w[2], y) || !ToFloat(w[3], dx) || !ToFloat(w[4], dy))
                return fail("scroll needs x y dx dy");
            if (!within(1)) return fail(TooLong());
            steps.push_back([=] { Scroll({x, y}, {dx, dy}); });
        } else if (cmd == "tapw" || cmd == "holdw") {
            int hold = 1;
            bool holdw = cmd == "holdw";
            bool ok = holdw ? w.size() == 3 && ToInt(w[2], hold, 1, kMaxFrames)
                            : (w.size() == 2 || (w.size() == 3 && ToInt(w[2], hold, 1, kMaxFrames)));
            if (!ok) return fail(holdw ? "holdw needs a world point and frames" : "tapw needs a world point and optional frames");
            WorldPoint p = ToWorldPoint(w[1]);
            // Copied for the step, since lineNo has moved on by the time it runs.
            int line = lineNo;
            if (!within(int64_t{hold} + 1)) return fail(TooLong());
            steps.push_back([p, hold, line] {
                // PushWorld stamps this line on the frames queued by the call below.
                S().scriptLine = line;
                TapWorld(p, hold);
            });
        } else if (cmd == "dragw") {
            int frames;
            if (w.size() != 4 || !ToInt(w[3], frames, 1, kMaxFrames)) return fail("dragw needs two world points and frames");
            WorldPoint a = ToWorldPoint(w[1]), b = ToWorldPoint(w[2]);
            int line = lineNo;
            if (!within(int64_t{frames} + 2)) return fail(TooLong());
            steps.push_back([a, b, frames, line] {
                S().scriptLine = line;
                DragWorld(a, b, frames);
            });
        } else if (cmd == "path") {
            int frames;
            if (w.size() < 4 || !ToInt(w[1], frames, 1, kMaxFrames))
                return fail("path needs frames a leg and two world points or more");
            std::vector<WorldPoint> pts;
            for (size_t i = 2; i < w.size(); ++i) pts.push_back(ToWorldPoint(w[i]));
            int line = lineNo;
            // Widened before multiplying, because many legs of up to 216000 frames each could pass
            // the range of an int.
            if (!within(static_cast<int64_t>(pts.size() - 1) * frames + 2)) return fail(TooLong());
            steps.push_back([pts, frames, line] {
                S().scriptLine = line;
                PathWorld(pts, frames);
            });
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
    }
    for (auto& step : steps) step();
    // World frames queued later from code must not carry a script line in their errors.
    S().scriptLine = 0;
    return true;
}

void InputScript::SetObjectLocator(Locator locator) { S().locator = std::move(locator); }

} // namespace Engine
