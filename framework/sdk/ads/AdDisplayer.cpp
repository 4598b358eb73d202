/*
 * Carries one ad request from its builder to its result callback, as a small state machine kept in
 * `m_Request`. Opening the panel checks whether an ad may run at all, then ShowAD tries the
 * interface at the current index, which either shows, starts a timed wait or fails. Interface
 * events and timers move the request on and may lead back into ShowAD. Every ending only raises
 * `m_IsFinish`; Update sees the flag on a later frame and closes the panel, and OnClose reports
 * the result. Timers and interfaces hold a bare pointer to the panel, so both must be released
 * before the request is reset or the panel destroyed.
 */
#include "framework/sdk/ads/AdDisplayer.h"

#include <algorithm>
#include <cctype>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/Helper.h"
#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/sdk/ads/AdPlacement.h"
#include "framework/sdk/ads/AdsAnalysisMgr.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Mediation.h"
#include "platform/ui/Image.h"

namespace Ostrel {

namespace {

// An id of -1 means no timer, so repeated calls are harmless. The id is cleared even when the
// timer service no longer exists.
void CancelTimer(int& id) {
    if (id != -1) {
        if (Timer* timer = Timer::S()) timer->Cancel(id);
    }
    id = -1;
}

// Compares the stored text without regard to case or outer blanks: " Non-Organic " counts as
// "non-organic". A missing preference reads as empty and gives false. The characters pass through
// unsigned char because the cctype functions are undefined for negative values.
bool IsNonOrganic() {
    std::string text = Engine::Prefs::GetString("AppsFlyerAttr", "");
    const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "non-organic";
}

} // namespace

// ---- the builder ---------------------------------------------------------------

std::shared_ptr<TDAdPlacement> AdDisplayer::AdDisplayerBuilder::placementData() const {
    if (m_PlacementID.empty()) return nullptr;
    return TDAdPlacementTable::GetData(m_PlacementID);
}

// The result callback does not run when the request is turned away here, since it is only called
// from the panel's OnClose.
void AdDisplayer::AdDisplayerBuilder::Show(const std::string& tag) {
    auto row = placementData();
    if (!row || row->adInterface0().empty()) {
        Log::e("Invalid First AD PlacementID.");
        return;
    }
    m_AdTag = tag;
    if (AdInterface* first = AdsMgr::S().GetAdInterfaceByPlacementID(row->id(), 0)) first->adSceneId(tag);
    UIMgr* ui = UIMgr::S();
    if (!ui) return;
    // The panel shares ownership of the builder, which keeps the callback alive after the caller's
    // chain ends. This needs a builder made by Builder(), because shared_from_this requires a
    // shared owner.
    ui->OpenTopPanel(SDKUI::AdDisplayer, {}, MakeArgs(shared_from_this()));
}

// ---- the panel -------------------------------------------------------------------

void AdDisplayer::DeclareFields(Engine::FieldList<AdDisplayer>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_LoadingRoot", &AdDisplayer::m_LoadingRoot).Add("m_MaskImg", &AdDisplayer::m_MaskImg);
}

// Only the two scene references are copied. A clone starts with an empty request, so it never
// shares timers or a listener registration with its source.
AdDisplayer::AdDisplayer(const AdDisplayer& other)
    : AbstractPanel(other), IAdInterfaceEventListener(), m_LoadingRoot(other.m_LoadingRoot),
      m_MaskImg(other.m_MaskImg) {}

AdDisplayer::~AdDisplayer() { StopListening(); }

std::string AdDisplayer::GetAdInterfaceName(int index) const {
    if (!m_Request.m_Builder) return {};
    auto row = m_Request.m_Builder->placementData();
    if (!row) return {};
    if (index == 0) return row->adInterface0();
    if (index == 1) return row->adInterface1();
    return {};
}

std::string AdDisplayer::currentAdName() const {
    return m_Request.m_Builder ? GetAdInterfaceName(m_Request.m_AdIndex) : std::string();
}

std::string AdDisplayer::adPlacementID() const {
    return m_Request.m_Placement ? m_Request.m_Placement->data()->id() : std::string();
}

void AdDisplayer::OnPanelOpen(const Args& args) {
    if (Engine::SceneObject* spinner = m_LoadingRoot.Get()) spinner->SetActive(false);
    if (Engine::Image* mask = m_MaskImg.Get()) mask->enabled(false);
    // A kept panel may be opened again, so the listener and timers go first: resetting the request
    // drops the interface pointer and the timer ids needed to release them.
    StopListening();
    CancelTimers();
    m_Request = Request{};

    BuilderPtr builder;
    if (args.size() == 1) {
        // The pointer form of any_cast yields null for an argument of another type instead of
        // throwing, so a wrong argument ends in the failure below.
        if (const auto* given = std::any_cast<BuilderPtr>(&args[0])) builder = *given;
    }
    if (!builder) {
        Log::e("AdDisplayer: the request carries no builder.");
        OnAdShowFailed();
        return;
    }
    m_Request.m_Builder = builder;
    StartRequest();
}

void AdDisplayer::StartRequest() {
    Request& r = m_Request;
    // No-ads mode grants the reward without an ad unless the builder forces the show. It is tested
    // before the placement lookup, so even an unknown placement succeeds here.
    if (!r.m_Builder->forceShow() && AdsMgr::S().isNoAdsMode()) {
        r.m_IsShowSuccess = r.m_IsRewardSuccess = true;
        r.m_IsFinish = true;
        return;
    }
    auto row = r.m_Builder->placementData();
    r.m_Placement = row ? AdsMgr::S().GetAdPlacement(row->id()) : nullptr;
    if (!r.m_Placement) {
        OnAdShowFailed();
        return;
    }
    const auto& data = *r.m_Placement->data();
    if (!data.isEnable()) {
        // A disabled placement reports shown and rewarded together, both taken from its row,
        // though no ad appears.
        r.m_IsShowSuccess = r.m_IsRewardSuccess = data.rewardWhenDisable();
        r.m_IsClickAd = false;
        r.m_IsFinish = true;
        return;
    }
    if (!r.m_Placement->IsTimeShowAble()) {
        AdAnalytics::CustomEvent("c_ads_in_cd", r.m_Builder->adTag());
        r.m_IsShowSuccess = r.m_IsRewardSuccess = r.m_IsClickAd = false;
        r.m_IsFinish = true;
        return;
    }
    CustomAdTag("request");
    CustomAdTag_RequestClick();
    r.m_AdIndex = 0;
    r.m_IsShowSuccess = r.m_IsRewardSuccess = r.m_IsClickAd = r.m_IsFinish = false;
    CancelErrorTimer();
    // The name's prefix decides, not the interface's type: "Inter0" gets the time-out, "MyInter"
    // does not. Only the first interface is looked at.
    if (GetAdInterfaceName(0).rfind("Inter", 0) == 0) {
        if (Timer* timer = Timer::S()) {
            // The callback clears its own id first, so that later cancels do not touch a timer
            // that has already fired.
            r.m_ErrorTimer = timer->Post2Really(Run<int>([this](int) {
                                                    m_Request.m_ErrorTimer = -1;
                                                    OnAdShowFailed();
                                                }),
                                                kInterTimeoutSeconds);
        }
    }
    ShowAD();
}

void AdDisplayer::ShowAD() {
    Request& r = m_Request;
    // Late events must not show a first ad twice. From index 1 on the guard is lifted, because the
    // first ad has already left `m_IsShowSuccess` set.
    if ((r.m_IsFinish || r.m_IsShowSuccess) && r.m_AdIndex < 1) return;
    StopListening();
    if (r.m_AdIndex >= 2) {
        OnAdShowFailed();
        CustomAdTag("failed");
        CustomAdTag_Complex("failed");
        return;
    }
    const std::string name = GetAdInterfaceName(r.m_AdIndex);
    // After a wait that ran out, the interface gets one more try without
    // waiting; interstitial requests keep waiting while their time-out runs.
    const bool wait = !r.m_WaitExpired || (name.rfind("Inter", 0) == 0 && r.m_ErrorTimer != -1);
    if (name.empty() || !ShowFullAd(name, wait)) OnAdShowFailed();
}

// True means the ad was shown or a wait has begun; false means this interface has nothing more to
// offer and the caller fails the request.
bool AdDisplayer::ShowFullAd(const std::string& adInterfaceName, bool wait) {
    Request& r = m_Request;
    AdInterface* ad = AdsMgr::S().GetAdInterface(adInterfaceName);
    if (!ad) {
        Log::e("Not Find ADInterface:" + adInterfaceName);
        return false;
    }
    // An interface busy with another request's ad is waited for.
    if (!ad->isShowing() && ad->isAdStateReady()) {
        const std::string rewardID = r.m_Builder ? r.m_Builder->rewardID() : std::string();
        if (!ad->ShowAd(rewardID)) return false;
        // Counted once the show happened.
        if (ad->adType() == AdType::Interstitial) {
            // An interstitial has no reward event of its own to wait for, so showing it first
            // counts as rewarded. As a second ad it grants nothing, and a video watched without
            // reward stays unrewarded.
            if (r.m_AdIndex <= 0) r.m_IsRewardSuccess = true;
            AdsAnalysisMgr::S().AddInterShowCount();
        }
        AdsMgr::S().IsAdPause(true);
        ad->SetAdTag(r.m_Builder ? r.m_Builder->adTag() : std::string());
        r.m_IsShowSuccess = true;
        r.m_AnyAdShown = true;
        // The ad is on screen: the interstitial time-out is over.
        CancelErrorTimer();
        CustomAdTag(std::to_string(r.m_AdIndex));
        CustomAdTag_Complex("success");
        BindAdInterface(ad);
        ad->OwnShownAd(this);
        r.m_AdOnScreen = true;
        r.m_ArgsAtShow.clear();
        // Remembers each full-screen handler's event data as it is now; TakeClosedAdArgs later
        // looks for the one that changed. Weak pointers avoid keeping handlers alive.
        for (const auto& handler : ad->GetHandlerList()) {
            if (auto full = std::dynamic_pointer_cast<AdFullScreenHandler>(handler))
                r.m_ArgsAtShow.emplace_back(full, full->adEventArgs());
        }
        if (r.m_Placement) r.m_Placement->RecordShowTime();
        return true;
    }
    // A maximum wait below 1 turns waiting off, and the request fails at once if the ad is not
    // ready.
    if (wait && r.m_Placement && r.m_Placement->data()->maxWaitTime() >= 1) {
        StartWaitAdLoading();
        // Listening starts before the load is asked for, so its outcome cannot be missed.
        BindAdInterface(ad);
        ad->PreLoadAd();
        return true;
    }
    return false;
}

// The panel listens to one interface at a time; the previous one is released first, and null just
// releases it.
void AdDisplayer::BindAdInterface(AdInterface* ad) {
    StopListening();
    m_Request.m_AdInterface = ad;
    if (!ad) return;
    ad->AddEventListener(this);
    if (m_Request.m_Builder) ad->adSceneId(m_Request.m_Builder->adTag());
}

void AdDisplayer::StopListening() {
    if (m_Request.m_AdInterface) m_Request.m_AdInterface->RemoveEventListener(this);
    m_Request.m_AdInterface = nullptr;
}

void AdDisplayer::StartWaitAdLoading() {
    Request& r = m_Request;
    // A running wait keeps its original deadline.
    if (r.m_WaitTimer != -1) return;
    Timer* timer = Timer::S();
    if (!timer || !r.m_Placement) return;
    r.m_WaitTimer = timer->Post2Really(Run<int>([this](int) { OnWaitTimeOut(); }),
                                       static_cast<float>(r.m_Placement->data()->maxWaitTime()));
    if (Engine::SceneObject* spinner = m_LoadingRoot.Get()) spinner->SetActive(true);
}

void AdDisplayer::OnWaitTimeOut() {
    // The id must be cleared before ShowAD, or an interstitial that may go on waiting could not
    // start its next wait. With a maximum wait of 5, such a request retries about every 5 seconds
    // until its time-out.
    m_Request.m_WaitTimer = -1;
    m_Request.m_WaitExpired = true;
    ShowAD();
}

void AdDisplayer::CancelWaitAdLoading() {
    if (m_Request.m_WaitTimer == -1) return;
    CancelTimer(m_Request.m_WaitTimer);
    if (Engine::SceneObject* spinner = m_LoadingRoot.Get()) spinner->SetActive(false);
}

void AdDisplayer::CancelErrorTimer() { CancelTimer(m_Request.m_ErrorTimer); }

// Leaves the spinner as it is; only CancelWaitAdLoading hides it.
void AdDisplayer::CancelTimers() {
    CancelTimer(m_Request.m_ErrorTimer);
    CancelTimer(m_Request.m_WaitTimer);
    CancelTimer(m_Request.m_LateRewardTimer);
}

// Expects the index to have been advanced already, so after the first ad it looks at interface 1.
// After the second the index is 2 and the answer is no, which limits a request to two ads.
bool AdDisplayer::CheckSecInterShow() const {
    const Request& r = m_Request;
    if (r.m_AdIndex > 1) return false;
    const std::string name = GetAdInterfaceName(r.m_AdIndex);
    if (name.empty() || !AdsMgr::S().GetAdInterface(name)) return false;
    return IsNonOrganic() && AdsAnalysisMgr::S().IsSecInterAvaliable();
}

void AdDisplayer::OnAdShowFailed() {
    Request& r = m_Request;
    // A first ad that was seen keeps its result when the second cannot show.
    if (!r.m_AnyAdShown) r.m_IsShowSuccess = r.m_IsRewardSuccess = r.m_IsClickAd = false;
    Finish();
}

void AdDisplayer::TryCloseSelfPanel() { Finish(); }

// Safe to call repeatedly: once the flag is up, only the late-reward timer is still cancelled. The
// panel is not closed here, so callers may go on using the request afterwards.
void AdDisplayer::Finish() {
    CancelTimer(m_Request.m_LateRewardTimer);
    if (m_Request.m_IsFinish) return;
    m_Request.m_IsFinish = true;
    StopListening();
}

// ---- interface events --------------------------------------------------------------

void AdDisplayer::OnAdLoadEvent() {
    // While its own ad is on screen (or just closed) a request waits for
    // nothing: another handler's load must not show or fail anything.
    if (m_Request.m_AdOnScreen || isWaitingForLateReward()) return;
    CancelWaitAdLoading();
    ShowAD();
}

void AdDisplayer::OnAdLoadFailedEvent() {
    if (m_Request.m_AdOnScreen || isWaitingForLateReward()) return;
    // A failed load does not end the request. While the wait has not expired, ShowAD starts a new
    // full wait and loads again: with a maximum of 5, a failure after 3 seconds moves the deadline
    // to 8.
    CancelWaitAdLoading();
    ShowAD();
}

void AdDisplayer::OnAdRewardEvent() {
    m_Request.m_IsRewardSuccess = true;
    CancelWaitAdLoading();
    AdsAnalysisMgr::S().AddRewardShowCount();
    // Normally the close event ends the request; here the ad has already closed, so the awaited
    // reward ends it at once.
    if (isWaitingForLateReward()) Finish();
}

void AdDisplayer::OnAdClickEvent() { m_Request.m_IsClickAd = true; }

void AdDisplayer::OnAdCloseEvent() {
    Request& r = m_Request;
    if (Engine::Image* mask = m_MaskImg.Get()) mask->enabled(true);
    TakeClosedAdArgs();
    // Read now, because ShowAD and Finish both drop the interface pointer.
    const bool rewardedKind = r.m_AdInterface && r.m_AdInterface->adType() == AdType::RewardedVideo;
    r.m_AdOnScreen = false;
    r.m_AdIndex += 1;
    // The next interface gets a wait of its own.
    r.m_WaitExpired = false;
    if (CheckSecInterShow()) {
        CancelTimer(r.m_WaitTimer);
        r.m_IsFinish = false;
        ShowAD();
    } else if (rewardedKind && !r.m_IsRewardSuccess && !r.m_IsFinish) {
        // The SDK may report the reward just after the close: wait a little
        // for it, still following the interface.
        CancelWaitAdLoading();
        Timer* timer = Timer::S();
        if (timer && r.m_LateRewardTimer == -1) {
            // With the listener still attached, a reward 0.2 seconds after the close finishes the
            // request as rewarded; after 0.5 seconds without one it finishes unrewarded.
            r.m_LateRewardTimer = timer->Post2Really(Run<int>([this](int) {
                                                         m_Request.m_LateRewardTimer = -1;
                                                         Finish();
                                                     }),
                                                     kLateRewardSeconds);
        } else {
            Finish();
        }
    } else {
        CancelWaitAdLoading();
        Finish();
    }
    // The request is still intact here because Finish only raised a flag. Stamping again makes the
    // cool-down count from the close rather than from the show.
    if (r.m_Placement) r.m_Placement->RecordShowTime();
}

// Takes the first handler whose event data is a different, non-null object than at show time;
// pointers are compared, not contents. If none changed, `m_AdArgs` stays as it was.
void AdDisplayer::TakeClosedAdArgs() {
    for (const auto& [weak, before] : m_Request.m_ArgsAtShow) {
        auto handler = std::dynamic_pointer_cast<AdFullScreenHandler>(weak.lock());
        if (!handler || handler->adEventArgs() == before || !handler->adEventArgs()) continue;
        m_Request.m_AdArgs = std::static_pointer_cast<const Engine::AdEventArgs>(handler->adEventArgs());
        return;
    }
}

// ---- tag events ------------------------------------------------------------------------

void AdDisplayer::CustomAdTag(const std::string& state) {
    if (!m_Request.m_Builder || m_Request.m_Builder->adTag().empty()) return;
    // For the tag "Shop" this sends "Shop-request", then "Shop-0" when the first ad shows or
    // "Shop-1" for the second.
    AdAnalytics::CustomEventWithAppsflyer("ShowAD", m_Request.m_Builder->adTag() + "-" + state);
}

void AdDisplayer::CustomAdTag_RequestClick() {
    if (!m_Request.m_Builder || m_Request.m_Builder->adTag().empty()) return;
    AdAnalytics::CustomEventDic("ad_button_click", {{"ad_position", m_Request.m_Builder->adTag()}});
}

void AdDisplayer::CustomAdTag_Complex(const std::string& state) {
    if (!m_Request.m_Builder || m_Request.m_Builder->adTag().empty()) return;
    AdAnalytics::CustomEventDic("ad_show", {{"ad_position", m_Request.m_Builder->adTag()}, {"is_success", state}});
}

// ---- each frame and closing ---------------------------------------------------------------

void AdDisplayer::Update() {
    AbstractPanel::Update();
    if (Engine::SceneObject* spinner = m_LoadingRoot.Get(); spinner && spinner->activeOwn()) {
        // Unscaled time keeps the spinner turning while game time is stopped. A frame of 0.1
        // seconds turns it by -360 * 0.1 / 5 = -7.2 degrees.
        const float turn = -360.0f * Engine::Time::unscaledDeltaTime() / kSpinnerTurnSeconds;
        spinner->transform()->Rotate({0.0f, 0.0f, turn});
    }
    if (m_Request.m_IsFinish) {
        // Lowered first, so that one finished request closes the panel once.
        m_Request.m_IsFinish = false;
        CloseSelfPanel();
    }
}

// The ids are stored oldest first as "a;b;". The trailing separator can yield an empty piece when
// split, which the loop drops.
void AdDisplayer::RecordTid() {
    const auto& args = m_Request.m_AdArgs;
    if (!args || args->lineItem.GetTId().empty()) return;
    const std::string& tid = args->lineItem.GetTId();
    std::vector<std::string> ids;
    for (auto& id : Helper::String2ListString(Engine::Prefs::GetString(kTidKey, ""), ";")) {
        if (!id.empty()) ids.push_back(std::move(id));
    }
    // A known id is neither added again nor moved to the end, so it still ages out by its first
    // appearance.
    if (std::find(ids.begin(), ids.end(), tid) != ids.end()) {
        if (m_Request.m_IsRewardSuccess) AdAnalytics::CustomEventLifeCircleSingle("RepeatTid", tid);
        return;
    }
    ids.push_back(tid);
    // With 201 ids this removes the single oldest. The size test is needed because stepping back
    // 200 from the end of a shorter list would leave the vector.
    if (ids.size() > static_cast<std::size_t>(kKeptTidCount)) ids.erase(ids.begin(), ids.end() - kKeptTidCount);
    std::string text;
    for (const auto& id : ids) text += id + ";";
    Engine::Prefs::SetString(kTidKey, text);
}

void AdDisplayer::OnClose() {
    Request& r = m_Request;
    // Must come before CancelTimers, which would clear the wait id and make this call return
    // without hiding the spinner.
    CancelWaitAdLoading();
    CancelTimers();
    StopListening();
    // Needs the ad's event data and the reward flag, both wiped by the reset below.
    RecordTid();
    // Copied first: the callback may submit the next request at once.
    const BuilderPtr builder = std::move(r.m_Builder);
    const bool shown = r.m_IsShowSuccess, rewarded = r.m_IsRewardSuccess, clicked = r.m_IsClickAd;
    AdPlacement* placement = r.m_Placement;
    const bool stamp = r.m_AnyAdShown;
    r = Request{};
    // Only a request that showed an ad starts its placement's cool-down.
    if (placement && stamp) placement->RecordShowTime();
    // The local builder keeps the callback alive while it runs, and since the request no longer
    // holds it, a second close could not report again.
    if (builder && builder->onAdShowResultCallback())
        builder->onAdShowResultCallback()(shown, rewarded, clicked, builder->rewardID());
}

// Destroying the panel reports no result; it only cuts the timers and the interface loose from
// this object before the base class cleans up.
void AdDisplayer::BeforDestroy() {
    CancelTimers();
    StopListening();
    AbstractPanel::BeforDestroy();
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::AdDisplayer, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::AdDisplayer)
