/*
 * Joins the ad units configured for one interface name into a single source of ads, tried from the
 * highest value down. InitAdInterface has to run first, since it makes the logger and the handler
 * list that the other calls read. Full-screen interfaces load through one AdWaterfall per
 * platform, driven by a repeating timer, while banner and native interfaces take the first handler
 * that is not Failed. Handler notices come back through the OnAd... methods, which update the
 * reward and showing flags, log the ad as seen and tell the listeners, with the owner of the shown
 * ad preferred.
 */
#include "framework/sdk/ads/AdInterface.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/Helper.h"
#include "framework/sdk/ads/AdsAnalysisMgr.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/ads/IAdAdapter.h"
#include "framework/tables/TDAdNativeViewTable.h"
#include "framework/tables/TDAdSceneConfigTable.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Mediation.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

namespace {

float RealNow() { return static_cast<float>(Engine::Time::realtimeSinceStartup()); }

void CancelTimer(int& id) {
    if (id > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(id);
    }
    // Zeroed even when there is no Timer, so a stale id is not cancelled later.
    id = 0;
}

} // namespace

// ---- the state signal ------------------------------------------------------------

int AdInterface::StateSignal::Add(std::function<void(bool)> listener) {
    // Tokens count upwards and are not handed out again after a removal, so a late Remove cannot
    // hit a newer listener.
    m_Listeners.emplace_back(++m_NextToken, std::move(listener));
    return m_NextToken;
}

void AdInterface::StateSignal::Remove(int token) {
    for (auto& entry : m_Listeners) {
        // Releases the callable while the vector is still whole, before erase_if moves the
        // entries. An unknown token changes nothing.
        if (entry.first == token) entry.second = nullptr;
    }
    std::erase_if(m_Listeners, [token](const auto& entry) { return entry.first == token; });
}

void AdInterface::StateSignal::Raise(bool ready) {
    // Walk by token so that listeners added or removed meanwhile are respected.
    std::vector<int> tokens;
    // With tokens 1, 2 and 3, if listener 1 removes 2 and adds 4, this round still calls 3 but
    // neither 2 nor 4.
    for (const auto& entry : m_Listeners) tokens.push_back(entry.first);
    for (int token : tokens) {
        auto it = std::find_if(m_Listeners.begin(), m_Listeners.end(), [token](const auto& e) { return e.first == token; });
        if (it == m_Listeners.end() || !it->second) continue;
        // Called through a copy, because a listener that removes itself destroys the stored
        // function while it is running.
        auto listener = it->second;
        listener(ready);
    }
}

// ---- AdInterface -------------------------------------------------------------------

void AdInterface::ResetTuning() {
    // These values are shared by all interfaces. A waterfall timer that already runs keeps its old
    // period, since the offset is passed only when the timer is started.
    MAX_LOADING_AD_COUNT = 2;
    MAX_LOADED_AD_COUNT = 12;
    FULLSCREEN_AD_LOAD_OFFSET = 3.0f;
    AD_FAILED_WAIT_DURATION = 50;
    AD_FAILED_ADD_OFFSET = 5;
}

AdInterface::~AdInterface() = default;

void AdInterface::InitAdInterface(const std::string& interfaceName, std::int32_t adType) {
    m_AdType = adType;
    m_AdInterfaceName = interfaceName;
    // The name has to be stored before this call, because the mix interface looks up its view row
    // by it.
    InitInterfaceView();
    m_AdLogger = std::make_unique<AdEventLogger>(adType);
    m_AdLogger->adInterface = interfaceName;
    // Set before LogIPUInit, which checks the flag and sends nothing when it is off.
    m_AdLogger->isEnable = isLogEnable();
    m_AdLogger->LogIPUInit();
    m_AdHandler.clear();
    InitAdHandlerList();
}

void AdInterface::SortBestFirst(HandlerList& list) {
    // Stable, so units of equal value keep their table order: 300, 500a, 500b becomes 500a, 500b,
    // 300.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->ecpm() > b->ecpm(); });
}

void AdInterface::InitAdHandlerList() {
    // Comes before the rows are read because the full-screen interface creates the waterfall slots
    // here that ProcessNewAdHandler then fills.
    BeforeAdHandlerInit();
    const auto rows = TDAdConfigTable::GetAdDataByInterface(m_AdInterfaceName);
    if (rows.empty()) {
        Log::w("Not Find AdConfig For Interface:" + m_AdInterfaceName);
        return;
    }
    for (const auto& row : rows) {
        auto handler = AdsMgr::S().CreateAdHandler(row);
        if (!handler) continue;
        m_AdHandler.push_back(handler);
        ProcessNewAdHandler(handler);
    }
    // The waterfalls hold lists of their own, so they are sorted here separately from m_AdHandler.
    AfterAdHandlerInit();
    SortBestFirst(m_AdHandler);
    // Handlers keep a plain pointer back to this interface. Until it is set, their notices change
    // their own state but reach no listener.
    for (auto& handler : m_AdHandler) handler->SetAdInterface(this);
}

bool AdInterface::isAdReady() const {
    // An interstitial can have loaded units and still answer false, because availability is
    // decided outside the handlers.
    if (m_AdType == AdType::Interstitial && !AdsAnalysisMgr::S().IsInterAvailable()) return false;
    return std::any_of(m_AdHandler.begin(), m_AdHandler.end(), [](const auto& h) { return h->isAdReady(); });
}

bool AdInterface::CheckIsAdReady(const std::string& platform) const {
    // Only the argument is lowered and the row's platform is compared as it stands: "ABC" finds a
    // row "abc". The availability check for interstitials is not part of this answer.
    std::string lower = platform;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(m_AdHandler.begin(), m_AdHandler.end(),
                       [&](const auto& h) { return h->isAdReady() && h->adConfig() && h->adConfig()->adPlatform() == lower; });
}

void AdInterface::CheckAdState() {
    const bool ready = isAdReady();
    if (ready == m_PreAdState) return;
    // Stored before the signal is raised, so a listener that calls CheckAdState again does not set
    // off the same change twice.
    m_PreAdState = ready;
    On_AdStateUpdateEvent.Raise(ready);
}

void AdInterface::adEventListener(IAdInterfaceEventListener* listener) {
    m_EventListeners.clear();
    // The owners are cleared along with the list, as they point to listeners that were just
    // dropped. A null listener leaves the interface with none.
    m_ShownAdOwner = m_ClosedAdOwner = nullptr;
    if (listener) m_EventListeners.push_back(listener);
    if (m_AdLogger) m_AdLogger->adPlacement = listener ? listener->adPlacementID() : std::string();
}

void AdInterface::AddEventListener(IAdInterfaceEventListener* listener) {
    if (!listener) return;
    // Adding a listener twice keeps one entry, so it is told once, but the placement still moves
    // to it.
    if (!HasEventListener(listener)) m_EventListeners.push_back(listener);
    if (m_AdLogger) m_AdLogger->adPlacement = listener->adPlacementID();
}

void AdInterface::RemoveEventListener(IAdInterfaceEventListener* listener) {
    if (!listener) return;
    std::erase(m_EventListeners, listener);
    // If a removed listener stayed owner, OwnerOrFollowers would keep choosing it, Tell would
    // filter it out, and nobody would hear the notice.
    if (m_ShownAdOwner == listener) m_ShownAdOwner = nullptr;
    if (m_ClosedAdOwner == listener) m_ClosedAdOwner = nullptr;
    if (m_AdLogger && m_EventListeners.empty()) m_AdLogger->adPlacement.clear();
}

bool AdInterface::HasEventListener(const IAdInterfaceEventListener* listener) const {
    return std::find(m_EventListeners.begin(), m_EventListeners.end(), listener) != m_EventListeners.end();
}

void AdInterface::OwnShownAd(IAdInterfaceEventListener* owner) {
    AddEventListener(owner);
    m_ShownAdOwner = owner;
    // From here on, late notices of the previous ad no longer go to its owner. With a null owner
    // they go to the followers.
    m_ClosedAdOwner = nullptr;
}

std::vector<IAdInterfaceEventListener*> AdInterface::OwnerOrFollowers() const {
    // The shown ad's owner comes before the closed ad's, and the followers are used only without
    // either. The result is a separate vector, so listeners may come and go while Tell walks it.
    if (m_ShownAdOwner) return {m_ShownAdOwner};
    if (m_ClosedAdOwner) return {m_ClosedAdOwner};
    return Followers();
}

void AdInterface::Tell(const std::vector<IAdInterfaceEventListener*>& targets,
                       const std::function<void(IAdInterfaceEventListener&)>& notice) {
    for (IAdInterfaceEventListener* listener : targets) {
        // One told earlier may have removed this one.
        if (HasEventListener(listener)) notice(*listener);
    }
}

void AdInterface::adSceneId(const std::string& value) {
    // A known scene is stored under its row's id, and an unknown value is kept as it was given.
    if (auto row = TDAdSceneConfigTable::GetData(value)) {
        m_AdSceneId = row->sceneId();
    } else {
        m_AdSceneId = value;
    }
}

void AdInterface::SetAdTag(const std::string& tag) {
    if (m_AdLogger) m_AdLogger->adTag = tag;
}

std::shared_ptr<AdHandler> AdInterface::GetAdHandlerByPlatform(const std::string& adPlatform) const {
    // Walks the best-first list from its end, so with units of 500, 300 and 100 on one platform
    // the one worth 100 is returned.
    for (auto it = m_AdHandler.rbegin(); it != m_AdHandler.rend(); ++it) {
        if ((*it)->adAdapter() && (*it)->adAdapter()->adPlatform() == adPlatform) return *it;
    }
    return nullptr;
}

bool AdInterface::ShowAd(const std::string&) { return false; }

void AdInterface::ShowSplashAD() {
    // The SDK is started before the handlers are asked whether they are ready.
    Engine::TorvaneAds::Init(Engine::TorvaneConfigUtil::GetAppId());
    // Stops at the first handler that shows.
    for (auto& handler : m_AdHandler) {
        if (handler->isAdReady() && handler->ShowAd()) {
            m_IsShowing = true;
            break;
        }
    }
}

void AdInterface::OnAdLoad(const TDAdConfigPtr&) {
    Tell(Followers(), [](IAdInterfaceEventListener& l) { l.OnAdLoadEvent(); });
}

void AdInterface::OnAdLoadFailed() {
    Tell(Followers(), [](IAdInterfaceEventListener& l) { l.OnAdLoadFailedEvent(); });
    // For a full-screen interface this only makes sure the waterfall timers run. The next load
    // waits for their tick.
    PreLoadAd();
}

void AdInterface::OnAdOpen() {
    // A mix view counts when it opens, and without a row, so no impression event goes out. The
    // other counted kinds wait for the close or the reward.
    if (m_AdType == AdType::MixView && m_AdLogger) m_AdLogger->LogIPU(nullptr);
}

void AdInterface::OnAdClose(const TDAdConfigPtr& config) {
    m_IsShowing = false;
    // For a rewarded video the order decides: reward then close counts here, close then reward
    // counts in OnAdReward, and a close without a reward is not counted.
    const bool counts = m_AdType == AdType::Interstitial || m_AdType == AdType::MixFullScreen ||
                        (m_AdType == AdType::RewardedVideo && m_HasReward);
    if (counts && m_AdLogger) m_AdLogger->LogIPU(config.get());
    // A rewarded video whose reward comes after its close counts then.
    m_LateRewardConfig = m_AdType == AdType::RewardedVideo && !m_HasReward ? config : nullptr;
    // Kept apart from the row because the row may be null, and a late reward has to count even
    // then.
    m_AwaitsLateReward = m_AdType == AdType::RewardedVideo && !m_HasReward;
    // The owner of the closed ad keeps hearing late notices until the next
    // ad starts.
    const auto targets = m_ShownAdOwner ? std::vector<IAdInterfaceEventListener*>{m_ShownAdOwner} : Followers();
    // Ownership moves before the listeners are told, because one of them may start the next ad
    // from its close event and its new owner must not be overwritten.
    if (m_ShownAdOwner) {
        m_ClosedAdOwner = m_ShownAdOwner;
        m_ShownAdOwner = nullptr;
    }
    Tell(targets, [](IAdInterfaceEventListener& l) { l.OnAdCloseEvent(); });
    PreLoadAd();
}

void AdInterface::OnAdClick() {
    Tell(OwnerOrFollowers(), [](IAdInterfaceEventListener& l) { l.OnAdClickEvent(); });
}

void AdInterface::OnAdReward() {
    m_HasReward = true;
    if (m_AwaitsLateReward && !m_IsShowing) {
        // Lowered before logging, so a second reward notice for the same ad does not count again.
        m_AwaitsLateReward = false;
        if (m_AdLogger) m_AdLogger->LogIPU(m_LateRewardConfig.get());
        m_LateRewardConfig.reset();
    }
    Tell(OwnerOrFollowers(), [](IAdInterfaceEventListener& l) { l.OnAdRewardEvent(); });
}

void AdInterface::OnOffwallClose(const std::string& rewardid, double currecyCount) {
    Tell(OwnerOrFollowers(), [&](IAdInterfaceEventListener& l) { l.OnOffwallCloseEvent(rewardid, currecyCount); });
}

// ---- AdBannerInterface ------------------------------------------------------------

AdBannerInterface::~AdBannerInterface() { CancelTimers(); }

bool AdBannerInterface::ShowAd(const std::string&) {
    if (m_IsBannerShow) return false;
    // Runs before the flag is set. The result is true even when no handler could be chosen, and a
    // later load failure then makes another selection.
    SelectAd2Show();
    m_IsBannerShow = true;
    return true;
}

void AdBannerInterface::SelectAd2Show() {
    std::shared_ptr<AdHandler> chosen;
    // The list is sorted best first, so this takes the most valuable unit that is not resting
    // after a failure. It need not be loaded yet.
    for (const auto& handler : m_AdHandler) {
        if (handler->adState() != AdState::Failed) {
            chosen = handler;
            break;
        }
    }
    if (chosen == m_CurrentHandler) {
        if (!chosen) return;
        // Adds the time since the last refresh to any carried over: with nothing carried, a
        // refresh at 100 and a clock of 130 give 30 seconds.
        const float shown = m_AlreadyShowDuration + (m_RefreshTime > 0.0f ? RealNow() - m_RefreshTime : 0.0f);
        if (!m_IsBannerShow) chosen->ShowAd();
        if (shown >= static_cast<float>(REFRESH_DURATION)) {
            chosen->RefreshAd();
            m_RefreshTime = RealNow();
            StartCheckTimeTick();
        }
        return;
    }
    // The old banner is hidden before the new one is shown. When every unit is Failed, the choice
    // is null and the method ends with nothing on screen.
    if (m_CurrentHandler) m_CurrentHandler->HideAd();
    m_CurrentHandler = chosen;
    m_AlreadyShowDuration = 0.0f;
    if (!chosen) return;
    chosen->PreLoadAd();
    chosen->SyncAdPosition();
    m_RefreshTime = RealNow();
    // ShowAd has to come before RefreshAd, since a banner handler ignores a refresh until it is
    // showing.
    chosen->ShowAd();
    chosen->RefreshAd();
    StartCheckTimeTick();
}

void AdBannerInterface::StartCheckTimeTick() {
    // Cancelling first keeps at most one pair of timers. Their callbacks hold a plain pointer to
    // this object, which is why the destructor cancels them too.
    CancelTimers();
    Timer* timer = Timer::S();
    if (!timer) return;
    m_RefreshTickTimer = timer->Post2Really(Run<int>(this, &AdBannerInterface::OnRefreshTick), kRefreshTimerSeconds);
    m_CheckTickTimer = timer->Post2Really(Run<int>(this, &AdBannerInterface::OnCheckTick), kCheckTimerSeconds);
}

void AdBannerInterface::CancelTimers() {
    CancelTimer(m_RefreshTickTimer);
    CancelTimer(m_CheckTickTimer);
}

void AdBannerInterface::OnRefreshTick(int) {
    // This timer has fired, so its id is dropped before the selection, which may cancel and
    // restart both timers.
    m_RefreshTickTimer = 0;
    SelectAd2Show();
}

void AdBannerInterface::OnCheckTick(int) {
    m_CheckTickTimer = 0;
    // A unit still loading at this point is given up. Marking it Failed starts its rest and makes
    // the next selection pass over it.
    if (m_CurrentHandler && m_CurrentHandler->adState() == AdState::Loading) {
        m_CurrentHandler->HideAd();
        m_CurrentHandler->SetAdStateFailed();
        SelectAd2Show();
    }
}

void AdBannerInterface::HideAd() {
    if (!m_IsBannerShow) return;
    m_IsBannerShow = false;
    if (m_CurrentHandler) {
        m_CurrentHandler->HideAd();
        m_CurrentHandler.reset();
    }
    m_AlreadyShowDuration = RealNow() - m_RefreshTime;
    // A negative value marks that no showing period is running, which the test for more than zero
    // in SelectAd2Show relies on.
    m_RefreshTime = -1.0f;
    CancelTimers();
}

void AdBannerInterface::SyncAdPosition() {
    if (m_CurrentHandler) m_CurrentHandler->SyncAdPosition();
}

void AdBannerInterface::OnAdLoadFailed() {
    AdInterface::OnAdLoadFailed();
    // The handler has already set itself to Failed by now, so the selection moves on to another
    // unit.
    if (m_IsBannerShow) SelectAd2Show();
}

// ---- AdFullScreenInterface ----------------------------------------------------------

AdFullScreenInterface::~AdFullScreenInterface() = default;

bool AdFullScreenInterface::ShowAd(const std::string& rewardID) {
    if (m_IsShowing) return false;
    m_RewardID = rewardID;
    // The reward state is cleared for each show, so a reward left over from the previous ad cannot
    // count for this one.
    m_HasReward = false;
    m_AwaitsLateReward = false;
    m_LateRewardConfig.reset();
    for (auto& handler : m_AdHandler) {
        // A unit may report ready and still fail to show. The loop then goes on to the next lower
        // value.
        if (handler->isAdReady() && handler->ShowAd()) {
            m_IsShowing = true;
            // Showing may use up the last ready unit, so the listeners of the state signal are
            // told at once.
            CheckAdState();
            return true;
        }
    }
    return false;
}

void AdFullScreenInterface::PreLoadAd() {
    // Starts the timers and loads nothing itself. The empty slots belong to platforms without a
    // unit in this interface.
    for (auto& waterfall : m_AdWaterfalls) {
        if (waterfall) waterfall->PreLoadAd();
    }
}

void AdFullScreenInterface::BeforeAdHandlerInit() {
    if (m_HasWaterfallArray) return;
    m_HasWaterfallArray = true;
    m_AdWaterfalls.clear();
    // Sized once, with one slot per platform index, and a negative platform count is taken as 0. A
    // slot stays null until its first handler arrives.
    m_AdWaterfalls.resize(static_cast<std::size_t>(std::max(AdsMgr::S().platformCount(), 0)));
}

void AdFullScreenInterface::AfterAdHandlerInit() {
    for (auto& waterfall : m_AdWaterfalls) {
        if (waterfall) waterfall->Rebuild();
    }
}

void AdFullScreenInterface::ProcessNewAdHandler(const std::shared_ptr<AdHandler>& handler) {
    // A handler without a waterfall stays in m_AdHandler, so it can still be shown, but no
    // waterfall pass will load it.
    AdWaterfall* waterfall = GetAdWaterfall(handler->adAdapter());
    if (!waterfall) {
        Log::e("AD-Not Find Waterfall For handler");
        return;
    }
    waterfall->AddAdHandler(handler);
}

AdWaterfall* AdFullScreenInterface::GetAdWaterfall(IAdAdapter* adapter) {
    if (!adapter || !m_HasWaterfallArray) return nullptr;
    const int index = adapter->platformIndex();
    // The index comes from the adapter, so it is checked against the slots before it is used.
    if (index < 0 || index >= static_cast<int>(m_AdWaterfalls.size())) {
        Log::e("AD-Invalid AdWaterfall Index");
        return nullptr;
    }
    auto& slot = m_AdWaterfalls[static_cast<std::size_t>(index)];
    if (!slot) slot = std::make_unique<AdWaterfall>(this, adapter);
    return slot.get();
}

void AdFullScreenInterface::OnAdLoad(const TDAdConfigPtr& config) {
    AdInterface::OnAdLoad(config);
    // This load may be the one that makes the interface ready, so the state is compared again
    // after the load event.
    CheckAdState();
}

int AdFullScreenInterface::GetAlreadyLoadCount() const {
    int count = 0;
    // Counts over all platforms, because the limit on loaded ads holds for the interface and not
    // for a single waterfall.
    for (const auto& waterfall : m_AdWaterfalls) {
        if (!waterfall) continue;
        for (const auto& handler : waterfall->handlers()) {
            if (handler->adState() == AdState::Loaded) ++count;
        }
    }
    return count;
}

int AdFullScreenInterface::CalcualteHandlerSortInLoadedAd(int ecpm) const {
    int count = 0;
    for (const auto& handler : m_AdHandler) {
        // The list is best first, so the first lower value ends the count. With 900, 700 and 300
        // loaded, asking for 500 gives 2. Equal values are counted.
        if (handler->ecpm() < ecpm) break;
        if (handler->adState() == AdState::Loaded) ++count;
    }
    return count;
}

// ---- AdWaterfall ------------------------------------------------------------------------

AdWaterfall::AdWaterfall(AdFullScreenInterface* adInterface, IAdAdapter* adapter) : m_AdAdapter(adapter), m_AdInterface(adInterface) {}

AdWaterfall::~AdWaterfall() {
    // The timer's step holds a plain pointer to this waterfall, so it must not outlive it.
    if (m_ReloadTimer > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_ReloadTimer);
    }
}

void AdWaterfall::Rebuild() {
    // Puts the best unit first, the order DoPreLoadWork needs to stop at the first loaded one.
    std::stable_sort(m_AdHandler.begin(), m_AdHandler.end(), [](const auto& a, const auto& b) { return a->ecpm() > b->ecpm(); });
}

void AdWaterfall::PreLoadAd() {
    // A running timer makes further calls do nothing, so closes and failures can call this freely.
    // The first pass comes one offset after the start.
    if (m_ReloadTimer > 0) return;
    Timer* timer = Timer::S();
    if (!timer) return;
    // Never stopped: the pass runs for the rest of the run.
    m_ReloadTimer = timer->Post2Really(Run<int>([this](int) { DoPreLoadWork(); }), AdInterface::FULLSCREEN_AD_LOAD_OFFSET, -1);
}

void AdWaterfall::DoPreLoadWork() {
    if (m_AdHandler.empty()) return;
    // With the limit at 12, a pass does nothing while twelve units are loaded across all
    // waterfalls of the interface.
    if (m_AdInterface->GetAlreadyLoadCount() >= AdInterface::MAX_LOADED_AD_COUNT) return;
    // Repeated on each pass, so a change in readiness that came without a load notice still
    // reaches the signal.
    m_AdInterface->CheckAdState();
    int candidate = -1;
    for (int i = 0; i < static_cast<int>(m_AdHandler.size()); ++i) {
        const auto& handler = m_AdHandler[static_cast<std::size_t>(i)];
        if (!handler->isAdHandleEnable()) continue;
        // Units behind a loaded one are worth no more, so the pass ends. Those loading, showing or
        // failed are passed over: Failed 900, Loading 700, NONE 500 picks 500.
        if (handler->adState() == AdState::Loaded) return;
        if (handler->adState() == AdState::NONE) {
            candidate = i;
            break;
        }
    }
    if (candidate < 0) return;
    auto& handler = m_AdHandler[static_cast<std::size_t>(candidate)];
    // Compares with all platforms: with 800 and 600 loaded, a unit worth 500 is not requested, but
    // with only 800 loaded it is.
    if (m_AdInterface->CalcualteHandlerSortInLoadedAd(handler->ecpm()) > 1) return;
    m_LastLoadingIndex = candidate;
    handler->PreLoadAd();
}

// ---- AdMixAdInterface ---------------------------------------------------------------------

void AdMixAdInterface::InitInterfaceView() {
    // Without a row, the size, style and areas keep the values they had.
    auto row = TDAdNativeViewTable::GetData(m_AdInterfaceName);
    if (!row) return;
    const auto side = [](const std::string& type, float value, int screen) {
        if (type == "Pixel") return static_cast<int>(value);
        // A ratio of 0.5 on a screen 1080 wide gives 540, with any fraction cut off. A type other
        // than the two known ones gives 0.
        if (type == "Ratio") return static_cast<int>(value * static_cast<float>(screen));
        return 0;
    };
    m_Width = side(row->widthType(), row->width(), Engine::Screen::width());
    m_Height = side(row->heightType(), row->height(), Engine::Screen::height());
    m_AdStyle = row->layoutName();
    m_AdInteractAreas = Helper::String2ListString(row->interactiveArea(), "|");
}

void AdMixAdInterface::SyncAdPosition() {
    if (!m_IsShowing) return;
    // The interface does not remember which unit is on screen, so it asks all of them.
    for (auto& handler : m_AdHandler) handler->SyncAdPosition();
}

void AdMixAdInterface::HideAd() {
    if (!m_IsShowing) return;
    // Cleared before the handlers are called, so a HideAd call that comes back from one of them
    // ends at once.
    m_IsShowing = false;
    for (auto& handler : m_AdHandler) handler->HideAd();
    CheckAdState();
}

// ---- AdNativeInterface ------------------------------------------------------------------------

bool AdNativeInterface::ShowAd(const std::string&) {
    std::shared_ptr<AdHandler> chosen;
    for (const auto& handler : m_AdHandler) {
        if (handler->adState() != AdState::Failed) {
            chosen = handler;
            break;
        }
    }
    // Also true when no unit is usable but one was held: the old one is hidden, and the null check
    // below then returns false.
    if (chosen != m_CurrentHandler) {
        if (m_CurrentHandler) m_CurrentHandler->HideAd();
        m_CurrentHandler = chosen;
        if (chosen) chosen->PreLoadAd();
    }
    if (!m_CurrentHandler) return false;
    if (!m_IsNativeShow) {
        m_CurrentHandler->ShowAd();
        m_IsNativeShow = true;
    }
    return true;
}

void AdNativeInterface::HideAd() {
    if (!m_IsNativeShow) return;
    m_IsNativeShow = false;
    if (m_CurrentHandler) {
        m_CurrentHandler->HideAd();
        // Letting go of the handler makes the next ShowAd choose afresh and preload its choice
        // again.
        m_CurrentHandler.reset();
    }
}

} // namespace Ostrel
