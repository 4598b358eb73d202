/*
 * Runs two debug panels for ads. ADVideoPanel fetches the handlers of one ad interface when it
 * opens and gives each list row, a VideoItem, one of them; the row loads and shows through that
 * handler and reads its state on each Update. A show that starts is reported back to the panel,
 * which counts it per platform and turns the counts into a text on request. AdTestPanel pairs
 * adapters with toggles by index and keeps one as the selected adapter. Its adapter list must be
 * set before OnUIInit, which sets up the toggles from it.
 */
#include "framework/sdk/ads/AdTestPanels.h"

#include <fmt/format.h>

#include "framework/foundation/core/ClassName.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/ads/IAdAdapter.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/widgets/USimpleListView.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Ostrel {

// ---- VideoItem ----

VideoItem::VideoItem(const VideoItem& other)
    : UListItemView(other), m_RequestButton(other.m_RequestButton), m_ShowButton(other.m_ShowButton),
      m_Platform(other.m_Platform), m_State(other.m_State) {}

// m_Handler and m_Panel are left out here and in the copy constructor: they belong to one row at
// run time, so a copied row has neither until DoInit gives it its own.
void VideoItem::DeclareFields(Engine::FieldList<VideoItem>& f) {
    f.Add("m_RequestButton", &VideoItem::m_RequestButton)
        .Add("m_ShowButton", &VideoItem::m_ShowButton)
        .Add("m_Platform", &VideoItem::m_Platform)
        .Add("m_State", &VideoItem::m_State);
}

// The listeners are added here and not in DoInit, so that giving the row another handler does not
// stack a second call on each button.
void VideoItem::Awake() {
    if (Engine::Button* b = m_RequestButton.Get()) b->onClick().AddListener(this, &VideoItem::OnRequest);
    if (Engine::Button* b = m_ShowButton.Get()) b->onClick().AddListener(this, &VideoItem::OnShow);
}

// Gives an empty string while the row has no handler or the handler has no adapter.
std::string VideoItem::PlatformId() const {
    IAdAdapter* adapter = m_Handler ? m_Handler->adAdapter() : nullptr;
    return adapter ? adapter->adPlatform() : std::string();
}

// Can be called again with another handler: it overwrites the old one, renews the platform text
// and asks the new handler to load at once, without waiting for the request button.
void VideoItem::DoInit(std::shared_ptr<AdHandler> handler, ADVideoPanel* panel) {
    m_Handler = std::move(handler);
    m_Panel = panel;
    if (Engine::Text* t = m_Platform.Get()) t->text(PlatformId());
    if (m_Handler) m_Handler->PreLoadAd();
}

void VideoItem::OnRequest() {
    if (m_Handler) m_Handler->PreLoadAd();
}

void VideoItem::OnShow() {
    if (!m_Handler) return;
    // A show counts when it started; the handler is no longer ready then.
    if (m_Handler->ShowAd()) {
        // The panel is held through a handle and looked up at the moment of use, so a row whose
        // panel is gone still shows the ad and only the count is dropped.
        if (ADVideoPanel* panel = m_Panel.Get()) panel->OnValueUpdate(PlatformId());
    }
}

// Polls the handler instead of listening for events. Loading and Failed have texts of their own;
// in any other state the label tells by "True" or "False" whether an ad is ready.
void VideoItem::Update() {
    Engine::Text* t = m_State.Get();
    if (!t || !m_Handler) return;
    switch (m_Handler->adState()) {
    case AdState::Loading: t->text("AD Loading"); break;
    case AdState::Failed: t->text("AD Load Failed"); break;
    default: t->text(m_Handler->isAdReady() ? "True" : "False"); break;
    }
}

// ---- ADVideoPanel ----

ADVideoPanel::ADVideoPanel(const ADVideoPanel& other)
    : AbstractPanel(other), m_ListVideo(other.m_ListVideo), m_ProcessText(other.m_ProcessText),
      m_ShowProcessButton(other.m_ShowProcessButton), m_BackButton(other.m_BackButton),
      m_PlatformPrefab(other.m_PlatformPrefab) {}

void ADVideoPanel::DeclareFields(Engine::FieldList<ADVideoPanel>& f) {
    // Takes in the fields AbstractPanel declares, which the list below does not repeat.
    f.Inherit<AbstractPanel>();
    f.Add("m_ListVideo", &ADVideoPanel::m_ListVideo)
        .Add("m_ProcessText", &ADVideoPanel::m_ProcessText)
        .Add("m_ShowProcessButton", &ADVideoPanel::m_ShowProcessButton)
        .Add("m_BackButton", &ADVideoPanel::m_BackButton)
        .Add("m_PlatformPrefab", &ADVideoPanel::m_PlatformPrefab);
}

void ADVideoPanel::OnUIInit() {
    AbstractPanel::OnUIInit();
    if (Engine::Button* b = m_ShowProcessButton.Get()) b->onClick().AddListener(this, &ADVideoPanel::ShowProcess);
    if (Engine::Button* b = m_BackButton.Get()) {
        // Captures a handle, not the bare pointer, so a click after the panel is gone does
        // nothing.
        b->onClick().AddListener([h = Engine::Handle<ADVideoPanel>(this)] {
            if (h) h->CloseSelfPanel();
        });
    }
}

void ADVideoPanel::OnPanelOpen(const Args&) {
    AdInterface* video = AdsMgr::S().GetAdInterface(VIDEO);
    USimpleListView* list = m_ListVideo.Get();
    // Without the interface or the list widget the panel keeps the handlers and rows it had.
    // GetAdInterface also gives null as long as the ad data has not been built.
    if (!video || !list) return;
    m_ADInterFaceName = VIDEO;
    // Must be filled before SetDataCount below, since the cell renderer picks its handler from
    // this list by index.
    m_ADhandler = video->GetHandlerList();
    Engine::Handle<ADVideoPanel> self(this);
    list->SetCellRenderer([self](Engine::RectTransform* cell, int index) {
        ADVideoPanel* panel = self.Get();
        // The renderer outlives this call, so it checks the panel and the index each time. With 3
        // handlers only the indices 0 to 2 are accepted.
        if (!panel || !cell || index < 0 || index >= static_cast<int>(panel->m_ADhandler.size())) return;
        if (auto* item = cell->sceneObject()->GetComponent<VideoItem>()) {
            item->DoInit(panel->m_ADhandler[static_cast<std::size_t>(index)], panel);
        }
    });
    list->SetDataCount(static_cast<int>(m_ADhandler.size()));
}

void ADVideoPanel::OnValueUpdate(const std::string& platform) {
    // Find gives null for a platform not counted yet, so its first show stores 1 and the next one
    // 2. The platform id itself is the preference key.
    const int* known = m_ProcessMap.Find(platform);
    const int count = m_ProcessMap.Set(platform, known ? *known + 1 : 1);
    Engine::Prefs::SetInt(platform, count);
}

// Joins one phrase per platform, without a separator, and adds up the total. With A at 2 and B at
// 1 it gives "恭喜你，已经看A平台2个广告已经看B平台1个广告共计观看了3个广告".
std::string ADVideoPanel::ProcessText() const {
    if (m_ProcessMap.size() == 0) return "您暂时还未观看过广告";
    std::string joined;
    int total = 0;
    for (const auto& [platform, count] : m_ProcessMap) {
        joined += fmt::format("已经看{0}平台{1}个广告", platform, count);
        total += count;
    }
    return "恭喜你，" + joined + "共计观看了" + std::to_string(total) + "个广告";
}

// The label is a snapshot: shows counted later appear only when this runs again.
void ADVideoPanel::ShowProcess() {
    if (Engine::Text* t = m_ProcessText.Get()) t->text(ProcessText());
}

// ---- AdTestPanel ----

AdTestPanel::AdTestPanel(const AdTestPanel& other)
    : AbstractPanel(other), m_CloseButton(other.m_CloseButton),
      m_OpenNativeBannerTestButton(other.m_OpenNativeBannerTestButton), m_ShowBannerButton(other.m_ShowBannerButton),
      m_HideBannerButton(other.m_HideBannerButton), m_ShowInterstitialAdButton(other.m_ShowInterstitialAdButton),
      m_LoadInterstitialAdButton(other.m_LoadInterstitialAdButton),
      m_ShowRewardVideoAdButton(other.m_ShowRewardVideoAdButton),
      m_LoadRewardVideoAdButton(other.m_LoadRewardVideoAdButton), m_BannerInputField(other.m_BannerInputField),
      m_InterstitialAdInputField(other.m_InterstitialAdInputField),
      m_RewardVideoAdInputField(other.m_RewardVideoAdInputField), m_BannerStateLabel(other.m_BannerStateLabel),
      m_InterstitialStateLabel(other.m_InterstitialStateLabel), m_RewardStateLabel(other.m_RewardStateLabel),
      m_BannerDataLabel(other.m_BannerDataLabel), m_InterstitialDataLabel(other.m_InterstitialDataLabel),
      m_RewardVideoDataLabel(other.m_RewardVideoDataLabel), m_AdapterToggles(other.m_AdapterToggles) {}

void AdTestPanel::DeclareFields(Engine::FieldList<AdTestPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_CloseButton", &AdTestPanel::m_CloseButton)
        .Add("m_OpenNativeBannerTestButton", &AdTestPanel::m_OpenNativeBannerTestButton)
        .Add("m_ShowBannerButton", &AdTestPanel::m_ShowBannerButton)
        .Add("m_HideBannerButton", &AdTestPanel::m_HideBannerButton)
        .Add("m_ShowInterstitialAdButton", &AdTestPanel::m_ShowInterstitialAdButton)
        .Add("m_LoadInterstitialAdButton", &AdTestPanel::m_LoadInterstitialAdButton)
        .Add("m_ShowRewardVideoAdButton", &AdTestPanel::m_ShowRewardVideoAdButton)
        .Add("m_LoadRewardVideoAdButton", &AdTestPanel::m_LoadRewardVideoAdButton)
        .Add("m_BannerInputField", &AdTestPanel::m_BannerInputField)
        .Add("m_InterstitialAdInputField", &AdTestPanel::m_InterstitialAdInputField)
        .Add("m_RewardVideoAdInputField", &AdTestPanel::m_RewardVideoAdInputField)
        .Add("m_BannerStateLabel", &AdTestPanel::m_BannerStateLabel)
        .Add("m_InterstitialStateLabel", &AdTestPanel::m_InterstitialStateLabel)
        .Add("m_RewardStateLabel", &AdTestPanel::m_RewardStateLabel)
        .Add("m_BannerDataLabel", &AdTestPanel::m_BannerDataLabel)
        .Add("m_InterstitialDataLabel", &AdTestPanel::m_InterstitialDataLabel)
        .Add("m_RewardVideoDataLabel", &AdTestPanel::m_RewardVideoDataLabel)
        .Add("m_AdapterToggles", &AdTestPanel::m_AdapterToggles);
}

void AdTestPanel::OnUIInit() {
    AbstractPanel::OnUIInit();
    Engine::Handle<AdTestPanel> self(this);
    if (Engine::Button* b = m_CloseButton.Get()) {
        b->onClick().AddListener([self] {
            if (self) self->CloseSelfPanel();
        });
    }
    if (Engine::Button* b = m_OpenNativeBannerTestButton.Get()) {
        b->onClick().AddListener([] {
            if (UIMgr* ui = UIMgr::S()) ui->OpenPanel(SDKUI::NativeBannerTestPanel);
        });
    }
    // The show, load and hide buttons have no action in this system.
    if (Engine::InputField* in = m_BannerInputField.Get()) in->text("MainBanner");
    if (Engine::InputField* in = m_InterstitialAdInputField.Get()) in->text("MainInternitial");
    if (Engine::InputField* in = m_RewardVideoAdInputField.Get()) in->text("MainRewardVideo");
    // Toggle i stands for adapter i. With 3 toggles and 2 adapters the third toggle is hidden; an
    // adapter beyond the last toggle gets none.
    for (std::size_t i = 0; i < m_AdapterToggles.size(); ++i) {
        Engine::Toggle* toggle = m_AdapterToggles[i].Get();
        // An empty handle is passed over but keeps its index, so the pairs after it do not shift.
        if (!toggle) continue;
        if (i >= m_AllAdsAdapter.size() || !m_AllAdsAdapter[i]) {
            toggle->sceneObject()->SetActive(false);
            continue;
        }
        Engine::Transform* label = toggle->sceneObject()->transform()->Find("Label");
        if (Engine::Text* text = label ? label->sceneObject()->GetComponent<Engine::Text>() : nullptr) {
            text->text(SimpleClassNameOf(*m_AllAdsAdapter[i]));
        }
        const int index = static_cast<int>(i);
        toggle->onValueChanged().AddListener([self, index](bool on) {
            // A toggle that goes off is ignored; only the one switched on chooses an adapter.
            if (on && self) self->SwitchAdapterAsIndex(index);
        });
    }
    // Comes after the loop, so the toggles already have their labels and listeners when the first
    // adapter is chosen.
    if (!m_AllAdsAdapter.empty()) SwitchAdapterAsIndex(0);
}

void AdTestPanel::SwitchAdapterAsIndex(int index) {
    // Also ends the round trip through the toggle: if isOn(true) below fires its listener, that
    // call arrives with the index already stored and stops here. The starting value -1 lets index
    // 0 through the first time.
    if (index == m_SelectAdapterIndex) return;
    if (index < 0 || index >= static_cast<int>(m_AllAdsAdapter.size())) return;
    m_SelectAdapterIndex = index;
    // A plain pointer that the panel does not own, so the adapters must outlive their use here.
    m_AdsAdapter = m_AllAdsAdapter[static_cast<std::size_t>(index)];
    if (index < static_cast<int>(m_AdapterToggles.size())) {
        if (Engine::Toggle* toggle = m_AdapterToggles[static_cast<std::size_t>(index)].Get()) toggle->isOn(true);
    }
}

// A number outside 0 to 3 gives an empty string.
std::string AdTestPanel::AdState2Name(int state) {
    switch (state) {
    case 0: return "NONE";
    case 1: return "Loading";
    case 2: return "Loaded";
    case 3: return "Showing";
    default: return {};
    }
}

} // namespace Ostrel

// The registrations stand outside the namespace and so use full names; the two panels also name
// AbstractPanel as their base.
ENGINE_REGISTER_COMPONENT(Ostrel::VideoItem)
ENGINE_REGISTER_FIELDS(Ostrel::VideoItem)
ENGINE_REGISTER_CLASS(Ostrel::ADVideoPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::ADVideoPanel)
ENGINE_REGISTER_CLASS(Ostrel::AdTestPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::AdTestPanel)
