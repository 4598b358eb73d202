#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/sdk/MediationScreen.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

// ---- what events carry --------------------------------------------------

const char* LineItemAdTypeName(LineItemAdType type) {
    switch (type) {
    case LineItemAdType::Banner: return "Banner";
    case LineItemAdType::Interstitial: return "Interstitial";
    case LineItemAdType::Native: return "Native";
    case LineItemAdType::RewardedVideo: return "RewardedVideo";
    case LineItemAdType::MixView: return "MixView";
    case LineItemAdType::MixFullScreen: return "MixFullScreen";
    case LineItemAdType::Splash: return "Splash";
    case LineItemAdType::FeedList: return "FeedList";
    // Covers Unknown itself and integers cast to the enum without a matching name.
    default: return "Unknown";
    }
}

const char* MediationAdKindName(MediationAdKind kind) {
    switch (kind) {
    case MediationAdKind::Banner: return "banner";
    case MediationAdKind::Interstitial: return "interstitial";
    case MediationAdKind::RewardedVideo: return "rewarded_video";
    case MediationAdKind::MixView: return "mix_view";
    case MediationAdKind::MixFullScreen: return "mix_fullscreen";
    case MediationAdKind::Splash: return "splash";
    }
    return "unknown";
}

// Doubled braces are fmt's escape for literal ones: unit max-1 at 2.9 gives
// SecondaryLineItem{adUnitId=max-1, ecpm=2.9}.
std::string SecondaryLineItem::ToString() const { return fmt::format("SecondaryLineItem{{adUnitId={}, ecpm={}}}", m_AdUnitId, m_Ecpm); }

LineItem::LineItem(LineItemAdType type, int network, float ecpm, std::string adUnitId, std::string tid,
                   std::optional<SecondaryLineItem> secondary)
    : m_AdType(type), m_Network(network), m_Ecpm(ecpm), m_AdUnit(std::move(adUnitId)), m_TId(std::move(tid)),
      m_Secondary(std::move(secondary)) {}

std::string LineItem::ToString() const {
    return fmt::format("LineItem{{adType={}, network={}, ecpm={}, adUnit={}, tid={}, secondary={}}}", LineItemAdTypeName(m_AdType),
                       m_Network, m_Ecpm, m_AdUnit.GetId(), m_TId, m_Secondary ? m_Secondary->ToString() : "none");
}

std::string AdError::ToString() const { return fmt::format("AdError{{code={}, message={}}}", m_Code, m_Message); }

// ---- the tracker ----------------------------------------------------------

namespace {
struct TrackerEvents {
    TorvaneTracker::Event request, loaded, failedToLoad, shown, callToShow, clicked, closed, videoStarted, videoCompleted,
        rewarded, rewardFailed;
};
// Allocated on first use and never freed, so references handed out by the accessors stay valid
// until the process ends.
TrackerEvents& Tracker() {
    static auto* events = new TrackerEvents();
    return *events;
}
} // namespace

TorvaneTracker::Event& TorvaneTracker::OnRequest() { return Tracker().request; }
TorvaneTracker::Event& TorvaneTracker::OnLoaded() { return Tracker().loaded; }
TorvaneTracker::Event& TorvaneTracker::OnFailedToLoad() { return Tracker().failedToLoad; }
TorvaneTracker::Event& TorvaneTracker::OnShown() { return Tracker().shown; }
TorvaneTracker::Event& TorvaneTracker::OnCallToShow() { return Tracker().callToShow; }
TorvaneTracker::Event& TorvaneTracker::OnClicked() { return Tracker().clicked; }
TorvaneTracker::Event& TorvaneTracker::OnClosed() { return Tracker().closed; }
TorvaneTracker::Event& TorvaneTracker::OnVideoStarted() { return Tracker().videoStarted; }
TorvaneTracker::Event& TorvaneTracker::OnVideoCompleted() { return Tracker().videoCompleted; }
TorvaneTracker::Event& TorvaneTracker::OnRewarded() { return Tracker().rewarded; }
TorvaneTracker::Event& TorvaneTracker::OnRewardFailed() { return Tracker().rewardFailed; }

void TorvaneTracker::ClearAll() {
    auto& t = Tracker();
    // A new event must be added to this list too, or its subscribers survive a reset. Each list is
    // cleared under its own lock; a Raise that has already copied its callbacks still calls them.
    for (auto* e : {&t.request, &t.loaded, &t.failedToLoad, &t.shown, &t.callToShow, &t.clicked, &t.closed, &t.videoStarted,
                    &t.videoCompleted, &t.rewarded, &t.rewardFailed}) {
        e->Clear();
    }
}

// ---- the service and the SDK's own calls ----------------------------------------

namespace {
std::mutex& ServiceMutex() {
    static auto* m = new std::mutex();
    return *m;
}
std::shared_ptr<IMediationService>& InstalledService() {
    static auto* s = new std::shared_ptr<IMediationService>();
    return *s;
}
} // namespace

// The lock covers only the lookup, so service calls run outside it and may call back into
// Mediation. The reference carries no ownership; the callers here use it at once and look it up
// anew each time.
IMediationService& Mediation::Service() {
    {
        std::lock_guard lock(ServiceMutex());
        if (auto& s = InstalledService()) return *s;
    }
    return MediationStandIn::S();
}

void Mediation::Install(std::shared_ptr<IMediationService> service) {
    std::lock_guard lock(ServiceMutex());
    InstalledService() = std::move(service);
}

void TorvaneAds::SetLogEnable(bool enable) { Mediation::Service().SetLogEnable(enable); }
void TorvaneAds::SetGdprConsent(bool consent) { Mediation::Service().SetGdprConsent(consent); }
void TorvaneAds::Init(const std::string& appId) { Mediation::Service().Init(appId); }
std::string TorvaneConfigUtil::GetAppId() { return Mediation::Service().GetAppId(); }
std::string TorvaneConfigUtil::GetChannel() { return Mediation::Service().GetChannel(); }
std::string TorvaneConfigUtil::GetAdUnitId(std::string_view name) { return Mediation::Service().GetAdUnitId(name); }

// ---- ad objects ------------------------------------------------------------

void MediationAdSession::Detach() {
    // The flag goes first, so a service that checks detached() sees the ad as gone while the lists
    // are still being emptied.
    m_Detached.store(true);
    loaded.Clear();
    failedToLoad.Clear();
    shown.Clear();
    clicked.Clear();
    closed.Clear();
    videoCompleted.Clear();
    rewarded.Clear();
}

namespace {
std::atomic<std::int64_t> s_NextSerial{0};
}

MediationAd::MediationAd(MediationAdKind kind, std::string unitId) : m_Session(std::make_shared<MediationAdSession>()) {
    m_Session->kind = kind;
    m_Session->unitId = std::move(unitId);
    // Pre-increment makes the first serial 1, apart from the default 0; the atomic keeps serials
    // distinct when ads are made on several threads.
    m_Session->serial = ++s_NextSerial;
    // Attached last, when kind, unit id and serial are filled in for the service to read.
    Mediation::Service().Attach(m_Session);
}

std::int64_t MediationAd::LastSerial() { return s_NextSerial.load(); }

MediationAd::~MediationAd() {
    m_Session->Detach();
    Mediation::Service().Detach(m_Session);
}

void MediationAd::LoadAd() { Mediation::Service().Call(m_Session, MediationCall::Load, {}, 0); }
void MediationAd::Show() { Mediation::Service().Call(m_Session, MediationCall::Show, {}, 0); }
bool MediationAd::IsReadyImpl() const { return Mediation::Service().IsReady(*m_Session); }
// Interstitial, rewarded and mixed-view ads pass a scene with orientation 0; a splash passes an
// empty scene and its orientation.
void MediationAd::ShowImpl(const std::string& sceneId, int orientation) {
    Mediation::Service().Call(m_Session, MediationCall::Show, sceneId, orientation);
}
void MediationAd::HideImpl() { Mediation::Service().Call(m_Session, MediationCall::Hide, {}, 0); }

// The inner scope frees the session mutex before the call, since a service locking it to read the
// position would otherwise deadlock. Any earlier x and y stay stored.
void MediationAd::SetPositionPreset(int preset) {
    {
        std::lock_guard lock(m_Session->mutex);
        m_Session->positionPreset = preset;
        m_Session->customPosition = false;
    }
    Mediation::Service().Call(m_Session, MediationCall::SetPosition, {}, 0);
}

void MediationAd::SetPositionXY(int x, int y) {
    {
        std::lock_guard lock(m_Session->mutex);
        m_Session->positionPreset = MediationPosition::Custom;
        m_Session->positionX = x;
        m_Session->positionY = y;
        m_Session->customPosition = true;
    }
    Mediation::Service().Call(m_Session, MediationCall::SetPosition, {}, 0);
}

// Only tells the service; the session stays attached and keeps its subscribers until the
// destructor runs.
void BannerAd::Destroy() { Mediation::Service().Call(m_Session, MediationCall::Destroy, {}, 0); }

// The offsets share the x and y fields with absolute positions, and customPosition tells them
// apart: preset 1 with offsets 0 and 50 stores x 0, y 50 and false.
void MixViewAd::SetPositionRelative(int preset, int offsetX, int offsetY) {
    {
        std::lock_guard lock(m_Session->mutex);
        m_Session->positionPreset = preset;
        m_Session->positionX = offsetX;
        m_Session->positionY = offsetY;
        m_Session->customPosition = false;
    }
    Mediation::Service().Call(m_Session, MediationCall::SetPosition, {}, 0);
}

// Stored without a service call, as are the Android sizes below; a service sees them when it next
// reads the session.
void MixViewAd::SetExpressAdSize(int widthDp, int heightDp) {
    std::lock_guard lock(m_Session->mutex);
    m_Session->expressWidthDp = widthDp;
    m_Session->expressHeightDp = heightDp;
}

void MixViewAd::SetAndroidWidth(int widthDp) {
    std::lock_guard lock(m_Session->mutex);
    m_Session->androidWidthDp = widthDp;
}

void MixViewAd::SetAndroidHeight(int heightDp) {
    std::lock_guard lock(m_Session->mutex);
    m_Session->androidHeightDp = heightDp;
}

void MixViewAd::SetNativeAdLayout(const NativeAdLayout& layout) {
    {
        std::lock_guard lock(m_Session->mutex);
        // Stored before the call, which carries no layout itself, so the service must find it in
        // the session.
        m_Session->layout = layout;
    }
    Mediation::Service().Call(m_Session, MediationCall::SetLayout, {}, 0);
}

void MixFullScreenAd::SetNativeAdLayout(const NativeAdLayout& layout) {
    {
        std::lock_guard lock(m_Session->mutex);
        m_Session->layout = layout;
    }
    Mediation::Service().Call(m_Session, MediationCall::SetLayout, {}, 0);
}

} // namespace Engine
