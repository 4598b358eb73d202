/*
 * Turns the last play time into seconds away and puts them to a replaceable strategy. OnStart and
 * OnResume lead to CheckLoginOfflineReward, which measures the player's stored text against the
 * local clock and hands the result to ClaimOfflineReward, where the minimum is tested.
 */
#include "game/core/rewards/OfflineRewardMgr.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "framework/foundation/core/Log.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/rewards/LocalTimeText.h"
#include "game/core/time/TimeUpdateMgr.h"

namespace Corbell::Game {

// Time beyond m_MaxOfflineTime adds nothing: 9000 s counts as 7200 s.
double OfflineRewardDefaultStrategy::GetReward(double offlineTime) {
    return std::min(m_MaxOfflineTime, offlineTime) * GetOfflineIncomePerSec();
}

// Leaves the ticker so that it keeps no pointer to a dead observer; Contains covers a manager that
// was never added.
OfflineRewardMgr::~OfflineRewardMgr() {
    if (TimeUpdateMgr::S().Contains(this)) TimeUpdateMgr::S().RemoveObserver(this);
}

void OfflineRewardMgr::Init() { TimeUpdateMgr::S().AddObserver(this); }

void OfflineRewardMgr::CheckLoginOfflineReward() {
    const PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
    const std::string lastPlayTime = player != nullptr ? player->lastPlayTime : std::string("0");
    const double offline = std::min(GetOfflineSeconds(lastPlayTime), static_cast<double>(kMinOfflineSeconds));
    ClaimOfflineReward(offline, kMinOfflineSeconds);
}

void OfflineRewardMgr::ClaimOfflineReward(double offlineTime, int minOfflineTime) {
    if (offlineTime < minOfflineTime) return;
    // The answer is not used: no rule says what the reward buys.
    (void)m_OfflineRewardStargegy->GetReward(offlineTime);
}

double OfflineRewardMgr::GetOfflineSeconds(const std::string& lastPlayTime) {
    return LocalTimeText::SecondsSince(GetLastPlayDate(lastPlayTime));
}

Engine::DateTime OfflineRewardMgr::GetLastPlayDate(const std::string& lastPlayTime) {
    // "0" gives a time away of about zero, which stays below the minimum.
    if (lastPlayTime == "0") return Engine::WallClock::Now();
    int64_t seconds = 0;
    const char* end = lastPlayTime.data() + lastPlayTime.size();
    auto [ptr, ec] = std::from_chars(lastPlayTime.data(), end, seconds);
    // The whole text must be digits with at most a leading minus: "12ab" stops early, and the 12
    // already read is reset to 0.
    if (ec != std::errc() || ptr != end) {
        Ostrel::Log::w("Offline reward: the last play time is no number, counting from 1970: \"" + lastPlayTime + "\"");
        seconds = 0;
    }
    return Engine::DateTime::FromUnixSeconds(seconds);
}

} // namespace Corbell::Game
