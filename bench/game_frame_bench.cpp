// The whole game, one frame at a time: the game started headless from its
// first scene on the simulated clock, as `corbell --headless` runs it, taken
// to a fixed state, then 600 frames timed one by one. The figure is all the
// framework and game work of a frame (there is no renderer headless).
//
// Two states: the start-up road past the logo, and a chat level under way
// (the chat panel open on sample level 1, its first answer tapped, the
// reply's bubbles arriving on their timers and the ticker running). Each run
// starts from empty registries, as a fresh process would.
//
// Also the peak resident memory of a whole headless run of `corbell` of 60
// simulated seconds, from the operating system's account of the child.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/RunGame.h"

#include "framework/ui/UIMgr.h"
#include "game/core/UIID.h"
#include "platform/engine/Engine.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "tests/game/core/game_test_support.h"

namespace {

constexpr int kWarmUpFrames = 900;  // 15 s: past the logo and the start process
constexpr int kTimedFrames = 600;
constexpr int kMaxWaitFrames = 20000;  // for the chat panel to open
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// A fresh persistent data folder for a run, removed with the value.
class TempFolder {
public:
    TempFolder() {
        m_Path = (std::filesystem::temp_directory_path() / "corbell-bench-XXXXXX").string();
        if (::mkdtemp(m_Path.data()) == nullptr) m_Path.clear();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};

using Corbell::Game::testing::GameStartScope;

void StepFrame() {
    Engine::FrameLoop::Step();
    std::this_thread::yield();  // the table worker finishes its loads between frames
}

// Starts the game, lets `reach` take it to the state (false: not reached),
// then times kTimedFrames frames one by one. Every row sets the same
// counters, as the CSV report needs.
template <typename Reach>
void TimeGameFrames(benchmark::State& state, Reach reach) {
    TempFolder data;
    if (data.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("CORBELL_DATA_DIR", data.path().c_str(), 1);
    GameStartScope::ClearRegistries();
    Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Engine::Clock::UseSimulated(1.0 / 60.0);
    auto finish = [] {
        Engine::World::Reset();
        GameStartScope::ClearRegistries();
        Engine::NetInfo::SetReachability(std::nullopt);
    };
    if (!Engine::SceneLoader::LoadFirstScene().IsValid()) {
        state.SkipWithError("the first scene could not be loaded");
        finish();
        return;
    }
    if (!reach()) {
        state.SkipWithError("the game did not reach the state to measure");
        finish();
        return;
    }

    std::vector<double> frameMs;
    frameMs.reserve(kTimedFrames);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Engine::FrameLoop::Step();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1000.0);
    }
    finish();
    if (frameMs.empty()) return;
    double sum = 0;
    for (double ms : frameMs) sum += ms;
    const double mean = sum / static_cast<double>(frameMs.size());
    const double worst = *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["mean_ms"] = mean;
    state.counters["worst_ms"] = worst;
    state.counters["share_pct"] = mean / kFrameBudgetMs * 100.0;
    // This row's peak is the benchmark process's own.
    struct rusage self {};
    getrusage(RUSAGE_SELF, &self);
    state.counters["peak_rss_mb"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}

void BM_GameFrame_StartupRoad(benchmark::State& state) {
    TimeGameFrames(state, [] {
        for (int i = 0; i < kWarmUpFrames; ++i) StepFrame();
        return true;
    });
}
BENCHMARK(BM_GameFrame_StartupRoad)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Sample level 1 under way: the chat panel open, its first answers shown and
// the first one tapped as a player would; the timed
// frames play the reply and the next turn's wait.
void BM_GameFrame_ChatLevel(benchmark::State& state) {
    TimeGameFrames(state, [] {
        auto panelOpen = [] {
            return Ostrel::UIMgr::S()->FindPanel(Corbell::Game::UIID::MainGamePanel) != nullptr;
        };
        for (int i = 0; i < kMaxWaitFrames && !panelOpen(); ++i) StepFrame();
        if (!panelOpen()) return false;
        for (int i = 0; i < 600 && !Engine::InputScript::ScreenPointOf("Answer_0"); ++i) StepFrame();
        if (!Engine::InputScript::TapObject("Answer_0")) return false;
        while (Engine::InputScript::pendingFrames() > 0) StepFrame();
        return panelOpen();
    });
}
BENCHMARK(BM_GameFrame_ChatLevel)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
