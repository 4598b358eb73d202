// Small helpers of the wood-mode tests: saved piece slots, the record as
// the game data file holds it, and a count of the board's blocks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/data/WoodenblockMatrixGroup.h"
#include "game/woodblock/WoodChest.h"
#include "game/woodblock/WoodMainPanel.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "game/woodblock/WoodenblockMatrixData.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game::testing {

// A saved slot of 25 cells, Block at the given (i, j).
inline WoodenblockPuzzleSlot SlotOf(std::initializer_list<std::pair<int, int>> filled) {
    auto slot = std::make_shared<std::vector<WoodenblockMatrixGroupPtr>>();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            bool on = false;
            for (auto [fi, fj] : filled) on = on || (fi == i && fj == j);
            auto c = std::make_shared<WoodenblockMatrixGroup>();
            c->Init(on, i, j);
            slot->push_back(std::move(c));
        }
    return slot;
}

// The player record as the game data file holds it now (what a restart finds).
inline nlohmann::json SavedRecord() {
    auto text = Ostrel::SerializeHelper::ReadFileText(GameDataHandler::s_path());
    if (!text) return {};
    return nlohmann::json::parse(Ostrel::SerializeHelper::FileTextToJson(*text, true))["playerInfoData"];
}
// Block cells of each saved tray slot (-1 for an empty one).
inline std::vector<int> SavedTray(const nlohmann::json& record) {
    std::vector<int> out;
    if (!record.contains("puzzleDatas")) return out;
    for (const auto& slot : record["puzzleDatas"]) {
        int n = slot.is_null() ? -1 : 0;
        if (!slot.is_null())
            for (const auto& cell : slot) n += cell["MyMatrixGroupState"] == 1 ? 1 : 0;
        out.push_back(n);
    }
    return out;
}
inline int SavedBlocks(const nlohmann::json& record) {
    int n = 0;
    if (!record.contains("woodenblockMatrixGroups")) return -1;
    for (const auto& cell : record["woodenblockMatrixGroups"]) n += cell["MyMatrixGroupState"] == 1 ? 1 : 0;
    return n;
}

// Block cells of the board model singleton.
inline int BlocksOnBoard() {
    int n = 0;
    for (auto& column : WoodenblockMatrixData::S().WoodenblockMatrixGroups())
        for (auto& c : column) n += c && c->MyMatrixGroupState() == MatrixGroupState::Block ? 1 : 0;
    return n;
}

// Drags piece k so that its centre comes down over cell (x, y) (a held
// piece floats four units above the finger), then plays the frames.
inline void DropPiece(Engine::EngineTestScope& engine, WoodenblockMatrixCtrl* ctrl, int k, int x, int y,
                      int frames = 20) {
    const Engine::Vector3 home = ctrl->Anchor(k)->position();
    const Engine::Vector3 target = ctrl->CellCentre(x, y) + Engine::Vector3(0, -4, 0);
    Engine::InputScript::DragWorld(Engine::Vector3(home.x, home.y, 0), Engine::Vector3(target.x, target.y, 0), frames);
    engine.RunFrames(Engine::InputScript::pendingFrames() + 1);
}

// "WoodGameScene" with its screen, from a record at tutorial step g and
// sub-step s, the wall clock at 10:00:00 (UTC, no offset) on a fixed day.
class WoodSceneTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kTenOClock = 1798797600; // 2027-01-01 10:00:00
    void Start(int g, int s = 0, int score = 0) {
        Engine::WallClock::SetUtcOffset(0);
        Engine::WallClock::Set(kTenOClock);
        Engine::Screen::SetResolution(1080, 1920);
        Engine::EngineRandom::Seed(5);
        WoodenblockMatrixData::ResetInstance();
        GameDataMgr::S().Init();
        player = GameDataMgr::S().GetPlayerInfoData();
        player->guidNum = g;
        player->sonGuidNum = s;
        player->curScore = score;
        TreasureChestDataMgr::Restart();
        ASSERT_TRUE(Engine::SceneLoader::LoadScene("WoodGameScene", Engine::SceneLoadMode::Additive).IsValid());
        scope.RunFrames(3);
        ctrl = WoodenblockMatrixCtrl::S();
        ASSERT_NE(ctrl, nullptr);
        hud = Engine::Object::FindFirst<WoodMainPanel>();
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override {
        GameDataMgr::S().Forget();
        Engine::WallClock::UseSystem();
    }
    // The panel requests of the run so far (the test has no panel table, so each is logged by id).
    int Requests(int uiid) const { return log.Count("UIID:" + std::to_string(uiid)); }
    template <class K>
    void Send(K key, const Ostrel::Args& args = Ostrel::EmptyArgs) {
        Ostrel::EventSystem::S().Send(key, args);
    }

    GameStartScope scope;
    GameLogCapture log;
    PlayerInfoData* player = nullptr;
    WoodenblockMatrixCtrl* ctrl = nullptr;
    WoodMainPanel* hud = nullptr;
};

} // namespace Corbell::Game::testing
