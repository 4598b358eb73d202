// The whole game, one frame at a time: the game started headless from its
// first scene on the simulated clock, as `corbell --headless` runs it, taken
// to a fixed state, then 600 frames timed one by one. The figure is all the
// framework and game work of a frame (there is no renderer headless).
//
// Four states (bench/GameStates.h): the start-up road past the logo, a chat
// level under way (the chat panel open on sample level 1, its first answer
// tapped, the reply's bubbles arriving on their timers and the ticker
// running), the wood-block board in free play, and water sort, a mini-game
// that draws its world through a camera into a texture. Each run starts
// from empty registries, as a fresh process would.
//
// Also the peak resident memory of a whole headless run of `corbell` of 60
// simulated seconds, from the operating system's account of the child.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/GameStates.h"
#include "bench/RunGame.h"

namespace {

constexpr int kTimedFrames = 600;

// CORBELL_BENCH_FRAMES=N times N frames instead (a longer road, a profile).
int TimedFrames() {
    const char* env = std::getenv("CORBELL_BENCH_FRAMES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : kTimedFrames;
}
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

using bench::TempFolder;

// Starts the game, lets `reach` take it to the state (false: not reached),
// then times kTimedFrames frames one by one. Every row sets the same
// counters, as the CSV report needs.
template <typename Reach>
void TimeGameFrames(benchmark::State& state, const Reach& reach, const std::filesystem::path& dataFrom = {}) {
    bench::GameRun run(dataFrom);
    if (!bench::Reached(state, run, reach)) return;
    const bench::FrameTimes t = bench::TimeEachFrame(state, [] { Engine::FrameLoop::Step(); });
    if (t.empty) return;
    state.counters["mean_ms"] = t.meanMs;
    state.counters["worst_ms"] = t.worstMs;
    state.counters["share_pct"] = t.meanMs / kFrameBudgetMs * 100.0;
    // This row's peak is the benchmark process's own.
    struct rusage self {};
    getrusage(RUSAGE_SELF, &self);
    state.counters["peak_rss_mb"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}

void BM_GameFrame_StartupRoad(benchmark::State& state) { TimeGameFrames(state, bench::ReachStartupRoad); }
BENCHMARK(BM_GameFrame_StartupRoad)->Iterations(TimedFrames())->UseManualTime()->Unit(benchmark::kMicrosecond);

// Sample level 1 under way: the chat panel open, its first answers shown and
// the first one tapped as a player would; the timed
// frames play the reply and the next turn's wait.
void BM_GameFrame_ChatLevel(benchmark::State& state) { TimeGameFrames(state, bench::ReachChatLevel); }
BENCHMARK(BM_GameFrame_ChatLevel)->Iterations(TimedFrames())->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef CORBELL_WOOD_FIXTURE
// The wood-block board in free play, on the shipped data folder past its tutorial.
void BM_GameFrame_WoodBoard(benchmark::State& state) {
    TimeGameFrames(
        state, [] { return bench::ReachWood(); }, CORBELL_WOOD_FIXTURE);
}
BENCHMARK(BM_GameFrame_WoodBoard)->Iterations(TimedFrames())->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif

// Water sort mid-play: its bottles drawn through a camera into a texture.
void BM_GameFrame_WaterSort(benchmark::State& state) {
    TimeGameFrames(state, [] { return bench::ReachMiniGame("WaterSortPuzzle"); });
}
BENCHMARK(BM_GameFrame_WaterSort)->Iterations(TimedFrames())->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef CORBELL_APP_PATH
// `corbell --headless --seconds 60` with a fresh data folder; the counter is
// the child's peak resident set in megabytes.
void BM_GameRun_PeakMemory(benchmark::State& state) {
    TempFolder data;
    if (data.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    bench::GameProcess game({"--headless", "--seconds", "60"}, data.path());
    long peakKb = 0;
    for (auto _ : state) {
        struct rusage usage {};
        if (!game.Run(&usage)) {
            state.SkipWithError("the game did not start or exit cleanly");
            break;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
    // The frame counters belong to the frame benchmark's row; zero here.
    for (const char* name : {"mean_ms", "worst_ms", "share_pct"}) state.counters[name] = 0.0;
}
BENCHMARK(BM_GameRun_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
