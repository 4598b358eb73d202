/*
 * Runs the ad layer from start-up to show in two stages. Init reads the stored no-ads mode and
 * registers the enabled adapters; InitAllAdData then turns the config and placement tables into
 * interfaces and placements, and CreateAdHandler gives a config row its handler from the matching
 * adapter. A show goes from a placement id to the interface that the placement names, and that
 * interface does the showing. Look-ups answer null until their map exists, so calls made too early
 * end quietly or with a log line. The splash ad takes its own path, straight to the mediation SDK.
 */
#include "framework/sdk/ads/AdsMgr.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/ThreadMgr.h"
#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/sdk/ads/AdRemoteValues.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKAdapter.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/ui/UIMgr.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Mediation.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

namespace {

std::string Lower(std::string text) {
    // The character goes in as unsigned because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsLandscape() {
    const auto o = Engine::Screen::orientation();
    return o == Engine::ScreenOrientation::LandscapeLeft || o == Engine::ScreenOrientation::LandscapeRight;
}

} // namespace

AdsMgr::AdsMgr() = default;
AdsMgr::~AdsMgr() = default;

// ---- no-ads mode --------------------------------------------------------------

void AdsMgr::isNoAdsMode(bool value) {
    // Setting the same value again stops here, so the hiding, the preference write and the event
    // happen on a real change only.
    if (value == m_IsNoAds) return;
    m_IsNoAds = value;
    Engine::Prefs::SetInt(KEY_NO_ADS, value ? 1 : 0);
    // The flag is already set and stored at this point, so listeners of the event below read the
    // new mode. Switching the mode off hides nothing and shows nothing again; it only stores the
    // value and sends the event.
    if (value) HideAllAd();
    EventSystem::S().Send(SDKEventID::OnNoAdModeChange);
}

// ---- start-up -------------------------------------------------------------------

void AdsMgr::Init() {
    if (m_IsInit) return;
    m_IsInit = true;
    ThreadMgr::S().Init(); // the main-thread handler the ads' answers come back through
    // Reads the member directly and not through the setter: at start there is no change to
    // announce.
    m_IsNoAds = Engine::Prefs::GetInt(KEY_NO_ADS, 0) > 0;
    InitSupportedAdapter(SDKConfig::S());
    Log::i("Init[AdsMgr]");
}

// Starts from an empty map and index 0. With ads disabled the map stays empty but not null, so
// later loops over it do nothing, while the platform names are not built and GetAfPlatformName
// answers an empty string.
void AdsMgr::InitSupportedAdapter(SDKConfig* config) {
    m_PlatformCount = 0;
    m_AdAdapterMap = std::make_unique<InsertionOrderedMap<std::unique_ptr<IAdAdapter>>>();
    if (!config || !config->adsConfig.isEnable) {
        Log::w("Ads System Is Not Enable.");
        return;
    }
    RegisterAdapter(config, &config->adsConfig.torvaneAdAdsConfig);
    InitAfPlatformName();
}

// Makes the adapter by class name and keeps it only if it accepts its config. On any failure the
// local unique_ptr destroys the adapter and no platform index is used up: if the first of two
// fails, the second gets index 0.
bool AdsMgr::RegisterAdapter(SDKConfig* sdkConfig, SDKAdapterConfig* adapterConfig) {
    if (!adapterConfig || !adapterConfig->isEnable) return false;
    const std::string className = adapterConfig->adapterClassName();
    std::unique_ptr<IAdAdapter> adapter = CreateSDKAdapter<IAdAdapter>(className);
    if (!adapter) {
        // No class of that name registered as an ad adapter.
        Log::w("Not Support Ads:" + className);
        return false;
    }
    if (!adapter->InitWithConfig(sdkConfig, adapterConfig)) {
        Log::w("Failed Register AdAdapter:" + adapter->adPlatform());
        return false;
    }
    // Copied out before the adapter moves into the map, since the log line after the move still
    // needs the name.
    const std::string platform = adapter->adPlatform();
    adapter->platformIndex(m_PlatformCount);
    ++m_PlatformCount;
    m_AdAdapterMap->Set(platform, std::move(adapter));
    Log::i("Success Register AdAdapter:" + platform);
    return true;
}

// Compares in lower case, so the spelling of the id does not matter. A name without a special case
// comes back simply lower-cased.
std::string AdsMgr::SwitchSdkName(const std::string& name) {
    std::string lower = Lower(name);
    if (lower == "facebook") return "fb";
    if (lower == "ravena") return "ravmob";
    return lower;
}

void AdsMgr::InitAfPlatformName() {
    m_AfPlatformName = std::make_unique<InsertionOrderedMap<std::string>>();
    if (!m_AdAdapterMap) return;
    // The key stays the adapter's own platform id; only the value is the switched name.
    for (const auto& [id, adapter] : *m_AdAdapterMap) m_AfPlatformName->Set(id, SwitchSdkName(id));
}

std::string AdsMgr::GetAfPlatformName(const std::string& key) const {
    if (!m_AfPlatformName) return {};
    const std::string* name = m_AfPlatformName->Find(key);
    return name ? *name : std::string();
}

// ---- ad data ------------------------------------------------------------------------

void AdsMgr::InitAllAdData() {
    // The data is built once. Later table changes go through ReInitAllAdData instead.
    if (m_IsDataInit) return;
    // Set before the steps below, not after: GetAdAdapter answers null while this is false, and
    // CreateAdHandler would then find no adapter for its row. The steps are ordered too, as the
    // placements at the end check their interface names against the finished interface map.
    m_IsDataInit = true;
    InitRemoteConfig();
    InitAdapterData();
    InitAdInterfaceMap();
    InitAdPlacementMap();
}

// A value counts only above its limit: a failed-wait duration of 1 is ignored, 2 is taken. A
// missing or refused value leaves the current one, which on a second run may be an earlier remote
// value: after 20 was read once, a missing row keeps 20, not the built-in 50.
void AdsMgr::InitRemoteConfig() {
    if (auto v = AdRemoteValues::Int("ad_max_loading_count"); v && *v > 0) AdInterface::MAX_LOADING_AD_COUNT = *v;
    if (auto v = AdRemoteValues::Int("ad_max_loaded_count"); v && *v > 0) AdInterface::MAX_LOADED_AD_COUNT = *v;
    if (auto v = AdRemoteValues::Float("ad_fullscreen_load_offset"); v && *v > 1.0f) AdInterface::FULLSCREEN_AD_LOAD_OFFSET = *v;
    if (auto v = AdRemoteValues::Int("ad_failed_wait_duration"); v && *v > 1) AdInterface::AD_FAILED_WAIT_DURATION = *v;
    if (auto v = AdRemoteValues::Int("ad_failed_wait_add_offset"); v && *v > 1) AdInterface::AD_FAILED_ADD_OFFSET = *v;
}

void AdsMgr::InitAdapterData() {
    if (!m_AdAdapterMap) return;
    for (auto& [id, adapter] : *m_AdAdapterMap) adapter->InitWithData();
}

void AdsMgr::InitAdInterfaceMap() {
    // Every interface stores its once-a-day mark as it starts: all of them
    // in one preference write, their events sent after it.
    if (auto* hub = DataAnalysisMgr::S()) {
        hub->WithMarksInOneWrite([this] { MakeAdInterfaces(); });
    } else {
        MakeAdInterfaces();
    }
}

void AdsMgr::MakeAdInterfaces() {
    // All three maps are made before the first interface is set up, because CreateAdHandler gives
    // nothing without the handler map.
    m_AdInterfaceMap = std::make_unique<InsertionOrderedMap<std::unique_ptr<AdInterface>>>();
    m_AdHandlerMap = std::make_unique<InsertionOrderedMap<std::shared_ptr<AdHandler>>>();
    m_AdHandlerIDMap = std::make_unique<InsertionOrderedMap<std::shared_ptr<AdHandler>>>();
    for (const auto& row : TDAdConfigTable::dataList()) {
        // Many rows may share one interface name, and the first usable one decides its class and
        // type. Three rows named "Reward0" make one interface.
        if (m_AdInterfaceMap->Contains(row->adInterface())) continue;
        std::unique_ptr<AdInterface> made;
        switch (row->adType()) {
        case AdType::Banner: made = std::make_unique<AdBannerInterface>(); break;
        case AdType::Interstitial:
        case AdType::RewardedVideo:
        case AdType::AppWall: made = std::make_unique<AdFullScreenInterface>(); break;
        case AdType::SplashAD: made = std::make_unique<AdInterface>(); break;
        case AdType::MixView:
        case AdType::MixFullScreen: made = std::make_unique<AdMixAdInterface>(); break;
        default: break;
        }
        // A type without a case above is reported and skipped. Its name is not entered, so a
        // further row of that name is tried, and if need be reported, again.
        if (!made) {
            AdAnalytics::CustomEventWithAppsflyer("InterfaceInitFailed", std::to_string(row->adType()));
            continue;
        }
        // Entered first so that the interface's own set-up can find it.
        AdInterface* adInterface = m_AdInterfaceMap->Set(row->adInterface(), std::move(made)).get();
        adInterface->InitAdInterface(row->adInterface(), row->adType());
    }
}

void AdsMgr::InitAdPlacementMap() {
    m_AdPlacementMap = std::make_unique<InsertionOrderedMap<std::unique_ptr<AdPlacement>>>();
    for (const auto& row : TDAdPlacementTable::dataList()) m_AdPlacementMap->Set(row->id(), std::make_unique<AdPlacement>(row));
    // A second loop, so that each placement is in the map before the first check runs.
    for (const auto& [id, placement] : *m_AdPlacementMap) placement->CheckAdInterfaceValid();
}

// The interface name is part of the key, so one ad unit used in two interfaces gets two handlers.
// Platform "a", type 1, unit "u9" in "Reward0" gives "a_1_u9_Reward0".
std::string AdsMgr::HandlerKey(const TDAdConfig& data) {
    return fmt::format("{}_{}_{}_{}", data.adPlatform(), data.adType(), data.unitID(), data.adInterface());
}

std::shared_ptr<AdHandler> AdsMgr::CreateAdHandler(const TDAdConfigPtr& data) {
    // An effective eCPM below -99999 switches a row off; -99999 itself still passes.
    if (!data || data->unitID().empty() || data->ecpm() < -99999) return nullptr;
    if (!m_AdHandlerMap) return nullptr;
    const std::string key = HandlerKey(*data);
    // A repeated row gets null, not the handler made earlier, so the caller has to keep the first
    // answer.
    if (m_AdHandlerMap->Contains(key)) return nullptr;
    IAdAdapter* adapter = GetAdAdapter(data->adPlatform());
    // Returns before anything is stored, so the same row can be tried again once its adapter is
    // there.
    if (!adapter) {
        Log::e("Not Find AdAdapter For Ad:" + data->id());
        return nullptr;
    }
    std::shared_ptr<AdHandler> handler;
    switch (data->adType()) {
    case AdType::Banner: handler = adapter->CreateBannerHandler(); break;
    case AdType::Interstitial: handler = adapter->CreateInterstitialHandler(); break;
    case AdType::RewardedVideo: handler = adapter->CreateRewardVideoHandler(); break;
    case AdType::NativeAD: handler = adapter->CreateNativeAdHandler(); break;
    case AdType::SplashAD: handler = adapter->CreateSplashAdHandler(); break;
    case AdType::MixView: handler = adapter->CreateMixViewHandler(); break;
    case AdType::MixFullScreen: handler = adapter->CreateMixFullScreenHandler(); break;
    case AdType::AppWall: handler = adapter->CreateAppWallHandler(); break;
    default: break;
    }
    if (handler) {
        handler->SetAdConfig(data);
        handler->BindAdapter(adapter);
    }
    // Stored even when null, for a type without a case or an adapter that made no handler: the key
    // then counts as taken and the row is not tried again.
    m_AdHandlerMap->Set(key, handler);
    m_AdHandlerIDMap->Set(key, handler);
    Log::i("AD-Init Handle:" + data->id());
    return handler;
}

// Reads the tuning values first, so the handler lists are rebuilt under the new ones. Adapters,
// interfaces and placements stay those made at start; a new interface name in the table gets no
// interface here.
void AdsMgr::ReInitAllAdData() {
    InitRemoteConfig();
    if (!m_AdInterfaceMap) return;
    for (auto& [name, adInterface] : *m_AdInterfaceMap) adInterface->RebuildAdHandlerList();
}

void AdsMgr::PreloadAllAd() {
    if (!m_AdInterfaceMap) return;
    for (auto& [name, adInterface] : *m_AdInterfaceMap) {
        switch (adInterface->adType()) {
        case AdType::Interstitial:
        case AdType::RewardedVideo:
        case AdType::MixView:
        case AdType::MixFullScreen:
        case AdType::AppWall: adInterface->PreLoadAd(); break;
        default: break;
        }
    }
}

void AdsMgr::PreloadAdByType(std::int32_t adType) {
    if (!m_AdInterfaceMap) return;
    for (auto& [name, adInterface] : *m_AdInterfaceMap) {
        // For a type whose interface class keeps the empty base PreLoadAd, such as a banner, this
        // does nothing.
        if (adInterface->adType() == adType) adInterface->PreLoadAd();
    }
}

// ---- look-ups ---------------------------------------------------------------------------

AdInterface* AdsMgr::GetAdInterface(const std::string& interfaceName) const {
    if (!m_AdInterfaceMap) return nullptr;
    const auto* found = m_AdInterfaceMap->Find(interfaceName);
    return found ? found->get() : nullptr;
}

AdPlacement* AdsMgr::GetAdPlacement(const std::string& adName) const {
    if (!m_AdPlacementMap) return nullptr;
    const auto* found = m_AdPlacementMap->Find(adName);
    return found ? found->get() : nullptr;
}

IAdAdapter* AdsMgr::GetAdAdapter(const std::string& platformName) const {
    if (!m_IsDataInit || !m_AdAdapterMap) return nullptr;
    const auto* found = m_AdAdapterMap->Find(platformName);
    return found ? found->get() : nullptr;
}

// Index 0 picks the placement's first interface, any other index the second. The first must be
// named in either case: without it even index 1 gives null.
AdInterface* AdsMgr::GetAdInterfaceByPlacementID(const std::string& placementID, int index) const {
    AdPlacement* placement = GetAdPlacement(placementID);
    if (!placement) {
        Log::e("Not Find Placement:" + placementID);
        return nullptr;
    }
    if (placement->data()->adInterface0().empty()) {
        Log::e("Invalid AdInterface For Ad:" + placementID);
        return nullptr;
    }
    AdInterface* found = GetAdInterface(index != 0 ? placement->data()->adInterface1() : placement->data()->adInterface0());
    if (!found) Log::w("Not Find AdInterface For Ad:" + placementID);
    return found;
}

// ---- shows ---------------------------------------------------------------------------------

void AdsMgr::ShowBannerAd(const std::string& placementID, const AdSize& size, AdPosition position, int x, int y, bool force) {
    AdInterface* adInterface = GetAdInterfaceByPlacementID(placementID, 0);
    if (!adInterface) return;
    // Checked after the look-up, so a wrong placement id is logged in no-ads mode too.
    if (m_IsNoAds && !force) return;
    // Size, position and grid are set before the show because ShowAd takes only a reward id.
    adInterface->adSize(size);
    adInterface->adPosition(position);
    adInterface->adCustomGrid({x, y});
    adInterface->ShowAd("");
}

void AdsMgr::SetBannerPosition(const std::string& placementID, AdPosition position, int x, int y) {
    AdInterface* adInterface = GetAdInterfaceByPlacementID(placementID, 0);
    if (!adInterface) return;
    adInterface->adPosition(position);
    adInterface->adCustomGrid({x, y});
    adInterface->SyncAdPosition();
}

void AdsMgr::HideBannerAd(const std::string& placementID) {
    if (AdInterface* adInterface = GetAdInterfaceByPlacementID(placementID, 0)) adInterface->HideAd();
}

void AdsMgr::HideAdById(const std::string& placementID) { HideBannerAd(placementID); }

// Reaches every interface; those whose class does not override HideAd, such as the plain
// full-screen one, ignore it.
void AdsMgr::HideAllAd() {
    if (!m_AdInterfaceMap) return;
    for (auto& [name, adInterface] : *m_AdInterfaceMap) adInterface->HideAd();
}

void AdsMgr::ShowMixFullscreenAd(const std::string& placementID, bool force) {
    if (m_IsNoAds && !force) return;
    AdPlacement* placement = GetAdPlacement(placementID);
    // Tested before the interface is looked up, so a call inside the interval ends without a log
    // line. An unknown placement passes here and is logged by the look-up below.
    if (placement && !placement->IsTimeShowAble()) return;
    // The cast gives null both for a missing interface and for one of another class, so only mix
    // interfaces go on.
    auto* mix = dynamic_cast<AdMixAdInterface*>(GetAdInterfaceByPlacementID(placementID, 0));
    if (!mix) return;
    // The interval starts only with an ad that really shows.
    if (mix->ShowAd("") && placement) placement->RecordShowTime();
}

void AdsMgr::ShowSpalshAD(const std::string&) {
    Engine::TorvaneAds::Init(Engine::TorvaneConfigUtil::GetAppId());
    const std::string unitId = Engine::TorvaneConfigUtil::GetAdUnitId("splash");
    if (unitId.empty()) return;
    // Held in a member so that the ad object outlives this call. A further call replaces it and
    // destroys the one before.
    m_SplashAd = std::make_unique<Engine::SplashAd>(unitId);
    m_SplashAd->Show(IsLandscape() ? Engine::SplashAd::kLandscape : Engine::SplashAd::kPortrait);
    AdAnalytics::CustomEvent("ShowSplashAD", std::string());
}

void AdsMgr::ShowTestView() {
    if (UIMgr* ui = UIMgr::S()) ui->OpenPanel(SDKUI::AdTestPanel);
}

} // namespace Ostrel
