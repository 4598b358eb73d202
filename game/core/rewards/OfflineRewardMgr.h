// The offline reward: at the start of the game world and at every resume of
// the application, how long the player was away, and what the strategy
// pays for it.
//
//   OfflineRewardMgr::S().Init();   // joins the one-second ticker: checks at once, then at each resume
//
// The player's last play time (PlayerInfoData::lastPlayTime, local whole
// seconds since 1970, "0" when never saved) gives the time away, capped at
// 120 s; the strategy is asked only when the player was away at least
// 120 s, and then always with 120. The game's strategy pays 0 and the
// answer is dropped: nothing is granted. A last play time that is no
// number counts from 1970 (logged). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "game/core/time/ITimeObserver.h"
#include "platform/engine/Time.h"

namespace Corbell::Game {

class IOfflineRewardStrategy {
public:
    virtual ~IOfflineRewardStrategy() = default;
    virtual double GetReward(double offlineTime) = 0;
};

class OfflineRewardDefaultStrategy : public IOfflineRewardStrategy {
public:
    double GetReward(double offlineTime) override;
    double GetOfflineIncomePerSec() const { return 0; }

    double m_MaxOfflineTime = 7200;
};

class OfflineRewardMgr : public Ostrel::TSingleton<OfflineRewardMgr>, public ITimeObserver {
public:
    static constexpr int kMinOfflineSeconds = 120;

    OfflineRewardMgr() : m_OfflineRewardStargegy(std::make_unique<OfflineRewardDefaultStrategy>()) {}
    ~OfflineRewardMgr() override;

    void Init();
    void CheckLoginOfflineReward();
    void ClaimOfflineReward(double offlineTime, int minOfflineTime);
    double GetOfflineSeconds(const std::string& lastPlayTime);
    Engine::DateTime GetLastPlayDate(const std::string& lastPlayTime);

    IOfflineRewardStrategy* OfflineReawrdStargegy() const { return m_OfflineRewardStargegy.get(); }
    // Another strategy (a shop's, a test's).
    void OfflineReawrdStargegy(std::unique_ptr<IOfflineRewardStrategy> strategy) {
        if (strategy) m_OfflineRewardStargegy = std::move(strategy);
    }

    int GetTickInterval() override { return 1; }
    int GetTickCount() override { return -1; }
    int GetTotalSeconds() override { return -1; }
    void OnStart() override { CheckLoginOfflineReward(); }
    void OnTick(int /*count*/) override {}
    void OnFinished() override {}
    void OnPause() override {}
    void OnResume() override { CheckLoginOfflineReward(); }
    bool ShouldRemoveWhenMapChanged() override { return false; }

    void RegisterEvents() {}
    void UnregisterEvents() {}
    void HandleEvent(int /*id*/, const Ostrel::Args& /*param*/) {}

private:
    std::unique_ptr<IOfflineRewardStrategy> m_OfflineRewardStargegy;
};

// An empty service kept for the reward trail.
class PlayRewardTrailMgr : public Ostrel::TSingleton<PlayRewardTrailMgr> {};

} // namespace Corbell::Game
