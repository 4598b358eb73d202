// FrameLoop: runs frames. One frame (Step) is, in this order:
//
//   1. the clocks advance (Time.h); work posted with PostToMainThread runs
//   2. system hooks of FramePhase::BeforeUpdate      (input polling)
//   3. Start of every component due
//   4. Update of every enabled component on an active object, in the order
//      the components were first enabled
//   5. routines whose wait is over resume (Routine.h)
//   6. system hooks of FramePhase::AfterUpdate       (tweens, async requests)
//   7. LateUpdate, same order as Update
//   8. system hooks of FramePhase::Late
//   9. end of frame: due delayed destroys, then deferred destroys (OnDisable,
//      then OnDestroy, children with their parent); their handles read empty
//  10. system hooks of FramePhase::EndOfFrame
//
// A component added during a phase first updates in the next frame.
#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

enum class FramePhase { BeforeUpdate, AfterUpdate, Late, EndOfFrame };

struct RunLimits {
    double seconds = -1; // stop once this much real time ran (< 0: no limit)
    int64_t frames = -1; // stop after this many frames (< 0: no limit)
};

class FrameLoop {
public:
    // One frame. Refused (logged) when called from inside a frame.
    static void Step();
    static void RunFrames(int64_t n);
    // Simulated clock: runs whole steps, and one shorter last frame for the
    // remainder, so real time advances by exactly `seconds`.
    static void AdvanceSeconds(double seconds);
    // Runs until Application::Quit() was called or a limit is reached, then
    // delivers the quit notice. In real mode it paces to Time::targetFrameRate.
    // Returns the number of frames run.
    static int64_t Run(const RunLimits& limits);

    static bool inFrame();

    // Per-frame work of engine systems without a component. Hooks of one
    // phase run in the order added; they survive World::Reset (remove your own).
    // An exception leaving a hook is logged.
    static int AddSystemHook(FramePhase phase, std::function<void()> hook);
    static void RemoveSystemHook(int id);

    // From any thread: runs `work` on the main thread at the start of the
    // next frame, in the order posted. Cleared by World::Reset.
    static void PostToMainThread(std::function<void()> work);
    // Runs what was posted so far, now (main thread; tests and shutdown).
    static void RunPosted();
};

} // namespace Engine
