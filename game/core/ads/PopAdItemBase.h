// One pop-ad offer: it counts its own wait on the one-second ticker, hands
// itself to its callback when the wait is over and, when its turn comes,
// announces the offer with EventID::OnShowPopAdUI and its AdType.
//
//   PopAdItemBase item(AdType::PowerUp, 60, [](PopAdItemBase& ad) { ... });
//   item.StartCDTimeCounter(0);   // joins the ticker; 60 ticks later the callback
//   item.ShowADUI();
//
// The item leaves the ticker when it is destroyed. Main thread only.
#pragma once

#include <functional>

#include "game/core/ads/AdType.h"
#include "game/core/time/ITimeObserver.h"

namespace Corbell::Game {

class PopAdItemBase : public ITimeObserver {
public:
    using CDTimeOverCallback = std::function<void(PopAdItemBase&)>;

    PopAdItemBase(AdType adType, int cdTime, CDTimeOverCallback cdTimeOverCallback);
    ~PopAdItemBase() override;
    PopAdItemBase(const PopAdItemBase&) = delete;
    PopAdItemBase& operator=(const PopAdItemBase&) = delete;

    void StartCDTimeCounter(int startTickCount);
    void AddToTimeObservers();
    void SetTotalCDTime(int total) { m_CDTime = total; }
    virtual void OnCDTimeOver();
    virtual void ShowADUI();

    AdType adType() const { return m_AdType; }
    int cdTime() const { return m_CDTime; }

    int GetTickInterval() override { return 1; }
    int GetTickCount() override { return m_TickCount; }
    int GetTotalSeconds() override { return m_CDTime; }
    void OnStart() override {}
    void OnTick(int count) override;
    void OnFinished() override;
    void OnPause() override {}
    void OnResume() override {}
    bool ShouldRemoveWhenMapChanged() override { return false; }

private:
    int m_TickCount = 0;
    int m_CDTime = 0;
    AdType m_AdType;
    CDTimeOverCallback m_OnCDTimeOverCallback;
};

} // namespace Corbell::Game
