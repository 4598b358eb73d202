// Start-up: the whole game process, headless, from process start to its exit
// after the first frame (`corbell --headless --frames 1`): loading the
// libraries, the framework's start sequence and one frame. Wall-clock time of
// spawn plus wait; the data folder is a fresh temporary folder per run set.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/RunGame.h"

extern char** environ;

namespace {

#ifdef CORBELL_APP_PATH
void BM_Startup_HeadlessFirstFrame(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "corbell-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    bench::GameProcess game({"--headless", "--frames", "1"}, folder);
    for (auto _ : state) {
        if (!game.Run()) {
            state.SkipWithError("the game did not start or exit cleanly");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_Startup_HeadlessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The floor: starting and waiting for a process that does nothing.
void BM_Startup_EmptyProcess(benchmark::State& state) {
    std::string app = "/bin/true";
    char* argv[] = {app.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = -1;
        if (posix_spawn(&pid, app.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start /bin/true");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_Startup_EmptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
