// Show requests under a real UI: the packaged UI root and the AdDisplayer
// and float-message templates, registered as the game registers them, and
// the results of requests written down.
#pragma once

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "framework/sdk/ads/AdDisplayer.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Ostrel::adtest {

// One result of a show request.
struct AdResult {
    bool shown = false, rewarded = false, clicked = false;
    std::string rewardID;
    bool operator==(const AdResult&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const AdResult& r) {
    return os << "(" << r.shown << "," << r.rewarded << "," << r.clicked << ",'" << r.rewardID << "')";
}

// Registers the panels a show request needs; use beside AdsTest or TorvaneTest.
class DisplayerUI {
public:
    DisplayerUI() {
        UIDataTable::Clear();
        PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
        UIDataTable::AddPanelData(SDKUI::AdDisplayer, "AdDisplayer", "Common/AdDisplayer", false, 1);
        UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "FloatMessagePanel", "Common/FloatMessagePanel1", true,
                                  1);
        UIMgr::S();
    }
    ~DisplayerUI() {
        UIDataTable::Clear();
        PanelData::PREFIX_PATH.clear();
    }

    AdShowResultDelegate Capture() {
        return AdShowResultDelegate([this](bool shown, bool rewarded, bool clicked, const std::string& id) {
            results.push_back({shown, rewarded, clicked, id});
        });
    }
    static AdDisplayer* Panel() { return dynamic_cast<AdDisplayer*>(UIMgr::S()->FindPanel(SDKUI::AdDisplayer)); }
    // A text of that content is on screen (the float messages).
    static bool TextShown(const std::string& text) {
        for (auto* t : Engine::Object::FindAll<Engine::Text>()) {
            if (t->text() == text && t->sceneObject()->activeInTree()) return true;
        }
        return false;
    }

    std::vector<AdResult> results;
};

// The game under ads and ad panels in pictures: a full-screen page of the UI
// root in a warm paper colour, with one line of a level's text.
inline Engine::RectTransform* BuildGamePage() {
    UIRoot* root = UIMgr::S()->uiRoot();
    if (!root) return nullptr;
    auto* parent = root->rootCanvas()->sceneObject()->GetComponent<Engine::RectTransform>();
    Engine::RectTransform* page = Engine::RectTransform::Create("Game", parent);
    page->sceneObject()->layer(5);
    page->SetAnchors({0, 0}, {1, 1});
    page->sizeDelta({0, 0});
    page->sceneObject()->AddComponent<Engine::Image>()->color({0.96f, 0.92f, 0.80f, 1});
    page->transform()->SetAsFirstSibling();
    Engine::RectTransform* line = Engine::RectTransform::Create("Line", page);
    line->sceneObject()->layer(5);
    line->SetAnchors({0.1f, 0.55f}, {0.9f, 0.65f});
    line->sizeDelta({0, 0});
    auto* text = line->sceneObject()->AddComponent<Engine::Text>();
    text->text("Level 3: who ate the cake?");
    text->fontSize(64);
    text->color({0.25f, 0.2f, 0.15f, 1});
    return page;
}

} // namespace Ostrel::adtest
