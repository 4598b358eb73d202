/*
 * Turns preload, show, hide and refresh requests into calls on one SDK ad object per handler, and
 * feeds that object's events back into the handler's HandleOnAd operations. A preload makes the
 * object if there is none, subscribes to it, pushes its settings and then starts the load; the
 * splash kind only makes the object. Subscriptions belong to the branch that makes the object,
 * since adding them at each preload would report one event several times. Showing answers false
 * until that object exists. The ad interface supplies scene, position, size and layout and may be
 * null, so each reader has a fallback.
 */
#include "framework/sdk/ads/TorvaneAdHandlers.h"

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/util/DisplayMetricsUtil.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKThread.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

namespace {

std::string RowId(const TDAdConfigPtr& config) { return config ? config->id() : std::string(); }
// Empty stands both for a missing row and for a row without a unit; the banner and interstitial
// preloads refuse it before making an object.
std::string UnitId(const TDAdConfigPtr& config) { return config ? config->unitID() : std::string(); }

// A callback that reaches the handler only while it lives.
template <class H, class F>
auto Weakly(H* handler, F f) {
    // The handler must already be owned by a shared_ptr, so a preload can't run from a
    // constructor: shared_from_this would throw there. The cast restores the concrete type that f
    // expects.
    std::weak_ptr<H> weak = std::static_pointer_cast<H>(handler->shared_from_this());
    // Passes on whatever arguments the event delivers, so f takes the handler first and then
    // exactly those. It runs on the thread that raises the event, and the locked pointer keeps the
    // handler alive until f returns.
    return [weak, f](const auto&... args) {
        if (auto h = weak.lock()) f(*h, args...);
    };
}

// The same, run on the main thread (posted when the event arrives elsewhere).
template <class H, class F>
auto OnMainWeakly(H* handler, F f) {
    std::weak_ptr<H> weak = std::static_pointer_cast<H>(handler->shared_from_this());
    return [weak, f](const auto&... args) {
        // The arguments are copied into the task because the event's references may be gone when a
        // posted task runs. The lock is taken inside the task, so a handler that dies between the
        // event and its task is skipped.
        RunOnMainThread([weak, f, ... args = args] {
            if (auto h = weak.lock()) f(*h, args...);
        });
    };
}

// The load subscriptions most kinds share: loaded, and failed to load with
// the error's message.
template <class H, class Ad>
void SubscribeLoad(H* handler, Ad& ad) {
    ad.OnLoaded().Add(Weakly(handler, [](H& h) { h.HandleOnAdLoaded(); }));
    ad.OnFailedToLoad().Add(
        Weakly(handler, [](H& h, const Engine::AdError& e) { h.HandleOnAdFailedToLoad(e.GetMessage()); }));
}

bool IsCustomMixPosition(AdPosition position) {
    // Two values mean a free position: the SDK's own custom number and this enum's CustomDefine.
    // Either one selects absolute coordinates in SyncAdPosition.
    const int value = static_cast<int>(position);
    return value == Engine::MediationPosition::Custom || position == AdPosition::CustomDefine;
}

// A click of a mixed ad: the base's click, then SDKEventID::OnMixViewViewClicked
// (both on the main thread).
template <class H, class Ad>
void SubscribeMixClick(H* handler, Ad& ad) {
    ad.OnClicked().Add(Weakly(handler, [](H& h, const Engine::AdEventArgs&) {
        h.HandleOnAdClick();
        // Captures nothing, so once queued it is sent even if the handler is gone by then.
        RunOnMainThread([] { EventSystem::S().Send(SDKEventID::OnMixViewViewClicked); });
    }));
}

// Null for a null interface as well as for one of another kind, so callers need a single check
// before using their defaults.
AdMixAdInterface* AsMix(AdInterface* adInterface) { return dynamic_cast<AdMixAdInterface*>(adInterface); }

// Show() without a scene id, else Show(sceneId).
template <class Ad>
void ShowInScene(Ad& ad, const AdInterface* adInterface) {
    // A null interface counts as one without a scene.
    const std::string sceneId = adInterface ? adInterface->adSceneId() : std::string();
    if (sceneId.empty()) {
        ad.Show();
    } else {
        ad.Show(sceneId);
    }
}

} // namespace

// ---- TorvaneFullScreenHandler --------------------------------------------------------

template <class Ad>
bool TorvaneFullScreenHandler<Ad>::DoShowAd() {
    // Tests only that the object exists; readiness is checked by ShowAd before it gets here, so a
    // direct call skips that check.
    if (!m_Ad) return false;
    ShowInScene(*m_Ad, m_AdInterface);
    return true;
}

// The body of DoShowAd is visible only in this source file, so each ad type used with the template
// needs a line here or its users fail to link.
template class TorvaneFullScreenHandler<Engine::InterstitialAd>;
template class TorvaneFullScreenHandler<Engine::RewardedVideoAd>;

Engine::NativeAdLayout BuildMixAdLayout(const std::string& layoutName, const std::vector<std::string>& areas) {
    Engine::InteractiveArea::Builder builder;
    // Unknown names add nothing and a repeated name calls its Add again. For example {"title",
    // "icon", "Title"} gives AddTitle, AddIconLayout and then nothing, as case matters.
    for (const std::string& area : areas) {
        if (area == "title") builder.AddTitle();
        else if (area == "subtitle") builder.AddSubTitle();
        else if (area == "body") builder.AddBody();
        else if (area == "adv") builder.AddAdvertiser();
        else if (area == "action") builder.AddCallToAction();
        else if (area == "icon") builder.AddIconLayout();
        else if (area == "media") builder.AddMediaViewLayout();
        else if (area == "ratebar") builder.AddRatingBar();
        else if (area == "ratetext") builder.AddRatingTextView();
        else if (area == "price") builder.AddPrice();
        else if (area == "store") builder.AddStore();
        else if (area == "choice") builder.AddAdChoicesLayout();
        else if (area == "root") builder.AddRootLayout();
    }
    return Engine::NativeAdLayout(layoutName, builder.Build());
}

// ---- TorvaneAdBannerHandler ------------------------------------------------------

std::string TorvaneAdBannerHandler::ToString() const { return "#RavenaBanner:" + RowId(m_Config); }

bool TorvaneAdBannerHandler::DoPreLoadAd() {
    const std::string unit = UnitId(m_Config);
    if (unit.empty()) return false;
    // Also true after DestryAD, so the new object gets its own subscriptions. With an object
    // present, a preload is just another LoadAd.
    if (!m_BannerView) {
        m_BannerView = std::make_unique<Engine::BannerAd>(unit);
        SubscribeLoad(this, *m_BannerView);
        m_BannerView->OnShown().Add(
            Weakly(this, [](TorvaneAdBannerHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdOpened(); }));
        m_BannerView->OnClosed().Add(
            Weakly(this, [](TorvaneAdBannerHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdClosed(); }));
    }
    m_BannerView->LoadAd();
    return true;
}

bool TorvaneAdBannerHandler::DoShowAd() {
    if (!m_BannerView) return false;
    // DoRefreshAd works only while this flag is set.
    m_IsShowing = true;
    const AdPosition position = m_AdInterface ? m_AdInterface->adPosition() : AdPosition::Bottom;
    if (position == AdPosition::CustomDefine) {
        // No null check is needed: a null interface yields Bottom above and never reaches this
        // branch.
        const auto grid = m_AdInterface->adCustomGrid();
        m_BannerView->SetPosition(grid.first, grid.second);
    } else {
        // The enum's number goes to the SDK unchanged, so renumbering AdPosition would move
        // banners.
        m_BannerView->SetPosition(static_cast<int>(position));
    }
    m_BannerView->Show();
    return true;
}

bool TorvaneAdBannerHandler::DoRefreshAd() {
    if (!m_IsShowing || !m_BannerView) return false;
    // Set before LoadAd, so that a result raised during the call is not overwritten by Loading.
    // The banner still counts as ready meanwhile, since its isAdReady rules out only Failed.
    m_AdState = AdState::Loading;
    m_BannerView->LoadAd();
    return true;
}

void TorvaneAdBannerHandler::DoHideAd() {
    if (!m_BannerView) return;
    // The object and its subscriptions stay, so a later show needs no new preload, while refreshes
    // stop.
    m_IsShowing = false;
    m_BannerView->Hide();
}

void TorvaneAdBannerHandler::DestryAD() {
    if (!m_BannerView) return;
    m_IsShowing = false;
    // The SDK's Destroy must come before the reset, which gives up the last pointer to the object.
    // Show, refresh and hide then do nothing until the next preload.
    m_BannerView->Destroy();
    m_BannerView.reset();
}

// Relative to Android's baseline of 160 dpi: 320 dpi gives 2.0 and 480 dpi gives 3.0.
float TorvaneAdBannerHandler::screenDensity() const { return Engine::Screen::dpi() / 160.0f; }

// ---- TorvaneAdInterstitialHandler --------------------------------------------------

std::string TorvaneAdInterstitialHandler::ToString() const { return "#RavenaInterstitial:" + RowId(m_Config); }

bool TorvaneAdInterstitialHandler::DoPreLoadAd() {
    const std::string unit = UnitId(m_Config);
    if (unit.empty()) return false;
    if (m_Ad) return true;
    m_Ad = std::make_unique<Engine::InterstitialAd>(unit);
    SubscribeLoad(this, *m_Ad);
    m_Ad->OnShown().Add(
        Weakly(this, [](TorvaneAdInterstitialHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdOpened(); }));
    m_Ad->OnClosed().Add(
        Weakly(this, [](TorvaneAdInterstitialHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdClosed(); }));
    // Comes after the subscriptions, so that even an immediate result finds its listeners.
    m_Ad->LoadAd();
    return true;
}

// ---- TorvaneAdRewardedVideoHandler -------------------------------------------------

std::string TorvaneAdRewardedVideoHandler::ToString() const { return "#RavenaRewardVideo:" + RowId(m_Config); }

bool TorvaneAdRewardedVideoHandler::DoPreLoadAd() {
    if (m_Ad) return !m_Ad->IsReady();
    m_Ad = std::make_unique<Engine::RewardedVideoAd>(UnitId(m_Config));
    auto& ad = *m_Ad;
    ad.OnLoaded().Add(Weakly(this, [](TorvaneAdRewardedVideoHandler& h) { h.HandleOnAdLoaded(); }));
    // The rewarded video reports the error's full text.
    ad.OnFailedToLoad().Add(Weakly(this, [](TorvaneAdRewardedVideoHandler& h, const Engine::AdError& e) {
        h.HandleOnAdFailedToLoad(e.ToString());
    }));
    ad.OnShown().Add(
        Weakly(this, [](TorvaneAdRewardedVideoHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdOpened(); }));
    ad.OnClicked().Add(
        Weakly(this, [](TorvaneAdRewardedVideoHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdClick(); }));
    ad.OnRewarded().Add(
        Weakly(this, [](TorvaneAdRewardedVideoHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdRewarded(); }));
    ad.OnVideoCompleted().Add([](const Engine::AdEventArgs&) {});
    // The closed ad's event data is kept on the main thread, before the
    // base's closed step (posted behind it) reaches the interface.
    ad.OnClosed().Add(OnMainWeakly(this, [](TorvaneAdRewardedVideoHandler& h, const Engine::AdEventArgs& args) {
        // Copied because args ends with this callback, while the interface may read the data
        // later.
        h.m_AdEventArgs = std::make_shared<Engine::AdEventArgs>(args);
        h.HandleOnAdClosed();
    }));
    ad.LoadAd();
    return true;
}

// ---- TorvaneAdMixViewHandler ---------------------------------------------------------

bool TorvaneAdMixViewHandler::isAdReady() const { return m_MixViewAd && m_MixViewAd->IsReady(); }

bool TorvaneAdMixViewHandler::DoPreLoadAd() {
    if (m_MixViewAd) return !m_MixViewAd->IsReady();
    m_MixViewAd = std::make_unique<Engine::MixViewAd>(UnitId(m_Config));
    auto& ad = *m_MixViewAd;
    SubscribeLoad(this, ad);
    ad.OnShown().Add(OnMainWeakly(this, [](TorvaneAdMixViewHandler& h, const Engine::AdEventArgs&) {
        // Set on the main thread, ahead of the base's opened step.
        h.m_IsShowing = true;
        h.HandleOnAdOpened();
    }));
    SubscribeMixClick(this, ad);
    // Layout and size have to be in place before LoadAd below, which requests the ad with them.
    RequestMixViewAd();
    const AdMixAdInterface* mix = AsMix(m_AdInterface);
    const int width = mix ? mix->width() : 0;
    const int height = mix ? mix->height() : 0;
    // Passed on even when 0, the value without a mixed interface; RequestMixViewAd instead leaves
    // out a size that is not positive.
    ad.SetExpressAdSize(DisplayMetricsUtil::PixelToDp(width), DisplayMetricsUtil::PixelToDp(height));
    ad.LoadAd();
    return true;
}

// Only pushes settings and starts no load. Before the first preload it does nothing.
void TorvaneAdMixViewHandler::RequestMixViewAd() {
    if (!m_MixViewAd) return;
    const AdMixAdInterface* mix = AsMix(m_AdInterface);
    m_MixViewAd->SetNativeAdLayout(mix ? BuildMixAdLayout(mix->adStyle(), mix->adInteractAreas())
                                       : Engine::NativeAdLayout());
    // Width and height are judged separately: 600 by 0 pixels sets the width alone.
    if (mix && mix->width() > 0) m_MixViewAd->SetAndroidWidth(DisplayMetricsUtil::PixelToDp(mix->width()));
    if (mix && mix->height() > 0) m_MixViewAd->SetAndroidHeight(DisplayMetricsUtil::PixelToDp(mix->height()));
}

bool TorvaneAdMixViewHandler::DoShowAd() {
    if (!m_MixViewAd) return false;
    m_IsShowing = true;
    // Positions are read from the interface at each show, so a change made since the preload takes
    // effect here.
    SyncAdPosition();
    ShowInScene(*m_MixViewAd, m_AdInterface);
    return true;
}

void TorvaneAdMixViewHandler::SyncAdPosition() {
    if (!m_MixViewAd) return;
    const AdMixAdInterface* mix = AsMix(m_AdInterface);
    const auto grid = m_AdInterface ? m_AdInterface->adCustomGrid() : std::pair<int, int>{0, 0};
    const AdPosition position = mix ? mix->adMixPos() : AdPosition::Bottom;
    // The grid has two meanings: the position itself for a custom place, else an offset from the
    // named one. A grid of {40, 120} becomes SetPosition(40, 120) in the first case, and 40 and
    // 120 beside the anchor in the second.
    if (IsCustomMixPosition(position)) {
        m_MixViewAd->SetPosition(grid.first, grid.second);
    } else {
        m_MixViewAd->SetPositionRelative(static_cast<int>(position), grid.first, grid.second);
    }
}

void TorvaneAdMixViewHandler::DoHideAd() {
    if (!m_MixViewAd) return;
    m_IsShowing = false;
    m_MixViewAd->Hide();
    m_AdState = AdState::Loading;
    // Reuses the object with its subscriptions and the settings last pushed; a layout changed in
    // the interface since then needs RequestMixViewAd first.
    m_MixViewAd->LoadAd();
}

// ---- TorvaneAdMixFullScreenHandler ---------------------------------------------------

bool TorvaneAdMixFullScreenHandler::isAdReady() const { return m_MixFullscreenAd && m_MixFullscreenAd->IsReady(); }

bool TorvaneAdMixFullScreenHandler::DoPreLoadAd() {
    if (!m_MixFullscreenAd) {
        m_MixFullscreenAd = std::make_unique<Engine::MixFullScreenAd>(UnitId(m_Config));
        auto& ad = *m_MixFullscreenAd;
        SubscribeLoad(this, ad);
        ad.OnShown().Add(
            Weakly(this, [](TorvaneAdMixFullScreenHandler& h, const Engine::AdEventArgs&) { h.HandleOnAdOpened(); }));
        SubscribeMixClick(this, ad);
        // Runs on the main thread and clears the flag first, so the base's closed step already
        // sees the ad as not showing.
        ad.OnClosed().Add(OnMainWeakly(this, [](TorvaneAdMixFullScreenHandler& h, const Engine::AdEventArgs&) {
            h.m_IsShowing = false;
            h.HandleOnAdClosed();
        }));
        RequestMixFullScreenAd();
    }
    // Unlike the mixed view, this loads at each call, even when an ad is ready. The layout is
    // pushed only when the object is made.
    m_MixFullscreenAd->LoadAd();
    return true;
}

void TorvaneAdMixFullScreenHandler::RequestMixFullScreenAd() {
    if (!m_MixFullscreenAd) return;
    const AdMixAdInterface* mix = AsMix(m_AdInterface);
    m_MixFullscreenAd->SetNativeAdLayout(mix ? BuildMixAdLayout(mix->adStyle(), mix->adInteractAreas())
                                             : Engine::NativeAdLayout());
}

bool TorvaneAdMixFullScreenHandler::DoShowAd() {
    if (!m_MixFullscreenAd) return false;
    // Stays set until the closed event clears it.
    m_IsShowing = true;
    m_MixFullscreenAd->Show();
    return true;
}

// ---- TorvaneAdSplashAdHandler -------------------------------------------------------

bool TorvaneAdSplashAdHandler::DoPreLoadAd() {
    // Neither loads nor subscribes, so no load result or closing is reported from this object.
    if (!m_SplashAd)
        m_SplashAd = std::make_unique<Engine::SplashAd>(Engine::TorvaneConfigUtil::GetAdUnitId(UnitId(m_Config)));
    return true;
}

bool TorvaneAdSplashAdHandler::DoShowAd() {
    if (!m_SplashAd) return false;
    // Read at show time, so a rotation after the preload is respected.
    const auto o = Engine::Screen::orientation();
    const bool landscape =
        o == Engine::ScreenOrientation::LandscapeLeft || o == Engine::ScreenOrientation::LandscapeRight;
    m_SplashAd->Show(landscape ? Engine::SplashAd::kLandscape : Engine::SplashAd::kPortrait);
    return true;
}

} // namespace Ostrel
