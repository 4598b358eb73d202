// Debug panels of the ad layer (nothing in the game opens them and they are
// in no panel registry; a developer or a test registers them):
//
//   ADVideoPanel  the handlers of the rewarded interface "Reward0", one
//                 VideoItem row each (load, show, state), and a summary of
//                 the ads shown per platform
//   AdTestPanel   banner, interstitial and rewarded controls and a choice of
//                 adapter; only close, the adapter choice and the button to
//                 the native-banner test panel act
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/sdk/ads/AdHandler.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/widgets/IUListView.h"
#include "framework/ui/widgets/USimpleListView.h"
#include "platform/engine/Handle.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Ostrel {

class AdInterface;
class IAdAdapter;
class ADVideoPanel;

class VideoItem : public UListItemView {
public:
    VideoItem() = default;
    VideoItem(const VideoItem& other);
    static void DeclareFields(Engine::FieldList<VideoItem>& f);

    void DoInit(std::shared_ptr<AdHandler> handler, ADVideoPanel* panel);
    // The row's buttons.
    void OnRequest();
    void OnShow();
    const std::shared_ptr<AdHandler>& handler() const { return m_Handler; }
    Engine::Text* stateText() const { return m_State.Get(); }
    Engine::Text* platformText() const { return m_Platform.Get(); }
    Engine::Button* requestButton() const { return m_RequestButton.Get(); }
    Engine::Button* showButton() const { return m_ShowButton.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    std::string PlatformId() const;

    std::shared_ptr<AdHandler> m_Handler;
    Engine::Handle<Engine::Button> m_RequestButton;
    Engine::Handle<Engine::Button> m_ShowButton;
    Engine::Handle<Engine::Text> m_Platform;
    Engine::Handle<Engine::Text> m_State;
    Engine::Handle<ADVideoPanel> m_Panel;
};

class ADVideoPanel : public AbstractPanel {
public:
    static constexpr const char* VIDEO = "Reward0";

    ADVideoPanel() = default;
    ADVideoPanel(const ADVideoPanel& other);
    static void DeclareFields(Engine::FieldList<ADVideoPanel>& f);

    // A show of `platform` counted (and stored under the platform's key).
    void OnValueUpdate(const std::string& platform);
    // The summary of the ads shown so far.
    std::string ProcessText() const;
    void ShowProcess();

    // Shown counts per platform, in the order the platforms first showed.
    const InsertionOrderedMap<int>& processMap() const { return m_ProcessMap; }
    const std::vector<std::shared_ptr<AdHandler>>& handlers() const { return m_ADhandler; }
    USimpleListView* listVideo() const { return m_ListVideo.Get(); }
    Engine::Text* processLabel() const { return m_ProcessText.Get(); }
    Engine::Button* showProcessButton() const { return m_ShowProcessButton.Get(); }
    Engine::Button* backButton() const { return m_BackButton.Get(); }
    using AbstractPanel::OnPanelOpen;

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Args& args) override;

private:
    Engine::Handle<USimpleListView> m_ListVideo;
    Engine::Handle<Engine::Text> m_ProcessText;
    Engine::Handle<Engine::Button> m_ShowProcessButton;
    Engine::Handle<Engine::Button> m_BackButton;
    Engine::Handle<Engine::SceneObject> m_PlatformPrefab;
    InsertionOrderedMap<int> m_ProcessMap;
    std::string m_ADInterFaceName;
    std::vector<std::shared_ptr<AdHandler>> m_ADhandler;
};

class AdTestPanel : public AbstractPanel {
public:
    AdTestPanel() = default;
    AdTestPanel(const AdTestPanel& other);
    static void DeclareFields(Engine::FieldList<AdTestPanel>& f);

    void SwitchAdapterAsIndex(int index);
    static std::string AdState2Name(int state);

    // The adapters to choose from (nothing in the system fills it; set before
    // the panel's first show).
    void allAdsAdapter(std::vector<IAdAdapter*> adapters) { m_AllAdsAdapter = std::move(adapters); }
    int selectAdapterIndex() const { return m_SelectAdapterIndex; }
    IAdAdapter* adsAdapter() const { return m_AdsAdapter; }
    Engine::Button* closeButton() const { return m_CloseButton.Get(); }
    Engine::Button* openNativeBannerTestButton() const { return m_OpenNativeBannerTestButton.Get(); }
    Engine::InputField* bannerInputField() const { return m_BannerInputField.Get(); }
    Engine::InputField* interstitialAdInputField() const { return m_InterstitialAdInputField.Get(); }
    Engine::InputField* rewardVideoAdInputField() const { return m_RewardVideoAdInputField.Get(); }
    const std::vector<Engine::Handle<Engine::Toggle>>& adapterToggles() const { return m_AdapterToggles; }
    using AbstractPanel::OnPanelOpen;

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Args&) override {}

private:
    Engine::Handle<Engine::Button> m_CloseButton;
    Engine::Handle<Engine::Button> m_OpenNativeBannerTestButton;
    Engine::Handle<Engine::Button> m_ShowBannerButton;
    Engine::Handle<Engine::Button> m_HideBannerButton;
    Engine::Handle<Engine::Button> m_ShowInterstitialAdButton;
    Engine::Handle<Engine::Button> m_LoadInterstitialAdButton;
    Engine::Handle<Engine::Button> m_ShowRewardVideoAdButton;
    Engine::Handle<Engine::Button> m_LoadRewardVideoAdButton;
    Engine::Handle<Engine::InputField> m_BannerInputField;
    Engine::Handle<Engine::InputField> m_InterstitialAdInputField;
    Engine::Handle<Engine::InputField> m_RewardVideoAdInputField;
    Engine::Handle<Engine::Text> m_BannerStateLabel;
    Engine::Handle<Engine::Text> m_InterstitialStateLabel;
    Engine::Handle<Engine::Text> m_RewardStateLabel;
    Engine::Handle<Engine::Text> m_BannerDataLabel;
    Engine::Handle<Engine::Text> m_InterstitialDataLabel;
    Engine::Handle<Engine::Text> m_RewardVideoDataLabel;
    std::vector<Engine::Handle<Engine::Toggle>> m_AdapterToggles;
    std::vector<IAdAdapter*> m_AllAdsAdapter;
    int m_SelectAdapterIndex = -1;
    IAdAdapter* m_AdsAdapter = nullptr;
};

} // namespace Ostrel
