// The panel after a won mini-game (UIID::SuccessPanel,
// "GamePanels/SuccessPanel/SuccessPanel"). Continue asks for an interstitial
// without waiting ("SuccessPanelInterAD", not with the test switch), then
// opens the next mini-game of the level or, once all are passed, the next
// chat level ("game_start"). OpenBackgroundPanel offers the background that
// the level and the passed count earn. Opened with a text, it shows that
// headline (what the game achieved) in place of the template's, and with a
// second text that line under the star (the puzzles done; hidden without
// one, the star and its twinkles sit at m_StarAloneY, between the header and
// the button); its star pops in as it opens. Main thread only.
#pragma once

#include <functional>

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class SuccessPanel : public Ostrel::AbstractAnimPanel {
public:
    SuccessPanel() = default;
    SuccessPanel(const SuccessPanel& other)
        : AbstractAnimPanel(other), m_TitleText(other.m_TitleText), m_ProgressText(other.m_ProgressText),
          m_Star(other.m_Star), m_Sparkles(other.m_Sparkles), m_StarAloneY(other.m_StarAloneY) {}
    static void DeclareFields(Engine::FieldList<SuccessPanel>& f);

    void OnContinueClicked();
    void OnContinueBtnClick();
    void LookRewardADCallBack(bool obj);
    void LookInterADCallBackMethod();
    // Opens the background offer earned for (curLevel - 1, passed count);
    // false when there is none.
    static bool OpenBackgroundPanel(std::function<void()> callback);

    Engine::Button* continueBtn() const { return m_ContinueBtn.Get(); }
    Engine::Text* titleText() const { return m_TitleText.Get(); }
    Engine::Text* progressText() const { return m_ProgressText.Get(); }
    Engine::RectTransform* star() const { return m_Star.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<Engine::Button> m_ContinueBtn;
    Engine::Handle<Engine::Text> m_TitleText;
    Engine::Handle<Engine::Text> m_ProgressText;
    Engine::Handle<Engine::RectTransform> m_Star;
    Engine::Handle<Engine::RectTransform> m_Sparkles;
    float m_StarAloneY = 0.0f; // the star's height on the card when there is no count
    float m_StarY = 0.0f;      // the template's, above the count
    float m_SparklesY = 0.0f;
};

} // namespace Corbell::Game
