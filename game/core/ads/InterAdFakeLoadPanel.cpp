/*
 * Shows a loading text for a fixed wait, then runs the action given at opening and closes itself.
 * A routine animates the text while a separate timer drives the action, so closing the panel early
 * stops the first but not the second.
 */
#include "game/core/ads/InterAdFakeLoadPanel.h"

#include "framework/foundation/runtime/Timer.h"
#include "platform/engine/ClassRegistry.h"

namespace Corbell::Game {

void InterAdFakeLoadPanel::DeclareFields(Engine::FieldList<InterAdFakeLoadPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_TxtLoading", &InterAdFakeLoadPanel::m_TxtLoading);
}

void InterAdFakeLoadPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    m_IsShown = true;
    if (m_LoadingRoutine) StopRoutine(m_LoadingRoutine);
    m_LoadingRoutine = StartRoutine(Loading());
    Ostrel::Run<> action;
    if (const Ostrel::Run<>* given = Ostrel::ArgAs<Ostrel::Run<>>(args, 0)) action = *given;
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (timer == nullptr) return;
    // Reopening during the wait drops the earlier timer together with its action; only the latest
    // one runs.
    if (m_TimerId > 0) timer->Cancel(m_TimerId);
    // The timer holds the panel by handle: the action runs whatever became
    // of the panel, the close only while it lives and is open.
    m_TimerId =
        timer->Post2Really(Ostrel::Run<int>([self = Engine::Handle<InterAdFakeLoadPanel>(this), action](int /*count*/) {
                               // Cleared before the action, which might open the panel again and
                               // store a new timer id that a later reset would lose.
                               if (InterAdFakeLoadPanel* panel = self.Get()) panel->m_TimerId = -1;
                               if (action) action();
                               // Looked up again because the action may have destroyed the panel.
                               InterAdFakeLoadPanel* panel = self.Get();
                               if (panel != nullptr && panel->m_IsShown) panel->CloseSelfPanel();
                           }),
                           kWaitSeconds);
}

void InterAdFakeLoadPanel::OnClose() {
    AbstractPanel::OnClose();
    m_IsShown = false;
    if (m_LoadingRoutine) StopRoutine(m_LoadingRoutine);
}

// Never ends by itself; OnClose or a new opening stops it. The text goes "loading.", "loading..",
// gaining a dot per step, and starts afresh with each opening.
Engine::Routine InterAdFakeLoadPanel::Loading() {
    if (Engine::Text* label = m_TxtLoading.Get()) label->text("loading");
    while (true) {
        if (Engine::Text* label = m_TxtLoading.Get()) label->text(label->text() + ".");
        co_await Engine::WaitGameSeconds{kDotSeconds};
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::InterAdFakeLoadPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::InterAdFakeLoadPanel)
