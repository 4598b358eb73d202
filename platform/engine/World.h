// World: the owner of every engine object, scene, routine and clock state.
//
// Reset() returns the engine to a clean state (every object destroyed with
// its hooks, scenes unloaded, routines stopped, clocks at zero, quit flags
// cleared); tests call it through EngineTestScope. Other platform areas that
// keep per-run state register a reset listener to clear it at the same time.
#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

class World {
public:
    static void Reset();
    // Runs after the engine state was cleared, in the order added.
    static int AddResetListener(std::function<void()> listener);
    static void RemoveResetListener(int id);

    // Live engine objects (SceneObjects and components), for leak checks.
    static size_t LiveObjectCount();

    struct Internal; // the engine's own implementation
};

} // namespace Engine
