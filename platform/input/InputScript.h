// InputScript: scripted input for tests and the headless run.
//
// The script is a queue of frames; each frame holds the input events of one
// frame. Every call appends frames after those already queued, and the frame
// loop plays one queued frame at the start of each frame (before Input makes
// that frame's state). So
//
//     InputScript::TapScreen({540, 960});   // 2 frames: down, then up
//     InputScript::PressKey(KeyCode::Escape);
//     engine.RunFrames(InputScript::pendingFrames());
//
// taps in frames 1-2 and presses the back key in frames 3-4. Positions are
// screen pixels from the bottom-left corner (y up).
//
// TapObject finds an object by scene path (SceneObject::Find rules) and taps
// the screen point of its centre. The point comes from the object locator,
// which the UI library installs (the centre of the object's rect as its
// canvas shows it; for other objects the main camera's view of its
// position). The object is located when TapObject is called.
#pragma once

#include "platform/engine/Math.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SceneObject;

class InputScript {
public:
    // Pointer 0 down at `p` for one frame, up `holdFrames` frames later.
    static void TapScreen(Vector2 p, int holdFrames = 1);
    // False (and an error log, nothing queued) when no active object has that
    // path or it has no screen point.
    static bool TapObject(std::string_view scenePath, int holdFrames = 1);
    // The same for an object already in hand (active in the hierarchy).
    static bool TapObject(const SceneObject* go, int holdFrames = 1);
    // The screen point TapObject would tap, or none.
    static std::optional<Vector2> ScreenPointOf(std::string_view scenePath);
    // Down at `from`; then `frames` frames each moving an equal step
    // towards `to` (the last one reaches it); then up at `to`. frames < 1
    // counts as 1. Takes frames + 2 frames.
    static void Drag(Vector2 from, Vector2 to, int frames, int pointerId = 0);
    // Key down in one frame, up `holdFrames` frames later.
    static void PressKey(KeyCode key, int holdFrames = 1);
    static void PressBackKey() { PressKey(Input::kBackKey); }

    // One frame each.
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void PointerDown(Vector2 p, int pointerId = 0);
    static void PointerMove(Vector2 p, int pointerId = 0);
    static void PointerUp(Vector2 p, int pointerId = 0);
    static void Scroll(Vector2 p, Vector2 delta);
    static void TypeText(std::string text);
    // One frame with any set of events.
    static void Frame(std::vector<InputEvent> events);
    // Frames without input.
    static void Wait(int frames);

    // Taps the object found at `scenePath` when this step is played (not
    // when queued): for scripts written before the object exists. A missing
    // object is logged and the step skipped.
    static void TapObjectWhenPlayed(std::string scenePath, int holdFrames = 1);
    // Holds the script until an active object has that path (its frame is
    // the last of the wait), at most `maxFrames` frames (then logged).
    static void WaitForObject(std::string scenePath, int maxFrames = 600);

    // ---- world points, located through the main camera when their frame plays
    // A world point, or the position of the object at a scene path (found
    // when the frame plays).
    struct WorldPoint {
        Vector3 point;
        std::string objectPath;
        WorldPoint(Vector3 p) : point(p) {}
        WorldPoint(Vector2 p) : point(p.x, p.y, 0) {}
        WorldPoint(std::string path) : objectPath(std::move(path)) {}
        WorldPoint(const char* path) : objectPath(path) {}
    };
    // Down at the point, up `holdFrames` frames later.
    static void TapWorld(WorldPoint p, int holdFrames = 1);
    static void HoldWorld(WorldPoint p, int frames) { TapWorld(std::move(p), frames); }
    // Down at `from`, `frames` moves along the world segment, up at `to`.
    static void DragWorld(WorldPoint from, WorldPoint to, int frames, int pointerId = 0);
    // Down at the first point, `framesPerLeg` moves along each leg, up at the
    // last. Fewer than two points queue nothing (logged).
    static void PathWorld(std::vector<WorldPoint> points, int framesPerLeg, int pointerId = 0);
    // World point -> screen point through the main camera; none when there
    // is no main camera or the point lies behind it. Installed by platform/ui.
    using WorldLocator = std::function<std::optional<Vector2>(Vector3)>;
    static void SetWorldLocator(WorldLocator locator);

    // Queues a text script, one command a line ('#' starts a comment line):
    //     tap Canvas/Panel/Ok        an object by path, located when played
    //     tap 540 960                a screen point
    //     drag 540 400 540 1400 10   from, to, frames
    //     key Escape [frames]        press and release (KeyCodeName names)
    //     back                       the back key
    //     wait 30                    frames without input
    //     waitfor Canvas/Panel [600] until the object is active
    //     text hello there           typed text
    //     scroll 540 960 0 -1        a scroll at a point
    // and the world forms, where a point P is "x,y" or "x,y,z" in world units
    // or an object path (without spaces), located when its frame plays:
    //     tapw P [frames]            tap (held for frames)
    //     holdw P frames             hold
    //     dragw P1 P2 frames         drag along the world segment
    //     path frames P1 P2 [P3...]  through several points, frames a leg
    // A world point behind the camera (or an object not found) is logged as
    // an error naming the script line when its frame plays.
    // On a bad line nothing is queued: false and *error "line <n>: <what>".
    // A script queues at most kMaxScriptFrames frames in all (an hour at 60
    // frames a second; a waitfor counts one): the line that passes it is a
    // bad line. However long, a wait is one queued entry.
    static constexpr int kMaxScriptFrames = 216000;
    static bool Parse(std::string_view text, std::string* error = nullptr);

    static int pendingFrames();
    static void Clear();

    // Plays the next queued frame into Input::Feed (the frame loop calls it).
    static void PlayNextFrame();

    using Locator = std::function<std::optional<Vector2>(SceneObject*)>;
    static void SetObjectLocator(Locator locator);

private:
    static bool TapLocated(SceneObject* go, std::string_view label, int holdFrames);
};

} // namespace Engine
