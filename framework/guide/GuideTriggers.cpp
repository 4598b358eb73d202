/*
 * Turns panel updates and events into calls on a listener that receives a ready flag and the
 * trigger. SetParam sets what to watch, Start stores the listener and registers with EventSystem,
 * and Stop undoes both. The panel and node triggers share one base and recompute isReady at each
 * report, so they may report false after true; EventTrigger latches instead.
 */
#include "framework/guide/GuideTriggers.h"

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/Log.h"
#include "framework/guide/GuideEnumNames.h"
#include "framework/guide/UINodeFinder.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"

namespace Ostrel {

ENGINE_REGISTER_CLASS(EmptyTrigger, ITrigger);
ENGINE_REGISTER_CLASS(TopPanelTrigger, ITrigger);
ENGINE_REGISTER_CLASS(UINodeVisibleTrigger, ITrigger);
ENGINE_REGISTER_CLASS(UINodeInvisibleTrigger, ITrigger);
ENGINE_REGISTER_CLASS(EventTrigger, ITrigger);

// ---- panel updates -----------------------------------------------------------------
PanelUpdateTrigger::~PanelUpdateTrigger() { Stop(); }

// A second Start replaces the listener but keeps the single registration, so one update does not
// report twice.
void PanelUpdateTrigger::Start(TriggerListener listener) {
    m_Listener = std::move(listener);
    if (!m_Registered) {
        m_Registered = true;
        EventSystem::S().Register(EngineEventID::OnPanelUpdate, OnEvent(this, &PanelUpdateTrigger::OnPanelUpdate));
    }
}

// Also run by the destructor, so EventSystem is not left with a handler to a destroyed trigger.
// The flag makes repeated calls harmless.
void PanelUpdateTrigger::Stop() {
    m_Listener = {};
    if (m_Registered) {
        m_Registered = false;
        EventSystem::S().UnRegister(EngineEventID::OnPanelUpdate, OnEvent(this, &PanelUpdateTrigger::OnPanelUpdate));
    }
}

void PanelUpdateTrigger::Report() {
    // Calls a copy, because the listener may call Stop, which clears m_Listener while the call is
    // still running.
    if (TriggerListener listener = m_Listener) listener(isReady(), this);
}

void PanelUpdateTrigger::OnPanelUpdate(int, const Args&) { Report(); }

// ---- TopPanelTrigger ---------------------------------------------------------------
void TopPanelTrigger::SetParam(const Args& param) { m_UIID = UIDataTable::PanelName2UIID(ParamText(param, 0)); }

void TopPanelTrigger::Start(TriggerListener listener) {
    // The ids are looked up at the first start rather than during static initialisation, then
    // shared by later instances. Leaving out the guide's own panels keeps a shown hand or mask
    // from making the target panel look covered.
    if (!s_BlackList) {
        s_BlackList = std::vector<int>{UIDataTable::PanelName2UIID("GuideHandPanel"),
                                       UIDataTable::PanelName2UIID("HighlightMaskPanel")};
    }
    PanelUpdateTrigger::Start(std::move(listener));
}

bool TopPanelTrigger::isReady() const {
    UIMgr* mgr = UIMgr::S();
    // The id is -1 until SetParam runs, so an unconfigured trigger is not ready.
    if (!mgr || m_UIID < 0) return false;
    const int top = s_BlackList ? mgr->FindTopPanel(&*s_BlackList, false) : mgr->FindTopPanel<int>(nullptr, false);
    return top >= 0 && top == m_UIID;
}

// ---- node visibility ---------------------------------------------------------------
void UINodeVisibleTrigger::SetParam(const Args& param) { m_Finder = ParamFinder(param, 0); }

// Reports once straight away, since the node may already be there with no further panel update
// coming to announce it.
void UINodeVisibleTrigger::Start(TriggerListener listener) {
    PanelUpdateTrigger::Start(std::move(listener));
    Report();
}

bool UINodeVisibleTrigger::isReady() const { return m_Finder && m_Finder->FindNode(true) != nullptr; }

// Without a finder this is ready, whereas the visible trigger without one is not.
bool UINodeInvisibleTrigger::isReady() const { return !m_Finder || m_Finder->FindNode(true) == nullptr; }

// ---- EventTrigger -----------------------------------------------------------------
EventTrigger::~EventTrigger() { Stop(); }

// The event id is resolved here and used as the key by both Start and Stop, so parameters must be
// set before Start and not changed until Stop.
void EventTrigger::SetParam(const Args& param) {
    m_TypeName = ParamText(param, 0);
    m_EnumName = ParamText(param, 1);
    try {
        m_EventID = GuideEnumNames::Resolve32(m_TypeName, m_EnumName);
    } catch (const std::exception& ex) {
        Log::e(ex.what());
        m_EventID = -1;
    }
}

void EventTrigger::Start(TriggerListener listener) {
    m_Listener = std::move(listener);
    if (!m_Registered) {
        m_Registered = true;
        EventSystem::S().Register(m_EventID, OnEvent(this, &EventTrigger::OnEventArrived));
    }
}

// m_IsReady is kept, so an event that arrived earlier still counts after a stop and a new start.
void EventTrigger::Stop() {
    m_Listener = {};
    if (m_Registered) {
        m_Registered = false;
        EventSystem::S().UnRegister(m_EventID, OnEvent(this, &EventTrigger::OnEventArrived));
    }
}

void EventTrigger::OnEventArrived(int, const Args&) {
    // Set before the call, so a listener that asks isReady gets the same answer as the flag it is
    // passed.
    m_IsReady = true;
    if (TriggerListener listener = m_Listener) listener(true, this);
}

} // namespace Ostrel
