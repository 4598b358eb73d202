/*
 * Confirms quitting the application and declares the serialized fields of the small panels. The
 * exit panel hooks its buttons once at UI init; afterwards Cancel and the back key end in the same
 * self-close, while OK goes straight to the application. Opening and closing send paired banner
 * events through the shared event system.
 */
#include "framework/ui/panels/SimplePanels.h"

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

void ExitPanel::DeclareFields(Engine::FieldList<ExitPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_OkButton", &ExitPanel::m_OkButton).Add("m_CancelButton", &ExitPanel::m_CancelButton);
}


void ExitPanel::OnUIInit() {
    // A button left unassigned is skipped, so a template with only one of the two still works.
    if (m_OkButton) m_OkButton->onClick().AddListener(this, &ExitPanel::OnClickOk);
    if (m_CancelButton) m_CancelButton->onClick().AddListener(this, &ExitPanel::OnClickCancel);
}

void ExitPanel::OnClickOk() { Engine::Application::Quit(); }

void ExitPanel::OnClickCancel() { CloseSelfPanel(); }

void ExitPanel::OnOpen() { EventSystem::S().Send(EngineEventID::OnNeedHideBanner); }

// Sent from the close hook rather than the click handlers, so Cancel and the back key both bring
// the banner back.
void ExitPanel::OnClose() { EventSystem::S().Send(EngineEventID::OnNeedShowBanner); }

void ExitPanel::OnPanelOpen(const Args& /*args*/) { OpenDependPanel(EngineUI::MaskPanel, -1, EmptyArgs); }

BackKeyCodeResult ExitPanel::OnBackKeyDown() {
    CloseSelfPanel();
    return BackKeyCodeResult::PROCESS_AND_BLOCK;
}

void LuaPanel::DeclareFields(Engine::FieldList<LuaPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_LuaSciptName", &LuaPanel::m_LuaSciptName);
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::ExitPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::ExitPanel)
ENGINE_REGISTER_CLASS(Ostrel::MaskPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::MaskPanel)
ENGINE_REGISTER_CLASS(Ostrel::UIParticalPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::UIParticalPanel)
ENGINE_REGISTER_CLASS(Ostrel::LuaPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::LuaPanel)
