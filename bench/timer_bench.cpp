// Timer scheduling: posting, cancelling and firing many pooled items.
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/foundation/Timer.h"

namespace {

// Posts `n` one-shot items spread over one second and runs frames until all fired.
void BM_PostAndFire(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Ostrel::TimerScheduler timer;
    timer.SetCurrentTime(0.0f, 0.0f);
    int fired = 0;
    const Ostrel::Run<int> callback([&fired](int) { ++fired; });
    for (auto _ : state) {
        fired = 0;
        for (int i = 0; i < n; ++i) timer.Post2Really(callback, static_cast<float>((i * 7919) % 1000) / 1000.0f);
        while (fired < n) timer.Advance(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndFire)->Arg(100)->Arg(10000);

// Cancelling is O(1); cancelled items leave when they surface.
void BM_PostCancel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Ostrel::TimerScheduler timer;
    timer.SetCurrentTime(0.0f, 0.0f);
    const Ostrel::Run<int> callback([](int) {});
    std::vector<int> ids(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = timer.Post2Scale(callback, 1.0f);
        for (int id : ids) timer.Cancel(id);
        timer.Advance(0.0f, 0.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostCancel)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
