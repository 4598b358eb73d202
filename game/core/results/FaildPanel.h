// The panel after a lost chat level (UIID::FaildPanel,
// "GamePanels/FaildPanel/FaildPanel").
//
//   skip   "skip_mini_game"; free on level 1 and with the test switch, else
//          a rewarded video ("FaildPanel_JumpLevel"). A granted skip passes
//          the level, advances it, saves at once and opens the mini-game of
//          the level or the next chat level. The grant does not depend on the
//          panel: a reward that arrives after the panel closed still counts.
//   again  an interstitial without waiting ("FaildPanel_Again", not with the
//          test switch), then the same level again in the same frame.
//
// Opening reports "game_end" once. Main thread only.
#pragma once

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Selectable.h"

namespace Corbell::Game {

class FaildPanel : public Ostrel::AbstractAnimPanel {
public:
    FaildPanel() = default;
    FaildPanel(const FaildPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<FaildPanel>& f);

    void OnSkipBtnClick();
    void OnAgainClicked();
    void OnAgainBtnClick();
    // Grants the skip (the argument, whether the ad was clicked, is unused).
    static void LookRewardADCallBackMethod(bool obj);
    void LookInterADCallBackMethod(bool isClick);
    void LookRewardADCallBack(bool obj);

    Engine::Button* continueBtn() const { return m_ContinueBtn.Get(); }
    Engine::Button* againBtn() const { return m_AgainBtn.Get(); }
    // The skip goes on at once (level 1, the test switch) rather than after a video.
    static bool SkipIsFree();

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    Engine::Routine AgainBtnDelayShow();

    Engine::Handle<Engine::Button> m_ContinueBtn;
    Engine::Handle<Engine::Button> m_AgainBtn;
    // What the skip costs, shown on its button: nothing, or a video.
    Engine::Handle<Engine::SceneObject> m_SkipFreeTag;
    Engine::Handle<Engine::SceneObject> m_SkipVideoTag;
    Engine::RoutineHandle m_AgainBtnCoroutine;
};

} // namespace Corbell::Game
