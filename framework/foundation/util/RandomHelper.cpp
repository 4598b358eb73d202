#include "framework/foundation/util/RandomHelper.h"

#include <atomic>
#include <mutex>

#include "framework/foundation/util/TimeHelper.h"

namespace Ostrel {

namespace {

// Relaxed atomics keep concurrent callers free of data races; the sequence
// itself is only meaningful on one thread.
std::atomic<std::int32_t> s_Seed{31};
std::once_flag s_SeedInit;
std::atomic<bool> s_Pinned{false};

void EnsureSeeded() {
    std::call_once(s_SeedInit, [] {
        s_Seed.store(static_cast<std::int32_t>(static_cast<std::uint32_t>(TimeHelper::NowTicks())), std::memory_order_relaxed);
    });
}

// v = s XOR (s >> 15, sign copied in): never negative, as the top bits cancel.
std::int32_t Mix(std::int32_t s) { return s ^ (s >> 15); }

} // namespace

std::int32_t RandomHelper::CalSeed(std::int32_t inputSeed) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(inputSeed) * 214013u + 2531011u);
}

std::int32_t RandomHelper::seed() {
    EnsureSeeded();
    return s_Seed.load(std::memory_order_relaxed);
}

void RandomHelper::seed(std::int32_t value) {
    EnsureSeeded();
    s_Seed.store(value, std::memory_order_relaxed);
}

void RandomHelper::SeedFromClock() {
    if (s_Pinned.load(std::memory_order_relaxed)) return;
    // The low 32 bits of the local clock's ticks.
    seed(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(TimeHelper::NowTicks()) & 0xFFFFFFFFu)));
}

void RandomHelper::PinSeed(std::int32_t value) {
    s_Pinned.store(true, std::memory_order_relaxed);
    seed(value);
}

std::int32_t RandomHelper::Step() {
    EnsureSeeded();
    const std::int32_t next = CalSeed(s_Seed.load(std::memory_order_relaxed));
    s_Seed.store(next, std::memory_order_relaxed);
    return next;
}

std::int32_t RandomHelper::Range(std::int32_t min, std::int32_t max) {
    const std::int32_t s = Step();
    // The width is taken in 64 bits, so wide ranges (min near INT_MIN, max
    // near INT_MAX) draw over the whole range instead of collapsing to min.
    const std::int64_t width = static_cast<std::int64_t>(max) - min;
    if (width <= 0) return min;
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(Mix(s)) % width);
}

std::int64_t RandomHelper::Range(std::int64_t min, std::int64_t max) {
    const std::int32_t s = Step();
    if (max <= min) return min;
    const std::uint64_t width = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(min) + static_cast<std::uint64_t>(Mix(s)) % width);
}

float RandomHelper::Range(float min, float max) {
    const std::int32_t s = Step();
    if (max <= min) return min;
    const float h = static_cast<float>(static_cast<std::uint32_t>(s) >> 16);
    return min + (max - min) * (precisionFactor * h);
}

std::int32_t RandomHelper::Range(std::int32_t min, std::int32_t max, std::int32_t newSeed) {
    const std::int32_t saved = seed();
    s_Seed.store(newSeed, std::memory_order_relaxed);
    const std::int32_t value = Range(min, max);
    s_Seed.store(saved, std::memory_order_relaxed);
    return value;
}

float RandomHelper::Range(float min, float max, std::int32_t newSeed) {
    const std::int32_t saved = seed();
    s_Seed.store(newSeed, std::memory_order_relaxed);
    const float value = Range(min, max);
    s_Seed.store(saved, std::memory_order_relaxed);
    return value;
}

} // namespace Ostrel
