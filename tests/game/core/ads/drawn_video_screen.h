// The drawn rewarded video as a player meets it, for any test that runs
// frames: ready to be asked for, its close button once it can be closed,
// and the stand-in's settings with the reward switched off.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/sdk/MediationScreen.h"

namespace Corbell::Game::testing {

// The rewarded video loaded: ready to be asked for.
template <class Scope>
bool VideoReady(Scope& scope) {
    Ostrel::AdInterface* reward = Ostrel::AdsMgr::S().GetAdInterface("Reward0");
    return reward != nullptr && scope.RunUntil([reward] { return reward->isAdReady(); });
}

// The drawn video's close button, once the video is on screen and can be
// closed; null when it never comes.
template <class Scope>
Engine::SceneObject* CloseButtonOfTheVideo(Scope& scope) {
    Engine::SceneObject* close = nullptr;
    scope.RunUntil([&] {
        Engine::SceneObject* root = Engine::MediationScreen::Root();
        if (root == nullptr || !root->activeInTree()) return false;
        for (int i = 0; i < root->transform()->childCount() && close == nullptr; ++i) {
            Engine::Transform* c = root->transform()->GetChild(i)->Find("Close");
            if (c != nullptr && c->sceneObject()->activeInTree()) close = c->sceneObject();
        }
        return close != nullptr;
    });
    return close;
}

// A full-screen ad's backdrop: one of the stand-in adverts' deep colours
// (no channel above 130, one of at least 60).
template <class C>
bool AdBackdrop(const C& c) {
    const int hi = std::max({int(c.r), int(c.g), int(c.b)});
    return hi <= 130 && hi >= 60;
}

// A tap on `go` (the video's close button, say), played to its end.
template <class Scope> void TapAndPlay(Scope& scope, Engine::SceneObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(Engine::InputScript::TapObject(go));
    scope.RunFrames(static_cast<int>(Engine::InputScript::pendingFrames()) + 2);
}

// The shipped stand-in settings with every video watched to its end but not
// rewarded, written as the player's own copy and read again.
inline void VideosGiveNoReward(const std::filesystem::path& persistentFolder) {
    std::ifstream in(std::filesystem::path(CORBELL_SOURCE_DIR) / "Resources" / "Config" / "StandIns" /
                     "Mediation.json");
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(settings.is_discarded());
    for (auto& [unit, values] : settings["units"].items()) values["reward"] = false;
    std::filesystem::create_directories(persistentFolder / "StandIns");
    std::ofstream(persistentFolder / "StandIns" / "Mediation.json") << settings.dump(2);
    Engine::MediationStandIn::S().LoadDefaultScript();
}

} // namespace Corbell::Game::testing
