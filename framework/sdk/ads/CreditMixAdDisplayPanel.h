// The mixed-ad panel: shows the mixed-view ad of a placement centred on the
// screen and runs a callback when it closes.
//
//   UIMgr::S()->OpenPanel(UIID::CreditMixAdDisplayPanel,
//                         MakeArgs(std::string("MainMix"), Run<>([] { ... })));
//
// args[0] (text) is the placement, args[1] (Run<>) the close callback; an
// argument of another type counts as absent. Closed by its back button or by
// the panel system, it hides the ad, then calls the callback. A placement
// without a mixed interface shows nothing, and the callback still runs.
// Template "Common/CreditMixAdDisplayPanel". Main thread only.
#pragma once

#include "framework/foundation/core/Run.h"
#include "framework/sdk/ads/AdAnchors.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

class CreditMixAdDisplayPanel : public AbstractPanel {
public:
    static constexpr const char* kTemplate = "Common/CreditMixAdDisplayPanel";

    CreditMixAdDisplayPanel() = default;
    CreditMixAdDisplayPanel(const CreditMixAdDisplayPanel& other)
        : AbstractPanel(other), m_BtnBack(other.m_BtnBack), m_AdView(other.m_AdView) {}
    static void DeclareFields(Engine::FieldList<CreditMixAdDisplayPanel>& f);

    void ShowAd();
    // Event-listener forms; nothing registers them.
    void OnMixViewEventClosePanel(int key, const Args& params);
    void OnMixViewClose(int key, const Args& params);

    Engine::Button* backButton() const { return m_BtnBack.Get(); }
    AdMixViewView* adView() const { return m_AdView.Get(); }
    AdMixViewView* curView() const { return m_CurView.Get(); }
    using AbstractPanel::OnPanelOpen;

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Args& args) override;
    void OnClose() override;

private:
    void HideCurrent();

    Engine::Handle<Engine::Button> m_BtnBack;
    Engine::Handle<AdMixViewView> m_AdView;
    Engine::Handle<AdMixViewView> m_CurView;
    Run<> m_OnCloseCallback;
};

} // namespace Ostrel
