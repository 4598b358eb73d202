/*
 * Decides whether a tap outside the panel closes it, and by which route. The panel-update event
 * only stamps the current frame, and the tap handler compares that stamp with its own frame. Start
 * finds the panel, registers for the event and notes the time from which the delay counts;
 * OnDestroy ends the registration.
 */
#include "game/core/widgets/ClosePanelMask.h"

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/AbstractAnimPanel.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"

namespace Corbell::Game {

void ClosePanelMask::DeclareFields(Engine::FieldList<ClosePanelMask>& f) {
    f.Add("m_CheckOnlyTop", &ClosePanelMask::m_CheckOnlyTop)
        .Add("m_UseAnimHide", &ClosePanelMask::m_UseAnimHide)
        .Add("m_Delay", &ClosePanelMask::m_Delay)
        .Add("m_Panel", &ClosePanelMask::m_Panel);
}

// Copies the settings and the panel only. The listener, the frame stamp and the start and
// registration flags keep their defaults, so a copy never unregisters what it did not register
// itself.
ClosePanelMask::ClosePanelMask(const ClosePanelMask& other)
    : TipsBehaviour(other), m_CheckOnlyTop(other.m_CheckOnlyTop), m_UseAnimHide(other.m_UseAnimHide),
      m_Delay(other.m_Delay), m_Panel(other.m_Panel) {}

void ClosePanelMask::Start() {
    if (!m_Panel) m_Panel = GetComponent<Ostrel::AbstractPanel>();
    m_Registered = Ostrel::EventSystem::S().Register(Ostrel::EngineEventID::OnPanelUpdate,
                                                     Ostrel::OnEvent(this, &ClosePanelMask::OnPanelUpdate));
    m_StartMs = Engine::WallClock::UnixMilliseconds();
    m_Started = true;
}

void ClosePanelMask::OnDestroy() {
    if (!m_Registered || Ostrel::MonoSingleton::isApplicationQuit()) return;
    Ostrel::EventSystem::S().UnRegister(Ostrel::EngineEventID::OnPanelUpdate,
                                        Ostrel::OnEvent(this, &ClosePanelMask::OnPanelUpdate));
    m_Registered = false;
}

void ClosePanelMask::OnPanelUpdate(int /*key*/, const Ostrel::Args& /*args*/) {
    m_PanelEventFrame = Engine::Time::frameCount();
}

void ClosePanelMask::OnClickEmptyArea() {
    const int64_t frame = Engine::Time::frameCount();
    if (m_PanelEventFrame == frame) return;
    Ostrel::AbstractPanel* p = m_Panel.Get();
    const double since = static_cast<double>(Engine::WallClock::UnixMilliseconds() - m_StartMs) / 1000.0;
    // Before Start runs, m_StartMs is 0 and the elapsed time would look huge, so m_Started has to
    // be tested as well. With the default delay, 800 ms gives 0.8 and is ignored, while 1000 ms
    // passes.
    if (!m_Started || since < m_Delay || p == nullptr) return;
    if (!p->hasOpen()) return;
    Ostrel::UIMgr* mgr = Ostrel::UIMgr::Existing();
    if (mgr == nullptr) return;
    if (m_CheckOnlyTop && mgr->FindTopPanel<int>(nullptr, true) != p->uiID()) return;
    // Keeps the tap that opened the panel from closing it within the same frame.
    if (p->lastOpenFrame() >= frame) return;
    if (m_Listener) {
        // Runs a copy, since the listener may replace m_Listener or destroy this component during
        // the call.
        Ostrel::Run<> listener = m_Listener;
        listener();
    } else if (auto* anim = dynamic_cast<Ostrel::AbstractAnimPanel*>(p); anim != nullptr && m_UseAnimHide) {
        anim->HideSelfWithAnim();
    } else {
        mgr->ClosePanel(p);
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::ClosePanelMask)
ENGINE_REGISTER_FIELDS(Corbell::Game::ClosePanelMask)
