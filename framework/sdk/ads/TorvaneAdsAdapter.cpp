/*
 * Connects the mediation SDK's global tracker events to the framework's analytics and its eCPM
 * event. A start copies the settings record, subscribes one callback per tracker event and then
 * starts the SDK; the callbacks build their values on the arriving thread and post the sending to
 * the main thread. The subscriptions and their owner are static, shared by all adapter instances,
 * so starting another instance replaces the set instead of adding a second one.
 */
#include "framework/sdk/ads/TorvaneAdsAdapter.h"

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/sdk/ads/TorvaneAdHandlers.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKThread.h"
#include "platform/engine/LogSink.h"
#include "platform/sdk/Mediation.h"

namespace Ostrel {

namespace {

using Engine::AdEventArgs;
using Engine::LineItem;
using Engine::LineItemAdType;
using Tracker = Engine::TorvaneTracker;

std::string AdTypeName(const LineItem& item) { return Engine::LineItemAdTypeName(item.GetAdType()); }

// Takes both arguments by value and moves them into the closure, because it may run after the
// tracker callback has returned. Ids and type names are therefore read from the line item
// beforehand, and no reference to the event's arguments is kept.
void SendOnMain(std::string name, AdAnalytics::OrderedParams params) {
    RunOnMainThread(
        [name = std::move(name), params = std::move(params)] { AdAnalytics::CustomEventDic(name, params); });
}

void SendEcpmOnMain(float ecpm) {
    RunOnMainThread([ecpm] { EventSystem::S().Send(SDKEventID::OnAdECPM, MakeArgs(ecpm)); });
}

// The eCPM report: logged where the event arrives, sent on the main thread.
void ReportOnMain(const LineItem& item) { SendEcpmOnMain(TorvaneAdsAdapter::ReportEcpm(item)); }

} // namespace

TorvaneAdsAdapter::~TorvaneAdsAdapter() {
    // An instance whose subscriptions were taken over by a newer one is no longer the owner, so
    // its destruction leaves the newer set in place.
    if (s_TrackerOwner == this) UnregisterTracker();
}

bool TorvaneAdsAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig* adapterConfig) {
    const auto* record = dynamic_cast<const TorvaneAdsConfig*>(adapterConfig);
    if (!record) {
        // Without the record there is no application id: nothing starts.
        m_Config.reset();
        return false;
    }
    m_Config = *record;
    const std::string appId = m_Config->appIDAndroid;
    Engine::TorvaneAds::SetLogEnable(true);
    // Subscribing before Init means the callbacks are in place for events the SDK raises while it
    // starts.
    RegisterTracker();
    Engine::TorvaneAds::SetGdprConsent(true);
    Engine::TorvaneAds::Init(appId);
    return true;
}

std::shared_ptr<AdHandler> TorvaneAdsAdapter::CreateBannerHandler() {
    return std::make_shared<TorvaneAdBannerHandler>();
}
std::shared_ptr<AdHandler> TorvaneAdsAdapter::CreateInterstitialHandler() {
    return std::make_shared<TorvaneAdInterstitialHandler>();
}
std::shared_ptr<AdHandler> TorvaneAdsAdapter::CreateRewardVideoHandler() {
    return std::make_shared<TorvaneAdRewardedVideoHandler>();
}
std::shared_ptr<AdHandler> TorvaneAdsAdapter::CreateMixViewHandler() {
    return std::make_shared<TorvaneAdMixViewHandler>();
}
std::shared_ptr<AdHandler> TorvaneAdsAdapter::CreateMixFullScreenHandler() {
    return std::make_shared<TorvaneAdMixFullScreenHandler>();
}

// Picks the source of the value by network. For an AppLovin_Max item with its own eCPM 2.0 and a
// secondary item at 1.5 the result is 1.5; without the secondary item it stays at the initial 0,
// and the item's own 2.0 is not used as a fallback.
float TorvaneAdsAdapter::ReportEcpm(const LineItem& item) {
    Engine::LogSink::Info("QDX:LineItem的各项属性为：" + item.ToString());
    const int network = item.GetNetwork();
    float ecpm = 0.0f;
    if (network == Engine::MediationNetwork::AppLovin_Max || network == Engine::MediationNetwork::TradPlus) {
        if (const auto* secondary = item.GetSecondaryLineItem()) {
            ecpm = secondary->GetEcpm();
            Engine::LogSink::Info(fmt::format("QDX:SecondaryLineItem获取的eCPM：{}", ecpm));
            Engine::LogSink::Info("QDX:SecondaryLineItem的各项属性为：" + secondary->ToString());
        }
    } else {
        ecpm = item.GetEcpm();
        Engine::LogSink::Info(fmt::format("QDX:LineItem获取的eCPM：{}", ecpm));
    }
    return ecpm;
}

void TorvaneAdsAdapter::RegisterTracker() {
    // Removes the previous set first, since a second start would otherwise handle every event
    // twice. It also has to precede the owner assignment, because it sets the owner to null.
    UnregisterTracker();
    s_TrackerOwner = this;
    // The number stored with each token is the event's position in the array in UnregisterTracker:
    // OnClicked is added with 4 and removed through events[4]. A new event needs the same number
    // in both places, or its token goes to the wrong event.
    auto add = [](Tracker::Event& event, int which, Tracker::Event::Callback callback) {
        s_TrackerTokens.emplace_back(which, event.Add(std::move(callback)));
    };
    auto nothing = [](const AdEventArgs&) {};
    add(Tracker::OnRequest(), 0, nothing);
    add(Tracker::OnLoaded(), 1, nothing);
    add(Tracker::OnShown(), 2, [](const AdEventArgs& e) {
        if (e.lineItem.GetAdType() == LineItemAdType::Banner) return;
        SendOnMain("ad_click", {{"ad_type", AdTypeName(e.lineItem)}, {"ad_id", e.lineItem.GetAdUnit().GetId()}});
    });
    add(Tracker::OnCallToShow(), 3, nothing);
    add(Tracker::OnClicked(), 4, [](const AdEventArgs& e) {
        // Without a secondary line item the line item's own unit id stands in.
        const auto* secondary = e.lineItem.GetSecondaryLineItem();
        const std::string id = secondary ? secondary->GetAdUnitId() : e.lineItem.GetAdUnit().GetId();
        SendOnMain("tap_ad", {{"ad_type", AdTypeName(e.lineItem)}, {"ad_id", id}});
    });
    // Together with the rewarded callback this splits the eCPM report by ad type. A rewarded video
    // that closes without a reward event sends no report.
    add(Tracker::OnClosed(), 5, [](const AdEventArgs& e) {
        if (e.lineItem.GetAdType() != LineItemAdType::RewardedVideo) ReportOnMain(e.lineItem);
    });
    add(Tracker::OnFailedToLoad(), 6, [](const AdEventArgs& e) {
        SendOnMain("ad_show_failed", {{"ad_type", AdTypeName(e.lineItem)}, {"ad_id", e.lineItem.GetAdUnit().GetId()}});
    });
    add(Tracker::OnVideoStarted(), 7, nothing);
    add(Tracker::OnVideoCompleted(), 8, [](const AdEventArgs& e) {
        SendOnMain("ad_show_successed", {{"ad_type", AdTypeName(e.lineItem)},
                                         {"ad_id", e.lineItem.GetAdUnit().GetId()},
                                         {"view_complete", "true"}});
    });
    add(Tracker::OnRewarded(), 9, [](const AdEventArgs& e) {
        if (e.lineItem.GetAdType() == LineItemAdType::RewardedVideo) ReportOnMain(e.lineItem);
    });
    add(Tracker::OnRewardFailed(), 10, nothing);
}

// Works on an empty token list too, as on the first start. Clearing the list afterwards keeps a
// token from being removed twice.
void TorvaneAdsAdapter::UnregisterTracker() {
    Tracker::Event* events[] = {&Tracker::OnRequest(),      &Tracker::OnLoaded(),       &Tracker::OnShown(),
                                &Tracker::OnCallToShow(),   &Tracker::OnClicked(),      &Tracker::OnClosed(),
                                &Tracker::OnFailedToLoad(), &Tracker::OnVideoStarted(), &Tracker::OnVideoCompleted(),
                                &Tracker::OnRewarded(),     &Tracker::OnRewardFailed()};
    for (const auto& [which, token] : s_TrackerTokens) events[which]->Remove(token);
    s_TrackerTokens.clear();
    s_TrackerOwner = nullptr;
}

} // namespace Ostrel

OSTREL_REGISTER_SDK_ADAPTER(Ostrel::TorvaneAdsAdapter, Ostrel::IAdAdapter)
