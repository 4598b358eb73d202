/*
 * Runs two forms of the level map, one with two alternating pages and one with a single scrolling
 * list. In both, OnUIInit gathers the LevelItem buttons, hooks up the clicks and numbers the
 * buttons, and OnPanelOpen then adjusts the view to the player level. Continue asks
 * SmallGameManager whether a mini-game is due, opens the next panel and closes the map. The paged
 * form must settle its levels per page before it picks a page or numbers a button, since both
 * depend on that count.
 */
#include "game/core/levels/LevelPanel.h"

#include <string>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/tween/Ease.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Screen.h"

namespace Corbell::Game {

namespace {

// Every LevelItem below the containers, containers in order, children in child order.
template <class Container>
void CollectItems(const Container& containers, std::vector<Engine::Handle<LevelItem>>& out) {
    // Only direct children are looked at; empty handles and children without a LevelItem are
    // skipped, so the list can be shorter than the child count.
    out.clear();
    for (const auto& handle : containers) {
        Engine::Transform* content = handle.Get();
        if (content == nullptr) continue;
        for (int i = 0; i < content->childCount(); ++i) {
            if (auto* item = content->GetChild(i)->sceneObject()->template GetComponent<LevelItem>())
                out.emplace_back(item);
        }
    }
}

void SetActive(Engine::Component* c, bool active) {
    if (c != nullptr) c->sceneObject()->SetActive(active);
}

} // namespace

// ---- LevelPanel ---------------------------------------------------------------------------

void LevelPanel::DeclareFields(Engine::FieldList<LevelPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("LevelItemsContent", &LevelPanel::LevelItemsContent)
        .Add("Contents", &LevelPanel::Contents)
        .Add("m_SettingBtn", &LevelPanel::m_SettingBtn)
        .Add("m_ContinueBtn", &LevelPanel::m_ContinueBtn)
        .Add("m_WoodGameBtn", &LevelPanel::m_WoodGameBtn)
        .Add("m_newMapTips", &LevelPanel::m_newMapTips);
}

int LevelPanel::PageOf(int playerLevel, int levelCount) {
    if (levelCount <= 0) levelCount = kDefaultLevelCount;
    // With 44 levels a page, levels 2 to 45 give page 0, 46 to 89 give page 1, and 90 is back on
    // page 0.
    return ((playerLevel - 2) / levelCount) % 2; // truncating toward zero: level 1 gives page 0
}

bool LevelPanel::IsPageStart(int playerLevel, int levelCount) {
    if (levelCount <= 0) levelCount = kDefaultLevelCount;
    const int a = playerLevel - 2;
    // Level 2 also has remainder 0 but belongs to the very first page, so a > 0 rules it out; with
    // 44 levels a page the first hit is level 46.
    return a > 0 && a % levelCount == 0;
}

Engine::RectTransform* LevelPanel::content(int index) const {
    if (index < 0 || index >= static_cast<int>(Contents.size())) return nullptr;
    return Contents[static_cast<std::size_t>(index)].Get();
}

void LevelPanel::OnUIInit() {
    Engine::Transform* first = LevelItemsContent.empty() ? nullptr : LevelItemsContent.front().Get();
    // One child is not counted as a level, so 45 buttons mean 44 levels a page. PageOf and
    // UpdateLevelItemState below use this count.
    levelCount_ = first != nullptr ? first->childCount() - 1 : 0;
    if (levelCount_ <= 0) {
        Ostrel::Log::e("LevelPanel: the first map page holds {0} level buttons; {1} levels a page are used",
                       first != nullptr ? first->childCount() : 0, kDefaultLevelCount);
        levelCount_ = kDefaultLevelCount;
    }
    AbstractAnimPanel::OnUIInit();
    const int level = BetweenLevels::CurLevel();
    m_Page = PageOf(level, levelCount_);
    Engine::LogSink::Info(std::to_string(level) + "__" + std::to_string(m_Page));
    // Hiding all pages first makes the result independent of the active state they were saved in.
    for (const auto& c : Contents) SetActive(c.Get(), false);
    SetActive(content(m_Page), true);
    CollectItems(LevelItemsContent, m_LevelItemList);
    if (auto* b = m_SettingBtn.Get()) {
        b->onClick().AddListener([] { BetweenLevels::OpenTopPanel(UIID::SettingPanel); });
    }
    if (auto* b = m_ContinueBtn.Get()) b->onClick().AddListener(this, &LevelPanel::OnContinueClicked);
    if (auto* b = m_WoodGameBtn.Get()) b->onClick().AddListener(this, &LevelPanel::OnStartWoodGameBtnClick);
    UpdateLevelItemState();
}

void LevelPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    const int level = BetweenLevels::CurLevel();
    // The test looks at the level alone, so the turn plays again if the map is reopened at the
    // same level. m_Page and levelCount_ must already be set by OnUIInit.
    if (IsPageStart(level, levelCount_)) PlayPageTurn();
    SetActive(m_WoodGameBtn.Get(), level > 4);
}

void LevelPanel::OnClose() {
    // The tweens move transforms of this panel, so a turn still under way is stopped when the
    // panel closes.
    if (m_PageTurn) m_PageTurn.Kill();
}

void LevelPanel::PlayPageTurn() {
    // The selected page comes in from the right and the other one leaves to
    // the left, so the map ends on the page of the player level.
    Engine::RectTransform* incoming = content(m_Page);
    // PageOf gives 0 or 1 for levels from 1 up, so 1 - m_Page is the other page.
    Engine::RectTransform* outgoing = content(1 - m_Page);
    Engine::RectTransform* banner = m_newMapTips.Get();
    // With either page missing nothing moves, and the page that OnUIInit switched on stays in
    // view.
    if (incoming == nullptr || outgoing == nullptr) return;
    const auto width = static_cast<float>(Engine::Screen::width());
    const auto height = static_cast<float>(Engine::Screen::height());
    incoming->anchoredPosition(Engine::Vector2(width, 0));
    outgoing->anchoredPosition(Engine::Vector2(0, 0));
    SetActive(incoming, true);
    SetActive(outgoing, true);
    m_PageTurn = Engine::TweenManager::Main().NewSequence();
    // Join runs the second slide beside the first, while each Append waits for what stands before
    // it, so the banner rises only once the pages have settled.
    m_PageTurn.Append(Engine::Tweens::AnchorMoveAxis(incoming, Engine::Axis::X, 0, 1).SetEase(Engine::Ease::InOutCubic))
        .Join(Engine::Tweens::AnchorMoveAxis(outgoing, Engine::Axis::X, -width, 1).SetEase(Engine::Ease::InOutCubic));
    if (banner != nullptr) {
        const float bannerHeight = banner->rect().height;
        SetActive(banner, true);
        // The banner starts a screen height plus its own height below its resting place, to be out
        // of view, and later returns to the same spot.
        banner->anchoredPosition(Engine::Vector2(0, -(bannerHeight + height)));
        m_PageTurn.Append(Engine::Tweens::AnchorMoveAxis(banner, Engine::Axis::Y, 0, 1).SetEase(Engine::Ease::OutBack))
            .AppendInterval(1)
            .Append(Engine::Tweens::AnchorMoveAxis(banner, Engine::Axis::Y, -(height + bannerHeight), 1)
                        .SetEase(Engine::Ease::InBack));
    }
}

void LevelPanel::UpdateLevelItemState() {
    for (const auto& item : m_LevelItemList) {
        // 44 levels a page give start number 45. Both pages get the same one, so the number stored
        // in each item has to set the pages apart.
        if (LevelItem* i = item.Get()) i->Init(levelCount_ + 1);
    }
}

void LevelPanel::OnContinueClicked() {
    if (!BetweenLevels::IsCheating()) {
        // The result callback is empty and the flow goes on below at once, so a missing or failed
        // ad can't hold the player up.
        Ostrel::AdsMgr::S().PlayInterAd("ChoiceLevelPanel_Continue", Ostrel::Run<bool>([](bool) {}),
                                        BetweenLevels::CurLevel(), "Inter0", "MainInter");
    }
    OnContinueBtnClick();
}

void LevelPanel::OnContinueBtnClick() {
    const std::string level = std::to_string(BetweenLevels::CurLevel());
    if (SmallGameManager::S().IsCurrentLevelHaveSmallGame()) {
        GameplayMgr* gameplay = GameplayMgr::S();
        if (gameplay != nullptr && gameplay->CheckCheatVideoCanShow()) {
            BetweenLevels::OpenTopPanel(UIID::CheatPlayVideoPanel);
            return; // the offer closes this map when it closes
        }
        BetweenLevels::SendGameStart("newGame", "miniGameLevel", level);
        // Sent before the panel opens, so that SmallGameManager chooses the entry for the present
        // level again instead of keeping its cached one.
        Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
        BetweenLevels::OpenTopPanel(UIID::SmallGamePanel);
    } else {
        BetweenLevels::SendGameStart("newGame", "mainGameLevel", level);
        BetweenLevels::OpenPanel(UIID::MainGamePanel);
    }
    CloseSelfPanel();
}

// The ad's answer is ignored: the player moves on either way.
void LevelPanel::LookRewardADCallBack(bool /*flag*/) { OnContinueBtnClick(); }
void LevelPanel::LookInterADCallBackMethod(bool /*isClick*/) { OnContinueBtnClick(); }

void LevelPanel::OnStartWoodGameBtnClick() {
    if (Engine::SceneLoader::IndexOf(kWoodSceneName) < 0) {
        // Closing first would leave the player without a panel.
        Ostrel::Log::w("The wood-block mode is not built yet");
        return;
    }
    BetweenLevels::SendEventDic("c_enter_woodgame", {{"item_level", std::to_string(BetweenLevels::CurLevel())}});
    BetweenLevels::SendGameStart("newGame", "specialLevel", "10086");
    CloseSelfPanel();
    // Additive loading leaves the present scene loaded beside the new one.
    Engine::SceneLoader::LoadSceneAsync(kWoodSceneName, Engine::SceneLoadMode::Additive);
}

// ---- LevelPanelA --------------------------------------------------------------------------

void LevelPanelA::DeclareFields(Engine::FieldList<LevelPanelA>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("LevelItemsContent", &LevelPanelA::LevelItemsContent)
        .Add("m_SettingBtn", &LevelPanelA::m_SettingBtn)
        .Add("m_ContinueBtn", &LevelPanelA::m_ContinueBtn)
        .Add("m_sr", &LevelPanelA::m_sr);
}

void LevelPanelA::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    // The single container is wrapped in a one-element vector so that the shared collector can
    // take it.
    CollectItems(std::vector<Engine::Handle<Engine::Transform>>{LevelItemsContent}, m_LevelItemList);
    if (auto* b = m_SettingBtn.Get()) {
        b->onClick().AddListener([] { BetweenLevels::OpenTopPanel(UIID::SettingPanel); });
    }
    if (auto* b = m_ContinueBtn.Get()) b->onClick().AddListener(this, &LevelPanelA::OnContinueBtnClick);
    UpdateLevelItemState();
}

void LevelPanelA::UpdateLevelItemState() {
    for (const auto& item : m_LevelItemList) {
        // The start number is fixed here, not worked out from the child count as in LevelPanel: a
        // stored number of 0 at sibling 44 becomes level 1.
        if (LevelItem* i = item.Get()) i->Init(45);
    }
}

void LevelPanelA::OnPanelOpen(const Ostrel::Args& /*args*/) {
    if (Engine::ScrollRect* sr = m_sr.Get()) {
        // The position falls by 0.01 a level: level 1 gives 0.99 and level 25 gives 0.75.
        sr->verticalNormalizedPosition(1.0f - static_cast<float>(BetweenLevels::CurLevel()) / 100.0f);
    }
}

void LevelPanelA::OnContinueBtnClick() {
    if (SmallGameManager::S().IsCurrentLevelHaveSmallGame()) {
        // As in LevelPanel, the cached mini-game entry is refreshed before the panel opens.
        Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
        BetweenLevels::OpenTopPanel(UIID::SmallGamePanel);
    } else {
        BetweenLevels::OpenPanel(UIID::MainGamePanel);
    }
    CloseSelfPanel();
}

void LevelPanelA::LookRewardADCallBack(bool /*flag*/) { OnContinueBtnClick(); }
void LevelPanelA::LookInterADCallBackMethod() { OnContinueBtnClick(); }

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::LevelPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::LevelPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::LevelPanelA, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::LevelPanelA)
