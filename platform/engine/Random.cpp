/*
 * Produces a repeatable number sequence from one process-wide state. Reset expands a 32-bit seed
 * into four words, Next shifts them along and mixes in a new one, and the ranged and fractional
 * draws are built on Next. Callers share the sequence, so the order of draws affects what each
 * gets.
 */
#include "platform/engine/Random.h"

namespace Engine {
namespace {

constexpr uint32_t kDefaultSeed = 0x5EED1234u;

// xorshift128: small, fast and the same on every machine.
struct State {
    uint32_t seed = kDefaultSeed;
    uint32_t s[4] = {};
    State() { Reset(kDefaultSeed); }
    void Reset(uint32_t value) {
        seed = value;
        // Spread the seed over the state (splitmix32 steps); never all zero.
        uint32_t z = value;
        for (uint32_t& word : s) {
            z += 0x9E3779B9u;
            uint32_t x = z;
            x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
            x = (x ^ (x >> 13)) * 0xC2B2AE35u;
            word = x ^ (x >> 16);
        }
        // From an all-zero state, Next would return 0 forever.
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }
};

State& S() {
    static State state;
    return state;
}

} // namespace

void EngineRandom::Seed(uint32_t seed) { S().Reset(seed); }
uint32_t EngineRandom::seed() { return S().seed; }

uint32_t EngineRandom::Next() {
    uint32_t* s = S().s;
    uint32_t t = s[3];
    uint32_t u = s[0];
    s[3] = s[2];
    s[2] = s[1];
    s[1] = u;
    t ^= t << 11;
    t ^= t >> 8;
    s[0] = t ^ u ^ (u >> 19);
    return s[0];
}

int EngineRandom::Range(int min, int max) {
    // Returns without drawing, so the sequence does not advance.
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

// Keeps 24 bits, which a float holds exactly, so 0xFFFFFF gives exactly 1.
float EngineRandom::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>(0xFFFFFF); }

float EngineRandom::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    float v = min + (max - min) * Value();
    return v > max ? max : v;
}

} // namespace Engine
