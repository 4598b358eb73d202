/*
 * Counts ticks for one offer and passes the offer on when its wait is full. StartCDTimeCounter
 * sets the count and joins TimeUpdateMgr; its OnTick calls raise the count, and OnFinished leads
 * through OnCDTimeOver to the callback. ShowADUI is a separate, later step that the item does not
 * start itself.
 */
#include "game/core/ads/PopAdItemBase.h"

#include <string>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "platform/engine/Time.h"

namespace Corbell::Game {

namespace {
std::string GameTimeText() { return std::to_string(Engine::Time::time()); }
} // namespace

PopAdItemBase::PopAdItemBase(AdType adType, int cdTime, CDTimeOverCallback cdTimeOverCallback)
    : m_CDTime(cdTime), m_AdType(adType), m_OnCDTimeOverCallback(std::move(cdTimeOverCallback)) {}

PopAdItemBase::~PopAdItemBase() {
    if (TimeUpdateMgr::S().Contains(this)) TimeUpdateMgr::S().RemoveObserver(this);
}

void PopAdItemBase::StartCDTimeCounter(int startTickCount) {
    Ostrel::Log::i("Pop ad start counter: " + std::string(Ostrel::EnumName(m_AdType)) + " Time:" + GameTimeText());
    m_TickCount = startTickCount;
    AddToTimeObservers();
}

void PopAdItemBase::AddToTimeObservers() { TimeUpdateMgr::S().AddObserver(this); }

void PopAdItemBase::OnCDTimeOver() {
    // The item is read again for the log line below, so the callback must not destroy it.
    if (m_OnCDTimeOverCallback) m_OnCDTimeOverCallback(*this);
    Ostrel::Log::i("Pop ad cd time over: " + std::string(Ostrel::EnumName(m_AdType)) + " Time: " + GameTimeText());
}

void PopAdItemBase::ShowADUI() {
    Ostrel::EventSystem::S().Send(EventID::OnShowPopAdUI, Ostrel::MakeArgs(m_AdType));
    Ostrel::Log::i("Pop ad show ad ui: " + std::string(Ostrel::EnumName(m_AdType)) + " Time: " + GameTimeText());
}

void PopAdItemBase::OnTick(int /*count*/) { ++m_TickCount; }

void PopAdItemBase::OnFinished() {
    // Cleared before the callback, so a callback that restarts the counter keeps its own start
    // value.
    m_TickCount = 0;
    OnCDTimeOver();
}

} // namespace Corbell::Game
