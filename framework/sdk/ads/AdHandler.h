// One ad unit (one row of "ad_config") of one adapter: its load state, the
// rest after a failed load, its value for ordering, and the notices of the
// SDK turned into calls on its ad interface.
//
// Threads: the notice operations (HandleOnAd...) may be called on any
// thread. Each posts its work to the main thread through the one main-thread
// queue, in arrival order; only a failed load's warning is written where it
// arrives. So state, timers, the platform pause and the interface's
// listeners stay on the main thread. A posted step holds the handler weakly
// and does nothing once the handler is gone.
//
// Sections: PlatformAdHandlerState (pause of one platform and kind),
// AdHandler (the base), AdBannerHandler, AdFullScreenHandler, AdMixHandler.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/sdk/ads/AdRecords.h"
#include "framework/tables/TDAdConfigTable.h"

namespace Ostrel {

class AdInterface;
class IAdAdapter;

using TDAdConfigPtr = std::shared_ptr<TDAdConfig>;

class AdHandler : public std::enable_shared_from_this<AdHandler> {
public:
    // Shared by every handler of one platform id and ad kind (key
    // "{platform}-{type}"): a serious load failure pauses them all for 35 s.
    class PlatformAdHandlerState {
    public:
        static constexpr float kPauseSeconds = 35.0f;
        // The state of the row's pair, made enabled on first use.
        static std::shared_ptr<PlatformAdHandlerState> GetAdHandlerState(const TDAdConfig& config);
        // Forgets every state (tests).
        static void ClearAll();

        explicit PlatformAdHandlerState(std::string key) : m_Key(std::move(key)) {}
        const std::string& key() const { return m_Key; }
        bool isEnable() const { return m_IsEnable; }
        // Disables the pair and re-enables it 35 s of real time later; a
        // paused pair is not paused again. Main thread.
        void Pause();
        void OnResumeTick(int count);

    private:
        static std::map<std::string, std::shared_ptr<PlatformAdHandlerState>>& m_StateMap();
        std::string m_Key;
        bool m_IsEnable = true;
    };

    AdHandler() = default;
    AdHandler(const AdHandler&) = delete;
    AdHandler& operator=(const AdHandler&) = delete;
    virtual ~AdHandler();

    // ---- virtual operations -----------------------------------------------
    virtual bool isAdHandleEnable() const { return true; }
    virtual bool isAdReady() const { return false; }
    virtual bool isInstanceAd() const { return false; }
    virtual int failedWaitDuration() const { return 10; }
    virtual int failedWaitAddOffset() const { return 3; }
    // Stores the row, takes the pair's pause state and sets the current
    // failure wait to AdInterface::AD_FAILED_WAIT_DURATION.
    virtual void SetAdConfig(TDAdConfigPtr config);
    virtual bool ShowAd() { return false; }
    virtual bool PreLoadAd() { return false; }
    virtual void RefreshAd() {}
    virtual void HideAd() {}
    virtual void SyncAdPosition() {}
    virtual void DoCleanAd() {}
    virtual bool isFrquencyControl() const { return false; }
    // Clicked (any thread): posted; the interface's OnAdClick, then the event
    // "InterfaceClickCount" with the interface name.
    virtual void HandleOnAdClick();
    virtual std::string ToString() const;

    // ---- members -------------------------------------------------------------
    bool isAdPlatformEnable() const;
    const TDAdConfigPtr& adConfig() const { return m_Config; }
    void adConfig(TDAdConfigPtr config) { m_Config = std::move(config); }
    IAdAdapter* adAdapter() const { return m_Adapter; }
    AdState adState() const { return m_AdState; }
    // The row's eCPM plus the adapter's score.
    int ecpm() const;
    void BindAdapter(IAdAdapter* adapter) { m_Adapter = adapter; }
    void SetAdInterface(AdInterface* adInterface) { m_AdInterface = adInterface; }
    AdInterface* adInterface() const { return m_AdInterface; }
    int currentFailedWaitDuration() const { return m_FailedWaitDuration; }
    int resetTimer() const { return m_ResetTimer; }

    // Notices of the SDK (any thread).
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& msg);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeftApplication() {}
    void HandleOnAdRewarded();
    void HandleOnOffwallBack(const std::string& id, double count);

    // Serious: a message that holds neither "fill" nor "net" (any case); no
    // message is not serious.
    static bool CheckIsSeriousFailedError(std::optional<std::string_view> msg);
    // State Failed and a fresh failure wait (the banner interface's check).
    void SetAdStateFailed();
    // End of the failure wait: a handler still Failed returns to NONE, then
    // the interface preloads.
    void ResetAdState(int count);

protected:
    // The end of a show: a show step that succeeded gives Showing and true;
    // one that failed answers whether the handler already is Showing.
    bool ShowResult(bool shown);

    // Posts `step` to the main thread; it runs only while the handler lives.
    template <class F>
    void PostToMain(F step);
    void StartFailedWait();
    void CancelFailedWait();

    AdState m_AdState = AdState::NONE;
    IAdAdapter* m_Adapter = nullptr;
    TDAdConfigPtr m_Config;
    int m_ResetTimer = 0;
    AdInterface* m_AdInterface = nullptr;
    int m_FailedWaitDuration = 10;
    std::shared_ptr<PlatformAdHandlerState> m_PlatformAdHandlerState;
    std::map<std::string, std::string> m_AfDataDic;
};

class AdBannerHandler : public AdHandler {
public:
    int failedWaitDuration() const override { return 30; }
    int failedWaitAddOffset() const override { return 10; }
    // False when showing or Failed; else DoShowAd, the "ADShow" value event
    // (not for the "ravsdk" platform) and showing.
    bool ShowAd() override;
    void RefreshAd() override;
    void HideAd() override;
    bool PreLoadAd() override;
    bool isShowing() const { return m_IsShowing; }

    virtual bool DoRefreshAd() { return false; }
    virtual bool DoShowAd() { return false; }
    virtual void DoHideAd() {}
    virtual bool DoPreLoadAd() { return false; }

protected:
    bool m_IsShowing = false;
};

class AdFullScreenHandler : public AdHandler {
public:
    int failedWaitDuration() const override;
    int failedWaitAddOffset() const override;
    // False unless ready and Loaded; DoShowAd true gives Showing.
    bool ShowAd() override;
    // Only from NONE with a unit id; DoPreLoadAd true gives Loading.
    bool PreLoadAd() override;

    virtual bool DoPreLoadAd() { return false; }
    virtual bool DoShowAd() { return false; }

    // The SDK's event data of the last ad (filled by subclasses).
    const std::shared_ptr<void>& adEventArgs() const { return m_AdEventArgs; }

protected:
    std::shared_ptr<void> m_AdEventArgs;
};

class AdMixHandler : public AdHandler {
public:
    bool ShowAd() override;
    void RefreshAd() override;
    void HideAd() override;
    bool PreLoadAd() override;
    bool isShowing() const { return m_IsShowing; }

    virtual bool DoShowAd() { return false; }
    virtual void DoHideAd() {}
    virtual bool DoPreLoadAd() { return false; }
    virtual void DoRefreshAd() {}

protected:
    bool m_IsShowing = false;
};

} // namespace Ostrel
