// The level map between chat levels.
//
//   LevelPanel   (UIID::LevelPanelABTest, "GamePanels/LevelPanel/LevelPanelB")
//                two map pages of level buttons; the page of the player level
//                is shown, and at the first level of a new page the page turn
//                slides the selected page in with a "new map" banner. Continue
//                asks for an interstitial without waiting, then opens the
//                mini-game of the completed level (or the video offer when its
//                countdown ran out) or the next chat level. From level 5 the
//                wood button starts the wood-block mode.
//   LevelPanelA  (UIID::LevelPanelNormal, "GamePanels/LevelPanel/LevelPanelA")
//                one scrolling list; continue without ads or reports.
//
// The panel lives from its opening to its closing (cache count 0), so the
// numbering and the page choice run at every opening. Main thread only.
#pragma once

#include <vector>

#include "framework/ui/AbstractAnimPanel.h"
#include "game/core/levels/LevelItem.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace Corbell::Game {

class LevelPanel : public Ostrel::AbstractAnimPanel {
public:
    // Used when the first page holds no more than one button.
    static constexpr int kDefaultLevelCount = 44;
    static constexpr const char* kWoodSceneName = "WoodGameScene";

    LevelPanel() = default;
    LevelPanel(const LevelPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<LevelPanel>& f);

    // The map page of a player level for `levelCount` levels a page.
    static int PageOf(int playerLevel, int levelCount);
    // Whether the player has just reached the first level of a new page.
    static bool IsPageStart(int playerLevel, int levelCount);

    void UpdateLevelItemState();
    void OnContinueBtnClick();
    void OnStartWoodGameBtnClick();
    void LookRewardADCallBack(bool flag);
    void LookInterADCallBackMethod(bool isClick);

    int levelCount() const { return levelCount_; }
    int page() const { return m_Page; }
    const std::vector<Engine::Handle<LevelItem>>& levelItems() const { return m_LevelItemList; }
    Engine::RectTransform* content(int index) const;
    Engine::RectTransform* newMapTips() const { return m_newMapTips.Get(); }
    Engine::Button* settingBtn() const { return m_SettingBtn.Get(); }
    Engine::Button* continueBtn() const { return m_ContinueBtn.Get(); }
    Engine::Button* woodGameBtn() const { return m_WoodGameBtn.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    void OnContinueClicked();
    void PlayPageTurn();

    std::vector<Engine::Handle<Engine::Transform>> LevelItemsContent;
    std::vector<Engine::Handle<Engine::RectTransform>> Contents;
    Engine::Handle<Engine::Button> m_SettingBtn;
    Engine::Handle<Engine::Button> m_ContinueBtn;
    Engine::Handle<Engine::Button> m_WoodGameBtn;
    Engine::Handle<Engine::RectTransform> m_newMapTips;
    std::vector<Engine::Handle<LevelItem>> m_LevelItemList;
    int levelCount_ = kDefaultLevelCount;
    int m_Page = 0;
    Engine::Sequence m_PageTurn;
};

class LevelPanelA : public Ostrel::AbstractAnimPanel {
public:
    LevelPanelA() = default;
    LevelPanelA(const LevelPanelA& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<LevelPanelA>& f);

    void UpdateLevelItemState();
    void OnContinueBtnClick();
    void LookRewardADCallBack(bool flag);
    void LookInterADCallBackMethod();

    const std::vector<Engine::Handle<LevelItem>>& levelItems() const { return m_LevelItemList; }
    Engine::ScrollRect* scrollView() const { return m_sr.Get(); }
    Engine::Button* continueBtn() const { return m_ContinueBtn.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<Engine::Transform> LevelItemsContent;
    Engine::Handle<Engine::Button> m_SettingBtn;
    Engine::Handle<Engine::Button> m_ContinueBtn;
    Engine::Handle<Engine::ScrollRect> m_sr;
    std::vector<Engine::Handle<LevelItem>> m_LevelItemList;
};

} // namespace Corbell::Game
