/*
 * Moves one ad unit through its load states and turns SDK notices into calls on its ad interface.
 * For full-screen and mix units a preload leads from NONE to Loading, a notice then gives Loaded
 * or Failed, and a successful show gives Showing. A failure starts a timer whose end returns the
 * unit to NONE and asks the interface to preload again. Serious failures also pause a state shared
 * by the units of the same platform and kind.
 */
#include "framework/sdk/ads/AdHandler.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/ThreadMgr.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/IAdAdapter.h"
#include "platform/engine/Time.h"

namespace Ostrel {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char above 127 can become.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

float RealNow() { return static_cast<float>(Engine::Time::realtimeSinceStartup()); }

} // namespace

// ---- PlatformAdHandlerState ---------------------------------------------------

std::map<std::string, std::shared_ptr<AdHandler::PlatformAdHandlerState>>& AdHandler::PlatformAdHandlerState::m_StateMap() {
    static std::map<std::string, std::shared_ptr<PlatformAdHandlerState>> map;
    return map;
}

std::shared_ptr<AdHandler::PlatformAdHandlerState> AdHandler::PlatformAdHandlerState::GetAdHandlerState(const TDAdConfig& config) {
    // Platform "abc" with type 2 gives the key "abc-2", so units that differ only in their id
    // share one state.
    const std::string key = fmt::format("{}-{}", config.adPlatform(), config.adType());
    auto& state = m_StateMap()[key];
    if (!state) state = std::make_shared<PlatformAdHandlerState>(key);
    return state;
}

void AdHandler::PlatformAdHandlerState::ClearAll() { m_StateMap().clear(); }

void AdHandler::PlatformAdHandlerState::Pause() {
    // A second serious failure during the pause ends here, so it neither lengthens the pause nor
    // adds a timer.
    if (!m_IsEnable) return;
    m_IsEnable = false;
    Timer* timer = Timer::S();
    if (!timer) return;
    std::weak_ptr<PlatformAdHandlerState> self;
    auto it = m_StateMap().find(m_Key);
    // The weak reference has to come from the map's owner. The identity check keeps this state
    // from waking another one made later under the same key.
    if (it != m_StateMap().end() && it->second.get() == this) self = it->second;
    timer->Post2Really(Run<int>([self](int count) {
                           if (auto state = self.lock()) state->OnResumeTick(count);
                       }),
                       kPauseSeconds);
}

void AdHandler::PlatformAdHandlerState::OnResumeTick(int) { m_IsEnable = true; }

// ---- AdHandler ------------------------------------------------------------------

AdHandler::~AdHandler() { CancelFailedWait(); }

// The handler must be owned by a shared_ptr, because otherwise weak_from_this is empty and the
// step is dropped. The locked pointer keeps the handler alive until the step returns.
template <class F>
void AdHandler::PostToMain(F step) {
    std::weak_ptr<AdHandler> self = weak_from_this();
    ThreadMgr::S().mainThread().PostAction(Run<>([self, step = std::move(step)]() mutable {
        if (auto handler = self.lock()) step(*handler);
    }));
}

void AdHandler::SetAdConfig(TDAdConfigPtr config) {
    m_Config = std::move(config);
    // The state is shared, so a pause already running for this platform and kind applies to the
    // new row at once.
    if (m_Config) m_PlatformAdHandlerState = PlatformAdHandlerState::GetAdHandlerState(*m_Config);
    m_FailedWaitDuration = AdInterface::AD_FAILED_WAIT_DURATION;
}

// A handler that has not yet been given a row has no shared state and counts as enabled.
bool AdHandler::isAdPlatformEnable() const { return !m_PlatformAdHandlerState || m_PlatformAdHandlerState->isEnable(); }

// A missing row or adapter adds 0. A row of 500 with an adapter score of 20 gives 520, the value
// the lists are sorted by.
int AdHandler::ecpm() const { return (m_Config ? m_Config->ecpm() : 0) + (m_Adapter ? m_Adapter->adPlatformScore() : 0); }

std::string AdHandler::ToString() const { return fmt::format("#AdHandler:{}", m_Config ? m_Config->id() : std::string()); }

void AdHandler::HandleOnAdLoaded() {
    PostToMain([](AdHandler& h) {
        // A successful load replaces the wait set by SetAdConfig with the kind's own, for example
        // 30 seconds for a banner.
        h.m_FailedWaitDuration = h.failedWaitDuration();
        h.m_AdState = AdState::Loaded;
        if (h.m_AdInterface) h.m_AdInterface->OnAdLoad(h.m_Config);
    });
}

void AdHandler::HandleOnAdFailedToLoad(const std::string& msg) {
    // The warning is written where the notice arrives; everything else,
    // the platform pause included, runs on the main thread.
    bool serious = false;
    try {
        // Decided before the warning is built, so an exception from the formatting does not lose
        // the result.
        serious = CheckIsSeriousFailedError(msg);
        Log::w(fmt::format("AD-AdLoadFailed:{}-", m_Config ? m_Config->id() : std::string()) + msg);
    } catch (const std::exception& e) {
        Log::i("AD-LoadFailed");
        Log::e(e);
    }
    PostToMain([serious](AdHandler& h) {
        if (serious && h.m_PlatformAdHandlerState) h.m_PlatformAdHandlerState->Pause();
        // The wait and the Failed state come before the interface is told, because OnAdLoadFailed
        // preloads or picks another unit and has to see this one as Failed.
        h.StartFailedWait();
        h.m_AdState = AdState::Failed;
        h.DoCleanAd();
        if (h.m_AdInterface) h.m_AdInterface->OnAdLoadFailed();
    });
}

void AdHandler::HandleOnAdOpened() {
    PostToMain([](AdHandler& h) {
        if (h.m_AdInterface) h.m_AdInterface->OnAdOpen();
    });
}

void AdHandler::HandleOnAdClosed() {
    PostToMain([](AdHandler& h) {
        // Under frequency control a closed unit is treated like a failed one, so it rests for the
        // failure wait before it can load again.
        if (h.isFrquencyControl()) {
            h.StartFailedWait();
            h.m_AdState = AdState::Failed;
        } else {
            h.m_AdState = AdState::NONE;
        }
        if (h.m_AdInterface) h.m_AdInterface->OnAdClose(h.m_Config);
        h.DoCleanAd();
    });
}

void AdHandler::HandleOnAdClick() {
    PostToMain([](AdHandler& h) {
        if (!h.m_AdInterface) return;
        h.m_AdInterface->OnAdClick();
        AdAnalytics::CustomEvent("InterfaceClickCount", h.m_AdInterface->adInterfaceName());
    });
}

void AdHandler::HandleOnAdRewarded() {
    PostToMain([](AdHandler& h) {
        if (h.m_AdInterface) h.m_AdInterface->OnAdReward();
    });
}

void AdHandler::HandleOnOffwallBack(const std::string& id, double count) {
    // Both values are copied into the step, which runs later, when the caller's string may be
    // gone.
    PostToMain([id, count](AdHandler& h) {
        if (h.m_AdInterface) h.m_AdInterface->OnOffwallClose(id, count);
    });
}

bool AdHandler::CheckIsSeriousFailedError(std::optional<std::string_view> msg) {
    if (!msg) return false;
    // "No Fill" becomes "no fill" and is not serious, while "Invalid unit" is. The words are
    // matched as substrings, so "network" counts as "net".
    const std::string lower = Lower(*msg);
    return lower.find("fill") == std::string::npos && lower.find("net") == std::string::npos;
}

void AdHandler::CancelFailedWait() {
    if (m_ResetTimer > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_ResetTimer);
    }
    m_ResetTimer = 0;
}

void AdHandler::StartFailedWait() {
    // The earlier wait is cancelled first, so a handler has at most one running and the newest
    // failure sets its end.
    CancelFailedWait();
    Timer* timer = Timer::S();
    if (!timer) return;
    std::weak_ptr<AdHandler> self = weak_from_this();
    m_ResetTimer = timer->Post2Really(Run<int>([self](int count) {
                                          if (auto h = self.lock()) h->ResetAdState(count);
                                      }),
                                      static_cast<float>(m_FailedWaitDuration));
}

void AdHandler::SetAdStateFailed() {
    m_AdState = AdState::Failed;
    StartFailedWait();
}

bool AdHandler::ShowResult(bool shown) {
    // A failed show step leaves the state alone, so a unit that was Loaded stays Loaded and can be
    // tried again.
    if (shown) m_AdState = AdState::Showing;
    return m_AdState == AdState::Showing;
}

void AdHandler::ResetAdState(int) {
    // The fired id is dropped before the preload, which may lead to a new wait. A unit that became
    // Loaded meanwhile keeps its state.
    m_ResetTimer = 0;
    if (m_AdState == AdState::Failed) m_AdState = AdState::NONE;
    if (m_AdInterface) m_AdInterface->PreLoadAd();
}

// ---- AdBannerHandler ------------------------------------------------------------

bool AdBannerHandler::ShowAd() {
    if (m_IsShowing || m_AdState == AdState::Failed) return false;
    if (!DoShowAd()) return m_IsShowing;
    // Lower-cased first, so the platform is skipped in any spelling. A row value of 2500 is sent
    // as 2.5.
    if (m_Config && Lower(m_Config->adPlatform()) != "ravsdk") {
        AdAnalytics::CustomValueEvent("ADShow", static_cast<float>(m_Config->ecpm()) / 1000.0f, std::string(), m_AfDataDic);
    }
    m_IsShowing = true;
    return true;
}

void AdBannerHandler::RefreshAd() {
    if (m_IsShowing) DoRefreshAd();
}

void AdBannerHandler::HideAd() {
    if (!m_IsShowing) return;
    // Cleared before DoHideAd, so a nested HideAd call returns at once.
    m_IsShowing = false;
    DoHideAd();
}

// Leaves m_AdState alone, unlike the preloads of the full-screen and mix handlers.
bool AdBannerHandler::PreLoadAd() { return DoPreLoadAd(); }

// ---- AdFullScreenHandler --------------------------------------------------------

int AdFullScreenHandler::failedWaitDuration() const { return AdInterface::AD_FAILED_WAIT_DURATION; }
int AdFullScreenHandler::failedWaitAddOffset() const { return AdInterface::AD_FAILED_ADD_OFFSET; }

bool AdFullScreenHandler::ShowAd() {
    if (!isAdReady() || m_AdState != AdState::Loaded) return false;
    return ShowResult(DoShowAd());
}

bool AdFullScreenHandler::PreLoadAd() {
    // Accepting only NONE prevents a second request while a unit is loading, loaded, showing or
    // resting after a failure.
    if (m_AdState != AdState::NONE || !m_Config || m_Config->unitID().empty()) return false;
    if (DoPreLoadAd()) {
        // A notice handled inside DoPreLoadAd would have its state overwritten here, so this order
        // relies on notices going through the main-thread queue.
        m_AdState = AdState::Loading;
        Log::i(fmt::format("AD-PreLoadAd:{} - Time:{}", m_Config->id(), RealNow()));
    } else {
        Log::i(fmt::format("AD-PreLoadAd:{} - Failed", m_Config->id()));
    }
    return m_AdState == AdState::Loading;
}

// ---- AdMixHandler ------------------------------------------------------------------

bool AdMixHandler::ShowAd() { return isAdReady() && ShowResult(DoShowAd()); }

void AdMixHandler::RefreshAd() {
    // This class only reads m_IsShowing, so refresh and hide do nothing until a subclass sets it.
    if (m_IsShowing) DoRefreshAd();
}

void AdMixHandler::HideAd() {
    if (m_IsShowing) DoHideAd();
}

bool AdMixHandler::PreLoadAd() {
    if (m_AdState != AdState::NONE || !m_Config || m_Config->unitID().empty()) return false;
    if (DoPreLoadAd()) {
        m_AdState = AdState::Loading;
    } else {
        Log::i(fmt::format("AD-PreLoadAd:{} - Failed", m_Config->id()));
    }
    return m_AdState == AdState::Loading;
}

} // namespace Ostrel
