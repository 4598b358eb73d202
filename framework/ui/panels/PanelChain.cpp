#include "framework/ui/panels/PanelChain.h"

#include "framework/ui/UIMgr.h"

namespace Ostrel {

PanelChain::OpenAction::OpenAction(int uiID, AbstractPanel* masterPanel) : m_MasterPanel(masterPanel), m_UIID(uiID) {
    if (masterPanel != nullptr) m_MasterPanelID = masterPanel->panelID();
}

void PanelChain::OpenAction::Show() {
    if (!m_Panel && !m_Opening && !m_Closed) {
        if (UIMgr* mgr = UIMgr::S()) {
            m_Opening = true;
            // The listener keeps the entry alive: it may arrive after the
            // chain let the entry go, and must still apply its state.
            std::shared_ptr<OpenAction> self = shared_from_this();
            PanelListener listener([self](AbstractPanel* panel) { self->OnPanelOpen(panel); });
            if (m_MasterPanelID > 0) mgr->OpenDependPanel(m_MasterPanelID, m_UIID, listener, m_Args);
            else mgr->OpenPanel(m_UIID, listener, m_Args);
        }
    }
    m_VisibleFlag = true;
    if (AbstractPanel* panel = m_Panel.Get()) panel->customVisibleFlag(true);
}

void PanelChain::OpenAction::Hide() {
    m_VisibleFlag = false;
    if (AbstractPanel* panel = m_Panel.Get()) panel->customVisibleFlag(false);
}

void PanelChain::OpenAction::OnPanelOpen(AbstractPanel* panel) {
    m_Opening = false;
    if (panel == nullptr) return;
    if (m_Closed) {
        // Closed while it was on its way: it goes as soon as it is here.
        CloseNow(panel);
        return;
    }
    m_Panel = panel;
    panel->customVisibleFlag(m_VisibleFlag);
}

void PanelChain::OpenAction::Close() {
    if (m_Closed) return;
    m_Closed = true;
    AbstractPanel* panel = m_Panel.Get();
    if (panel == nullptr) return;  // still on its way: closed when it arrives
    CloseNow(panel);
}

void PanelChain::OpenAction::CloseNow(AbstractPanel* panel) {
    UIMgr* mgr = UIMgr::Existing();
    if (mgr == nullptr) return;
    // Shown again first, so a cached panel comes back visible next time.
    panel->customVisibleFlag(true);
    if (m_MasterPanelID > 0) mgr->CloseDependPanel(m_MasterPanelID, m_UIID);
    else mgr->ClosePanel(panel);
    m_Panel.Reset();
}

void PanelChain::OpenRaw(int uiID, AbstractPanel* masterPanel, const Args& args) {
    if (!m_Stack) m_Stack = std::make_unique<std::vector<std::shared_ptr<OpenAction>>>();
    auto action = std::make_shared<OpenAction>(uiID, masterPanel);
    action->SetParam(args);
    for (const auto& entry : *m_Stack) entry->Hide();
    m_Stack->push_back(action);
    action->Show();
}

void PanelChain::CloseTopPanel() {
    if (!m_Stack || m_Stack->empty()) return;
    std::shared_ptr<OpenAction> top = m_Stack->back();
    m_Stack->pop_back();
    top->Close();
    if (!m_Stack->empty()) m_Stack->back()->Show();
}

void PanelChain::CloseRootPanel() {
    AbstractPanel* root = m_RootPanel.Get();
    if (root == nullptr) return;
    if (UIMgr* mgr = UIMgr::Existing()) mgr->ClosePanel(root);
}

PanelChain::OpenAction* PanelChain::GetAction(int index) const {
    if (!m_Stack || index < 0 || index >= static_cast<int>(m_Stack->size())) return nullptr;
    return (*m_Stack)[static_cast<size_t>(index)].get();
}

} // namespace Ostrel
