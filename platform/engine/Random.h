// The engine's random generator: one seedable sequence for the whole run.
//
//     Engine::EngineRandom::Seed(42);
//     int i = Engine::EngineRandom::Range(0, 10);        // 0..9; an empty range answers 0 (its lower bound)
//     float f = Engine::EngineRandom::Range(0.5f, 2.0f); // [0.5, 2]
//
// Without a seed the sequence starts from a fixed one, so runs repeat;
// `corbell --seed N` seeds it at start-up. Main thread.
#pragma once

#include <cstdint>

namespace Engine {

class EngineRandom {
public:
    static void Seed(uint32_t seed);
    static uint32_t seed();
    // [min, max); min when max <= min.
    static int Range(int min, int max);
    // [min, max]; min when max <= min.
    static float Range(float min, float max);
    // [0, 1].
    static float Value();
    // The raw next 32 bits.
    static uint32_t Next();
};

} // namespace Engine
