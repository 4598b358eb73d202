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
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

#ifdef CORBELL_APP_PATH
void BM_Startup_HeadlessFirstFrame(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "corbell-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("CORBELL_DATA_DIR=", 0) != 0 && entry.rfind("CORBELL_PACKAGE_ARCHIVE=", 0) != 0) env.push_back(entry);
    }
    env.push_back("CORBELL_DATA_DIR=" + folder);
#ifdef CORBELL_PACKAGE_PATH
    env.push_back(std::string("CORBELL_PACKAGE_ARCHIVE=") + CORBELL_PACKAGE_PATH);
#endif
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string app = CORBELL_APP_PATH, a1 = "--headless", a2 = "--frames", a3 = "1";
    char* argv[] = {app.data(), a1.data(), a2.data(), a3.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = -1;
        if (posix_spawn(&pid, app.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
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
