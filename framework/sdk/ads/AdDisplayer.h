// Show requests: every rewarded video and interstitial the game asks for.
//
//   AdDisplayer::Builder()
//       ->SetPlacementID("MainReward")
//        .SetRewardID("Reward0")
//        .SetForceShow(true)
//        .SetOnAdShowResultCallback([](bool shown, bool rewarded, bool clicked, const std::string& id) { ... })
//        .Show("FaildPanel_JumpLevel");
//
// Show opens the SDK panel SDKUI::AdDisplayer in the top band with the
// builder as its one argument. The panel carries the request out (no-ads
// mode, disabled placement, the placement's time rule, first interface,
// a wait with a spinner, the interstitial time-out, an optional second
// interstitial), follows the ad through its interface's events and, when
// it closes, hands (shown, rewarded, clicked, reward id) to the callback,
// exactly once. The panel is not single-instance and one closed panel is
// kept for the next request; each request starts from cleared state.
//
// Where the request differs from a plain reading of the flow:
// - the interstitial time-out (60 s) ends once an ad shows;
// - only a request that showed an ad stamps its placement's show time at
//   close (refused and failed requests leave the cool-down as it was);
// - a second interstitial that cannot show keeps the first ad's result;
// - a wait that runs out tries once more without waiting, then fails
//   (interstitial requests keep waiting until their time-out);
// - the shown ad's transaction id is kept in the preference "torvaneTid"
//   (the last 200); a rewarded request whose id was seen before sends
//   "RepeatTid" once per installation;
// - a request follows its interface beside any other request that waits on
//   it, and hears only its own ad's reward, click and close; loaded notices
//   while its ad is on screen change nothing, and a request ends at its own
//   ad's close;
// - a rewarded video that closes before its reward came waits up to
//   kLateRewardSeconds (real time) for it: a reward reported just after the
//   close still counts;
// - the interstitial pacing counts a show once it happened;
// - an interface busy with another request's ad is waited for like one that
//   is not loaded.
//
// Main thread only (the handlers post every SDK notice there).
#pragma once

#include <memory>
#include <string>

#include "framework/foundation/core/Delegate.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"

namespace Engine {
struct AdEventArgs;
} // namespace Engine

namespace Ostrel {

class AdPlacement;
class TDAdPlacement;

using AdShowResultDelegate =
    Delegate<void(bool isShowSuccess, bool isRewardSuccess, bool isClickAd, const std::string& rewardID)>;

class AdDisplayer : public AbstractPanel, public IAdInterfaceEventListener {
public:
    static constexpr float kInterTimeoutSeconds = 60.0f;
    static constexpr float kSpinnerTurnSeconds = 5.0f;
    static constexpr float kLateRewardSeconds = 0.5f;
    static constexpr int kKeptTidCount = 200;
    static constexpr const char* kTidKey = "torvaneTid";

    class AdDisplayerBuilder : public std::enable_shared_from_this<AdDisplayerBuilder> {
    public:
        AdDisplayerBuilder& SetPlacementID(const std::string& placementID) {
            m_PlacementID = placementID;
            return *this;
        }
        AdDisplayerBuilder& SetRewardID(const std::string& name) {
            m_RewardID = name;
            return *this;
        }
        AdDisplayerBuilder& SetForceShow(bool forceShow) {
            m_ForceShow = forceShow;
            return *this;
        }
        AdDisplayerBuilder& SetOnAdShowResultCallback(AdShowResultDelegate callBack) {
            m_OnAdShowResultCallback = std::move(callBack);
            return *this;
        }
        // Submits the request; without a placement row or first interface
        // it logs "Invalid First AD PlacementID." and nothing runs.
        void Show(const std::string& tag);

        const std::string& placementID() const { return m_PlacementID; }
        const std::string& adTag() const { return m_AdTag; }
        bool forceShow() const { return m_ForceShow; }
        const std::string& rewardID() const { return m_RewardID; }
        const AdShowResultDelegate& onAdShowResultCallback() const { return m_OnAdShowResultCallback; }
        // The placement row, null for an empty or unknown id.
        std::shared_ptr<TDAdPlacement> placementData() const;

    private:
        std::string m_PlacementID;
        std::string m_RewardID;
        AdShowResultDelegate m_OnAdShowResultCallback;
        bool m_ForceShow = false;
        std::string m_AdTag;
    };
    using BuilderPtr = std::shared_ptr<AdDisplayerBuilder>;

    static BuilderPtr Builder() { return std::make_shared<AdDisplayerBuilder>(); }

    static void DeclareFields(Engine::FieldList<AdDisplayer>& f);

    AdDisplayer() = default;
    AdDisplayer(const AdDisplayer& other);
    ~AdDisplayer() override;

    // ---- the request ----------------------------------------------------------
    // The interface name of the placement row for 0 and 1, "" otherwise.
    std::string GetAdInterfaceName(int index) const;
    int GetAdInterfaceCount() const { return 2; }
    std::string currentAdName() const;
    void BindAdInterface(AdInterface* ad);
    void ShowAD();
    bool ShowFullAd(const std::string& adInterfaceName, bool wait);
    void StartWaitAdLoading();
    void CancelWaitAdLoading();
    bool CheckSecInterShow() const;
    void OnAdShowFailed();
    // Ends the request like a failure, keeping its flags.
    void TryCloseSelfPanel();

    // ---- tag events -------------------------------------------------------------
    void CustomAdTag(const std::string& state);
    void CustomAdTag_RequestClick();
    void CustomAdTag_Complex(const std::string& state);

    // ---- IAdInterfaceEventListener ------------------------------------------------
    void OnAdLoadEvent() override;
    void OnAdLoadFailedEvent() override;
    void OnAdRewardEvent() override;
    void OnAdCloseEvent() override;
    void OnOffwallCloseEvent(const std::string&, double) override {}
    void OnAdClickEvent() override;
    std::string adPlacementID() const override;

    // ---- read by tests and tools ------------------------------------------------
    const BuilderPtr& builder() const { return m_Request.m_Builder; }
    int adIndex() const { return m_Request.m_AdIndex; }
    bool isShowSuccess() const { return m_Request.m_IsShowSuccess; }
    bool isRewardSuccess() const { return m_Request.m_IsRewardSuccess; }
    bool isClickAd() const { return m_Request.m_IsClickAd; }
    bool isFinish() const { return m_Request.m_IsFinish; }
    bool isWaiting() const { return m_Request.m_WaitTimer != -1; }
    bool hasErrorTimer() const { return m_Request.m_ErrorTimer != -1; }
    bool isWaitingForLateReward() const { return m_Request.m_LateRewardTimer != -1; }
    AdInterface* adInterface() const { return m_Request.m_AdInterface; }
    Engine::SceneObject* loadingRoot() const { return m_LoadingRoot.Get(); }
    Engine::Image* maskImg() const { return m_MaskImg.Get(); }

protected:
    void OnPanelOpen(const Args& args) override;
    void OnClose() override;
    void BeforDestroy() override;
    void Update() override;

private:
    // Everything one request changes; reset when a request opens.
    struct Request {
        BuilderPtr m_Builder;
        int m_WaitTimer = -1;
        int m_AdIndex = -1;
        bool m_IsShowSuccess = false;
        bool m_IsRewardSuccess = false;
        bool m_IsClickAd = false;
        bool m_IsFinish = false;
        AdInterface* m_AdInterface = nullptr;
        AdPlacement* m_Placement = nullptr;
        std::shared_ptr<const Engine::AdEventArgs> m_AdArgs;
        int m_ErrorTimer = -1;
        // An ad of this request reached the screen.
        bool m_AnyAdShown = false;
        // An ad of this request is on screen now.
        bool m_AdOnScreen = false;
        // The wait for a reward reported after the close, -1 when none.
        int m_LateRewardTimer = -1;
        // The wait of the current interface ran out once.
        bool m_WaitExpired = false;
        // The rewarded handlers' event data when the ad showed, to find the
        // one that closed.
        std::vector<std::pair<std::weak_ptr<AdHandler>, std::shared_ptr<void>>> m_ArgsAtShow;
    };

    void StartRequest();
    void Finish();
    void StopListening();
    void CancelErrorTimer();
    void OnWaitTimeOut();
    void CancelTimers();
    void TakeClosedAdArgs();
    void RecordTid();

    Engine::Handle<Engine::SceneObject> m_LoadingRoot;
    Engine::Handle<Engine::Image> m_MaskImg;
    Request m_Request;
};

} // namespace Ostrel
