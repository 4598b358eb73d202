// The mediation SDK's handlers, one per ad kind, each driving one ad object
// of platform/sdk/Mediation.h for one "ad_config" row of the platform
// "ravsdk". The bases of AdHandler.h keep the state machine, the failure
// rest and the reports to the interface; these classes fill in the SDK
// calls and forward the ad object's events to the base's notice operations.
//
// Each handler owns its SDK object (made on its first preload). The event
// callbacks hold the handler weakly, so a handler that goes (or a banner
// destroyed with DestryAD) is safe with events still in flight.
//
// Sections: TorvaneAdBannerHandler, TorvaneAdInterstitialHandler,
// TorvaneAdRewardedVideoHandler, TorvaneAdMixViewHandler,
// TorvaneAdMixFullScreenHandler, TorvaneAdSplashAdHandler.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/sdk/ads/AdHandler.h"
#include "platform/sdk/Mediation.h"

namespace Ostrel {

class AdMixAdInterface;

// The mixed layout of an interface: its layout name and one area per known
// entry of its interactive-area names, in list order (exact names only).
Engine::NativeAdLayout BuildMixAdLayout(const std::string& layoutName, const std::vector<std::string>& areas);

class TorvaneAdBannerHandler : public AdBannerHandler {
public:
    std::string ToString() const override;
    bool isAdReady() const override { return m_AdState != AdState::Failed; }
    bool DoRefreshAd() override;
    bool DoShowAd() override;
    void DoHideAd() override;
    bool DoPreLoadAd() override;
    // Takes the banner off the screen for good; the next preload makes a
    // new object.
    void DestryAD();
    float screenDensity() const;
    int ConvertAdPosition(int position) const { return position; }

    Engine::BannerAd* bannerView() const { return m_BannerView.get(); }

private:
    std::unique_ptr<Engine::BannerAd> m_BannerView;
};

// What the interstitial and the rewarded video share: one ad object kept
// for the handler's life, ready when the SDK says so, shown in the
// interface's scene when it has one.
template <class Ad>
class TorvaneFullScreenHandler : public AdFullScreenHandler {
public:
    bool isAdReady() const override { return m_Ad && m_Ad->IsReady(); }
    // The SDK's readiness alone decides (not the Loaded state).
    bool ShowAd() override { return isAdReady() && ShowResult(DoShowAd()); }
    void DoCleanAd() override {}
    bool DoShowAd() override;

protected:
    std::unique_ptr<Ad> m_Ad;
};

class TorvaneAdInterstitialHandler : public TorvaneFullScreenHandler<Engine::InterstitialAd> {
public:
    std::string ToString() const override;
    bool DoPreLoadAd() override;
    Engine::InterstitialAd* interstitialAd() const { return m_Ad.get(); }
};

class TorvaneAdRewardedVideoHandler : public TorvaneFullScreenHandler<Engine::RewardedVideoAd> {
public:
    std::string ToString() const override;
    // False for an object that is ready already (nothing to load).
    bool DoPreLoadAd() override;
    Engine::RewardedVideoAd* rewardVideoAd() const { return m_Ad.get(); }
};

class TorvaneAdMixViewHandler : public AdMixHandler {
public:
    bool isAdReady() const override;
    void SyncAdPosition() override;
    // Drops the object; the next preload makes a new one.
    void DoCleanAd() override { m_MixViewAd.reset(); }
    bool DoShowAd() override;
    // A hidden view loads its next ad at once (state Loading).
    void DoHideAd() override;
    bool DoPreLoadAd() override;
    void RequestMixViewAd();

    Engine::MixViewAd* mixViewAd() const { return m_MixViewAd.get(); }

private:
    std::unique_ptr<Engine::MixViewAd> m_MixViewAd;
};

class TorvaneAdMixFullScreenHandler : public AdMixHandler {
public:
    bool isAdReady() const override;
    void DoCleanAd() override {}
    bool DoShowAd() override;
    bool DoPreLoadAd() override;
    void RequestMixFullScreenAd();

    Engine::MixFullScreenAd* mixFullscreenAd() const { return m_MixFullscreenAd.get(); }

private:
    std::unique_ptr<Engine::MixFullScreenAd> m_MixFullscreenAd;
};

// Made by no factory of the adapter; kept for a splash row that a game's
// own adapter serves.
class TorvaneAdSplashAdHandler : public AdFullScreenHandler {
public:
    bool isAdReady() const override { return true; }
    bool DoPreLoadAd() override;
    // Landscape (2) in either landscape orientation, else portrait (1).
    bool DoShowAd() override;

    Engine::SplashAd* splashAd() const { return m_SplashAd.get(); }

private:
    std::unique_ptr<Engine::SplashAd> m_SplashAd;
};

} // namespace Ostrel
