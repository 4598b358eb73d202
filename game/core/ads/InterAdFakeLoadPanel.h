// The interstitial's "loading" screen: the label shows "loading" and gains
// a dot at once and one more every 0.3 s of game time; 1 s of real time
// after opening, the action it was opened with (an Ostrel::Run<>) runs once
// and the panel closes itself.
//
//   UIMgr::S()->OpenPanel(UIID::InterAdFakeLoadPanel, {}, MakeArgs(Run<>(...)));
//
// The action runs even when the panel was closed before the second was up;
// the close happens only while the panel lives. The game has no row for the
// panel; a caller registers one with the template
// "GamePanels/InterAdFakeLoadPanel/InterAdFakeLoadPanel".
#pragma once

#include "framework/foundation/core/Run.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class InterAdFakeLoadPanel : public Ostrel::AbstractPanel {
public:
    static constexpr float kWaitSeconds = 1.0f;
    static constexpr float kDotSeconds = 0.3f;

    InterAdFakeLoadPanel() = default;
    InterAdFakeLoadPanel(const InterAdFakeLoadPanel& other) : AbstractPanel(other), m_TxtLoading(other.m_TxtLoading) {}
    static void DeclareFields(Engine::FieldList<InterAdFakeLoadPanel>& f);

    Engine::Text* txtLoading() const { return m_TxtLoading.Get(); }

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    Engine::Routine Loading();

    Engine::Handle<Engine::Text> m_TxtLoading;
    Engine::RoutineHandle m_LoadingRoutine;
    int m_TimerId = -1;
    bool m_IsShown = false;
};

} // namespace Corbell::Game
