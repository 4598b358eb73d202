// The announcement of an activated ad effect.
//
//   EffectActivePanelData data("", "Double income", "All income x2 for 30 min", "DoubleIncomeIcon",
//                              Run<>(...confirm...), Run<>(...close...));
//   UIMgr::S()->OpenPanel(id, {}, MakeArgs(data));                          // icon at scale 1
//   UIMgr::S()->OpenPanel(id, {}, MakeArgs(data, Engine::Vector3{2, 2, 1}));  // scaled icon
//
// Opening shows the mask panel one step below, fills the title, detail and
// (for a non-empty sprite name) the icon at its native size times the
// scale, and hides itself with its animation 1.5 s (game time) later. The
// confirm button calls the confirm callback and hides the panel at once.
// The close callback runs once, when hiding begins; the panel closes when
// its hide animation ends. In English the detail text is 35 points.
//
// The game registers no panel id for it; a caller registers one with the
// template "GamePanels/EffectActivePanel/EffectActivePanel".
#pragma once

#include <string>
#include <utility>

#include "framework/foundation/core/Run.h"
#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class EffectActivePanelData {
public:
    EffectActivePanelData(std::string bgImageName, std::string titleText, std::string descriptionText,
                          std::string contentImageName, Ostrel::Run<> confirmCallback, Ostrel::Run<> closeCallback)
        : bgImageName(std::move(bgImageName)), titleText(std::move(titleText)),
          descriptionText(std::move(descriptionText)), contentImageName(std::move(contentImageName)),
          confirmCallback(std::move(confirmCallback)), closeCallback(std::move(closeCallback)) {}

    std::string bgImageName;
    std::string titleText;
    std::string descriptionText;
    std::string contentImageName;
    Ostrel::Run<> confirmCallback;
    Ostrel::Run<> closeCallback;
};

class EffectActivePanel : public Ostrel::AbstractAnimPanel {
public:
    static constexpr float kAutoHideSeconds = 1.5f;

    EffectActivePanel() = default;
    // A clone takes the template's settings, never its run-time state.
    EffectActivePanel(const EffectActivePanel& other)
        : AbstractAnimPanel(other), m_TitleText(other.m_TitleText), m_ContentImage(other.m_ContentImage),
          m_ConfirmBtn(other.m_ConfirmBtn), m_DetailText(other.m_DetailText) {}
    static void DeclareFields(Engine::FieldList<EffectActivePanel>& f);

    static bool s_IsOpening;

    Engine::Text* titleText() const { return m_TitleText.Get(); }
    Engine::Text* detailText() const { return m_DetailText.Get(); }
    Engine::Image* contentImage() const { return m_ContentImage.Get(); }
    Engine::Button* confirmBtn() const { return m_ConfirmBtn.Get(); }
    const Engine::Vector3& iconScale() const { return m_IconScale; }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;
    void OnPanelHideBegin() override;
    void OnPanelHideComplete() override;

private:
    void SetData(const EffectActivePanelData& data);
    Engine::Routine AutoHide();

    Engine::Handle<Engine::Text> m_TitleText;
    Engine::Handle<Engine::Image> m_ContentImage;
    Engine::Handle<Engine::Button> m_ConfirmBtn;
    Engine::Handle<Engine::Text> m_DetailText;
    Engine::Vector3 m_IconScale{1, 1, 1};
    Ostrel::Run<> m_ClostAction;
    Engine::RoutineHandle m_AutoHide;
};

} // namespace Corbell::Game
