// The ad facade: the one entry point of the ad layer.
//
//   AdsMgr::S().Init();            // registers the configured adapter
//   AdsMgr::S().InitAllAdData();   // tuning rows, interfaces, handlers, placements
//   AdsMgr::S().PreloadAllAd();    // full-screen kinds
//   AdsMgr::S().ShowBannerAd("MainBanner", AdSize::Banner, AdPosition::Bottom, 0, 0, false);
//
// The SDK manager calls the three start-up steps once, in that order; the
// reload of downloaded tables calls ReInitAllAdData. The maps keep insertion
// order, so walking them follows table order. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/sdk/ads/AdHandler.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdPlacement.h"
#include "framework/sdk/ads/AdRecords.h"
#include "framework/sdk/ads/IAdAdapter.h"

namespace Engine {
class SplashAd;
}

namespace Ostrel {

class SDKConfig;
struct SDKAdapterConfig;

// A map that remembers the order in which keys were first added.
template <class V>
class InsertionOrderedMap {
public:
    V* Find(const std::string& key) {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    const V* Find(const std::string& key) const {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    bool Contains(const std::string& key) const { return m_Index.count(key) != 0; }
    // Adds or replaces; a replaced key keeps its place.
    V& Set(const std::string& key, V value) {
        auto it = m_Index.find(key);
        if (it != m_Index.end()) return m_Entries[it->second].second = std::move(value);
        m_Index.emplace(key, m_Entries.size());
        m_Entries.emplace_back(key, std::move(value));
        return m_Entries.back().second;
    }
    std::size_t size() const { return m_Entries.size(); }
    auto begin() { return m_Entries.begin(); }
    auto end() { return m_Entries.end(); }
    auto begin() const { return m_Entries.begin(); }
    auto end() const { return m_Entries.end(); }

private:
    std::vector<std::pair<std::string, V>> m_Entries;
    std::unordered_map<std::string, std::size_t> m_Index;
};

class AdsMgr : public TSingleton<AdsMgr> {
public:
    static constexpr const char* KEY_NO_ADS = "key_noads";

    AdsMgr();
    ~AdsMgr() override;

    // ---- properties ---------------------------------------------------------
    bool isNoAdsMode() const { return m_IsNoAds; }
    // A change is stored, hides every ad when turned on and sends
    // SDKEventID::OnNoAdModeChange.
    void isNoAdsMode(bool value);
    bool IsAdPause() const { return m_IsAdPause; }
    void IsAdPause(bool value) { m_IsAdPause = value; }
    int platformCount() const { return m_PlatformCount; }
    bool isInit() const { return m_IsInit; }
    bool isDataInit() const { return m_IsDataInit; }

    // ---- start-up and data ----------------------------------------------------
    void Init();
    void InitAllAdData();
    void ReInitAllAdData();
    void PreloadAllAd();
    void PreloadAdByType(std::int32_t adType);
    void InitSupportedAdapter(SDKConfig* config);
    // False for a disabled record, an unknown class, an object that is no
    // ad adapter, and an adapter whose InitWithConfig failed.
    bool RegisterAdapter(SDKConfig* sdkConfig, SDKAdapterConfig* adapterConfig);
    void InitAfPlatformName();
    void InitRemoteConfig();
    void InitAdapterData();
    void InitAdInterfaceMap();
    void MakeAdInterfaces(); // the interfaces of the ad table
    void InitAdPlacementMap();
    // The handler of a row, or null (empty unit id, eCPM below -99999, a
    // key seen before, no adapter for the platform, a kind without handler).
    std::shared_ptr<AdHandler> CreateAdHandler(const TDAdConfigPtr& data);

    // ---- look-ups ----------------------------------------------------------------
    AdInterface* GetAdInterface(const std::string& interfaceName) const;
    AdInterface* GetInterfaceByName(const std::string& interfacename) const { return GetAdInterface(interfacename); }
    AdPlacement* GetAdPlacement(const std::string& adName) const;
    IAdAdapter* GetAdAdapter(const std::string& platformName) const;
    AdInterface* GetAdInterfaceByPlacementID(const std::string& placementID, int index) const;
    std::shared_ptr<AdHandler> GetNativeAdHandler(const std::string&) const { return nullptr; }
    static std::string SwitchSdkName(const std::string& name);
    std::string GetAfPlatformName(const std::string& key) const;
    // Every handler key seen, with its handler (null for a row without one).
    const InsertionOrderedMap<std::shared_ptr<AdHandler>>* adHandlerMap() const { return m_AdHandlerMap.get(); }
    const InsertionOrderedMap<std::unique_ptr<AdInterface>>* adInterfaceMap() const { return m_AdInterfaceMap.get(); }

    // ---- shows ----------------------------------------------------------------------
    void ShowBannerAd(const std::string& placementID, const AdSize& size, AdPosition position, int x, int y, bool force);
    void SetBannerPosition(const std::string& placementID, AdPosition position, int x, int y);
    void HideBannerAd(const std::string& placementID);
    void HideAdById(const std::string& placementID);
    void HideAllAd();
    // The placement's time is stamped only when the mixed ad really shows.
    void ShowMixFullscreenAd(const std::string& placementID, bool force);
    void ShowSpalshAD(const std::string& placementID);
    void ShowTestView();

    // The handler key of a row: "{platform}_{type}_{unit}_{interface}".
    static std::string HandlerKey(const TDAdConfig& data);

    // ---- rewarded and interstitial plays (AdsMgrPlays.cpp) --------------------
    static constexpr const char* kRewardPlacement = "MainReward";
    static constexpr int kNetworkWordingMisses = 15;
    static constexpr const char* kNotReadyMsg = "Sorry, the video is not ready yet. Please try again later.";
    static constexpr const char* kNotReadyNetworkMsg = "Sorry, the video is not ready yet. Please check your network.";

    // Level-based interstitial cool-down: "open level|cool-down|sub level|
    // sub cool-down". An empty text changes nothing; a shorter text sets the
    // parts it has; a part that is no number counts 0.
    void InitRemoteInterCd(const std::string& _remoteConfig);
    void SetInterCd(int _opneLevel, float _interCd, int _subLevel, float _subInterCd);
    bool IsTimeShowAble(int _level) const;
    void SetAdCommonCallback(Run<> callback) { m_AdShowCommonCallback = std::move(callback); }
    // A rewarded video through `inter` and the placement "MainReward"; the
    // success callback gets the clicked flag and runs only for an ad shown
    // and rewarded. No ad ready: a float message, no callback.
    void PlayRewardAd(const std::string& tag, Run<bool> successCallBack, Run<> failedCallBack,
                      const std::string& inter);
    // An interstitial through `inter` and `pId` for the player's level; the
    // callback gets the clicked flag and runs only for an ad shown.
    void PlayInterAd(const std::string& tag, Run<bool> callBack, int level, const std::string& inter,
                     const std::string& pId);

    int adNotShowCount() const { return m_AdNotShowCount; }
    float interCd() const { return m_InterCd; }
    float subInterCd() const { return m_SubInterCd; }
    int interOpenLevel() const { return m_InterOpenLevel; }
    int interSubLevel() const { return m_InterSubLevel; }
    float recordShowTime() const { return m_RecordShowTime; }

private:
    bool m_IsNoAds = false;
    bool m_IsInit = false;
    bool m_IsDataInit = false;
    bool m_IsAdPause = false;
    std::unique_ptr<InsertionOrderedMap<std::unique_ptr<IAdAdapter>>> m_AdAdapterMap;
    std::unique_ptr<InsertionOrderedMap<std::unique_ptr<AdInterface>>> m_AdInterfaceMap;
    std::unique_ptr<InsertionOrderedMap<std::unique_ptr<AdPlacement>>> m_AdPlacementMap;
    std::unique_ptr<InsertionOrderedMap<std::shared_ptr<AdHandler>>> m_AdHandlerMap;
    std::unique_ptr<InsertionOrderedMap<std::shared_ptr<AdHandler>>> m_AdHandlerIDMap;
    std::unique_ptr<InsertionOrderedMap<std::string>> m_AfPlatformName;
    std::int32_t m_PlatformCount = 0;
    std::unique_ptr<Engine::SplashAd> m_SplashAd;

    std::int32_t m_AdNotShowCount = 0;
    Run<> m_AdShowCommonCallback;
    float m_InterCd = -1.0f;
    float m_SubInterCd = -1.0f;
    std::int32_t m_InterOpenLevel = -1;
    std::int32_t m_InterSubLevel = -1;
    float m_RecordShowTime = 0.0f;
};

} // namespace Ostrel
