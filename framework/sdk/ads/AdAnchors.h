// Ads the mediation SDK draws itself, tied to a place on the game's canvas.
//
//   AdBannerView   on a UI object: shows the banner of its placement centred
//                  on that object (or on `m_CenterRoot`), sizes its own
//                  rectangle to the banner and, when `m_IsDynamicPosition`,
//                  follows the object.
//   AdMixViewView  shows the mixed-view ad of a placement at a position, with
//                  an optional background object and timed retries (game
//                  time) while no ad is ready; the mixed-ad panel uses it.
//   AdMixViewStyle the names of the SDK's native layouts.
//
// Positions handed to the SDK are dp (160 dpi) from the top-left corner of
// the screen. Both views find their ad interface through the facade by name
// at each use, so a rebuilt ad data set never leaves them a stale pointer.
// Main thread only.
#pragma once

#include <string>

#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdPlacement.h"
#include "framework/sdk/ads/AdRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Canvas.h"

namespace Ostrel {

struct AdMixViewStyle {
    static constexpr const char* SMALL = "torvane_ads_nativead_small";
    static constexpr const char* MEDIUM = "torvane_ads_nativead_medium";
    static constexpr const char* LARGE_1 = "torvane_ads_nativead_large_1";
    static constexpr const char* LARGE_2 = "torvane_ads_nativead_large_2";
    static constexpr const char* LARGE_3 = "torvane_ads_nativead_large_3";
    static constexpr const char* LARGE_4 = "torvane_ads_nativead_large_4";
    static constexpr const char* CUSTOM = "torvane_native_layout";
};

// The listener side of a view: every ad event is ignored unless the view
// overrides it.
class AdViewListener : public IAdInterfaceEventListener {
public:
    void OnAdLoadEvent() override {}
    void OnAdLoadFailedEvent() override {}
    void OnAdRewardEvent() override {}
    void OnAdCloseEvent() override {}
    void OnOffwallCloseEvent(const std::string&, double) override {}
    void OnAdClickEvent() override {}
};

// ---- banner anchor ----

class AdBannerView : public Engine::Component, public AdViewListener {
public:
    AdBannerView() = default;
    AdBannerView(const AdBannerView& other);
    static void DeclareFields(Engine::FieldList<AdBannerView>& f);

    // An empty name means the configured placement. A view that holds no
    // interface yet binds its placement first; a name without an interface
    // shows nothing.
    void ShowAd(const std::string& name = {});
    void InnerShowAd();
    void BindAdInterface(const std::string& placementName);
    void HideAd();
    // Moves the banner to the view when it follows the view and the
    // position changed.
    void SyncAdPosition();
    void SyncViewSize();
    // The banner's top-left corner in dp for a banner centred on the view.
    Engine::Vector2 GetBannerDPPosition() const;

    static float DP2Pixel(float dp);
    static float Pixel2DP(float px);
    static void DeleteZPosition(Engine::Transform* target);

    // ---- listener: a load resizes the view while it shows
    void OnAdLoadEvent() override;
    std::string adPlacementID() const override { return m_AdPlacementName; }

    // ---- settings and state
    const std::string& adPlacementName() const { return m_AdPlacementName; }
    void adPlacementName(const std::string& value) { m_AdPlacementName = value; }
    bool isDynamicPosition() const { return m_IsDynamicPosition; }
    void isDynamicPosition(bool value) { m_IsDynamicPosition = value; }
    AdSize adSize() const;
    void adSize(const AdSize& size);
    bool autoShowOnEnable() const { return m_AutoShowOnEnable; }
    void autoShowOnEnable(bool value) { m_AutoShowOnEnable = value; }
    void centerRoot(Engine::Transform* value);
    bool isShowingAd() const { return m_IsShowingAd; }
    // The bound interface, or null.
    AdInterface* adInterface() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unbind();
    // x and y of the dp position, truncated toward zero.
    std::pair<int, int> DPPositionInts() const;

    std::string m_AdPlacementName;
    bool m_IsDynamicPosition = false;
    Engine::Vector2 m_AdSize{300, 250};
    bool m_AutoShowOnEnable = true;
    Engine::Handle<Engine::Transform> m_CenterRoot;
    bool m_IsShowingAd = false;
    std::string m_AdInterfaceName; // the bound interface, empty when none
    std::pair<int, int> m_LastPosition{0, 0};
};

// ---- mixed-view anchor ----

class AdMixViewView : public Engine::Component, public AdViewListener {
public:
    static constexpr int kDefaultRetryDuration = 2;
    static constexpr int kDefaultRetryCount = 2;

    AdMixViewView() = default;
    AdMixViewView(const AdMixViewView& other);
    static void DeclareFields(Engine::FieldList<AdMixViewView>& f);

    // An unknown placement, or one whose first interface is not a mixed
    // interface, leaves the view unbound: show and hide then do nothing.
    void BindAdInterface(const std::string& placementID);
    void SetRetryParams(int dur, int count);
    // x in screen pixels, y in the canvas's reference units; `pos` a preset
    // of the SDK (Center 6) or -1 for the custom point.
    void ShowAd(int x, int y, AdPosition pos);
    void SetMixViewAdPosY(int x, int y, AdPosition pos);
    void DoShowAd();
    void OnRetryCount(int n);
    bool IsAdTimeShowable() const;
    void CleanRetryTimer();
    void HideAd();
    // The y that the SDK's custom point takes for a y in reference units.
    int AppropDifferScreenY(int y);

    // ---- listener (all events ignored)
    std::string adPlacementID() const override { return m_AdPlacementName; }

    const std::string& adPlacementName() const { return m_AdPlacementName; }
    bool isShowingAd() const { return m_IsShowingAd; }
    int retryTimer() const { return m_RetryTimer; }
    int retryDuration() const { return m_RetryDuration; }
    int retryCount() const { return m_RetryCount; }
    Engine::SceneObject* viewBackground() const { return m_ObjViewbg.Get(); }
    void viewBackground(Engine::SceneObject* value);
    // The bound mixed interface and the placement, or null.
    AdMixAdInterface* adInterface() const;
    AdPlacement* adPlacement() const;

protected:
    void OnDestroy() override { CleanRetryTimer(); }

private:
    void UpdatePosition(int x, int y, AdPosition pos);
    void OnShowed();
    void ShowBackground(bool show);

    bool m_AutoShowOnEnable = true;
    Engine::Handle<Engine::SceneObject> m_ObjViewbg;
    std::string m_AdPlacementName;
    bool m_IsShowingAd = false;
    std::string m_AdInterfaceName; // the bound mixed interface, empty when none
    Engine::Handle<Engine::CanvasScaler> m_CanvasScaler;
    int m_RetryTimer = -1;
    int m_RetryDuration = kDefaultRetryDuration;
    int m_RetryCount = kDefaultRetryCount;
};

} // namespace Ostrel
