// Side-by-side benchmarks on a shared machine.
//
// A busy spell (a neighbour on the same core, for seconds at a time) can
// slow whichever side runs at that moment by half, so a ratio from one run
// of each side says more about the machine than about the code. A benchmark
// given `Interleaved` runs in several repetitions; the program's main
// (`CORBELL_INTERLEAVED_BENCHMARK_MAIN`) runs the repetitions of all its
// benchmarks in a random interleaved order, so that a spell falls on both
// sides alike. The console shows the aggregates; the file report keeps
// every repetition, and bench/summary.sh compares the best of each (the
// least time, the most bytes a second): the cost with nothing competing.
#pragma once

#include <vector>

#include <benchmark/benchmark.h>

namespace Corbell::Bench {

inline constexpr int kRepetitions = 15;

inline void Interleaved(benchmark::internal::Benchmark* b) {
    b->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
}

// Google Benchmark's main with random interleaving on unless the command
// line says otherwise (flags given later win).
inline int InterleavedMain(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    int count = argc + 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace Corbell::Bench

#define CORBELL_INTERLEAVED_BENCHMARK_MAIN()                                                                           \
    int main(int argc, char** argv) { return ::Corbell::Bench::InterleavedMain(argc, argv); }
