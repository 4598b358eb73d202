// corbell: starts the first scene and runs the frame loop until the game
// quits or a limit is reached.
//
//   corbell [--headless] [--seconds S] [--frames N] [--seed N] [--input-script F] [--screenshot FILE]
//           [--start wood | --start minigame:NAME[:VARIANT]]
//           [--data-dir DIR] [--package-dir DIR] [--debug]
//
// --debug turns debug mode on (game/core/DeveloperKeys.h): the developer
// keys and tools, and the stand-in ads' figures. Without it the game is a
// release build unless the settings ask for debug mode.
//
// With a display (and without --headless) the game runs in a window in real
// time: the mouse is the primary touch, Escape the back key, closing the
// window quits. --headless runs on the simulated clock (1/60 s frames, as
// fast as the machine goes) and opens nothing; without a display the real
// clock paces frames as before, with no window. Without a limit a headless
// run stops after 5 simulated seconds.
//
// --screenshot FILE runs on the simulated clock for the given seconds or
// frames (one frame when neither is given) and writes the last frame to a
// PNG file: drawn off-screen when there is no window, read back from the
// window when one is open.
//
// Sound: a window run in real time plays through the machine's audio output
// (SDL_AUDIODRIVER picks SDL's driver); without one it logs a line and, like
// headless runs and screenshots, keeps the recording null device.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/foundation/util/RandomHelper.h"
#include "framework/ui/UIMgr.h"
#include "game/core/DeveloperKeys.h"
#include "game/core/GameMgr.h"
#include "game/core/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/audio/SystemAudio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"

namespace {

constexpr const char* kUsage =
    "usage: corbell [--headless] [--seconds S] [--frames N] [--seed N] [--input-script F] [--reachability R] "
    "[--screenshot FILE] [--start wood|minigame:NAME[:VARIANT]] [--data-dir DIR] [--package-dir DIR] [--debug]\n"
    "  --headless         simulated clock, no window\n"
    "  --seconds S        stop after S seconds (simulated when headless or taking a screenshot)\n"
    "  --frames N         stop after N frames\n"
    "  --seed N           seed the random generators (engine and game) with N\n"
    "  --input-script F   play the input script in file F (taps, drags, keys, world points)\n"
    "  --reachability R   pin the network state: online or offline\n"
    "  --screenshot FILE  run on the simulated clock, then write the last frame to a PNG file\n"
    "  --start wood       load the wood-block scene once the start process is over\n"
    "  --start minigame:NAME[:VARIANT]  then the mini-game panel on scene NAME (variant 0 by default)\n"
    "  --data-dir DIR     persistent data folder (default: CORBELL_DATA_DIR or ~/.local/share/corbell)\n"
    "  --package-dir DIR  packaged data folder (default: CORBELL_PACKAGE_DIR or the source tree)\n"
    "  --debug            debug mode: developer keys and tools, ad figures on screen\n";

struct Options {
    bool headless = false;
    std::string screenshot;
    double seconds = -1;
    int64_t frames = -1;
    int64_t seed = 0;
    bool seeded = false;
    std::string inputScript;
    std::string start; // "wood" or "minigame:NAME[:VARIANT]", once the start process is over
    std::string startScene;
    int startVariant = 0;
};

// Once both start conditions are met: the game record opened (when nothing
// has opened it yet), the chat panel that gameplay opens first closed
// (waited for at most three seconds), then `then`.
void AfterStartProcess(std::function<void()> then) {
    static int hook = -1;
    static int waited = -1;
    static std::function<void()> next;
    next = std::move(then);
    hook = Engine::FrameLoop::AddSystemHook(Engine::FramePhase::BeforeUpdate, [] {
        auto* game = Engine::Object::FindFirst<Corbell::Game::GameMgr>();
        if (!game || game->gameplayInitSchedule() < 2) return;
        Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
        const bool chatOpen = ui && ui->FindPanel(Corbell::Game::UIID::MainGamePanel) != nullptr;
        if (!chatOpen && ++waited < 180) return;
        Engine::FrameLoop::RemoveSystemHook(hook);
        if (chatOpen) ui->ClosePanelAsUIID(Corbell::Game::UIID::MainGamePanel);
        if (!Corbell::Game::GameDataMgr::S().GetPlayerInfoData()) Corbell::Game::GameDataMgr::S().Init();
        next();
    });
}

// --start wood: "WoodGameScene" loaded on top, as the map's wood button does.
void StartWoodAfterStartProcess() {
    AfterStartProcess([] {
        Engine::LogSink::Write(Engine::LogKind::Log, "corbell: --start wood, loading WoodGameScene");
        Engine::SceneLoader::LoadScene("WoodGameScene", Engine::SceneLoadMode::Additive);
    });
}

// --start minigame:NAME[:VARIANT]: the mini-game panel on scene NAME, from a
// one-item entry made for the run.
void StartMiniGameAfterStartProcess(const std::string& scene, int variant) {
    AfterStartProcess([scene, variant] {
        Corbell::Game::SingleSmallGameData2 item;
        item.gameName = "SmallGame_" + scene;
        item.SceneName = scene;
        item.isShowAgainBtn = true;
        item.LoadGameObjIndex = variant;
        Corbell::Game::SmallGameManager::S().PlayOnly(item);
        Engine::LogSink::Write(Engine::LogKind::Log, fmt::format("corbell: --start minigame, playing {}:{}", scene, variant));
        if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S())
            ui->OpenTopPanel(Corbell::Game::UIID::SmallGamePanel, Ostrel::PanelListener());
    });
}

// Queues the input script of a file; false (logged) when it cannot be read
// or a line is bad.
bool QueueInputScript(const std::string& file) {
    constexpr std::streamsize kMaxBytes = 4 << 20;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: cannot read the input script '{}'", file));
        return false;
    }
    std::string text(static_cast<size_t>(kMaxBytes) + 1, '\0');
    in.read(text.data(), kMaxBytes + 1);
    if (in.gcount() > kMaxBytes) {
        Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: the input script '{}' is over 4 MB", file));
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    std::string error;
    if (!Engine::InputScript::Parse(text, &error)) {
        Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: {}: {}", file, error));
        return false;
    }
    return true;
}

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

// "minigame:NAME[:VARIANT]" into its scene and variant; false when malformed.
bool ParseMiniGameStart(const std::string& v, std::string& scene, int& variant) {
    constexpr std::string_view kPrefix = "minigame:";
    if (v.rfind(kPrefix, 0) != 0) return false;
    std::string rest = v.substr(kPrefix.size());
    variant = 0;
    if (const auto colon = rest.find(':'); colon != std::string::npos) {
        if (!ParseNumber(rest.substr(colon + 1), variant)) return false;
        rest.resize(colon);
    }
    scene = rest;
    return !scene.empty();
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
        } else if (a == "--debug") {
            Corbell::Game::DeveloperKeys::Force(true);
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (value("--seconds", v)) {
            if (!ParseNumber(v, o.seconds)) {
                Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: bad --seconds value '{}'", v));
                return 2;
            }
        } else if (value("--screenshot", v)) {
            if (v.empty()) {
                Engine::LogSink::Write(Engine::LogKind::Error, "corbell: --screenshot needs a file name");
                return 2;
            }
            o.screenshot = v;
        } else if (value("--input-script", v)) {
            if (v.empty()) {
                Engine::LogSink::Write(Engine::LogKind::Error, "corbell: --input-script needs a file name");
                return 2;
            }
            o.inputScript = v;
        } else if (value("--reachability", v)) {
            if (v == "online") {
                Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
            } else if (v == "offline") {
                Engine::NetInfo::SetReachability(Engine::NetworkReachability::NotReachable);
            } else {
                Engine::LogSink::Write(Engine::LogKind::Error,
                                       fmt::format("corbell: bad --reachability value '{}' (online or offline)", v));
                return 2;
            }
        } else if (value("--seed", v)) {
            if (!ParseNumber(v, o.seed)) {
                Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: bad --seed value '{}'", v));
                return 2;
            }
            o.seeded = true;
        } else if (value("--start", v)) {
            if (v != "wood" && !ParseMiniGameStart(v, o.startScene, o.startVariant)) {
                Engine::LogSink::Write(Engine::LogKind::Error,
                                       fmt::format("corbell: unknown --start '{}' (known: wood, minigame:NAME[:VARIANT])", v));
                return 2;
            }
            o.start = v;
        } else if (value("--frames", v)) {
            if (!ParseNumber(v, o.frames)) {
                Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: bad --frames value '{}'", v));
                return 2;
            }
        } else {
            Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: unknown option '{}'", a));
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
    bool screenshot = !options.screenshot.empty();
    if (options.headless && options.seconds < 0 && options.frames < 0) options.seconds = 5;
    if (screenshot && options.seconds < 0 && options.frames < 0) options.frames = 1;
    bool windowed = !options.headless && Window::DisplayAvailable();
    bool simulated = options.headless || screenshot;
    if (options.seeded) {
        EngineRandom::Seed(static_cast<uint32_t>(options.seed));
        Ostrel::RandomHelper::seed(static_cast<int32_t>(options.seed));
    }

    if (simulated) {
        Clock::UseSimulated(1.0 / 60.0);
    } else {
        Clock::UseReal();
        Time::targetFrameRate(60);
    }

    LogSink::Write(LogKind::Log, fmt::format("corbell: start ({}, {} clock, {}, data folder {}, package folder {})",
                                             PlatformKindName(Application::platform()),
                                             simulated ? "simulated" : "real", windowed ? "window" : "no window",
                                             Application::persistentDataPath(), Application::streamingAssetsPath()));

    if (!options.inputScript.empty() && !QueueInputScript(options.inputScript)) return 2;
    if (options.start == "wood") StartWoodAfterStartProcess();
    if (!options.startScene.empty()) {
        if (SceneLoader::IndexOf(options.startScene) < 0) {
            LogSink::Write(LogKind::Error, fmt::format("corbell: --start minigame: no scene '{}'", options.startScene));
            World::Reset();
            return 2;
        }
        StartMiniGameAfterStartProcess(options.startScene, options.startVariant);
    }

    // The first scene, named in the packaged engine settings.
    Scene first = SceneLoader::LoadFirstScene();
    if (!first.IsValid()) {
        LogSink::Write(LogKind::Error, "corbell: the first scene could not be loaded");
        World::Reset();
        return 1;
    }

    GameWindow window;
    if (windowed) {
        std::string error;
        if (window.Open({}, &error)) {
            window.Attach();
        } else {
            LogSink::Write(LogKind::Warning, fmt::format("corbell: no window ({}); running without one", error));
            windowed = false;
        }
    }
    SystemAudio audio;
    if (windowed && !simulated) audio.Open();

    const auto runStart = std::chrono::steady_clock::now();
    int64_t frames = FrameLoop::Run({options.seconds, options.frames});
    const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
    int code = 0;
    if (screenshot) {
        bool written = false;
        if (windowed) {
            written = window.Screenshot(options.screenshot);
        } else {
            SoftwareRenderer renderer;
            written = WriteScreenshot(renderer, options.screenshot);
        }
        if (!written) code = 1;
    }
    window.Close();
    audio.Close();
    LogSink::Write(LogKind::Log, fmt::format("corbell: exit after {} frames, {:.2f} s", frames, Time::realtimeSinceStartup()));
    // How fast the window kept up: the frames drawn and shown a second of the run.
    if (windowed && runSeconds > 0)
        LogSink::Write(LogKind::Log,
                       fmt::format("corbell: {:.1f} frames a second in the window ({} frames in {:.2f} s)",
                                   static_cast<double>(frames) / runSeconds, frames, runSeconds));
    World::Reset();
    return code;
}
