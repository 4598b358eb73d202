// A stack of panels opened one after another (a wizard, a drill-down).
// Opening a panel in the chain hides every earlier one without closing it;
// closing the top one shows the one below again.
//
//   PanelChain chain;
//   chain.Open(UIID::ShopPanel, nullptr, args);          // Auto band
//   chain.Open(UIID::ItemPanel, masterPanel, args);      // a dependant of masterPanel
//   chain.CloseTopPanel();                               // ItemPanel closes, ShopPanel shows
//
// An entry's panel arrives when the UI manager opens it. An entry hidden
// before that arrives hidden; one closed before that is closed on arrival.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EnumName.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"

namespace Ostrel {

class PanelChain {
public:
    class OpenAction : public std::enable_shared_from_this<OpenAction> {
    public:
        OpenAction(int uiID, AbstractPanel* masterPanel);

        void SetParam(const Args& args) { m_Args = args; }
        void Show();
        void Hide();
        void Close();

        AbstractPanel* panel() const { return m_Panel.Get(); }
        int uiID() const { return m_UIID; }
        bool visibleFlag() const { return m_VisibleFlag; }
        bool isClosed() const { return m_Closed; }

    private:
        void OnPanelOpen(AbstractPanel* panel);
        void CloseNow(AbstractPanel* panel);

        Engine::Handle<AbstractPanel> m_Panel;
        Engine::Handle<AbstractPanel> m_MasterPanel;
        int m_UIID;
        bool m_VisibleFlag = true;
        Args m_Args;
        // The master's panel id, kept so a close still reaches the master's
        // record after the master's object is gone.
        int m_MasterPanelID = -1;
        bool m_Opening = false;
        bool m_Closed = false;
    };

    template <EventKey T>
    void Open(T uiID, AbstractPanel* masterPanel, const Args& args = EmptyArgs) {
        OpenRaw(ToKey(uiID), masterPanel, args);
    }
    void CloseTopPanel();
    void CloseRootPanel();

    int panelCount() const { return m_Stack ? static_cast<int>(m_Stack->size()) : 0; }
    AbstractPanel* rootPanel() const { return m_RootPanel.Get(); }
    void rootPanel(AbstractPanel* panel) { m_RootPanel = panel; }
    // The entry at `index` (0: the first opened), or null.
    OpenAction* GetAction(int index) const;

private:
    void OpenRaw(int uiID, AbstractPanel* masterPanel, const Args& args);

    std::unique_ptr<std::vector<std::shared_ptr<OpenAction>>> m_Stack;
    Engine::Handle<AbstractPanel> m_RootPanel;
};

} // namespace Ostrel
