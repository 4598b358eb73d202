// The whole frame as a window shows it: the game's frame (logic) and the
// software renderer drawing it, for each screen in a fixed state (the same
// scripted input and seed each run), at the window's default size
// (518 x 922, a 1280 x 1024 display) and at 1080 x 1920. Each state is
// reached without drawing, then a few frames are drawn untimed (the font
// cache fills) and the timed frames are drawn one by one: mean, worst, and
// the goal (8 ms at the window size, 16 ms at the phone's; the worst frame
// within twice the mean), and which timed frame was the worst. The frame is
// timed on the calling thread only.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/GameStates.h"
#include "framework/foundation/util/RandomHelper.h"
#include "platform/engine/Random.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Screen.h"

namespace {

constexpr int kDrawnWarmUpFrames = 10;
constexpr int kTimedFrames = 60;

// CORBELL_BENCH_FRAMES=N times N frames instead (a profile under valgrind).
int TimedFrames() {
    const char* env = std::getenv("CORBELL_BENCH_FRAMES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : kTimedFrames;
}
constexpr unsigned kSeed = 7;

struct Size {
    int width, height;
    double goalMs;
};
constexpr Size kWindow{518, 922, 8.0};
constexpr Size kPhone{1080, 1920, 16.0};

// `drawnWhile`, when set, has the frames of reaching the state drawn while
// it holds, as a player watches them (the chat level from its opening).
void TimeDrawnFrames(benchmark::State& state, const Size& size, const std::function<bool()>& reach,
                     const std::filesystem::path& dataFrom, const std::function<bool()>& drawnWhile) {
    Engine::Screen::SetResolution(size.width, size.height);
    Engine::EngineRandom::Seed(kSeed);
    Ostrel::RandomHelper::seed(static_cast<int32_t>(kSeed));
    bench::GameRun run(dataFrom);
    Engine::SoftwareRenderer renderer;
    Engine::Surface frame(size.width, size.height);
    if (drawnWhile)
        bench::AfterEachStep() = [&] {
            if (drawnWhile()) renderer.RenderFrame(frame);
        };
    const bool reached = bench::Reached(state, run, reach);
    bench::AfterEachStep() = nullptr;
    if (!reached) return;
    auto drawnFrame = [&] {
        Engine::FrameLoop::Step();
        renderer.RenderFrame(frame);
    };
    for (int i = 0; i < kDrawnWarmUpFrames; ++i) drawnFrame();
    const bench::FrameTimes t = bench::TimeEachFrame(state, drawnFrame);
    if (t.empty) return;
    state.counters["mean_ms"] = t.meanMs;
    state.counters["worst_ms"] = t.worstMs;
    state.counters["worst_frame"] = static_cast<double>(t.worstAt); // from 0: where to look in a profile
    state.counters["goal_ms"] = size.goalMs;
}

std::filesystem::path WoodFixture() {
#ifdef CORBELL_WOOD_FIXTURE
    return CORBELL_WOOD_FIXTURE;
#else
    return {};
#endif
}

// The mini-games, by scene.
const char* const kMiniGames[] = {"AppOrder",        "ClacPrice",     "Classification", "CloseClock",  "CuttingSushi",
                                  "DeleteMessage",   "FlyCutters",    "GuessAppName",   "LinkLine",    "LoveBall",
                                  "Photo",           "PhotoCharging", "PullThePin",     "SortingBall", "UnlockGestures",
                                  "WaterSortPuzzle", "WipePhone"};

void Register(const std::string& screen, std::function<bool()> reach, const std::filesystem::path& dataFrom = {},
              std::function<bool()> drawnWhile = {}) {
    for (const Size* size : {&kWindow, &kPhone}) {
        const std::string name =
            "BM_Render_" + screen + "/" + std::to_string(size->width) + "x" + std::to_string(size->height);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [size, reach, dataFrom, drawnWhile](benchmark::State& state) {
                                         TimeDrawnFrames(state, *size, reach, dataFrom, drawnWhile);
                                     })
            ->Iterations(TimedFrames())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    Register("StartupRoad", bench::ReachStartupRoad);
    Register("ChatLevel", bench::ReachChatLevel, {}, bench::ChatPanelOpen);
    Register("WoodTutorial", [] { return bench::ReachWood(); });
    Register(
        "WoodFreePlay", [] { return bench::ReachWood(); }, WoodFixture());
    Register("WoodRowClearing", bench::ReachWoodRowClearing, WoodFixture());
    Register("WoodShop", bench::ReachWoodShop, WoodFixture());
    Register("WoodLosePanel", bench::ReachWoodLosePanel, WoodFixture());
    for (const char* game : kMiniGames)
        Register(std::string("MiniGame_") + game, [game] { return bench::ReachMiniGame(game); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
