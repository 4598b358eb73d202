// Event dispatch: one send to 1, 10 and 100 listeners through the framework's
// event system, against Boost.Signals2 with the same listeners and against a
// plain vector of std::function.
//
// Every listener is a member function on its own small object that adds the
// key to a counter, so the three sides do the same work per call; the
// argument array is the same one-element array for all of them.
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include "bench/Interleaved.h"
#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EventSystem.h"

namespace {

constexpr int kKey = 7;

struct Listener {
    long long sum = 0;
    void OnEvent(int key, const Ostrel::Args& args) { sum += key + static_cast<long long>(args.size()); }
};

std::vector<std::unique_ptr<Listener>> MakeListeners(int n) {
    std::vector<std::unique_ptr<Listener>> out;
    for (int i = 0; i < n; ++i) out.push_back(std::make_unique<Listener>());
    return out;
}

long long Total(const std::vector<std::unique_ptr<Listener>>& listeners) {
    long long t = 0;
    for (const auto& l : listeners) t += l->sum;
    return t;
}

void BM_Event_EventSystem(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto listeners = MakeListeners(n);
    Ostrel::EventSystem events;
    for (auto& l : listeners) events.Register(kKey, Ostrel::OnEvent(l.get(), &Listener::OnEvent));
    const Ostrel::Args args = Ostrel::MakeArgs(1);
    for (auto _ : state) benchmark::DoNotOptimize(events.Send(kKey, args));
    benchmark::DoNotOptimize(Total(listeners));
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Event_BoostSignals2(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto listeners = MakeListeners(n);
    boost::signals2::signal<void(int, const Ostrel::Args&)> signal;
    for (auto& l : listeners) {
        Listener* p = l.get();
        signal.connect([p](int key, const Ostrel::Args& a) { p->OnEvent(key, a); });
    }
    const Ostrel::Args args = Ostrel::MakeArgs(1);
    for (auto _ : state) signal(kKey, args);
    benchmark::DoNotOptimize(Total(listeners));
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Event_StdFunctionVector(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto listeners = MakeListeners(n);
    std::vector<std::function<void(int, const Ostrel::Args&)>> slots;
    for (auto& l : listeners) {
        Listener* p = l.get();
        slots.emplace_back([p](int key, const Ostrel::Args& a) { p->OnEvent(key, a); });
    }
    const Ostrel::Args args = Ostrel::MakeArgs(1);
    for (auto _ : state) {
        for (const auto& f : slots) f(kKey, args);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(Total(listeners));
    state.SetItemsProcessed(state.iterations() * n);
}

// A send costs a few nanoseconds: each side runs in interleaved
// repetitions (see Interleaved.h).
void Sides(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(10)->Arg(100)->Apply(Corbell::Bench::Interleaved); }

BENCHMARK(BM_Event_EventSystem)->Apply(Sides);
BENCHMARK(BM_Event_BoostSignals2)->Apply(Sides);
BENCHMARK(BM_Event_StdFunctionVector)->Apply(Sides);

} // namespace

CORBELL_INTERLEAVED_BENCHMARK_MAIN();
