// Ads that really play in the game: the shipped ad tables over the
// mediation adapter, the stand-in's ads drawn on screen and closed by a tap
// once their countdown allows it, beside the panels between chat levels.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/ThreadMgr.h"
#include "framework/resources/ResMgr.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/sdk/MediationScreen.h"
#include "tests/game/core/ads/drawn_video_screen.h"
#include "tests/game/core/levels/between_fixture.h"

namespace Corbell::Game::testing {

inline std::string ReadConfig(const char* name) {
    std::ifstream in(std::filesystem::path(CORBELL_SOURCE_DIR) / "config" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DrawnVideoTest : public BetweenTest {
protected:
    // Every unit fills on the next frame; a video may be closed after 1 s.
    static constexpr const char* kEveryUnitAtOnce =
        R"({"thread": "main", "units": {"*": {"outcomes": ["fill"], "frames": 1, "countdownSeconds": 1, "reward": true}}})";

    explicit DrawnVideoTest(const char* standInScript = kEveryUnitAtOnce) {
        Ostrel::ThreadMgr::S().Init(); // the ad layer's main-thread steps, live in this engine world
        standIn.Reset();
        EXPECT_TRUE(standIn.LoadScript(standInScript));
        Ostrel::TDAdConfigTable::ParseText(ReadConfig("ad_config.txt"));
        Ostrel::TDAdPlacementTable::ParseText(ReadConfig("ad_placement.txt"));
        // The ad layer's panels come from the common bundle, as in the game.
        Ostrel::ResMgr::S()->InitResMgr();
        Ostrel::UIDataTable::SetABMode(true);
        Ostrel::UIDataTable::AddPanelData(Ostrel::SDKUI::AdDisplayer, "", "Common/AdDisplayer", false, 1);
        Ostrel::UIDataTable::AddPanelData(UIID::CreditMixAdDisplayPanel, "", "Common/CreditMixAdDisplayPanel", false, 1);
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::AdsMgr& ads = Ostrel::AdsMgr::ResetInstance();
        ads.Init();
        ads.InitAllAdData();
        ads.PreloadAllAd();
    }
    ~DrawnVideoTest() override {
        standIn.WaitIdle();
        standIn.LoadScript(R"({})");
        Ostrel::AdsMgr::ResetInstance();
    }

    bool VideoReady() { return testing::VideoReady(scope); }
    Engine::SceneObject* CloseButtonOfTheVideo() { return testing::CloseButtonOfTheVideo(scope); }
    void TapObject(Engine::SceneObject* go) { testing::TapAndPlay(scope, go); }

    Engine::MediationStandIn& standIn = Engine::MediationStandIn::S();
};

} // namespace Corbell::Game::testing
