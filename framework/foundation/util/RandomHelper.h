// The framework's own pseudo-random generator: one linear congruential
// sequence shared by the whole process.
//
// Every draw first steps the seed (seed * 214013 + 2531011, wrapping in 32
// bits), even when the bounds are empty. The seed starts from the low 32 bits
// of the local clock's tick count when the class is first used; the start-up
// sets it again the same way (unless a pinned seed asked for fixed draws),
// and tests set it to get a fixed sequence.
// Draws from several callers interleave, so each caller's values depend on
// everyone else's draws. No locks: callers draw on the main thread.
#pragma once

#include <cstdint>

namespace Ostrel {

class RandomHelper {
public:
    // The nearest float to 1/65535.
    static constexpr float precisionFactor = 1.0f / 65535.0f;

    static std::int32_t seed();
    static void seed(std::int32_t value);
    // The start-up's reseed from the local clock's ticks; nothing once the
    // seed is pinned (a run asked for fixed draws, as `corbell --seed N` does).
    static void SeedFromClock();
    // Sets the seed and keeps it from the start-up's reseed.
    static void PinSeed(std::int32_t value);

    // [min, max); min when the range is empty.
    static std::int32_t Range(std::int32_t min, std::int32_t max);
    static std::int64_t Range(std::int64_t min, std::int64_t max);
    // [min, max]; min when max <= min.
    static float Range(float min, float max);

    // One draw from `newSeed`; the shared sequence is left as it was.
    static std::int32_t Range(std::int32_t min, std::int32_t max, std::int32_t newSeed);
    static float Range(float min, float max, std::int32_t newSeed);

    // One generator step.
    static std::int32_t CalSeed(std::int32_t inputSeed);

private:
    static std::int32_t Step();
};

} // namespace Ostrel
