// Wires the process's tween manager (TweenManager::Main()) into the engine's
// frame loop: once per frame, after the update phase and the routines
// (FramePhase::AfterUpdate), it advances by the frame's game delta
// (Time::deltaTime) and real delta (Time::unscaledDeltaTime). A world reset
// drops every tween of the main manager without callbacks.
//
// Installed when the library loads; Install/Uninstall are for programs and
// tests that drive the main manager by hand.
#pragma once

namespace Engine {

class TweenFrameHook {
public:
    // Idempotent.
    static void Install();
    static void Uninstall();
    static bool Installed();
};

} // namespace Engine
