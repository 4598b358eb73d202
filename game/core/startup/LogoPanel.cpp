/*
 * Keeps the finish callback in a heap box shared by the panel and its show-time timer, so the call
 * can be made with or without a live panel. OnPanelOpen fills the box and posts the timer;
 * whichever path the timer takes empties the box before calling. Progress events move the bar
 * separately and have no say in when the logo finishes.
 */
#include "game/core/startup/LogoPanel.h"

#include <algorithm>

#include "framework/foundation/runtime/Timer.h"
#include "game/core/base/EventID.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/ui/Image.h"

namespace Corbell::Game {

// m_Listener is left out on purpose: a clone gets a box of its own, otherwise one panel's timer
// could use up the other's callback.
LogoPanel::LogoPanel(const LogoPanel& other)
    : AbstractPanel(other),
      m_ShowTime(other.m_ShowTime),
      m_ProgressBar(other.m_ProgressBar),
      m_BgImg(other.m_BgImg),
      m_LoadingIcon(other.m_LoadingIcon) {}

void LogoPanel::DeclareFields(Engine::FieldList<LogoPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_ShowTime", &LogoPanel::m_ShowTime)
        .Add("m_ProgressBar", &LogoPanel::m_ProgressBar)
        .Add("m_BgImg", &LogoPanel::m_BgImg)
        .Add("m_LoadingIcon", &LogoPanel::m_LoadingIcon);
}


void LogoPanel::OnPanelOpen(const Ostrel::Args& args) {
    // An open without arguments keeps the callback already in the box, while a first argument of
    // another type empties it. The box's content is assigned, not the pointer, so its sharers see
    // the change.
    if (!args.empty()) {
        const Ostrel::Run<>* listener = Ostrel::ArgAs<Ostrel::Run<>>(args, 0);
        *m_Listener = listener != nullptr ? *listener : Ostrel::Run<>();
    }
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (timer != nullptr) {
        // A timer left from an earlier open shares this box and would fire the new callback too
        // early.
        if (m_TimeID > 0) timer->Cancel(m_TimeID);
        // The timer may outlive the panel: it holds the panel by handle and
        // the listener by the shared box, never the panel itself.
        m_TimeID = timer->Post2Really(
            Ostrel::Run<int>([self = Engine::Handle<LogoPanel>(this), listener = m_Listener](int count) {
                if (LogoPanel* panel = self.Get()) {
                    panel->OnTimeReach(count);
                } else if (*listener) {
                    // Moved out before the call, so a callback that stores a new listener does not
                    // have it wiped afterwards.
                    Ostrel::Run<> call = std::move(*listener);
                    *listener = Ostrel::Run<>();
                    call();
                }
            }),
            m_ShowTime);
    }
    if (Engine::Image* bar = m_ProgressBar.Get()) bar->fillAmount(0.0f);
    RegisterEvent(EventID::OnUpdateLoadProgress, Ostrel::OnEvent(this, &LogoPanel::HandleEvent));
}

void LogoPanel::OnTimeReach(int /*count*/) {
    m_TimeID = -1;
    if (*m_Listener) {
        Ostrel::Run<> call = std::move(*m_Listener);
        *m_Listener = Ostrel::Run<>();
        call();
    }
}

void LogoPanel::HandleEvent(int key, const Ostrel::Args& args) {
    if (key != static_cast<int>(EventID::OnUpdateLoadProgress)) return;
    // The argument is a step, not a total: 0.3 then 0.5 gives 0.8, and a further 0.4 stops at 1. A
    // missing argument adds 0.
    m_Percent = std::clamp(m_Percent + Ostrel::ArgOr<float>(args, 0, 0.0f), 0.0f, 1.0f);
    if (Engine::Image* bar = m_ProgressBar.Get()) bar->fillAmount(m_Percent);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::LogoPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::LogoPanel)
