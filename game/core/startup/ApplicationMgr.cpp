#include "game/core/startup/ApplicationMgr.h"

#include "framework/foundation/app/AppLoader.h"
#include "framework/services/startup/SDKMgr.h"
#include "game/core/startup/GameMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

namespace Corbell::Game {

void ApplicationMgr::InitThirdLibConfig() {
    Engine::Time::targetFrameRate(60);
    // Tweens are never recycled here; safe mode checks each tween's link
    // before it writes, and only errors are logged.
    Engine::TweenSettings s;
    s.safeMode = true;
    s.logWarnings = false;
    Engine::TweenManager::Main().Configure(s);
    // The SDK layer: Firebase, the analytics hub and the permission request;
    // the rest of the SDKs start at the first permission answer.
    if (Ostrel::SDKMgr* sdk = Ostrel::SDKMgr::S()) sdk->Init();
}

void ApplicationMgr::InitAppEnvironment() { Engine::Application::SetScreenNeverSleeps(true); }

void ApplicationMgr::StartGame() {
    if (GameMgr* root = GameMgr::S()) root->InitGameMgr();
}

} // namespace Corbell::Game

OSTREL_REGISTER_APPLICATION_MGR(Corbell::Game::ApplicationMgr)
