/*
 * Opening the panel binds its view to a placement, keeps the caller's close callback and shows the
 * ad at once. The back button and the two listener methods lead to CloseSelfPanel, and OnClose
 * then hides the ad and runs the callback. The view on show is held in m_CurView, which is what
 * hiding works on.
 */
#include "framework/sdk/ads/CreditMixAdDisplayPanel.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

void CreditMixAdDisplayPanel::DeclareFields(Engine::FieldList<CreditMixAdDisplayPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_BtnBack", &CreditMixAdDisplayPanel::m_BtnBack).Add("m_AdView", &CreditMixAdDisplayPanel::m_AdView);
}

void CreditMixAdDisplayPanel::OnUIInit() {
    AbstractPanel::OnUIInit();
    if (Engine::Button* back = m_BtnBack.Get()) {
        // The listener holds a handle instead of a bare pointer, so a click after the panel is
        // gone does nothing.
        back->onClick().AddListener([h = Engine::Handle<CreditMixAdDisplayPanel>(this)] {
            if (h) h->CloseSelfPanel();
        });
    }
}

void CreditMixAdDisplayPanel::OnPanelOpen(const Args& args) {
    AbstractPanel::OnPanelOpen(args);
    // Cleared first, so a panel opened again without a callback does not run the one from its last
    // opening.
    m_OnCloseCallback = Run<>();
    if (const std::string* placement = ArgAs<std::string>(args, 0)) {
        if (AdMixViewView* view = m_AdView.Get()) view->BindAdInterface(*placement);
    }
    if (const Run<>* callback = ArgAs<Run<>>(args, 1)) m_OnCloseCallback = *callback;
    ShowAd();
}

void CreditMixAdDisplayPanel::ShowAd() {
    m_CurView = m_AdView;
    if (AdMixViewView* view = m_AdView.Get()) view->ShowAd(0, 0, AdPosition::Center);
}

// Clearing m_CurView makes a second call do nothing, so the listener methods can hide the ad
// before a close that hides it again.
void CreditMixAdDisplayPanel::HideCurrent() {
    if (AdMixViewView* view = m_CurView.Get()) view->HideAd();
    m_CurView = nullptr;
}

void CreditMixAdDisplayPanel::OnClose() {
    AbstractPanel::OnClose();
    HideCurrent();
    if (m_OnCloseCallback) {
        // Moved to a local and cleared before the call, so it runs once per opening even if it
        // closes or reopens this panel.
        Run<> callback = m_OnCloseCallback;
        m_OnCloseCallback = Run<>();
        callback();
    }
}

void CreditMixAdDisplayPanel::OnMixViewEventClosePanel(int, const Args&) {
    HideCurrent();
    CloseSelfPanel();
}

void CreditMixAdDisplayPanel::OnMixViewClose(int, const Args&) {
    Log::i("--ad mixfull close");
    HideCurrent();
    CloseSelfPanel();
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::CreditMixAdDisplayPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::CreditMixAdDisplayPanel)
