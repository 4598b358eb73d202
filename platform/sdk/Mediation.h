// The ad-mediation SDK: what the ad layer calls, over one service interface.
//
//   TorvaneAds::Init(TorvaneConfigUtil::GetAppId());
//   auto ad = std::make_unique<InterstitialAd>("unit-1");
//   ad->OnLoaded().Add([] { ... });            // any thread the service uses
//   ad->LoadAd();
//   if (ad->IsReady()) ad->Show("scene");
//
// Sections:
//   LineItem, AdError, AdEventArgs       what events carry
//   MediationEvent                       a thread-safe list of callbacks
//   TorvaneTracker                       the one tracker of every ad
//   MediationAd and the six ad objects   made from a unit id
//   NativeAdLayout, InteractiveArea      layouts of the mixed kinds
//   IMediationService                    the service behind them all
//   MediationStandIn                     the local service (the default; MediationStandIn.h)
//
// The stand-in answers from a script, "Resources/Config/StandIns/Mediation.json"
// (a copy at "<persistent>/StandIns/Mediation.json" wins; tests load text):
//
//   { "appId": "app", "channel": "local", "unitIds": { "splash": "sp-1" },
//     "thread": "main",                         // or "worker"
//     "units": {
//       "*":     { "outcomes": ["fill"], "frames": 1 },
//       "rv-1":  { "outcomes": ["fail:No Fill", "fill"], "frames": 90,
//                  "ecpm": 3.2, "network": 47,
//                  "secondary": { "unitId": "max-1", "ecpm": 2.9 },
//                  "showFrames": 2, "reward": true, "click": false } } }
//
// Each load of a unit takes its next outcome ("fill" or "fail:<message>";
// the last one repeats) and answers `frames` frames later (0 and 1: the next
// frame). With "thread" "main" the events run on the main thread at the start
// of a frame; with "worker" they run on the stand-in's own thread, in order,
// and WaitIdle() returns once every answer handed to it has run. A shown
// interstitial or rewarded video closes `showFrames` frames later (a rewarded
// one completes and rewards first when "reward" is true, or, with
// "rewardAfterCloseFrames": n, that many frames after its close, as some
// SDKs report it; "click" adds a click); then the stand-in loads it again by
// itself, as it also does `retryFrames` (default 300) frames after a failed
// load. A banner shown
// while it loads appears (shown event) once its load fills. A malformed script
// is logged and every unit fills on the next frame. Every call and event is
// written to the SDK record "mediation" (service "torvane", the call, the
// unit id as name; platform/sdk/SdkRecord.h), so "<persistent>/sdk/mediation.jsonl"
// shows what the ads did.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// ---- what events carry --------------------------------------------------

// Ad types as the tracker reports them.
enum class LineItemAdType : int {
    Unknown = 0, Banner = 1, Interstitial = 2, Native = 3, RewardedVideo = 4,
    MixView = 5, MixFullScreen = 6, Splash = 7, FeedList = 8,
};
// "Banner", "Interstitial", ... ("Unknown" for a value without a name).
const char* LineItemAdTypeName(LineItemAdType type);

// Networks behind a line item; only these two matter to the ad layer.
namespace MediationNetwork {
inline constexpr int AppLovin_Max = 47;
inline constexpr int TradPlus = 56;
} // namespace MediationNetwork

class AdUnit {
public:
    AdUnit() = default;
    explicit AdUnit(std::string id) : m_Id(std::move(id)) {}
    const std::string& GetId() const { return m_Id; }

private:
    std::string m_Id;
};

// The network's own item behind a mediated line item.
class SecondaryLineItem {
public:
    SecondaryLineItem() = default;
    SecondaryLineItem(std::string adUnitId, float ecpm) : m_AdUnitId(std::move(adUnitId)), m_Ecpm(ecpm) {}
    const std::string& GetAdUnitId() const { return m_AdUnitId; }
    float GetEcpm() const { return m_Ecpm; }
    std::string ToString() const;

private:
    std::string m_AdUnitId;
    float m_Ecpm = 0.0f;
};

// One filled ad as the mediation reports it.
class LineItem {
public:
    LineItem() = default;
    LineItem(LineItemAdType type, int network, float ecpm, std::string adUnitId, std::string tid,
             std::optional<SecondaryLineItem> secondary = std::nullopt);
    LineItemAdType GetAdType() const { return m_AdType; }
    int GetNetwork() const { return m_Network; }
    float GetEcpm() const { return m_Ecpm; }
    const AdUnit& GetAdUnit() const { return m_AdUnit; }
    const std::string& GetTId() const { return m_TId; }
    // Null when the line item has none.
    const SecondaryLineItem* GetSecondaryLineItem() const { return m_Secondary ? &*m_Secondary : nullptr; }
    std::string ToString() const;

private:
    LineItemAdType m_AdType = LineItemAdType::Unknown;
    int m_Network = 0;
    float m_Ecpm = 0.0f;
    AdUnit m_AdUnit;
    std::string m_TId;
    std::optional<SecondaryLineItem> m_Secondary;
};

// A failed load.
class AdError {
public:
    AdError() = default;
    AdError(int code, std::string message) : m_Code(code), m_Message(std::move(message)) {}
    int GetCode() const { return m_Code; }
    const std::string& GetMessage() const { return m_Message; }
    // "AdError{code=3, message=No Fill}"
    std::string ToString() const;

private:
    int m_Code = 0;
    std::string m_Message;
};

// Arguments of the shown, clicked and closed events of an ad object, and of
// every tracker event.
struct AdEventArgs {
    LineItem lineItem;
};

// ---- callbacks ----------------------------------------------------------

// Callbacks of one event, added and removed from any thread. Raising copies
// the list under the lock and calls outside it.
template <typename... A>
class MediationEvent {
public:
    using Callback = std::function<void(const A&...)>;
    int Add(Callback callback) {
        std::lock_guard lock(m_Mutex);
        const int token = ++m_NextToken;
        m_Callbacks.emplace_back(token, std::move(callback));
        return token;
    }
    void Remove(int token) {
        std::lock_guard lock(m_Mutex);
        std::erase_if(m_Callbacks, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() {
        std::lock_guard lock(m_Mutex);
        m_Callbacks.clear();
    }
    std::size_t Count() const {
        std::lock_guard lock(m_Mutex);
        return m_Callbacks.size();
    }
    void Raise(const A&... args) const {
        std::vector<std::pair<int, Callback>> copy;
        {
            std::lock_guard lock(m_Mutex);
            copy = m_Callbacks;
        }
        for (auto& entry : copy) {
            if (entry.second) entry.second(args...);
        }
    }

private:
    mutable std::mutex m_Mutex;
    int m_NextToken = 0;
    std::vector<std::pair<int, Callback>> m_Callbacks;
};

// ---- the tracker ----------------------------------------------------------

// One tracker for every ad of the mediation; its events carry the line item
// of the ad concerned and arrive on the service's thread.
class TorvaneTracker {
public:
    using Event = MediationEvent<AdEventArgs>;
    static Event& OnRequest();
    static Event& OnLoaded();
    static Event& OnFailedToLoad();
    static Event& OnShown();
    static Event& OnCallToShow();
    static Event& OnClicked();
    static Event& OnClosed();
    static Event& OnVideoStarted();
    static Event& OnVideoCompleted();
    static Event& OnRewarded();
    static Event& OnRewardFailed();
    // Drops every subscriber (engine reset).
    static void ClearAll();
};

// ---- the SDK's own calls ---------------------------------------------------

class TorvaneAds {
public:
    static void SetLogEnable(bool enable);
    static void SetGdprConsent(bool consent);
    static void Init(const std::string& appId);
};

// Values of the SDK's own configuration.
class TorvaneConfigUtil {
public:
    static std::string GetAppId();
    static std::string GetChannel();
    // The unit id configured under `name` ("splash"), "" when none.
    static std::string GetAdUnitId(std::string_view name);
};

// ---- layouts of the mixed kinds -------------------------------------------

class InteractiveArea {
public:
    class Builder {
    public:
        Builder& AddTitle() { return Add("title"); }
        Builder& AddSubTitle() { return Add("subtitle"); }
        Builder& AddBody() { return Add("body"); }
        Builder& AddAdvertiser() { return Add("advertiser"); }
        Builder& AddCallToAction() { return Add("call_to_action"); }
        Builder& AddIconLayout() { return Add("icon"); }
        Builder& AddMediaViewLayout() { return Add("media"); }
        Builder& AddRatingBar() { return Add("rating_bar"); }
        Builder& AddRatingTextView() { return Add("rating_text"); }
        Builder& AddPrice() { return Add("price"); }
        Builder& AddStore() { return Add("store"); }
        Builder& AddAdChoicesLayout() { return Add("ad_choices"); }
        Builder& AddRootLayout() { return Add("root"); }
        InteractiveArea Build() const { return InteractiveArea(m_Areas); }

    private:
        Builder& Add(const char* area) {
            m_Areas.emplace_back(area);
            return *this;
        }
        std::vector<std::string> m_Areas;
    };

    InteractiveArea() = default;
    // The areas in the order they were added.
    const std::vector<std::string>& areas() const { return m_Areas; }

private:
    explicit InteractiveArea(std::vector<std::string> areas) : m_Areas(std::move(areas)) {}
    std::vector<std::string> m_Areas;
};

class NativeAdLayout {
public:
    NativeAdLayout() = default;
    explicit NativeAdLayout(std::string layoutName) : m_LayoutName(std::move(layoutName)) {}
    NativeAdLayout(std::string layoutName, InteractiveArea area) : m_LayoutName(std::move(layoutName)), m_Area(std::move(area)) {}
    const std::string& layoutName() const { return m_LayoutName; }
    const InteractiveArea& interactiveArea() const { return m_Area; }
    void interactiveArea(InteractiveArea area) { m_Area = std::move(area); }

private:
    std::string m_LayoutName;
    InteractiveArea m_Area;
};

// ---- ad objects ------------------------------------------------------------

enum class MediationAdKind : int { Banner, Interstitial, RewardedVideo, MixView, MixFullScreen, Splash };
const char* MediationAdKindName(MediationAdKind kind);

// Position presets of banners and mixed views (dp from the top-left corner).
namespace MediationPosition {
inline constexpr int Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6, Custom = -1;
} // namespace MediationPosition

// The state one ad object shares with the service. The service keeps it
// while the object lives; the object's destructor detaches it, after which
// no event of it is raised.
struct MediationAdSession {
    MediationAdKind kind = MediationAdKind::Banner;
    std::string unitId;
    std::int64_t serial = 0;

    // Events of the object.
    MediationEvent<> loaded;
    MediationEvent<AdError> failedToLoad;
    MediationEvent<AdEventArgs> shown;
    MediationEvent<AdEventArgs> clicked;
    MediationEvent<AdEventArgs> closed;
    MediationEvent<AdEventArgs> videoCompleted;
    MediationEvent<AdEventArgs> rewarded;

    // Settings the object passed on (read by the service and by tests).
    std::mutex mutex;
    int positionPreset = MediationPosition::Bottom;
    int positionX = 0, positionY = 0;
    bool customPosition = false;
    int expressWidthDp = 0, expressHeightDp = 0;
    int androidWidthDp = 0, androidHeightDp = 0;
    std::optional<NativeAdLayout> layout;

    bool detached() const { return m_Detached.load(); }
    void Detach();

private:
    std::atomic<bool> m_Detached{false};
};

class MediationAd {
public:
    MediationAd(const MediationAd&) = delete;
    MediationAd& operator=(const MediationAd&) = delete;
    virtual ~MediationAd();

    void LoadAd();
    void Show();

    MediationEvent<>& OnLoaded() { return m_Session->loaded; }
    MediationEvent<AdError>& OnFailedToLoad() { return m_Session->failedToLoad; }
    MediationEvent<AdEventArgs>& OnShown() { return m_Session->shown; }
    MediationEvent<AdEventArgs>& OnClicked() { return m_Session->clicked; }
    MediationEvent<AdEventArgs>& OnClosed() { return m_Session->closed; }

    const std::string& unitId() const { return m_Session->unitId; }
    MediationAdKind kind() const { return m_Session->kind; }
    // The shared state (tests read the settings passed on).
    const std::shared_ptr<MediationAdSession>& session() const { return m_Session; }
    // The serial of the last ad object made in this process (0 before the first).
    static std::int64_t LastSerial();

protected:
    MediationAd(MediationAdKind kind, std::string unitId);
    bool IsReadyImpl() const;
    void ShowImpl(const std::string& sceneId, int orientation);
    void HideImpl();
    void SetPositionPreset(int preset);
    void SetPositionXY(int x, int y);

    std::shared_ptr<MediationAdSession> m_Session;
};

class BannerAd : public MediationAd {
public:
    explicit BannerAd(std::string unitId) : MediationAd(MediationAdKind::Banner, std::move(unitId)) {}
    void Hide() { HideImpl(); }
    void Destroy();
    void SetPosition(int preset) { SetPositionPreset(preset); }
    void SetPosition(int x, int y) { SetPositionXY(x, y); }
};

class InterstitialAd : public MediationAd {
public:
    explicit InterstitialAd(std::string unitId) : MediationAd(MediationAdKind::Interstitial, std::move(unitId)) {}
    bool IsReady() const { return IsReadyImpl(); }
    using MediationAd::Show;
    void Show(const std::string& sceneId) { ShowImpl(sceneId, 0); }
};

class RewardedVideoAd : public MediationAd {
public:
    explicit RewardedVideoAd(std::string unitId) : MediationAd(MediationAdKind::RewardedVideo, std::move(unitId)) {}
    bool IsReady() const { return IsReadyImpl(); }
    using MediationAd::Show;
    void Show(const std::string& sceneId) { ShowImpl(sceneId, 0); }
    MediationEvent<AdEventArgs>& OnVideoCompleted() { return m_Session->videoCompleted; }
    MediationEvent<AdEventArgs>& OnRewarded() { return m_Session->rewarded; }
};

class MixViewAd : public MediationAd {
public:
    explicit MixViewAd(std::string unitId) : MediationAd(MediationAdKind::MixView, std::move(unitId)) {}
    bool IsReady() const { return IsReadyImpl(); }
    using MediationAd::Show;
    void Show(const std::string& sceneId) { ShowImpl(sceneId, 0); }
    void Hide() { HideImpl(); }
    void SetPosition(int x, int y) { SetPositionXY(x, y); }
    void SetPositionRelative(int preset, int offsetX, int offsetY);
    void SetExpressAdSize(int widthDp, int heightDp);
    void SetAndroidWidth(int widthDp);
    void SetAndroidHeight(int heightDp);
    void SetNativeAdLayout(const NativeAdLayout& layout);
};

class MixFullScreenAd : public MediationAd {
public:
    explicit MixFullScreenAd(std::string unitId) : MediationAd(MediationAdKind::MixFullScreen, std::move(unitId)) {}
    bool IsReady() const { return IsReadyImpl(); }
    void SetNativeAdLayout(const NativeAdLayout& layout);
};

class SplashAd : public MediationAd {
public:
    static constexpr int kPortrait = 1;
    static constexpr int kLandscape = 2;
    explicit SplashAd(std::string unitId) : MediationAd(MediationAdKind::Splash, std::move(unitId)) {}
    using MediationAd::Show;
    void Show(int orientation) { ShowImpl({}, orientation); }
};

// ---- the service -------------------------------------------------------------

enum class MediationCall : int { Load, Show, Hide, Destroy, SetPosition, SetLayout };

class IMediationService {
public:
    virtual ~IMediationService() = default;
    virtual void SetLogEnable(bool enable) = 0;
    virtual void SetGdprConsent(bool consent) = 0;
    virtual void Init(const std::string& appId) = 0;
    virtual std::string GetAppId() = 0;
    virtual std::string GetChannel() = 0;
    virtual std::string GetAdUnitId(std::string_view name) = 0;

    // A new ad object was made.
    virtual void Attach(const std::shared_ptr<MediationAdSession>& ad) = 0;
    // An ad object went.
    virtual void Detach(const std::shared_ptr<MediationAdSession>& ad) = 0;
    // A call of an ad object (Show carries the scene id and the splash
    // orientation; the others leave them empty).
    virtual void Call(const std::shared_ptr<MediationAdSession>& ad, MediationCall call, const std::string& sceneId,
                      int orientation) = 0;
    virtual bool IsReady(const MediationAdSession& ad) = 0;
};

class Mediation {
public:
    // The installed service; the stand-in unless another was installed.
    static IMediationService& Service();
    // Installs another service (null: back to the stand-in). Ad objects made
    // before keep the service they were made with only by session: make them
    // again after installing.
    static void Install(std::shared_ptr<IMediationService> service);
};

} // namespace Engine
