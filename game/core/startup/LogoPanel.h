// The logo panel: covers the screen while the start process runs and reports
// once its show time has passed, in real time.
//
//   UIMgr::S()->OpenTopPanel(UIID::LogoPanel, {}, MakeArgs(Run<>(...)));   // the finish callback
//
// Each open cancels a pending timer of its own, posts a one-shot real-time
// timer of m_ShowTime seconds (1 unless the template sets another), empties
// the loading bar and listens for EventID::OnUpdateLoadProgress. When the
// timer fires the callback runs once and is forgotten. The timer is not
// cancelled when the panel closes: it still fires, and still calls back,
// after the panel is gone.
#pragma once

#include <memory>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Run.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"

namespace Corbell::Game {

class LogoPanel : public Ostrel::AbstractPanel {
public:
    LogoPanel() = default;
    // A clone takes the template's settings (show time, images), never its
    // run-time state.
    LogoPanel(const LogoPanel& other);

    static void DeclareFields(Engine::FieldList<LogoPanel>& f);

    // The timer's callback: calls the listener once and forgets it.
    void OnTimeReach(int count);
    // EventID::OnUpdateLoadProgress (3) only: adds the float in args[0] to
    // the bar, which stays within 0..1.
    void HandleEvent(int key, const Ostrel::Args& args);

    float showTime() const { return m_ShowTime; }
    int timeID() const { return m_TimeID; }
    float percent() const { return m_Percent; }
    bool hasListener() const { return static_cast<bool>(*m_Listener); }
    Engine::Image* progressBar() const { return m_ProgressBar.Get(); }

protected:
    // args[0], when present, is the finish callback (Run<>); anything else
    // leaves the panel without one.
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    float m_ShowTime = 1.0f;
    Engine::Handle<Engine::Image> m_ProgressBar;
    Engine::Handle<Engine::Image> m_BgImg;
    Engine::Handle<Engine::Image> m_LoadingIcon;
    // Shared with the pending timer, which may fire after the panel is gone.
    std::shared_ptr<Ostrel::Run<>> m_Listener = std::make_shared<Ostrel::Run<>>();
    int m_TimeID = 0;
    float m_Percent = 0.0f;
};

} // namespace Corbell::Game
