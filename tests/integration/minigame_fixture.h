// The fixture of the mini-game play tests: the game started as a player
// starts it, the mini-game panel opened for a completed chat level or on one
// scene, scripted taps on the simulated clock, and what the analytics
// stand-ins received.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/minigames/SmallGamePanel.h"
#include "platform/engine/Scene.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "tests/game/core/game_test_support.h"
#include "tests/integration/golden_picture.h"

namespace Corbell::Game::testing {

// The mini-game events one analytics stand-in received, as "name:key=value".
inline std::vector<std::string> Events(const std::filesystem::path& file,
                                       const std::vector<std::string>& names = {"gt_start_play", "gt_end_play",
                                                                                "game_end"}) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("service", "") != "thinkingdata") continue;
        const std::string name = j.value("name", "");
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        std::string e = name;
        const auto& props = j["args"].contains("properties") ? j["args"]["properties"] : j["args"];
        for (const char* key : {"ectype_name", "result", "game_type", "game_id"})
            if (props.contains(key)) e += std::string(":") + key + "=" + props[key].get<std::string>();
        out.push_back(e);
    }
    return out;
}

inline int LoadedCopies(const char* name) {
    int n = 0;
    for (const Engine::Scene& scene : Engine::SceneRegistry::GetLoadedScenes()) n += scene.name() == name ? 1 : 0;
    return n;
}

// The screen now against the golden picture `name`.png (CORBELL_UPDATE_GOLDEN=1 rewrites it).
inline void ExpectPicture(const std::string& name) { ExpectGamePicture(name); }

class MiniGamePlayTest : public ::testing::Test {
protected:
    MiniGamePlayTest() { Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    ~MiniGamePlayTest() override { Engine::NetInfo::SetReachability(std::nullopt); }

    // The game started; chat level `completed` won; the mini-game panel open.
    SmallGamePanel* OpenAfterLevel(int completed) {
        StartGame();
        Player()->UpdateLevel(completed + 1);
        Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
        EXPECT_TRUE(SmallGameManager::S().IsCurrentLevelHaveSmallGame())
            << SmallGameManager::S().hasData() << Player()->GetLevel();
        Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
        EXPECT_TRUE(scope.RunUntil([&] { return Panel() != nullptr && Panel()->currentItem().has_value(); }))
            << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
        return Panel();
    }
    // The game started and the panel open on the one mini-game `scene`.
    SmallGamePanel* OpenGame(const std::string& scene, const std::string& title) {
        StartGame();
        return OpenPanelOn(scene, title);
    }
    // The game started as a player starts it, its main panel closed.
    void StartGame() {
        EXPECT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
        EXPECT_TRUE(scope.RunUntil([&] { return Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) != nullptr; }));
        Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
    }
    // The panel opened again on the one mini-game `scene` (the game already started).
    SmallGamePanel* OpenPanelOn(const std::string& scene, const std::string& title) {
        SingleSmallGameData2 item;
        item.gameName = title;
        item.SceneName = scene;
        return OpenPanelOn(item);
    }
    SmallGamePanel* OpenPanelOn(const SingleSmallGameData2& item) {
        SmallGameManager::S().PlayOnly(item);
        Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
        EXPECT_TRUE(scope.RunUntil([&] { return Panel() != nullptr && Panel()->currentItem().has_value(); }))
            << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
        return Panel();
    }
    // Taps the keys of `number` on the keypad.
    void TypeOnKeypad(int number) {
        for (char digit : std::to_string(number)) {
            ASSERT_TRUE(Engine::InputScript::TapObject(std::string("ClacPrice/Variant0/Key_") + digit));
            scope.RunFrames(Engine::InputScript::pendingFrames());
        }
    }
    static SmallGamePanel* Panel() {
        return dynamic_cast<SmallGamePanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::SmallGamePanel));
    }
    static PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }
    static bool SceneLoaded(const char* name) { return Engine::SceneRegistry::GetSceneByName(name).IsValid(); }
    std::vector<std::string> Analytics() {
        return Events(std::filesystem::path(scope.engine().persistentFolder()) / "sdk" / "analytics.jsonl");
    }
    std::vector<std::string> Analytics(const std::vector<std::string>& names) {
        return Events(std::filesystem::path(scope.engine().persistentFolder()) / "sdk" / "analytics.jsonl", names);
    }

    GameStartScope scope;
    GameLogCapture log;
};

} // namespace Corbell::Game::testing
