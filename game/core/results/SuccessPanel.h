// The panel after a won mini-game (UIID::SuccessPanel,
// "GamePanels/SuccessPanel/SuccessPanel"). Continue asks for an interstitial
// without waiting ("SuccessPanelInterAD", not with the test switch), then
// opens the next mini-game of the level or, once all are passed, the next
// chat level ("game_start"). OpenBackgroundPanel offers the background that
// the level and the passed count earn. Main thread only.
#pragma once

#include <functional>

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Selectable.h"

namespace Corbell::Game {

class SuccessPanel : public Ostrel::AbstractAnimPanel {
public:
    SuccessPanel() = default;
    SuccessPanel(const SuccessPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<SuccessPanel>& f);

    void OnContinueClicked();
    void OnContinueBtnClick();
    void LookRewardADCallBack(bool obj);
    void LookInterADCallBackMethod();
    // Opens the background offer earned for (curLevel - 1, passed count);
    // false when there is none.
    static bool OpenBackgroundPanel(std::function<void()> callback);

    Engine::Button* continueBtn() const { return m_ContinueBtn.Get(); }

protected:
    void OnUIInit() override;

private:
    Engine::Handle<Engine::Button> m_ContinueBtn;
};

} // namespace Corbell::Game
