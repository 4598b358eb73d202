// A clean engine with the UI manager on the shipped UI root and panel
// templates (loaded through the resource layer), the mask and float-message
// panels registered, at a small screen.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/FloatMessage.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {

class ShippedUITest : public ::testing::Test {
protected:
    ShippedUITest() {
        EventSystem::ResetInstance();
        FloatMessage::ResetInstance();
        Engine::Screen::SetResolution(540, 960);
        UIDataTable::Clear();
        PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
        UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "FloatMessagePanel", "Common/FloatMessagePanel1", true,
                                  1);
        UIDataTable::AddPanelData(EngineUI::MaskPanel, "MaskPanel", "Common/MaskPanel", true, 1);
        m_Mgr = UIMgr::S();
        Frame();
    }
    ~ShippedUITest() override {
        UIDataTable::Clear();
        PanelData::PREFIX_PATH.clear();
    }
    void Frame(int n = 1) { m_Engine.RunFrames(n); }
    // The texts shown under a panel (active objects only).
    static std::vector<std::string> TextsOf(AbstractPanel* panel) {
        std::vector<std::string> out;
        if (panel == nullptr) return out;
        for (auto* t : panel->sceneObject()->GetComponentsInChildren<Engine::Text>(false)) out.push_back(t->text());
        return out;
    }
    static bool Shows(AbstractPanel* panel, const std::string& text) {
        for (const auto& t : TextsOf(panel))
            if (t == text) return true;
        return false;
    }

    LogCapture m_Log;
    Engine::EngineTestScope m_Engine;
    UIMgr* m_Mgr = nullptr;
};

} // namespace Ostrel::testing
