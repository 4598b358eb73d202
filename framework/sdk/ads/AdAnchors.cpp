/*
 * Ties ads to places in the UI: one component keeps a banner over a transform, the other shows a
 * mixed ad at a given position and retries on a timer. Both store only the name of their ad
 * interface and look it up in AdsMgr at each use. The banner view binds itself when shown, while
 * the mixed view needs BindAdInterface first, as its ShowAd returns without an interface.
 * Positions pass from world or reference units through screen pixels to dp, the unit handed to the
 * ad calls.
 */
#include "framework/sdk/ads/AdAnchors.h"

#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

namespace {

// Null when the UI manager, its root or the camera is missing; the two conversions below then
// return their input unchanged.
Engine::Camera* UICamera() {
    UIMgr* ui = UIMgr::S();
    UIRoot* root = ui ? ui->uiRoot() : nullptr;
    return root ? root->uiCamera() : nullptr;
}

// World to screen pixels through the UI camera (an overlay canvas without a
// camera has world = screen).
Engine::Vector3 WorldToScreen(Engine::Vector3 world) {
    Engine::Camera* camera = UICamera();
    return camera ? camera->WorldToScreenPoint(world) : world;
}

Engine::Vector3 ScreenToWorld(Engine::Vector3 screen) {
    Engine::Camera* camera = UICamera();
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

// Cuts toward zero: 12.9 gives 12 and -12.9 gives -12.
int Truncate(float v) { return static_cast<int>(std::trunc(v)); }

} // namespace

// ---- AdBannerView ----

AdBannerView::AdBannerView(const AdBannerView& other)
    : Engine::Component(other), AdViewListener(), m_AdPlacementName(other.m_AdPlacementName),
      m_IsDynamicPosition(other.m_IsDynamicPosition), m_AdSize(other.m_AdSize),
      m_AutoShowOnEnable(other.m_AutoShowOnEnable), m_CenterRoot(other.m_CenterRoot) {}

// The same five settings that the copy constructor takes over. The bound interface name, the
// showing flag and the last position are left out of both, since they belong to one instance.
void AdBannerView::DeclareFields(Engine::FieldList<AdBannerView>& f) {
    f.Add("m_AdPlacementName", &AdBannerView::m_AdPlacementName)
        .Add("m_IsDynamicPosition", &AdBannerView::m_IsDynamicPosition)
        .Add("m_AdSize", &AdBannerView::m_AdSize)
        .Add("m_AutoShowOnEnable", &AdBannerView::m_AutoShowOnEnable)
        .Add("m_CenterRoot", &AdBannerView::m_CenterRoot);
}

AdSize AdBannerView::adSize() const { return AdSize(Truncate(m_AdSize.x), Truncate(m_AdSize.y)); }

void AdBannerView::adSize(const AdSize& size) {
    m_AdSize = Engine::Vector2(static_cast<float>(size.width()), static_cast<float>(size.height()));
}

void AdBannerView::centerRoot(Engine::Transform* value) { m_CenterRoot = value; }

AdInterface* AdBannerView::adInterface() const {
    return m_AdInterfaceName.empty() ? nullptr : AdsMgr::S().GetAdInterface(m_AdInterfaceName);
}

void AdBannerView::ShowAd(const std::string& name) {
    const std::string placement = name.empty() ? m_AdPlacementName : name;
    if (placement.empty()) return;
    // Binds again when the placement changes or when no interface is bound yet; otherwise the
    // present binding is reused.
    if (placement != m_AdPlacementName || !adInterface()) {
        if (AdInterface* bound = adInterface()) {
            // Has to come before the binding, which drops the name this ad is reached by. The flag
            // falls too, or InnerShowAd would take the new ad as already showing.
            bound->HideAd();
            m_IsShowingAd = false;
        }
        BindAdInterface(placement);
        if (!adInterface()) return;
    }
    InnerShowAd();
}

void AdBannerView::InnerShowAd() {
    if (m_IsShowingAd || !adInterface()) return;
    m_IsShowingAd = true;
    // Remembered so that SyncAdPosition sends a new position only after the anchor has moved from
    // here.
    m_LastPosition = DPPositionInts();
    AdsMgr::S().ShowBannerAd(m_AdPlacementName, adSize(), AdPosition::CustomDefine, m_LastPosition.first,
                             m_LastPosition.second, false);
    SyncViewSize();
}

void AdBannerView::Unbind() {
    // The listener is removed only if it is still this view; another view may have bound the same
    // interface since and would lose its events.
    if (AdInterface* bound = adInterface(); bound && bound->adEventListener() == this) bound->adEventListener(nullptr);
    m_AdInterfaceName.clear();
}

void AdBannerView::BindAdInterface(const std::string& placementName) {
    if (placementName == m_AdPlacementName && adInterface()) return;
    Unbind();
    // Stored even if the lookup below fails, so a later ShowAd without a name tries this placement
    // again.
    m_AdPlacementName = placementName;
    auto row = TDAdPlacementTable::GetData(placementName);
    if (!row || row->adInterface0().empty()) return;
    AdInterface* found = AdsMgr::S().GetAdInterface(row->adInterface0());
    if (!found) return;
    m_AdInterfaceName = row->adInterface0();
    found->adEventListener(this);
}

void AdBannerView::HideAd() {
    if (AdInterface* bound = adInterface()) {
        bound->HideAd();
        m_IsShowingAd = false;
    }
}

// Runs at each frame update. Positions are compared in whole dp, so a movement that leaves both
// truncated values unchanged causes no call to the ad layer.
void AdBannerView::SyncAdPosition() {
    if (!m_IsDynamicPosition || !m_IsShowingAd || !adInterface()) return;
    std::pair<int, int> now = DPPositionInts();
    if (now == m_LastPosition) return;
    m_LastPosition = now;
    AdsMgr::S().SetBannerPosition(m_AdPlacementName, AdPosition::CustomDefine, now.first, now.second);
}

// Gives the banner's top left corner in dp, measured from the top of the screen, while screen
// pixels count y from the bottom. At 320 dpi and a height of 1920, a centre at pixel (540, 960)
// and a 320 x 50 banner give x = 270 - 160 = 110 and y = 480 - 25 = 455.
Engine::Vector2 AdBannerView::GetBannerDPPosition() const {
    Engine::Transform* center = m_CenterRoot ? m_CenterRoot.Get() : transform();
    Engine::Vector3 s = WorldToScreen(center->position());
    const float dpi = Engine::Screen::dpi();
    const float height = static_cast<float>(Engine::Screen::height());
    return Engine::Vector2(s.x * 160.0f / dpi - m_AdSize.x * 0.5f, (height - s.y) * 160.0f / dpi - m_AdSize.y * 0.5f);
}

std::pair<int, int> AdBannerView::DPPositionInts() const {
    Engine::Vector2 p = GetBannerDPPosition();
    return {Truncate(p.x), Truncate(p.y)};
}

// Makes this view's rect as large as the banner. Half the size is turned into pixels, the corner
// that far from the centre is taken back to world and then to local space, and the local offset is
// doubled. Going through local space accounts for the scale of the parents: at 320 dpi a 320 x 50
// banner has its corner 320 and 50 pixels from the centre.
void AdBannerView::SyncViewSize() {
    const AdSize size = adSize();
    const float hw = DP2Pixel(static_cast<float>(size.width() / 2));
    const float hh = DP2Pixel(static_cast<float>(size.height() / 2));
    Engine::Vector3 s = WorldToScreen(transform()->position());
    Engine::Vector3 corner = ScreenToWorld(Engine::Vector3(s.x - hw, s.y + hh, s.z));
    Engine::Vector3 local = transform()->InverseTransformPoint(corner);
    if (auto* rect = sceneObject()->GetComponent<Engine::RectTransform>()) {
        rect->sizeDelta(Engine::Vector2(std::fabs(local.x) * 2.0f, std::fabs(local.y) * 2.0f));
    }
}

// One dp is one pixel at 160 dpi, so 50 dp are 100 pixels at 320 dpi. Pixel2DP is the inverse.
float AdBannerView::DP2Pixel(float dp) { return Engine::Screen::dpi() / 160.0f * dp; }

float AdBannerView::Pixel2DP(float px) { return px * 160.0f / Engine::Screen::dpi(); }

void AdBannerView::DeleteZPosition(Engine::Transform* target) {
    if (!target) return;
    Engine::Vector3 p = target->localPosition();
    p.z = 0.0f;
    target->localPosition(p);
}

void AdBannerView::OnAdLoadEvent() {
    if (m_IsShowingAd) SyncViewSize();
}

void AdBannerView::OnEnable() {
    if (m_AutoShowOnEnable) ShowAd();
}

void AdBannerView::Update() { SyncAdPosition(); }

// The binding is kept, so enabling the view again can show the ad on the same interface. The flag
// falls even when nothing is bound; left up, it would make the next InnerShowAd return early.
void AdBannerView::OnDisable() {
    if (AdInterface* bound = adInterface()) bound->HideAd();
    m_IsShowingAd = false;
}

void AdBannerView::OnDestroy() {
    // The interface outlives the view: it must not keep calling it.
    Unbind();
}

// ---- AdMixViewView ----

AdMixViewView::AdMixViewView(const AdMixViewView& other)
    : Engine::Component(other), AdViewListener(), m_AutoShowOnEnable(other.m_AutoShowOnEnable),
      m_ObjViewbg(other.m_ObjViewbg), m_AdPlacementName(other.m_AdPlacementName),
      m_RetryDuration(other.m_RetryDuration), m_RetryCount(other.m_RetryCount) {}

void AdMixViewView::DeclareFields(Engine::FieldList<AdMixViewView>& f) {
    f.Add("m_AutoShowOnEnable", &AdMixViewView::m_AutoShowOnEnable)
        .Add("m_ObjViewbg", &AdMixViewView::m_ObjViewbg)
        .Add("m_AdPlacementName", &AdMixViewView::m_AdPlacementName)
        .Add("m_RetryDuration", &AdMixViewView::m_RetryDuration)
        .Add("m_RetryCount", &AdMixViewView::m_RetryCount);
}

void AdMixViewView::viewBackground(Engine::SceneObject* value) { m_ObjViewbg = value; }

// Null when no name is bound, when AdsMgr finds none, or when the interface found is not a mixed
// one.
AdMixAdInterface* AdMixViewView::adInterface() const {
    if (m_AdInterfaceName.empty()) return nullptr;
    return dynamic_cast<AdMixAdInterface*>(AdsMgr::S().GetAdInterface(m_AdInterfaceName));
}

AdPlacement* AdMixViewView::adPlacement() const {
    return m_AdPlacementName.empty() ? nullptr : AdsMgr::S().GetAdPlacement(m_AdPlacementName);
}

void AdMixViewView::BindAdInterface(const std::string& placementID) {
    m_AdPlacementName = placementID;
    // Cleared first, so a failed binding leaves the view unbound and not tied to the former
    // placement's interface.
    m_AdInterfaceName.clear();
    if (!placementID.empty() && adPlacement()) {
        auto* mix = dynamic_cast<AdMixAdInterface*>(AdsMgr::S().GetAdInterfaceByPlacementID(placementID, 0));
        if (mix) {
            m_AdInterfaceName = mix->adInterfaceName();
            mix->adSceneId(placementID);
        } else {
            Log::w("AdMixViewView: placement " + placementID + " has no mixed ad interface");
        }
    }
    ShowBackground(false);
}

void AdMixViewView::SetRetryParams(int dur, int count) {
    m_RetryDuration = dur;
    m_RetryCount = count;
}

// Needs a bound interface, which it does not test; both callers check adInterface first. The y
// value is converted to pixels by AppropDifferScreenY before it becomes dp, while x is taken as
// pixels already.
void AdMixViewView::UpdatePosition(int x, int y, AdPosition pos) {
    AdMixAdInterface* mix = adInterface();
    mix->adMixPos(pos);
    mix->adCustomGrid({Truncate(CustomExtensions::Pixel2DP(static_cast<float>(x))),
                       Truncate(CustomExtensions::Pixel2DP(static_cast<float>(AppropDifferScreenY(y))))});
}

void AdMixViewView::ShowAd(int x, int y, AdPosition pos) {
    if (!adInterface()) return;
    UpdatePosition(x, y, pos);
    DoShowAd();
}

// Moves the ad without calling ShowAd on the interface and without touching the retry timer.
void AdMixViewView::SetMixViewAdPosY(int x, int y, AdPosition pos) {
    if (!adInterface()) return;
    UpdatePosition(x, y, pos);
    adInterface()->SyncAdPosition();
}

// Shared by the first attempt and the retries, so the event and the recorded show time follow a
// successful show in both cases.
void AdMixViewView::OnShowed() {
    m_IsShowingAd = true;
    EventSystem::S().Send(SDKEventID::OnMixViewViewShowed);
    if (AdPlacement* placement = adPlacement()) placement->RecordShowTime();
}

void AdMixViewView::DoShowAd() {
    // Ends an earlier series of retries, so that two never run side by side.
    CleanRetryTimer();
    // Shown before the result is known, so the background stays visible while retries are pending.
    ShowBackground(true);
    AdMixAdInterface* mix = adInterface();
    if (!mix) return;
    if (mix->ShowAd("")) {
        OnShowed();
        return;
    }
    // A duration of zero or less turns retries off.
    if (m_RetryDuration <= 0) return;
    Timer* timer = Timer::S();
    if (!timer) return;
    // The timer holds the callback beyond this call, so it captures a handle that is tested at
    // each tick instead of a bare pointer.
    Engine::Handle<AdMixViewView> self(this);
    m_RetryTimer = timer->Post2Scale(Run<int>([self](int n) {
                                         if (self) self->OnRetryCount(n);
                                     }),
                                     static_cast<float>(m_RetryDuration), m_RetryCount);
}

// A failed attempt just waits for the next tick; a successful one cancels the ticks that remain.
void AdMixViewView::OnRetryCount(int /*n*/) {
    AdMixAdInterface* mix = adInterface();
    if (!mix || !mix->ShowAd("")) return;
    OnShowed();
    CleanRetryTimer();
}

bool AdMixViewView::IsAdTimeShowable() const {
    AdPlacement* placement = adPlacement();
    return placement && placement->IsTimeShowAble();
}

// An id above zero means a timer is pending. Resetting it to -1 makes a second call do nothing.
void AdMixViewView::CleanRetryTimer() {
    if (m_RetryTimer > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_RetryTimer);
    }
    m_RetryTimer = -1;
}

void AdMixViewView::HideAd() {
    AdMixAdInterface* mix = adInterface();
    if (!mix) return;
    // Without this, a pending retry could bring the ad back after it was hidden.
    CleanRetryTimer();
    mix->HideAd();
    m_IsShowingAd = false;
    ShowBackground(false);
}

void AdMixViewView::ShowBackground(bool show) {
    if (Engine::SceneObject* bg = m_ObjViewbg.Get()) bg->SetActive(show);
}

// Turns a y in the canvas scaler's reference units into pixels, scaled by width. On screens more
// than twice as high as wide, the panel root's top offset is subtracted first. With a 1080 x 2400
// screen, an offset of -80 and a reference width of 720, y = 100 becomes 180 and then 1.5 * 180 =
// 270.
int AdMixViewView::AppropDifferScreenY(int y) {
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    UIMgr* ui = UIMgr::S();
    UIRoot* root = ui ? ui->uiRoot() : nullptr;
    if (height / width > 2.0f && root && root->panelRoot()) {
        if (auto* rect = root->panelRoot()->sceneObject()->GetComponent<Engine::RectTransform>()) {
            y -= Truncate(rect->offsetMax().y);
        }
    }
    // Looked up once and kept; the search is repeated only while the handle is empty.
    if (!m_CanvasScaler && root && root->rootCanvas()) {
        m_CanvasScaler = root->rootCanvas()->sceneObject()->GetComponent<Engine::CanvasScaler>();
    }
    Engine::CanvasScaler* scaler = m_CanvasScaler.Get();
    const float reference = scaler ? scaler->referenceResolution().x : 0.0f;
    if (reference <= 0.0f) return y; // no scaler: reference units are pixels
    return Truncate(width / reference * static_cast<float>(y));
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::AdBannerView)
ENGINE_REGISTER_FIELDS(Ostrel::AdBannerView)
ENGINE_REGISTER_COMPONENT(Ostrel::AdMixViewView)
ENGINE_REGISTER_FIELDS(Ostrel::AdMixViewView)
