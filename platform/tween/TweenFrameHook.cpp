/*
 * Keeps the main tween manager advancing with the engine's frames and empties it on a world reset.
 * A static initializer calls Install at load, which keeps the ids of the frame hook and the reset
 * listener in one shared state. Uninstall hands both ids back and clears that state, so Install
 * can run again.
 */
#include "platform/tween/TweenFrameHook.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/tween/Tween.h"

namespace Engine {
namespace {

struct HookState {
    int frameHook = 0;
    int resetListener = 0;
};

// Built on first use, so it is ready when the static initializer below calls Install.
HookState& State() {
    static HookState state;
    return state;
}

// The library's own installation at load time.
const bool g_Installed = [] {
    TweenFrameHook::Install();
    return true;
}();

} // namespace

void TweenFrameHook::Install() {
    HookState& s = State();
    if (s.frameHook != 0) {
        return;
    }
    s.frameHook = FrameLoop::AddSystemHook(FramePhase::AfterUpdate, [] {
        TweenManager::Main().Update(Time::deltaTime(), Time::unscaledDeltaTime());
    });
    s.resetListener = World::AddResetListener([] { TweenManager::Main().Clear(); });
}

void TweenFrameHook::Uninstall() {
    HookState& s = State();
    if (s.frameHook == 0) {
        return;
    }
    FrameLoop::RemoveSystemHook(s.frameHook);
    World::RemoveResetListener(s.resetListener);
    s = HookState{};
}

bool TweenFrameHook::Installed() {
    return State().frameHook != 0;
}

} // namespace Engine
