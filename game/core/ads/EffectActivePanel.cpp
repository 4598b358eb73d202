/*
 * Shows an activated effect and takes itself away again, by a timed routine or by the confirm
 * button. Both ways go through the hide animation: its beginning fires the close callback, its end
 * closes the panel. Opening again replaces the pending routine, so the display time starts over.
 */
#include "game/core/ads/EffectActivePanel.h"

#include "framework/tables/I18Mgr.h"
#include "framework/ui/UIDefine.h"
#include "game/core/assets/SpriteLoader.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Transform.h"

namespace Corbell::Game {

// Stays true through the hide animation, until OnClose.
bool EffectActivePanel::s_IsOpening = false;

void EffectActivePanel::DeclareFields(Engine::FieldList<EffectActivePanel>& f) {
    f.Inherit<AbstractAnimPanel>();
    f.Add("m_TitleText", &EffectActivePanel::m_TitleText)
        .Add("m_ContentImage", &EffectActivePanel::m_ContentImage)
        .Add("m_ConfirmBtn", &EffectActivePanel::m_ConfirmBtn)
        .Add("m_DetailText", &EffectActivePanel::m_DetailText);
}

void EffectActivePanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (Ostrel::I18Mgr::S().langugePrefix() == "en") {
        if (Engine::Text* detail = m_DetailText.Get()) detail->fontSize(35);
    }
}

void EffectActivePanel::OnPanelOpen(const Ostrel::Args& args) {
    OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1, Ostrel::EmptyArgs);
    // Read before the data, because SetData applies the scale to the icon.
    if (const Engine::Vector3* scale = Ostrel::ArgAs<Engine::Vector3>(args, 1)) m_IconScale = *scale;
    if (const EffectActivePanelData* data = Ostrel::ArgAs<EffectActivePanelData>(args, 0)) SetData(*data);
    s_IsOpening = true;
    if (m_AutoHide) StopRoutine(m_AutoHide);
    m_AutoHide = StartRoutine(AutoHide());
}

Engine::Routine EffectActivePanel::AutoHide() {
    co_await Engine::WaitGameSeconds{kAutoHideSeconds};
    HideSelfWithAnim();
}

void EffectActivePanel::SetData(const EffectActivePanelData& data) {
    if (!data.contentImageName.empty()) {
        if (Engine::Image* image = m_ContentImage.Get()) {
            // The native size comes from the sprite, so the sprite goes in first.
            SpriteLoader::S().ResetImageSprite(data.contentImageName, image);
            image->SetNativeSize();
            image->transform()->localScale(m_IconScale);
        }
    }
    if (Engine::Text* title = m_TitleText.Get()) title->text(data.titleText);
    if (Engine::Text* detail = m_DetailText.Get()) detail->text(data.descriptionText);
    if (Engine::Button* confirm = m_ConfirmBtn.Get()) {
        // Without this, a reopened panel would also run the confirm callbacks of earlier openings.
        confirm->onClick().RemoveAllListeners();
        confirm->onClick().AddListener([this, callback = data.confirmCallback] {
            if (callback) callback();
            // Stops the pending routine so that it does not ask for a second hide. The confirm
            // callback has run by then, ahead of the close callback.
            if (m_AutoHide) StopRoutine(m_AutoHide);
            HideSelfWithAnim();
        });
    }
    if (data.closeCallback) m_ClostAction = data.closeCallback;
}

void EffectActivePanel::OnPanelHideBegin() {
    AbstractAnimPanel::OnPanelHideBegin();
    // Once per opening: the pending close callback is taken before it runs.
    Ostrel::Run<> close = std::move(m_ClostAction);
    // A moved-from callable may still hold something, so it is emptied explicitly; a callback that
    // leads back here then finds nothing to run.
    m_ClostAction = {};
    if (close) close();
}

void EffectActivePanel::OnPanelHideComplete() {
    AbstractAnimPanel::OnPanelHideComplete();
    CloseSelfPanel();
}

// A close that skipped the hide drops its pending callback here instead of leaving it for the next
// opening.
void EffectActivePanel::OnClose() {
    AbstractAnimPanel::OnClose();
    m_ClostAction = {};
    s_IsOpening = false;
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::EffectActivePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::EffectActivePanel)
