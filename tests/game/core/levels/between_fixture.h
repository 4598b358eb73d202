// A fixture for the panels between chat levels: a clean engine, the player
// data, the panel rows of these panels on their shipped templates (and the
// mask below them), a recording analytics adapter, and taps through the
// scripted input on the simulated clock.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game::testing {

// "event" or "event:label" or "event:{json}" per analytics call, in order.
class BetweenRecorder : public Ostrel::AbstractDataAnalysisAdapter {
public:
    explicit BetweenRecorder(std::vector<std::string>* out) : m_Out(out) {}
    std::string Platform() const override { return "between"; }
    void CustomEvent(const std::string& id, const Ostrel::AnalyticsValue& label) override {
        const std::string text = Ostrel::AnalyticsText(label);
        m_Out->push_back(text.empty() ? id : id + ":" + text);
    }
    void CustomEventDic(const std::string& id, Ostrel::EventDic* dic) override {
        m_Out->push_back(id + ":" + Ostrel::AnalyticsJson(dic).dump());
    }
    void CustomEventDic(const std::string& id, Ostrel::EventObjDic* dic) override {
        m_Out->push_back(id + ":" + Ostrel::AnalyticsJson(dic).dump());
    }

protected:
    bool DoAdapterInit(Ostrel::SDKConfig*, Ostrel::SDKAdapterConfig*) override { return true; }

private:
    std::vector<std::string>* m_Out;
};

class BetweenTest : public ::testing::Test {
protected:
    BetweenTest() {
        UIDataModule::InitUIPath();
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::UIDataTable::AddPanelData(Ostrel::EngineUI::MaskPanel, "", "Common/MaskPanel", true, 1);
        Ostrel::UIDataTable::AddPanelData(Ostrel::EngineUI::RatePanel, "", "Common/RatePanel", true, 0);
        Row(UIID::FaildPanel, "GamePanels/FaildPanel/FaildPanel");
        Row(UIID::SuccessPanel, "GamePanels/SuccessPanel/SuccessPanel");
        Row(UIID::LevelPanelNormal, "GamePanels/LevelPanel/LevelPanelA");
        Row(UIID::LevelPanelABTest, "GamePanels/LevelPanel/LevelPanelB");
        Row(UIID::SmallGamePanel, "GamePanels/SmallGamePanel/SmallGamePanel");
        Row(UIID::SettingPanel, "GamePanels/SettingPanel/SettingPanel");
        Row(UIID::LogoutConfirmPanel, "GamePanels/LogOutConfirmPanel/LogoutConfirmPanel");
        Row(UIID::GetBackgroundPanel, "GamePanels/GetBackgroundPanel/GetBackgroundPanel");
        Row(UIID::PrivacyAgreementPanel, "GamePanels/PrivacyAgreementPanel/PrivacyAgreementPanel");
        Row(UIID::HealthGameTipPanel, "GamePanels/HealthGameTipPanel/HealthGameTipPanel");
        Row(UIID::ReviewPanel, "GamePanels/ReviewPanel/ReviewPanel");
        Row(UIID::CheatPlayVideoPanel, "GamePanels/CheatPlayVideoPanel/CheatPlayVideoPanel");
        Row(UIID::CheckNetWorkPanel, "GamePanels/CheckNetWorkPanel/CheckNetWorkPanel");
        GameDataMgr::S().Init();
        // The shipped mini-game links: completing level 2 leads to a mini-game.
        SmallGameManager::ResetInstance();
        SmallGameManager::S().Init();
        Ostrel::DataAnalysisMgr::S()->InitSupplement();
        Ostrel::DataAnalysisMgr::S()->AddAdapter(std::make_unique<BetweenRecorder>(&events), "between");
    }
    static void Row(UIID id, const char* path) { Ostrel::UIDataTable::AddPanelData(id, "", path, true, 0); }

    PlayerInfoData& Player() { return *GameDataMgr::S().GetPlayerInfoData(); }
    void Cheat(bool on) { GameplayMgr::S()->SetCheatingForTest(on); }

    template <class P, class K>
    P* Find(K id) {
        return dynamic_cast<P*>(Ostrel::UIMgr::S()->FindPanel(id));
    }
    template <class K>
    bool IsOpen(K id) {
        return Ostrel::UIMgr::S()->FindPanel(id) != nullptr;
    }
    template <class P, class K>
    P* Open(K id, const Ostrel::Args& args = Ostrel::EmptyArgs, bool top = true) {
        if (top) Ostrel::UIMgr::S()->OpenTopPanel(id, Ostrel::PanelListener(), args);
        else Ostrel::UIMgr::S()->OpenPanel(id, Ostrel::PanelListener(), args);
        scope.RunFrames(2);
        return Find<P>(id);
    }

    // Taps the object as a player would, and lets the frames pass.
    void Tap(Engine::Component* c) {
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(Engine::InputScript::TapObject(c->sceneObject())) << c->sceneObject()->name();
        scope.RunFrames(static_cast<int>(Engine::InputScript::pendingFrames()) + 1);
    }
    static bool Shown(Engine::Component* c) { return c != nullptr && c->sceneObject()->activeInTree(); }
    static bool Shown(Engine::SceneObject* go) { return go != nullptr && go->activeInTree(); }

    // Draws the screen into the build folder as `file` and reads it back
    // into `shot`; false (with a test failure) when either step failed.
    bool Screenshot(const std::string& file) {
        Engine::SoftwareRenderer renderer;
        const std::string png = (std::filesystem::current_path() / file).string();
        std::string error;
        if (!Engine::WriteScreenshot(renderer, png, &error) || !shot.ReadPng(png, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }
    // The pixel at a point of the 1080 x 1920 layout (centre origin, y up).
    Engine::Color32 At(double x, double y) const {
        const double sx = shot.width() / 1080.0, sy = shot.height() / 1920.0;
        return shot.GetPixel(static_cast<int>((540 + x) * sx), static_cast<int>((960 - y) * sy));
    }

    // Recorded events whose name is `id`.
    std::vector<std::string> Events(const std::string& id) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e == id || e.rfind(id + ":", 0) == 0) out.push_back(e);
        return out;
    }

    GameStartScope scope;
    GameLogCapture log;
    std::vector<std::string> events;
    Engine::Surface shot;
};

} // namespace Corbell::Game::testing
