/*
 * Checks the first steps of the app, from the loader to the game's root object. The loader reaches
 * ApplicationMgr through its registered class name, and the manager's steps then set the frame
 * rate, keep the screen awake and create GameMgr. The steps are called one by one, so each effect
 * can be tied to its call.
 */
#include "game/core/startup/ApplicationMgr.h"

#include <gtest/gtest.h>

#include "framework/foundation/app/AppLoader.h"
#include "game/core/startup/GameMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

TEST(ApplicationMgr, IsTheManagerTheFirstScenesLoaderReaches) {
    EXPECT_EQ(Ostrel::AppLoader::applicationMgr().className, "ApplicationMgr");
    GameStartScope scope;
    GameLogCapture log;
    Engine::Component* reached = Ostrel::AppLoader::ReachApplicationMgr();
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(reached, ApplicationMgr::S());
    EXPECT_EQ(Engine::SceneObject::Find("[App]/ApplicationMgr"), reached->sceneObject());
    EXPECT_EQ(log.Count("Init[ApplicationMgr]"), 1);
}

TEST(ApplicationMgr, StepsSetTheFrameRateKeepTheScreenOnAndStartTheRoot) {
    GameStartScope scope;
    GameLogCapture log;
    ApplicationMgr* app = ApplicationMgr::S();
    ASSERT_NE(app, nullptr);
    // Switched off first, so the true read later must come from InitAppEnvironment.
    Engine::Application::SetScreenNeverSleeps(false);

    app->InitThirdLibConfig();
    EXPECT_EQ(Engine::Time::targetFrameRate(), 60);
    app->InitAppEnvironment();
    EXPECT_TRUE(Engine::Application::screenNeverSleeps());
    // The root must not exist before StartGame, or finding it afterwards would prove nothing.
    EXPECT_EQ(Engine::SceneObject::Find("[Game]/GameMgr"), nullptr);
    app->StartGame();
    ASSERT_NE(Engine::SceneObject::Find("[Game]/GameMgr"), nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("[Game]/GameMgr")->GetComponent<GameMgr>(), GameMgr::S());
    EXPECT_EQ(log.Count("Init[GameMgr]"), 1);
}

} // namespace
} // namespace Corbell::Game
