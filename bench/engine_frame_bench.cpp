// Engine frame: 1,000 objects with three components each, every component
// with an update and a late update hook; the cost of one whole frame on the
// simulated clock. Against it, the same 3,000 objects' hooks called from a
// plain vector of pointers, the floor of any design that calls virtual hooks.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Interleaved.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

constexpr int kObjects = 1000;

// Three kinds, so the calls are not all to one function.
class Mover : public Engine::Component {
public:
    float x = 0, v = 1;
    void Update() override { x += v * 0.016f; }
    void LateUpdate() override { v = x > 100.0f ? -1.0f : v; }
};
class Counter : public Engine::Component {
public:
    int frames = 0, late = 0;
    void Update() override { ++frames; }
    void LateUpdate() override { late += frames & 1; }
};
class Follower : public Engine::Component {
public:
    float target = 5, at = 0;
    void Update() override { at += (target - at) * 0.1f; }
    void LateUpdate() override { target = at > 4.9f ? 0.0f : target; }
};

void BM_EngineFrame_FrameLoop(benchmark::State& state) {
    Engine::EngineTestScope engine;
    for (int i = 0; i < kObjects; ++i) {
        Engine::SceneObject* go = Engine::SceneObject::Create("obj");
        go->AddComponent<Mover>();
        go->AddComponent<Counter>();
        go->AddComponent<Follower>();
    }
    engine.RunFrames(2); // the start hooks run outside the timing
    for (auto _ : state) Engine::FrameLoop::Step();
    state.SetItemsProcessed(state.iterations() * kObjects * 3);
    state.counters["components"] = kObjects * 3;
}
BENCHMARK(BM_EngineFrame_FrameLoop)->Unit(benchmark::kMicrosecond)->Apply(Corbell::Bench::Interleaved);

// Hooks called straight from a vector: no scheduling, no liveness checks.
struct PlainHooks {
    virtual ~PlainHooks() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
};
struct PlainMover : PlainHooks {
    float x = 0, v = 1;
    void Update() override { x += v * 0.016f; }
    void LateUpdate() override { v = x > 100.0f ? -1.0f : v; }
};
struct PlainCounter : PlainHooks {
    int frames = 0, late = 0;
    void Update() override { ++frames; }
    void LateUpdate() override { late += frames & 1; }
};
struct PlainFollower : PlainHooks {
    float target = 5, at = 0;
    void Update() override { at += (target - at) * 0.1f; }
    void LateUpdate() override { target = at > 4.9f ? 0.0f : target; }
};

void BM_EngineFrame_PlainVector(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainHooks>> all;
    for (int i = 0; i < kObjects; ++i) {
        all.push_back(std::make_unique<PlainMover>());
        all.push_back(std::make_unique<PlainCounter>());
        all.push_back(std::make_unique<PlainFollower>());
    }
    for (auto _ : state) {
        for (auto& h : all) h->Update();
        for (auto& h : all) h->LateUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 3);
    state.counters["components"] = kObjects * 3; // the CSV report needs the same counters in every row
}
BENCHMARK(BM_EngineFrame_PlainVector)->Unit(benchmark::kMicrosecond)->Apply(Corbell::Bench::Interleaved);

} // namespace

CORBELL_INTERLEAVED_BENCHMARK_MAIN();
