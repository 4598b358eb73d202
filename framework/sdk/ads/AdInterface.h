// Ad interfaces: a named slot of the game's ad layout ("Reward0", "Inter0",
// a banner, a mixed view) holding the handlers of every "ad_config" row of
// that name, best first. The interface answers whether an ad is ready,
// shows the best ready one and forwards its handlers' notices to the
// listeners that follow it.
//
// Listeners: several may follow one interface (show requests waiting on it).
// Loaded and load-failed notices reach each of them. The request whose ad is
// on screen owns it (OwnShownAd): its reward, click and close reach that
// owner only, and a reward or click that comes after the close, before the
// next ad of the interface starts, still reaches the owner of the closed ad.
// Without an owner these notices reach every follower.
//
// Sections:
//   IAdInterfaceEventListener   what a follower hears
//   AdInterface                 the base: handler list, readiness, notices, splash
//   AdBannerInterface           one banner on screen, rotated and refreshed
//   AdFullScreenInterface       waterfalls that preload in the background
//   AdWaterfall                 the handlers of one adapter in one interface
//   AdMixAdInterface            a full-screen interface with a native layout
//   AdNativeInterface           a banner-like interface without timers
//
// Best first: effective eCPM high to low; handlers of equal value keep table
// order (stable sort). Main thread only: the handlers post their notices here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/sdk/ads/AdEventLogger.h"
#include "framework/sdk/ads/AdHandler.h"
#include "framework/sdk/ads/AdRecords.h"

namespace Ostrel {

class IAdAdapter;
class AdWaterfall;

class IAdInterfaceEventListener {
public:
    virtual ~IAdInterfaceEventListener() = default;
    virtual void OnAdLoadEvent() = 0;
    virtual void OnAdLoadFailedEvent() = 0;
    virtual void OnAdRewardEvent() = 0;
    virtual void OnAdCloseEvent() = 0;
    virtual void OnOffwallCloseEvent(const std::string& rewardId, double currencyCount) = 0;
    virtual void OnAdClickEvent() = 0;
    virtual std::string adPlacementID() const = 0;
};

class AdInterface {
public:
    // Tuning values (the facade's tuning rows override them).
    static inline std::int32_t MAX_LOADING_AD_COUNT = 2; // read by nothing
    static inline std::int32_t MAX_LOADED_AD_COUNT = 12;
    static inline float FULLSCREEN_AD_LOAD_OFFSET = 3.0f;
    static inline std::int32_t AD_FAILED_WAIT_DURATION = 50;
    static inline std::int32_t AD_FAILED_ADD_OFFSET = 5;
    // Back to the built-in values (tests).
    static void ResetTuning();

    using HandlerList = std::vector<std::shared_ptr<AdHandler>>;

    AdInterface() = default;
    AdInterface(const AdInterface&) = delete;
    AdInterface& operator=(const AdInterface&) = delete;
    virtual ~AdInterface();

    // Raised with the new readiness whenever CheckAdState sees it change.
    // Add answers a token; Remove takes it back. A listener removed while the
    // signal is raised is not called afterwards.
    class StateSignal {
    public:
        int Add(std::function<void(bool)> listener);
        void Remove(int token);
        void Raise(bool ready);
        std::size_t Count() const { return m_Listeners.size(); }

    private:
        int m_NextToken = 0;
        std::vector<std::pair<int, std::function<void(bool)>>> m_Listeners;
    };
    StateSignal On_AdStateUpdateEvent;

    // ---- virtual operations -------------------------------------------------
    virtual bool isLogEnable() const { return true; }
    virtual void InitInterfaceView() {}
    virtual bool ShowAd(const std::string& rewardID);
    virtual void PreLoadAd() {}
    virtual void SyncAdPosition() {}
    virtual void HideAd() {}
    // Starts the SDK and shows every ready handler until one shows.
    virtual void ShowSplashAD();
    virtual void BeforeAdHandlerInit() {}
    virtual void AfterAdHandlerInit() {}
    virtual void ProcessNewAdHandler(const std::shared_ptr<AdHandler>&) {}
    virtual void OnAdLoad(const TDAdConfigPtr& config);
    virtual void OnAdLoadFailed();

    // ---- set-up ----------------------------------------------------------------
    void InitAdInterface(const std::string& interfaceName, std::int32_t adType);
    void InitAdHandlerList();
    void RebuildAdHandlerList() { InitAdHandlerList(); }

    // ---- readiness -------------------------------------------------------------
    bool isAdReady() const;
    bool isAdStateReady() const { return isAdReady(); }
    bool CheckIsAdReady(const std::string& platform) const;
    void CheckAdState();

    // ---- properties --------------------------------------------------------------
    // Non-owning; a listener that goes removes itself first.
    // The first follower, or null.
    IAdInterfaceEventListener* adEventListener() const {
        return m_EventListeners.empty() ? nullptr : m_EventListeners.front();
    }
    // Makes `listener` the one follower (null: none).
    void adEventListener(IAdInterfaceEventListener* listener);
    // Adds a follower (once) / removes one, with any ad it owns.
    void AddEventListener(IAdInterfaceEventListener* listener);
    void RemoveEventListener(IAdInterfaceEventListener* listener);
    bool HasEventListener(const IAdInterfaceEventListener* listener) const;
    std::size_t eventListenerCount() const { return m_EventListeners.size(); }
    // The follower whose show just put an ad of this interface on screen; a
    // closed ad's owner stops receiving late notices from here on.
    void OwnShownAd(IAdInterfaceEventListener* owner);
    IAdInterfaceEventListener* shownAdOwner() const { return m_ShownAdOwner; }
    IAdInterfaceEventListener* closedAdOwner() const { return m_ClosedAdOwner; }
    const std::string& adSceneId() const { return m_AdSceneId; }
    // The ad-scene row's scene id when there is one, else the value itself.
    void adSceneId(const std::string& value);
    const std::string& adInterfaceName() const { return m_AdInterfaceName; }
    const std::string& rewardID() const { return m_RewardID; }
    std::int32_t adType() const { return m_AdType; }
    const AdSize& adSize() const { return m_AdSize; }
    void adSize(const AdSize& value) { m_AdSize = value; }
    AdPosition adPosition() const { return m_AdPosition; }
    void adPosition(AdPosition value) { m_AdPosition = value; }
    const std::pair<int, int>& adCustomGrid() const { return m_AdCustomGrid; }
    void adCustomGrid(std::pair<int, int> value) { m_AdCustomGrid = value; }
    void SetAdTag(const std::string& tag);
    bool isShowing() const { return m_IsShowing; }
    bool hasReward() const { return m_HasReward; }
    AdEventLogger* adLogger() const { return m_AdLogger.get(); }

    const HandlerList& GetHandlerList() const { return m_AdHandler; }
    // The handler nearest the end of the list whose adapter has that platform.
    std::shared_ptr<AdHandler> GetAdHandlerByPlatform(const std::string& adPlatform) const;

    // ---- handler notices (main thread) ----------------------------------------
    void OnAdOpen();
    void OnAdClose(const TDAdConfigPtr& config);
    void OnAdClick();
    void OnAdReward();
    void OnOffwallClose(const std::string& rewardid, double currecyCount);
    void OnAdRequest(const TDAdConfigPtr&) {}

protected:
    static void SortBestFirst(HandlerList& list);

    std::string m_AdSceneId;
    std::int32_t m_AdType = 0;
    HandlerList m_AdHandler;
    bool m_IsShowing = false;
    std::string m_RewardID;
    AdSize m_AdSize = AdSize::Banner;
    AdPosition m_AdPosition = AdPosition::Bottom;
    std::pair<int, int> m_AdCustomGrid{0, 0};
    std::unique_ptr<AdEventLogger> m_AdLogger;
    std::string m_AdInterfaceName;
    bool m_HasReward = false;
    // The last rewarded video closed without its reward (yet).
    bool m_AwaitsLateReward = false;
    TDAdConfigPtr m_LateRewardConfig;
    // The listeners a notice of this kind reaches now (a copy: a listener may
    // leave or join while it is told).
    std::vector<IAdInterfaceEventListener*> Followers() const { return m_EventListeners; }
    std::vector<IAdInterfaceEventListener*> OwnerOrFollowers() const;
    void Tell(const std::vector<IAdInterfaceEventListener*>& targets,
              const std::function<void(IAdInterfaceEventListener&)>& notice);

    std::vector<IAdInterfaceEventListener*> m_EventListeners;
    IAdInterfaceEventListener* m_ShownAdOwner = nullptr;
    IAdInterfaceEventListener* m_ClosedAdOwner = nullptr;
    bool m_PreAdState = false;
};

class AdBannerInterface : public AdInterface {
public:
    static constexpr int REFRESH_DURATION = 30;
    static constexpr float kRefreshTimerSeconds = 31.0f;
    static constexpr float kCheckTimerSeconds = 5.0f;

    ~AdBannerInterface() override;
    bool isLogEnable() const override { return false; }
    bool ShowAd(const std::string& rewardID) override;
    void SyncAdPosition() override;
    void HideAd() override;
    void OnAdLoadFailed() override;

    void SelectAd2Show();
    const std::shared_ptr<AdHandler>& currentHandler() const { return m_CurrentHandler; }
    bool isBannerShow() const { return m_IsBannerShow; }
    int refreshTickTimer() const { return m_RefreshTickTimer; }
    int checkTickTimer() const { return m_CheckTickTimer; }

private:
    void StartCheckTimeTick();
    void CancelTimers();
    void OnRefreshTick(int count);
    void OnCheckTick(int count);

    std::shared_ptr<AdHandler> m_CurrentHandler;
    int m_RefreshTickTimer = 0;
    int m_CheckTickTimer = 0;
    float m_AlreadyShowDuration = 0.0f;
    float m_RefreshTime = 0.0f;
    bool m_IsBannerShow = false;
};

class AdFullScreenInterface : public AdInterface {
public:
    ~AdFullScreenInterface() override;
    bool ShowAd(const std::string& rewardID) override;
    void PreLoadAd() override;
    void BeforeAdHandlerInit() override;
    void AfterAdHandlerInit() override;
    void ProcessNewAdHandler(const std::shared_ptr<AdHandler>& handler) override;
    void OnAdLoad(const TDAdConfigPtr& config) override;

    // The adapter's waterfall, made on first use; null for a null adapter, no
    // array, or an index outside it (logged).
    AdWaterfall* GetAdWaterfall(IAdAdapter* adapter);
    // Handlers of all waterfalls in state Loaded.
    int GetAlreadyLoadCount() const;
    // Loaded handlers, best first, before the first one worth less than `ecpm`.
    int CalcualteHandlerSortInLoadedAd(int ecpm) const;
    const std::vector<std::unique_ptr<AdWaterfall>>& waterfalls() const { return m_AdWaterfalls; }

protected:
    std::vector<std::unique_ptr<AdWaterfall>> m_AdWaterfalls;
    bool m_HasWaterfallArray = false;
};

class AdWaterfall {
public:
    AdWaterfall(AdFullScreenInterface* adInterface, IAdAdapter* adapter);
    ~AdWaterfall();
    AdWaterfall(const AdWaterfall&) = delete;
    AdWaterfall& operator=(const AdWaterfall&) = delete;

    void AddAdHandler(const std::shared_ptr<AdHandler>& handler) { m_AdHandler.push_back(handler); }
    void Rebuild();
    // Starts the repeating preload pass (once; it is never stopped).
    void PreLoadAd();
    // One pass: loads at most one handler, the best of this adapter that is
    // free, unless a loaded one already stands above it.
    void DoPreLoadWork();

    IAdAdapter* adAdapter() const { return m_AdAdapter; }
    const AdInterface::HandlerList& handlers() const { return m_AdHandler; }
    int lastLoadingIndex() const { return m_LastLoadingIndex; }
    int reloadTimer() const { return m_ReloadTimer; }

private:
    int m_ReloadTimer = -1;
    AdInterface::HandlerList m_AdHandler;
    IAdAdapter* m_AdAdapter = nullptr;
    AdFullScreenInterface* m_AdInterface = nullptr;
    int m_LastLoadingIndex = -1;
};

class AdMixAdInterface : public AdFullScreenInterface {
public:
    void InitInterfaceView() override;
    void SyncAdPosition() override;
    void HideAd() override;

    AdPosition adMixPos() const { return m_AdMixPos; }
    void adMixPos(AdPosition value) { m_AdMixPos = value; }
    const std::string& adStyle() const { return m_AdStyle; }
    const std::vector<std::string>& adInteractAreas() const { return m_AdInteractAreas; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    AdPosition m_AdMixPos = AdPosition::Bottom;
    std::string m_AdStyle;
    std::vector<std::string> m_AdInteractAreas;
    int m_Width = 0;
    int m_Height = 0;
};

class AdNativeInterface : public AdInterface {
public:
    bool ShowAd(const std::string& rewardID) override;
    void HideAd() override;
    const std::shared_ptr<AdHandler>& currentHandler() const { return m_CurrentHandler; }

private:
    std::shared_ptr<AdHandler> m_CurrentHandler;
    int m_refreshTickTimer = 0;
    int m_CheckTickTimer = 0;
    bool m_IsNativeShow = false;
};

} // namespace Ostrel
