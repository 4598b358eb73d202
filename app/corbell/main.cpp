// corbell: starts the first scene and runs the frame loop until the game
// quits or a limit is reached.
//
//   corbell [--headless] [--seconds S] [--frames N] [--data-dir DIR] [--package-dir DIR]
//
// --headless runs on the simulated clock (1/60 s frames, as fast as the
// machine goes); otherwise the real clock paces frames to the target frame
// rate. Without a limit a headless run stops after 5 simulated seconds.
#include "platform/engine/Engine.h"
#include "platform/engine/scenes/SceneLoader.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: corbell [--headless] [--seconds S] [--frames N] [--data-dir DIR] [--package-dir DIR]\n"
    "  --headless         simulated clock, no display\n"
    "  --seconds S        stop after S seconds (simulated when headless)\n"
    "  --frames N         stop after N frames\n"
    "  --data-dir DIR     persistent data folder (default: CORBELL_DATA_DIR or ~/.local/share/corbell)\n"
    "  --package-dir DIR  packaged data folder (default: CORBELL_PACKAGE_DIR or the source tree)\n";

struct Options {
    bool headless = false;
    double seconds = -1;
    int64_t frames = -1;
};

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(std::string(text), &used));
            return used == text.size() && out >= 0;
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size() && out >= 0;
    }
}

// Returns 0 to run, else the exit code.
int ParseOptions(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        auto value = [&](std::string_view opt, std::string& out) {
            if (a == opt) {
                if (i + 1 >= args.size()) return false;
                out = args[++i];
                return true;
            }
            if (a.size() > opt.size() && a.substr(0, opt.size()) == opt && a[opt.size()] == '=') {
                out = std::string(a.substr(opt.size() + 1));
                return true;
            }
            return false;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (value("--seconds", v)) {
            if (!ParseNumber(v, o.seconds)) {
                Engine::LogSink::Write(Engine::LogType::Error, fmt::format("corbell: bad --seconds value '{}'", v));
                return 2;
            }
        } else if (value("--frames", v)) {
            if (!ParseNumber(v, o.frames)) {
                Engine::LogSink::Write(Engine::LogType::Error, fmt::format("corbell: bad --frames value '{}'", v));
                return 2;
            }
        } else {
            Engine::LogSink::Write(Engine::LogType::Error, fmt::format("corbell: unknown option '{}'", a));
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace Engine;
    std::vector<std::string> rest = Application::ApplyCommandLine(argc, argv);
    Options options;
    if (int code = ParseOptions(rest, options); code != 0) return code < 0 ? 0 : code;
    if (options.headless && options.seconds < 0 && options.frames < 0) options.seconds = 5;

    if (options.headless) {
        Clock::UseSimulated(1.0 / 60.0);
    } else {
        Clock::UseReal();
        Time::targetFrameRate(60);
    }
    LogSink::Write(LogType::Log, fmt::format("corbell: start ({}, {} clock, data folder {}, package folder {})",
                                             RuntimePlatformName(Application::platform()),
                                             options.headless ? "simulated" : "real", Application::persistentDataPath(),
                                             Application::streamingAssetsPath()));

    // The first scene, named in the packaged engine settings.
    Scene first = SceneLoader::LoadFirstScene();
    if (!first.IsValid()) {
        LogSink::Write(LogType::Error, "corbell: the first scene could not be loaded");
        World::Reset();
        return 1;
    }

    int64_t frames = FrameLoop::Run({options.seconds, options.frames});
    LogSink::Write(LogType::Log, fmt::format("corbell: exit after {} frames, {:.2f} s", frames, Time::realtimeSinceStartup()));
    World::Reset();
    return 0;
}
