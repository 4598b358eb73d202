// The ad facade's two game-facing plays, PlayRewardAd and PlayInterAd, and
// the level-based interstitial cool-down they share.
#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/Helper.h"
#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/sdk/ads/AdDisplayer.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/ui/FloatMessage.h"
#include "platform/engine/Time.h"

namespace Ostrel {

namespace {
// The stamp m_RecordShowTime and the check in IsTimeShowAble both read this clock, so their
// difference is elapsed seconds.
float RealNow() { return static_cast<float>(Engine::Time::realtimeSinceStartup()); }
} // namespace

// ---- level-based interstitial cool-down ------------------------------------------

void AdsMgr::InitRemoteInterCd(const std::string& _remoteConfig) {
    if (_remoteConfig.empty()) return;
    Log::i("pelko inter config " + _remoteConfig);
    const std::vector<float> parts = Helper::String2ListFloat(_remoteConfig, "|");
    // A shorter value sets the parts it has and keeps the others.
    const auto level = [](float v) { return v >= 1.0f ? static_cast<std::int32_t>(v) : -1; };
    // A level below 1 becomes -1, which IsTimeShowAble treats as not set, and a fraction is cut
    // off. "5|30|20|15" gives open level 5, cool-down 30 s, sub level 20 and sub cool-down 15 s;
    // "5|30" leaves the last two as they were.
    if (parts.size() > 0) m_InterOpenLevel = level(parts[0]);
    if (parts.size() > 1) m_InterCd = parts[1];
    if (parts.size() > 2) m_InterSubLevel = level(parts[2]);
    if (parts.size() > 3) m_SubInterCd = parts[3];
}

void AdsMgr::SetInterCd(int _opneLevel, float _interCd, int _subLevel, float _subInterCd) {
    m_InterOpenLevel = _opneLevel;
    m_InterCd = _interCd;
    m_InterSubLevel = _subLevel;
    m_SubInterCd = _subInterCd;
}

// Both level bounds are exclusive. With open level 5, cool-down 30, sub level 20 and sub cool-down
// 15, level 5 is refused, levels 6 to 20 wait 30 s and level 21 waits 15 s. The stamp starts at 0,
// so before the first ad the wait counts from start-up; the default cool-down of -1 lets every
// level through.
bool AdsMgr::IsTimeShowAble(int _level) const {
    if (m_InterOpenLevel >= 1 && m_InterOpenLevel >= _level) return false;
    const float cd = m_InterSubLevel >= 1 && m_InterSubLevel < _level ? m_SubInterCd : m_InterCd;
    return RealNow() - m_RecordShowTime >= cd;
}

// ---- plays ------------------------------------------------------------------------------

void AdsMgr::PlayRewardAd(const std::string& tag, Run<bool> successCallBack, Run<> failedCallBack,
                          const std::string& inter) {
    AdAnalytics::CustomEvent("c_ads_reward_click", tag);
    AdInterface* adInterface = GetAdInterface(inter);
    if (!adInterface || !adInterface->isAdReady()) {
        // The count goes up before the test, so misses 1 to 14 in a row show the plain wording and
        // the 15th is the first to mention the network. A ready ad of either kind sets it back to
        // 0.
        ++m_AdNotShowCount;
        FloatMessage::S().ShowMsg(
            std::string(m_AdNotShowCount < kNetworkWordingMisses ? kNotReadyMsg : kNotReadyNetworkMsg));
        return;
    }
    AdAnalytics::CustomEvent("c_ads_reward_ready", tag);
    m_AdNotShowCount = 0;
    AdDisplayer::Builder()
        ->SetPlacementID(kRewardPlacement)
        .SetForceShow(true)
        .SetOnAdShowResultCallback(
            [tag, successCallBack, failedCallBack](bool shown, bool rewarded, bool clicked, const std::string&) {
                AdsMgr& ads = AdsMgr::S();
                if (shown && rewarded) {
                    // Stamped before the callbacks run, so a PlayInterAd started from one of them
                    // already meets the new cool-down. A rewarded video thus delays interstitials
                    // too.
                    ads.m_RecordShowTime = RealNow();
                    if (successCallBack) successCallBack(clicked);
                    if (ads.m_AdShowCommonCallback) ads.m_AdShowCommonCallback();
                    AdAnalytics::CustomEvent("c_ads_reward_succeed", tag);
                    EventSystem::S().Send(EngineEventID::OnRewardAdsSuccess);
                } else if (failedCallBack) {
                    failedCallBack();
                }
            })
        .Show(tag);
}

void AdsMgr::PlayInterAd(const std::string& tag, Run<bool> callBack, int level, const std::string& inter,
                         const std::string& pId) {
    // The cool-down is tested before the interface, so a blocked call reports only the cool-down
    // event, not a click.
    if (!IsTimeShowAble(level)) {
        AdAnalytics::CustomEvent("c_ads_in_remote_cd", tag);
        return;
    }
    AdAnalytics::CustomEvent("c_ads_inter_cilck", tag);
    AdInterface* adInterface = GetAdInterface(inter);
    // Unlike PlayRewardAd, a missing or unready ad ends quietly: no message, and the miss count
    // stays as it is.
    if (!adInterface || !adInterface->isAdReady()) return;
    AdAnalytics::CustomEvent("c_ads_inter_ready", tag);
    m_AdNotShowCount = 0;
    AdDisplayer::Builder()
        ->SetPlacementID(pId)
        .SetForceShow(true)
        .SetOnAdShowResultCallback([tag, callBack](bool shown, bool, bool clicked, const std::string&) {
            if (!shown) return;
            AdsMgr& ads = AdsMgr::S();
            ads.m_RecordShowTime = RealNow();
            if (callBack) callBack(clicked);
            if (ads.m_AdShowCommonCallback) ads.m_AdShowCommonCallback();
            AdAnalytics::CustomEvent("c_ads_inter_success", tag);
        })
        .Show(tag);
}

} // namespace Ostrel
