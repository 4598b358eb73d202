// The ad layer's adapter to the mediation SDK (platform/sdk/Mediation.h),
// registered under the platform id "ravsdk".
//
// Starting it (the facade's RegisterAdapter) switches the SDK's log on,
// subscribes the SDK's tracker, gives GDPR consent and starts the SDK with
// the settings record's Android application id. Its factories make the
// mediation handlers of TorvaneAdHandlers.h for banners, interstitials,
// rewarded videos and the two mixed kinds; native, splash and app-wall rows
// get no handler.
//
// The tracker's events turn into analytics events and into the eCPM event
// SDKEventID::OnAdECPM:
//
//   shown           "ad_click" (not for banners)
//   clicked         "tap_ad" (the secondary line item's unit id, else the
//                   line item's own)
//   failed to load  "ad_show_failed"
//   video completed "ad_show_successed" with "view_complete" = "true"
//   closed          eCPM report, except for rewarded videos
//   rewarded        eCPM report, rewarded videos only
//
// The eCPM of AppLovin_Max and TradPlus line items is their secondary line
// item's (0 without one); any other network reports its own. The "QDX:"
// lines of the report go to the engine log on the thread the event arrives
// on, whatever the framework's log level; the analytics events and
// OnAdECPM are posted to the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/sdk/ads/IAdAdapter.h"
#include "framework/sdk/core/SDKConfig.h"

namespace Engine {
class LineItem;
}

namespace Ostrel {

class TorvaneAdsAdapter : public AbstractAdsAdapter {
public:
    static constexpr const char* kPlatform = "ravsdk";

    ~TorvaneAdsAdapter() override;

    std::string adPlatform() const override { return kPlatform; }
    std::shared_ptr<AdHandler> CreateBannerHandler() override;
    std::shared_ptr<AdHandler> CreateInterstitialHandler() override;
    std::shared_ptr<AdHandler> CreateRewardVideoHandler() override;
    std::shared_ptr<AdHandler> CreateMixViewHandler() override;
    std::shared_ptr<AdHandler> CreateMixFullScreenHandler() override;

    // The record the adapter was last started with; none when that record
    // was no TorvaneAdsConfig.
    static const std::optional<TorvaneAdsConfig>& config() { return m_Config; }

    // The eCPM the report sends for a line item (logs the "QDX:" lines).
    static float ReportEcpm(const Engine::LineItem& item);

protected:
    // False, starting nothing, for a record that is no TorvaneAdsConfig.
    bool DoAdapterInit(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

private:
    void RegisterTracker();
    void UnregisterTracker();

    static inline std::optional<TorvaneAdsConfig> m_Config;
    // The tracker subscriptions, one set for the run: a newer adapter takes
    // them over, and the adapter holding them removes them when it goes.
    static inline std::vector<std::pair<int, int>> s_TrackerTokens;
    static inline const TorvaneAdsAdapter* s_TrackerOwner = nullptr;
};

} // namespace Ostrel
