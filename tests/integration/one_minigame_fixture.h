// A fixture that starts the game as a player does and opens the mini-game
// panel on one scene, for tests that play that game by scripted input.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "framework/ui/UIMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/minigames/SmallGamePanel.h"
#include "platform/engine/Scene.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "tests/game/core/game_test_support.h"
#include "tests/integration/minigame_fixture.h"

namespace Corbell::Game::testing {

class OneMiniGameTest : public MiniGamePlayTest {
protected:
    // The game started and the panel open on `scene` (with its again button),
    // showing scene variant `variant`.
    void OpenGame(const std::string& scene, const std::string& title, int variant = 0) {
        StartGame();
        SingleSmallGameData2 item;
        item.gameName = title;
        item.SceneName = scene;
        item.isShowAgainBtn = true;
        item.LoadGameObjIndex = variant;
        ASSERT_NE(OpenPanelOn(item), nullptr);
        ASSERT_TRUE(scope.RunUntil([&] { return Engine::SceneRegistry::GetSceneByName(scene).IsValid(); }))
            << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
    }
    // Runs the frames of the input queued so far.
    void Play() { scope.RunFrames(Engine::InputScript::pendingFrames()); }
    void TapObject(const Engine::SceneObject* go) {
        ASSERT_TRUE(Engine::InputScript::TapObject(go));
        Play();
    }
    void PressAgain() { TapObject(Panel()->againBtn()->sceneObject()); }
    // The panel closed after a win and the scene went with it.
    bool WonAndClosed(const std::string& scene) {
        return scope.RunUntil([&] { return Panel() == nullptr; }) &&
               !Engine::SceneRegistry::GetSceneByName(scene).IsValid();
    }
};

} // namespace Corbell::Game::testing
