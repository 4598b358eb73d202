/*
 * Lays out the won panel for the texts it is opened with and decides where Continue leads.
 * Initialisation records the template heights of the star and its twinkles, and each opening
 * places both from those records. Continue does not advance the player; it asks the mini-game
 * manager whether the completed level has anything left to play. The background offer is a
 * separate static road that needs the player's data but no open success panel.
 */
#include "game/core/results/SuccessPanel.h"

#include <string>

#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "game/core/assets/BackgroundData.h"
#include "game/core/base/UIID.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

// m_StarY and m_SparklesY stay out of the fields because OnUIInit measures them from the template.
void SuccessPanel::DeclareFields(Engine::FieldList<SuccessPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_ContinueBtn", &SuccessPanel::m_ContinueBtn)
        .Add("m_TitleText", &SuccessPanel::m_TitleText)
        .Add("m_ProgressText", &SuccessPanel::m_ProgressText)
        .Add("m_Star", &SuccessPanel::m_Star)
        .Add("m_Sparkles", &SuccessPanel::m_Sparkles)
        .Add("m_StarAloneY", &SuccessPanel::m_StarAloneY);
}

void SuccessPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (auto* b = m_ContinueBtn.Get()) b->onClick().AddListener(this, &SuccessPanel::OnContinueClicked);
    // Must run before an opening moves these objects; a height measured later could already
    // include the lift.
    if (Engine::RectTransform* rt = m_Star.Get()) m_StarY = rt->anchoredPosition().y;
    if (Engine::RectTransform* rt = m_Sparkles.Get()) m_SparklesY = rt->anchoredPosition().y;
}

void SuccessPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractAnimPanel::OnPanelOpen(args);
    if (const std::string* headline = Ostrel::ArgAs<std::string>(args, 0); headline != nullptr && !headline->empty())
        if (Engine::Text* t = m_TitleText.Get()) t->text(*headline);
    const std::string* progress = Ostrel::ArgAs<std::string>(args, 1);
    const bool counted = progress != nullptr && !progress->empty();
    if (Engine::Text* t = m_ProgressText.Get()) {
        t->sceneObject()->SetActive(counted);
        if (counted) t->text(*progress);
    }
    // Without a count the star closes up into the middle, its twinkles with it.
    const float lift = counted ? 0.0f : m_StarAloneY - m_StarY;
    // Adds the lift to the recorded height, not to the current one, so repeated openings do not
    // drift. With m_StarY 100, m_StarAloneY 40 and twinkles at 130, the lift is -60: the star goes
    // to 40 and the twinkles to 70, still 30 apart.
    auto place = [lift](Engine::RectTransform* rt, float y) {
        if (rt == nullptr) return;
        Engine::Vector2 at = rt->anchoredPosition();
        at.y = y + lift;
        rt->anchoredPosition(at);
    };
    place(m_Star.Get(), m_StarY);
    place(m_Sparkles.Get(), m_SparklesY);
    if (Engine::RectTransform* rt = m_Star.Get()) {
        Engine::Tweens::Bind(Engine::Tweens::PopIn(rt->transform(), 0.2f, 0.45f), this);
    }
}

void SuccessPanel::OnContinueClicked() {
    if (!BetweenLevels::IsCheating()) {
        Ostrel::AdsMgr::S().PlayInterAd("SuccessPanelInterAD", Ostrel::Run<bool>([](bool) {}),
                                        BetweenLevels::CurLevel(), "Inter0", "MainInter");
    }
    OnContinueBtnClick();
}

void SuccessPanel::OnContinueBtnClick() {
    if (SmallGameManager::S().IsFinishedCurrentLevelAllSmalllGame()) {
        BetweenLevels::SendGameStart("newGame", "mainGameLevel", std::to_string(BetweenLevels::CurLevel()));
        BetweenLevels::OpenPanel(UIID::MainGamePanel);
    } else {
        BetweenLevels::OpenTopPanel(UIID::SmallGamePanel);
    }
    CloseSelfPanel();
}

void SuccessPanel::LookRewardADCallBack(bool /*obj*/) { OnContinueBtnClick(); }
void SuccessPanel::LookInterADCallBackMethod() { OnContinueBtnClick(); }

bool SuccessPanel::OpenBackgroundPanel(std::function<void()> callback) {
    std::shared_ptr<const BackgroundData> data = BackgroundData::Load();
    PlayerInfoData* player = BetweenLevels::Player();
    // On false nothing has opened and the callback has not run, so the caller has to carry on
    // itself.
    if (data == nullptr || player == nullptr) return false;
    const int level = player->GetLevel() - 1;
    const int passed = player->GetUserPassCurrentLevelSmallGameCount();
    const BackGroundFindData* found = data->FindEarned(player->GetLevel(), passed);
    if (found == nullptr) return false;
    Ostrel::Args args;
    args.emplace_back(found->backgroundImgNum);
    // A missing callback goes in as an empty std::any, since one wrapped around an empty
    // std::function would still report a value.
    args.emplace_back(callback ? std::any(std::move(callback)) : std::any());
    args.emplace_back(std::any());
    BetweenLevels::OpenTopPanel(UIID::GetBackgroundPanel, args);
    Engine::LogSink::Info("埋点，上报广告关卡ID");
    // The offer is already opened here, so without an analytics hub only the report is dropped. A
    // player on level 5 with 2 mini-games passed reports "4_2".
    if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S()) {
        Ostrel::EventObjDic dic;
        dic.Set("gt_background_adshow", Ostrel::AnalyticsValue(std::to_string(level) + "_" + std::to_string(passed)));
        hub->CustomEventDic("gt_background_adshow", &dic);
    }
    return true;
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::SuccessPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::SuccessPanel)
