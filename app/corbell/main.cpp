// corbell: starts the first scene and runs the frame loop until the game
// quits or a limit is reached.
//
//   corbell [--headless] [--seconds S] [--frames N] [--seed N] [--input-script F] [--screenshot FILE]
//           [--start wood | --start minigame:NAME[:VARIANT]]
//           [--data-dir DIR] [--package-dir DIR] [--size WxH] [--debug]
//
// --size WxH gives the screen that many pixels (a phone's, or a tablet's
// 768x1024) instead of the reference portrait size; a window opens at it.
//
// --debug turns debug mode on (game/core/base/DeveloperKeys.h): the developer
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
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/foundation/util/RandomHelper.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/DeveloperKeys.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/core/startup/GameMgr.h"
#include "platform/audio/SystemAudio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kUsage =
    "usage: corbell [--headless] [--seconds S] [--frames N] [--seed N] [--input-script F] [--reachability R] "
    "[--screenshot FILE] [--start wood|minigame:NAME[:VARIANT]] [--data-dir DIR] [--package-dir DIR] [--size WxH] "
    "[--debug]\n"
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
    "  --size WxH         the screen's size in pixels (default: the portrait reference, 1080x1920)\n"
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
    int width = 0; // --size; 0: the reference size
    int height = 0;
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

// A count or a length of time: a finite number, not negative.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(std::string(text), &used));
            return used == text.size() && std::isfinite(out) && out >= 0;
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

// "WxH" into a screen size, each side 16 to 8192 pixels; false when malformed.
bool ParseSize(const std::string& v, int& width, int& height) {
    const auto x = v.find('x');
    if (x == std::string::npos || !ParseNumber(v.substr(0, x), width) || !ParseNumber(v.substr(x + 1), height))
        return false;
    return width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
}

// How many variants a mini-game scene holds: the length of the variant list
// ("goList") its game component names, 1 when it names none, -1 when the
// scene file cannot be read.
int VariantCount(const std::string& scene) {
    for (const Engine::SceneListEntry& e : Engine::SceneLoader::sceneList()) {
        if (e.name != scene) continue;
        std::ifstream in(Engine::Application::streamingAssetsPath() + "/" + e.file, std::ios::binary);
        nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
        if (file.is_discarded()) return -1;
        int count = 1;
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_object()) {
                if (auto it = j.find("goList"); it != j.end() && it->is_array() && !it->empty())
                    count = static_cast<int>(it->size());
                for (const auto& [key, value] : j.items()) walk(value);
            } else if (j.is_array()) {
                for (const auto& value : j) walk(value);
            }
        };
        walk(file);
        return count;
    }
    return -1;
}

// One line naming the option and what it accepts, on the error log; the
// run's exit code.
int Refuse(std::string_view option, std::string_view given, std::string_view accepts) {
    Engine::LogSink::Write(Engine::LogKind::Error,
                           given.empty() ? fmt::format("corbell: {} needs a value: {}", option, accepts)
                                         : fmt::format("corbell: bad {} '{}': {}", option, given, accepts));
    return 2;
}

// Returns 0 to run, -1 after --help, else the exit code.
int ParseOptions(const std::vector<std::string>& args, Options& o) {
    // The options that take a value, and what each accepts.
    static const std::pair<std::string_view, std::string_view> kValues[] = {
        {"--seconds", "a number of seconds, 0 or more"},
        {"--frames", "a whole number of frames, 0 or more"},
        {"--seed", "a whole number, 0 or more"},
        {"--input-script", "a text file of input commands"},
        {"--reachability", "online or offline"},
        {"--screenshot", "a PNG file to write"},
        {"--start", "wood or minigame:NAME[:VARIANT]"},
        {"--data-dir", "a folder the game can write to"},
        {"--package-dir", "a folder of the game's packaged data"},
        {"--size", "a screen size WxH in pixels, 16 to 8192 a side"},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--debug") {
            Corbell::Game::DeveloperKeys::Force(true);
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        }
        std::string_view option;
        std::string_view accepts;
        std::string v;
        bool given = false;
        for (const auto& [name, what] : kValues) {
            if (a == name) {
                given = i + 1 < args.size();
                if (given) v = args[++i];
            } else if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
                given = true;
                v = std::string(a.substr(name.size() + 1));
            } else {
                continue;
            }
            option = name;
            accepts = what;
            break;
        }
        if (option.empty()) {
            Engine::LogSink::Write(Engine::LogKind::Error, fmt::format("corbell: unknown option '{}'", a));
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!given || v.empty()) return Refuse(option, v, accepts);
        if (option == "--seconds") {
            if (!ParseNumber(v, o.seconds)) return Refuse(option, v, accepts);
        } else if (option == "--frames") {
            if (!ParseNumber(v, o.frames)) return Refuse(option, v, accepts);
        } else if (option == "--seed") {
            if (!ParseNumber(v, o.seed)) return Refuse(option, v, accepts);
            o.seeded = true;
        } else if (option == "--screenshot") {
            o.screenshot = v;
        } else if (option == "--input-script") {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(v, ec)) return Refuse(option, v, accepts);
            o.inputScript = v;
        } else if (option == "--reachability") {
            if (v == "online") {
                Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
            } else if (v == "offline") {
                Engine::NetInfo::SetReachability(Engine::NetworkReachability::NotReachable);
            } else {
                return Refuse(option, v, accepts);
            }
        } else if (option == "--size") {
            if (!ParseSize(v, o.width, o.height)) return Refuse(option, v, accepts);
        } else if (option == "--start") {
            if (v != "wood" && !ParseMiniGameStart(v, o.startScene, o.startVariant)) return Refuse(option, v, accepts);
            o.start = v;
        } else {
            // --data-dir and --package-dir are taken before this parse; here
            // only when their folder was left out.
            return Refuse(option, v, accepts);
        }
    }
    return 0;
}

// The data folder must be a folder the game can make and write into: a file
// there, or a place that cannot be made, would fail every save of the run.
bool DataFolderUsable(const std::filesystem::path& dir, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        *why = std::filesystem::exists(dir, ec) ? "it is not a folder" : "it cannot be made";
        return false;
    }
    const std::filesystem::path probe = dir / ".corbell-write-check";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out || !(out << 'x')) {
            *why = "it cannot be written";
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace Engine;
    std::vector<std::string> rest = Application::ApplyCommandLine(argc, argv);
    Options options;
    if (int code = ParseOptions(rest, options); code != 0) return code < 0 ? 0 : code;
    if (std::string why, dir = Application::persistentDataPath(); !DataFolderUsable(dir, &why)) {
        LogSink::Write(LogKind::Error,
                       fmt::format("corbell: bad --data-dir '{}' ({}): a folder the game can write to", dir, why));
        return 2;
    }
    bool screenshot = !options.screenshot.empty();
    if (options.headless && options.seconds < 0 && options.frames < 0) options.seconds = 5;
    if (screenshot && options.seconds < 0 && options.frames < 0) options.frames = 1;
    bool windowed = !options.headless && Window::DisplayAvailable();
    bool simulated = options.headless || screenshot;
    if (options.seeded) {
        EngineRandom::Seed(static_cast<uint32_t>(options.seed));
        Ostrel::RandomHelper::PinSeed(static_cast<int32_t>(options.seed));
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
        if (const int variants = VariantCount(options.startScene); variants > 0 && options.startVariant >= variants) {
            Refuse("--start", options.start,
                   fmt::format("scene {} has variants 0 to {}", options.startScene, variants - 1));
            World::Reset();
            return 2;
        }
        StartMiniGameAfterStartProcess(options.startScene, options.startVariant);
    }

    if (options.width > 0) Screen::SetResolution(options.width, options.height);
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
        WindowOptions size;
        size.width = options.width;
        size.height = options.height;
        if (window.Open(size, &error)) {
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
