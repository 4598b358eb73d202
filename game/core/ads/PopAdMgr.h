// The pop-ad queue: offers wait their own time on the ticker, then queue;
// the frame step lets one out when the shared 5 s gap has passed and fewer
// than two are out.
//
//   PopAdMgr::S().AwakePopAd(AdType::PowerUp, 60);
//   PopAdMgr::S().Update();        // every frame, by the game world
//   PopAdMgr::S().CompleteAdPop(); // an offer was dealt with
//
// The manager owns its offers for the whole run; shown ones stay owned
// (nothing calls CompleteAdPop, so at most two are shown). Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "game/core/ads/AdType.h"
#include "game/core/ads/PopAdItemBase.h"

namespace Corbell::Game {

class PopAdMgr : public Ostrel::TSingleton<PopAdMgr> {
public:
    void Init() {}
    PopAdItemBase* AwakePopAd(AdType adType, int cdtime);
    void OnSelfCDOver(PopAdItemBase& ad);
    void Update();
    void CompleteAdPop() { --m_NowPopAdCount; }

    int nowPopAdCount() const { return m_NowPopAdCount; }
    float sharedCDTimeCounter() const { return m_SharedCDTimeCounter; }
    const std::vector<PopAdItemBase*>& runningList() const { return m_RunningSelfCDADList; }
    const std::deque<PopAdItemBase*>& waitQueue() const { return m_WaitSharedCDADQueue; }

private:
    float m_SharedCDTime = 5;
    float m_SharedCDTimeCounter = 0;
    int m_MaxShowAdCount = 2;
    int m_NowPopAdCount = 0;
    std::vector<PopAdItemBase*> m_RunningSelfCDADList;
    std::deque<PopAdItemBase*> m_WaitSharedCDADQueue;
    std::vector<std::unique_ptr<PopAdItemBase>> m_Items;
};

} // namespace Corbell::Game
