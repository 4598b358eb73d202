// Native ads drawn with the game's own widgets.
//
//   INativeAdHandler / NativeAdHandler  one native ad: texts, icon, cover,
//                  its load state and the views bound to it
//   NativeAdView   fills its labels and images from the handler of its ad
//                  name, reloads it every `m_RefreshTime` seconds and turns a
//                  spinner while it loads
//   NativeAdPanel  a panel hosting one view (args: name, load flag)
//   NativeAdHandlerPanel  a holder object for handler components
//
// The ad facade supplies no native handler in this system
// (AdsMgr::GetNativeAdHandler answers none), so a view logs
// "Not Find AdHandler:" and its name at each show. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Delegate.h"
#include "framework/sdk/ads/AdRecords.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class INativeAdHandler;
using NativeAdCallback = Delegate<void(INativeAdHandler*)>;

class INativeAdHandler {
public:
    virtual ~INativeAdHandler() = default;
    virtual std::string adTitle() const = 0;
    virtual std::string socialContext() const = 0;
    virtual std::string callToAction() const = 0;
    virtual std::shared_ptr<Engine::Sprite> iconSprite() const = 0;
    virtual std::shared_ptr<Engine::Sprite> coverImage() const = 0;
    virtual AdState adState() const = 0;
    virtual void RegisterObjectForImpression(Engine::SceneObject* root,
                                             const std::vector<Engine::Button*>& buttons) = 0;
    virtual void UnRegisterObjectForImpression() = 0;
    virtual void LoadAd() = 0;
    virtual void Bind(const NativeAdCallback& text, const NativeAdCallback& icon, const NativeAdCallback& cover) = 0;
    virtual void UnBind(const NativeAdCallback& text, const NativeAdCallback& icon, const NativeAdCallback& cover) = 0;
};

class NativeAdHandler : public Engine::Component, public INativeAdHandler {
public:
    NativeAdHandler() = default;
    NativeAdHandler(const NativeAdHandler& other);
    static void DeclareFields(Engine::FieldList<NativeAdHandler>& f);

    const std::string& adName() const { return m_AdName; }
    void SetAdName(const std::string& name) { m_AdName = name; }
    const std::string& adUnitID() const { return m_AdUnitID; }
    int refCount() const { return m_RefCount; }

    std::string adTitle() const override { return {}; }
    std::string socialContext() const override { return {}; }
    std::string callToAction() const override { return {}; }
    std::shared_ptr<Engine::Sprite> iconSprite() const override { return nullptr; }
    std::shared_ptr<Engine::Sprite> coverImage() const override { return nullptr; }
    AdState adState() const override { return m_AdState; }
    void RegisterObjectForImpression(Engine::SceneObject*, const std::vector<Engine::Button*>&) override {}
    void UnRegisterObjectForImpression() override {}
    void LoadAd() override;
    void Bind(const NativeAdCallback& text, const NativeAdCallback& icon, const NativeAdCallback& cover) override;
    // A count already at 0 stays there (logged): an extra unbind must not
    // make the next bind look like none.
    void UnBind(const NativeAdCallback& text, const NativeAdCallback& icon, const NativeAdCallback& cover) override;

    // Notices of the loading code.
    void OnTextLoadFinish();
    void OnIconLoadFinish();
    void OnCoverImageLoadFinish();

protected:
    virtual void CleanCurrentAD() {}
    virtual void LoadAdInner() {}
    void OnDestroy() override { CleanCurrentAD(); }

    std::string m_AdName;
    std::string m_AdUnitID;
    AdState m_AdState = AdState::NONE;
    int m_RefCount = 0;
    MulticastDelegate<void(INativeAdHandler*)> On_AdTextLoadFinish;
    MulticastDelegate<void(INativeAdHandler*)> On_AdIconLoadFinish;
    MulticastDelegate<void(INativeAdHandler*)> On_AdCoverImageLoadFinsh;
};

class NativeAdView : public Engine::Component {
public:
    static constexpr float kSpinnerTurnSeconds = 5.0f;

    NativeAdView() = default;
    NativeAdView(const NativeAdView& other);
    static void DeclareFields(Engine::FieldList<NativeAdView>& f);

    void ShowAd(const std::string& name, bool load);
    // The handler to use for a name; the facade's by default (tests and
    // games with native handlers set their own source).
    using HandlerSource = std::function<INativeAdHandler*(const std::string& name)>;
    static void handlerSource(HandlerSource source);

    const std::string& adName() const { return m_AdName; }
    // The bound handler, or null (also once a handler component is gone).
    INativeAdHandler* adHandler() const;
    int refreshTimer() const { return m_Timer; }

protected:
    void Awake() override {}
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BindHandler(INativeAdHandler* handler);
    void UnBindHandler();
    void UpdateByState();
    void HideAdWidgets();
    void FillText();
    void FillIcon();
    void FillCover();
    void ShowSpinner(bool show);
    void RegisterImpression();
    void OnTextFinish(INativeAdHandler* handler);
    void OnIconFinish(INativeAdHandler* handler);
    void OnCoverFinish(INativeAdHandler* handler);
    void CancelTimer();

    std::string m_AdName;
    bool m_AutoShowOnEnable = true;
    float m_RefreshTime = 30.0f;
    Engine::Handle<Engine::Text> m_TitleLabel;
    Engine::Handle<Engine::Text> m_SocialContextLabel;
    Engine::Handle<Engine::Text> m_CallToActionLabel;
    Engine::Handle<Engine::Image> m_CoverImage;
    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::SceneObject> m_Root;
    Engine::Handle<Engine::Button> m_ActionButton;
    Engine::Handle<Engine::SceneObject> m_LoadingAnim;
    int m_Timer = -1;
    INativeAdHandler* m_AdHandler = nullptr;
    Engine::Handle<Engine::Component> m_AdHandlerComponent; // set when the handler is a component
};

class NativeAdPanel : public AbstractPanel {
public:
    NativeAdPanel() = default;
    NativeAdPanel(const NativeAdPanel& other) : AbstractPanel(other), m_NativeAdView(other.m_NativeAdView) {}
    static void DeclareFields(Engine::FieldList<NativeAdPanel>& f);

    BackKeyCodeResult OnBackKeyDown() override { return BackKeyCodeResult::BLOCK; }
    NativeAdView* nativeAdView() const { return m_NativeAdView.Get(); }
    using AbstractPanel::OnPanelOpen;

protected:
    void OnPanelOpen(const Args& args) override;

private:
    Engine::Handle<NativeAdView> m_NativeAdView;
};

class NativeAdHandlerPanel : public Engine::Component {
public:
    // Makes the holder "NativeAdHandler" beside the UI's panel root once.
    static void Open();
    static Engine::Transform* adRoot();
};

} // namespace Ostrel
