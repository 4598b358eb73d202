/*
 * Moves an offer from its own wait into a shared queue and then announces it. AwakePopAd creates
 * and starts it, its callback lands in OnSelfCDOver, and Update shows the front one. Both lists
 * hold plain pointers to objects owned by m_Items, which stay put when that vector grows.
 */
#include "game/core/ads/PopAdMgr.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace Corbell::Game {

PopAdItemBase* PopAdMgr::AwakePopAd(AdType adType, int cdtime) {
    auto item = std::make_unique<PopAdItemBase>(adType, cdtime, [this](PopAdItemBase& ad) { OnSelfCDOver(ad); });
    PopAdItemBase* raw = item.get();
    m_Items.push_back(std::move(item));
    raw->StartCDTimeCounter(0);
    m_RunningSelfCDADList.push_back(raw);
    return raw;
}

void PopAdMgr::OnSelfCDOver(PopAdItemBase& ad) {
    auto it = std::find(m_RunningSelfCDADList.begin(), m_RunningSelfCDADList.end(), &ad);
    if (it != m_RunningSelfCDADList.end()) m_RunningSelfCDADList.erase(it);
    if (std::find(m_WaitSharedCDADQueue.begin(), m_WaitSharedCDADQueue.end(), &ad) == m_WaitSharedCDADQueue.end())
        m_WaitSharedCDADQueue.push_back(&ad);
}

void PopAdMgr::Update() {
    // Time adds up even with an empty queue: after 12 s idle the next offer shows at once, then
    // the reset to 0 imposes a full 5 s.
    m_SharedCDTimeCounter += Engine::Time::deltaTime();
    if (m_SharedCDTimeCounter >= m_SharedCDTime && m_NowPopAdCount < m_MaxShowAdCount &&
        !m_WaitSharedCDADQueue.empty()) {
        PopAdItemBase* ad = m_WaitSharedCDADQueue.front();
        m_WaitSharedCDADQueue.pop_front();
        ad->ShowADUI();
        m_SharedCDTimeCounter = 0;
        ++m_NowPopAdCount;
    }
}

} // namespace Corbell::Game
