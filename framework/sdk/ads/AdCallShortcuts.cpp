// The ad call shortcuts declared on CustomExtensions: the same show requests
// and analytics events as the facade's plays, with their own not-shown
// counter and common callback, no recorded show time and no level-based
// cool-down.
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/sdk/ads/AdDisplayer.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/ui/FloatMessage.h"

namespace Ostrel {

// An unknown interface name gives false, the same as an ad that has not loaded.
bool CustomExtensions::IsAdReady(const std::string& adInterface) {
    AdInterface* found = AdsMgr::S().GetAdInterface(adInterface);
    return found && found->isAdReady();
}

// Only a known placement's time rule can refuse here; an unknown id skips it and is settled by the
// interface lookup. Just the interface at index 0 is asked.
bool CustomExtensions::IsMixViewAdReady(const std::string& adPlacement) {
    AdPlacement* placement = AdsMgr::S().GetAdPlacement(adPlacement);
    if (placement && !placement->IsTimeShowAble()) return false;
    AdInterface* first = AdsMgr::S().GetAdInterfaceByPlacementID(adPlacement, 0);
    return first && first->isAdReady();
}

// Readiness is read from `inter`, but the request takes its interfaces from the row of `pId`, so
// callers have to pass two names that belong together. Which events are sent depends on `pId`
// alone.
void CustomExtensions::PlayAd(const std::string& tag, Run<bool> successCallBack, Run<> failedCallBack,
                              const std::string& inter, const std::string& pId) {
    const bool rewarded = pId == kRewardPlacementID;
    AdAnalytics::CustomEvent(rewarded ? "c_ads_reward_click" : "c_ads_inter_cilck", tag);
    if (!IsAdReady(inter)) {
        if (rewarded) {
            ++m_AdNotShowCount;
            FloatMessage::S().ShowMsg(std::string(AdsMgr::kNotReadyMsg));
        }
        // Neither callback runs on this path, so a caller cannot count on `failedCallBack` when no
        // ad was ready.
        return;
    }
    AdAnalytics::CustomEvent(rewarded ? "c_ads_reward_ready" : "c_ads_inter_ready", tag);
    // Cleared before the outcome is known: the counter holds the rewarded requests refused since
    // an ad was last ready, not the shows that failed.
    m_AdNotShowCount = 0;
    AdDisplayer::Builder()
        ->SetOnAdShowResultCallback([tag, rewarded, successCallBack, failedCallBack](bool shown, bool reward,
                                                                                     bool clicked, const std::string&) {
            // An interstitial passes this test too, because the displayer sets the reward flag
            // when a request's first interstitial shows. A video closed before its reward arrives
            // as shown without reward and takes the failure path.
            if (!(shown && reward)) {
                if (failedCallBack) failedCallBack();
                return;
            }
            if (successCallBack) successCallBack(clicked);
            if (m_AdShowCommonCallback) m_AdShowCommonCallback();
            if (rewarded) {
                AdAnalytics::CustomEvent("c_ads_reward_succeed", tag);
                EventSystem::S().Send(EngineEventID::OnRewardAdsSuccess);
            } else {
                AdAnalytics::CustomEvent("c_ads_inter_success", tag);
            }
        })
        .SetForceShow(true)
        .SetPlacementID(pId)
        .Show(tag);
}

void CustomExtensions::PlayInterAd(const std::string& tag, Run<bool> callBack, const std::string& inter,
                                   const std::string& pId) {
    AdAnalytics::CustomEvent("c_ads_inter_cilck", tag);
    // Unlike PlayAd, a refusal here shows no message and leaves the counter alone.
    if (!IsAdReady(inter)) return;
    AdAnalytics::CustomEvent("c_ads_inter_ready", tag);
    m_AdNotShowCount = 0;
    AdDisplayer::Builder()
        ->SetOnAdShowResultCallback([tag, callBack](bool shown, bool, bool clicked, const std::string&) {
            // The reward flag is ignored, and a failed show reaches no callback.
            if (!shown) return;
            if (callBack) callBack(clicked);
            if (m_AdShowCommonCallback) m_AdShowCommonCallback();
            AdAnalytics::CustomEvent("c_ads_inter_success", tag);
        })
        .SetForceShow(true)
        .SetPlacementID(pId)
        .Show(tag);
}

} // namespace Ostrel
