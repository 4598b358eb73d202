// The whole game started in-process from its first scene on the simulated
// clock, as `corbell --headless` runs it, and the fixed states the frame
// benchmarks time: the start-up road past the logo, sample level 1 under
// way, the wood-block mode (tutorial, free play, a row clearing, the shop,
// the lose panel) and a mini-game mid-play. Each run
// starts from empty registries, as a fresh process would.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "framework/ui/UIMgr.h"
#include "game/core/startup/GameMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "tests/game/core/game_test_support.h"

namespace bench {

// A fresh persistent data folder for a run (a copy of `from` when given),
// removed with the value.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& from = {}) {
        m_Path = (std::filesystem::temp_directory_path() / "corbell-bench-XXXXXX").string();
        if (::mkdtemp(m_Path.data()) == nullptr) {
            m_Path.clear();
            return;
        }
        std::error_code ec;
        if (!from.empty()) std::filesystem::copy(from, m_Path, std::filesystem::copy_options::recursive, ec);
        if (ec) m_Path.clear();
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

// Called after each frame the states' reaching steps when set: render_bench
// draws the frames of a screen a player watches before its timed frames.
inline std::function<void()>& AfterEachStep() {
    static std::function<void()> after;
    return after;
}

inline void StepFrame() {
    Engine::FrameLoop::Step();
    if (const std::function<void()>& after = AfterEachStep()) after();
    std::this_thread::yield(); // the table worker finishes its loads between frames
}

inline void StepFrames(int n) {
    for (int i = 0; i < n; ++i) StepFrame();
}

// Frames until `done` holds; false when it still does not after `limit`.
template <typename Done>
bool StepUntil(Done done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) StepFrame();
    return done();
}

// One game run: the registries of a fresh process, the simulated clock, a
// data folder, the first scene. `ok()` is false when it could not start.
class GameRun {
public:
    explicit GameRun(const std::filesystem::path& dataFrom = {}) : m_Data(dataFrom) {
        if (m_Data.path().empty()) return;
        ::setenv("CORBELL_DATA_DIR", m_Data.path().c_str(), 1);
        Corbell::Game::testing::GameStartScope::ClearRegistries();
        Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Engine::Clock::UseSimulated(1.0 / 60.0);
        m_Ok = Engine::SceneLoader::LoadFirstScene().IsValid();
    }
    ~GameRun() {
        Engine::World::Reset();
        Corbell::Game::testing::GameStartScope::ClearRegistries();
        Engine::NetInfo::SetReachability(std::nullopt);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    bool ok() const { return m_Ok; }

private:
    TempFolder m_Data;
    bool m_Ok = false;
};

// Starts `run` on its state: false (the row marked as an error) when the
// game did not start or did not reach the state.
inline bool Reached(benchmark::State& state, const GameRun& run, const std::function<bool()>& reach) {
    if (!run.ok()) {
        state.SkipWithError("the game could not start");
        return false;
    }
    if (!reach()) {
        state.SkipWithError("the game did not reach the state to measure");
        return false;
    }
    return true;
}

// Each of the state's iterations is one `frame`, timed alone (manual time).
struct FrameTimes {
    double meanMs = 0, worstMs = 0;
    long worstAt = 0; // the worst frame's index among the timed ones, from 0
    bool empty = true;
};
template <typename Frame>
FrameTimes TimeEachFrame(benchmark::State& state, Frame frame) {
    FrameTimes t;
    double sum = 0;
    long count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        sum += seconds * 1000.0;
        if (seconds * 1000.0 > t.worstMs) {
            t.worstMs = seconds * 1000.0;
            t.worstAt = count;
        }
        ++count;
    }
    if (count == 0) return t;
    t.meanMs = sum / static_cast<double>(count);
    t.empty = false;
    return t;
}

constexpr int kPastLogoFrames = 900; // 15 s: past the logo and the start process

// The start-up road past the logo.
inline bool ReachStartupRoad() {
    StepFrames(kPastLogoFrames);
    return true;
}

inline bool ChatPanelOpen() {
    return Ostrel::UIMgr::S() != nullptr &&
           Ostrel::UIMgr::S()->FindPanel(Corbell::Game::UIID::MainGamePanel) != nullptr;
}

// Sample level 1 under way: the chat panel open, its first answers shown and
// the first one tapped as a player would; the frames after play the reply
// and the next turn's wait.
inline bool ReachChatLevel() {
    if (!StepUntil(ChatPanelOpen)) return false;
    StepUntil([] { return Engine::InputScript::ScreenPointOf("Answer_0").has_value(); }, 600);
    if (!Engine::InputScript::TapObject("Answer_0")) return false;
    while (Engine::InputScript::pendingFrames() > 0) StepFrame();
    return ChatPanelOpen();
}

// The start process done and the chat panel it opens first closed, the
// player record opened: where `--start wood` and `--start minigame` begin.
inline bool ReachGameplay() {
    auto started = [] {
        auto* game = Engine::Object::FindFirst<Corbell::Game::GameMgr>();
        return game != nullptr && game->gameplayInitSchedule() >= 2;
    };
    if (!StepUntil(started)) return false;
    StepUntil(ChatPanelOpen, 180);
    if (ChatPanelOpen()) Ostrel::UIMgr::S()->ClosePanelAsUIID(Corbell::Game::UIID::MainGamePanel);
    if (!Corbell::Game::GameDataMgr::S().GetPlayerInfoData()) Corbell::Game::GameDataMgr::S().Init();
    return true;
}

// The wood-block board (on a data folder past its tutorial it opens on free
// play), `settle` frames after the scene loaded.
inline bool ReachWood(int settle = 240) {
    if (!ReachGameplay()) return false;
    Engine::SceneLoader::LoadScene("WoodGameScene", Engine::SceneLoadMode::Additive);
    StepFrames(settle);
    return Engine::SceneLoader::IndexOf("WoodGameScene") >= 0;
}

// The wood-block states on the fixture folder's board (bench/README.md):
// its single cell (piece 0) goes down at the foot of the nearly full column
// 9, which clears, and the two squares left fit nowhere, so the game is lost.
inline bool WoodPanelOpen(Corbell::Game::UIID id) {
    return Ostrel::UIMgr::S() != nullptr && Ostrel::UIMgr::S()->FindPanel(id) != nullptr;
}

// Drags waiting piece k so that it comes down over cell (x, y) (a held
// piece floats four units above the finger); false without a board.
inline bool DropWoodPiece(int k, int x, int y) {
    auto* ctrl = Corbell::Game::WoodenblockMatrixCtrl::S();
    if (ctrl == nullptr || ctrl->Anchor(k) == nullptr) return false;
    const Engine::Vector3 home = ctrl->Anchor(k)->position();
    const Engine::Vector3 target = ctrl->CellCentre(x, y) + Engine::Vector3(0, -4, 0);
    Engine::InputScript::DragWorld(Engine::Vector3(home.x, home.y, 0), Engine::Vector3(target.x, target.y, 0), 20);
    while (Engine::InputScript::pendingFrames() > 0) StepFrame();
    return true;
}

// The column cleared: its blocks flying off (they leave 0.3 s after the drop).
inline bool ReachWoodRowClearing() {
    if (!ReachWood() || !DropWoodPiece(0, 9, 0)) return false;
    StepFrames(15);
    return true;
}

// The shop opened by the screen's button, its opening played.
inline bool ReachWoodShop() {
    if (!ReachWood() || !Engine::InputScript::TapObject("WoodHud/Store")) return false;
    if (!StepUntil([] { return WoodPanelOpen(Corbell::Game::UIID::PopStorePanel); }, 120)) return false;
    StepFrames(40);
    return true;
}

// The lose panel over the lost board, showing the board's picture, its opening played.
inline bool ReachWoodLosePanel() {
    if (!ReachWood() || !DropWoodPiece(0, 9, 0)) return false;
    if (!StepUntil([] { return WoodPanelOpen(Corbell::Game::UIID::LosePanel); }, 600)) return false;
    StepFrames(60);
    return true;
}

// Mini-game `scene` (variant 0) in its panel, `settle` frames into play.
inline bool ReachMiniGame(const std::string& scene, int settle = 240) {
    if (!ReachGameplay()) return false;
    Corbell::Game::SingleSmallGameData2 item;
    item.gameName = "SmallGame_" + scene;
    item.SceneName = scene;
    item.isShowAgainBtn = true;
    Corbell::Game::SmallGameManager::S().PlayOnly(item);
    Ostrel::UIMgr::S()->OpenTopPanel(Corbell::Game::UIID::SmallGamePanel, Ostrel::PanelListener());
    StepFrames(settle);
    return Ostrel::UIMgr::S()->FindPanel(Corbell::Game::UIID::SmallGamePanel) != nullptr;
}

} // namespace bench
