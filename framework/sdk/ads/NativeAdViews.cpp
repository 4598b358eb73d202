/*
 * Native ads are split between a handler, which holds an ad's state and tells its listeners when
 * text, icon and cover arrive, and a view, which fills its widgets from that handler. ShowAd finds
 * a handler by name, binds three callbacks to it, draws its present state and then asks for a
 * load; the callbacks fill in the rest. A view has one binding at a time and must give it up
 * before taking the next. NativeAdPanel passes its arguments on to a view, and
 * NativeAdHandlerPanel creates one shared parent transform.
 */
#include "framework/sdk/ads/NativeAdViews.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Ostrel {

// ---- NativeAdHandler ----

NativeAdHandler::NativeAdHandler(const NativeAdHandler& other)
    : Engine::Component(other), INativeAdHandler(), m_AdName(other.m_AdName), m_AdUnitID(other.m_AdUnitID) {}

// The copy constructor lists these same two fields by hand, so a field added here needs adding
// there too. Callbacks, state and bind count are not copied.
void NativeAdHandler::DeclareFields(Engine::FieldList<NativeAdHandler>& f) {
    f.Add("m_AdName", &NativeAdHandler::m_AdName).Add("m_AdUnitID", &NativeAdHandler::m_AdUnitID);
}

void NativeAdHandler::LoadAd() {
    // The current ad is cleaned up while the state is still the old one; only then does the state
    // change to Loading. It is set before LoadAdInner, so a load that finishes inside that call is
    // not overwritten with Loading.
    CleanCurrentAD();
    m_AdState = AdState::Loading;
    LoadAdInner();
}

void NativeAdHandler::Bind(const NativeAdCallback& text, const NativeAdCallback& icon, const NativeAdCallback& cover) {
    // Counts bind calls, not callbacks: a view that passes three callbacks counts once, and so
    // does one that passes none.
    ++m_RefCount;
    if (text) On_AdTextLoadFinish += text;
    if (icon) On_AdIconLoadFinish += icon;
    if (cover) On_AdCoverImageLoadFinsh += cover;
}

void NativeAdHandler::UnBind(const NativeAdCallback& text, const NativeAdCallback& icon,
                             const NativeAdCallback& cover) {
    // The count stops at 0. An extra UnBind is logged, and its callbacks are still removed.
    if (m_RefCount > 0) {
        --m_RefCount;
    } else {
        Log::e("NativeAdHandler " + m_AdName + ": UnBind without a bound view");
    }
    if (text) On_AdTextLoadFinish -= text;
    if (icon) On_AdIconLoadFinish -= icon;
    if (cover) On_AdCoverImageLoadFinsh -= cover;
}

void NativeAdHandler::OnTextLoadFinish() {
    // Text alone marks the ad as loaded; icon and cover only notify. The state is set before the
    // callbacks, so a listener that reads it sees Loaded.
    m_AdState = AdState::Loaded;
    if (On_AdTextLoadFinish) On_AdTextLoadFinish(this);
}

void NativeAdHandler::OnIconLoadFinish() {
    if (On_AdIconLoadFinish) On_AdIconLoadFinish(this);
}

void NativeAdHandler::OnCoverImageLoadFinish() {
    if (On_AdCoverImageLoadFinsh) On_AdCoverImageLoadFinsh(this);
}

// ---- NativeAdView ----

namespace {

// A static inside the function is built on first use, so it is ready however early handlerSource
// is called.
NativeAdView::HandlerSource& Source() {
    static NativeAdView::HandlerSource source;
    return source;
}

// A source that is set replaces the facade completely, even when it finds nothing. Without one the
// result is null, because the facade's GetNativeAdHandler returns null for every name.
INativeAdHandler* FindHandler(const std::string& name) {
    if (Source()) return Source()(name);
    // The facade owns its handlers; a native one would implement both bases.
    return dynamic_cast<INativeAdHandler*>(AdsMgr::S().GetNativeAdHandler(name).get());
}

} // namespace

void NativeAdView::handlerSource(HandlerSource source) { Source() = std::move(source); }

// Copies the settings and widget references but not the handler or the timer. A copy was never
// bound, so it must not unbind or cancel what belongs to the first view.
NativeAdView::NativeAdView(const NativeAdView& other)
    : Engine::Component(other), m_AdName(other.m_AdName), m_AutoShowOnEnable(other.m_AutoShowOnEnable),
      m_RefreshTime(other.m_RefreshTime), m_TitleLabel(other.m_TitleLabel),
      m_SocialContextLabel(other.m_SocialContextLabel), m_CallToActionLabel(other.m_CallToActionLabel),
      m_CoverImage(other.m_CoverImage), m_IconImage(other.m_IconImage), m_Root(other.m_Root),
      m_ActionButton(other.m_ActionButton), m_LoadingAnim(other.m_LoadingAnim) {}

void NativeAdView::DeclareFields(Engine::FieldList<NativeAdView>& f) {
    f.Add("m_AdName", &NativeAdView::m_AdName)
        .Add("m_AutoShowOnEnable", &NativeAdView::m_AutoShowOnEnable)
        .Add("m_RefreshTime", &NativeAdView::m_RefreshTime)
        .Add("m_TitleLabel", &NativeAdView::m_TitleLabel)
        .Add("m_SocialContextLabel", &NativeAdView::m_SocialContextLabel)
        .Add("m_CallToActionLabel", &NativeAdView::m_CallToActionLabel)
        .Add("m_CoverImage", &NativeAdView::m_CoverImage)
        .Add("m_IconImage", &NativeAdView::m_IconImage)
        .Add("m_Root", &NativeAdView::m_Root)
        .Add("m_ActionButton", &NativeAdView::m_ActionButton)
        .Add("m_LoadingAnim", &NativeAdView::m_LoadingAnim);
}

// The component handle tells a destroyed handler from one that is no component. An empty id means
// no component was recorded, and the plain pointer is returned, so such a handler must outlive its
// binding. Other methods should read the handler through here, not from m_AdHandler.
INativeAdHandler* NativeAdView::adHandler() const {
    // A handler component that was destroyed reads as none.
    if (m_AdHandler && !(m_AdHandlerComponent.id() == Engine::ObjectId{}) && !m_AdHandlerComponent) return nullptr;
    return m_AdHandler;
}

// An empty name changes nothing, and the present binding stays. The refresh timer passes m_AdName
// itself as the name, so it must not be cleared before it is used.
void NativeAdView::ShowAd(const std::string& name, bool load) {
    if (name.empty()) return;
    UnBindHandler();
    m_AdName = name;
    BindHandler(FindHandler(name));
    INativeAdHandler* handler = adHandler();
    if (!handler) {
        Log::w("Not Find AdHandler:" + name);
        UpdateByState();
        return;
    }
    // Drawn before the load starts: an ad already loaded appears at once instead of being replaced
    // by the spinner.
    UpdateByState();
    if (load) handler->LoadAd();
    RegisterImpression();
}

void NativeAdView::BindHandler(INativeAdHandler* handler) {
    m_AdHandler = handler;
    // Kept beside the interface pointer so that adHandler() can notice when the component is
    // destroyed.
    m_AdHandlerComponent = dynamic_cast<Engine::Component*>(handler);
    if (!handler) return;
    handler->Bind(NativeAdCallback(this, &NativeAdView::OnTextFinish),
                  NativeAdCallback(this, &NativeAdView::OnIconFinish),
                  NativeAdCallback(this, &NativeAdView::OnCoverFinish));
}

// The impression is withdrawn first, while the handler is still bound. The callbacks are built
// from the same object and methods as in BindHandler, so that -= can match them. For a destroyed
// handler only the two fields are cleared.
void NativeAdView::UnBindHandler() {
    INativeAdHandler* handler = adHandler();
    if (handler) {
        if (m_ActionButton) handler->UnRegisterObjectForImpression();
        handler->UnBind(NativeAdCallback(this, &NativeAdView::OnTextFinish),
                        NativeAdCallback(this, &NativeAdView::OnIconFinish),
                        NativeAdCallback(this, &NativeAdView::OnCoverFinish));
    }
    m_AdHandler = nullptr;
    m_AdHandlerComponent = nullptr;
}

void NativeAdView::RegisterImpression() {
    INativeAdHandler* handler = adHandler();
    // Without an action button nothing is registered, which is why UnBindHandler tests the button
    // before it unregisters.
    if (!handler || !m_ActionButton) return;
    handler->RegisterObjectForImpression(m_Root.Get(), {m_ActionButton.Get()});
}

void NativeAdView::UpdateByState() {
    INativeAdHandler* handler = adHandler();
    // No handler counts as NONE, so an unknown ad name gives hidden widgets and a running spinner.
    const AdState state = handler ? handler->adState() : AdState::NONE;
    switch (state) {
    case AdState::NONE:
    case AdState::Loading:
        HideAdWidgets();
        ShowSpinner(true);
        break;
    case AdState::Loaded:
    case AdState::Showing:
        FillText();
        FillIcon();
        FillCover();
        ShowSpinner(false);
        break;
    // A failed load leaves the widgets and spinner as they are.
    case AdState::Failed: break;
    }
}

void NativeAdView::HideAdWidgets() {
    for (Engine::Text* label : {m_TitleLabel.Get(), m_SocialContextLabel.Get(), m_CallToActionLabel.Get()}) {
        if (label) label->enabled(false);
    }
    for (Engine::Image* image : {m_CoverImage.Get(), m_IconImage.Get()}) {
        if (image) image->enabled(false);
    }
    // Labels and images are only disabled, but the button's whole object is switched off, along
    // with anything placed under it.
    if (m_ActionButton) m_ActionButton->sceneObject()->SetActive(false);
}

void NativeAdView::FillText() {
    INativeAdHandler* handler = adHandler();
    if (!handler) return;
    if (Engine::Text* label = m_TitleLabel.Get()) {
        label->text(handler->adTitle());
        label->enabled(true);
    }
    if (Engine::Text* label = m_SocialContextLabel.Get()) {
        label->text(handler->socialContext());
        label->enabled(true);
    }
    if (Engine::Text* label = m_CallToActionLabel.Get()) {
        label->text(handler->callToAction());
        label->enabled(true);
        // The button returns only together with a call-to-action label; a view without that label
        // does not switch it on here.
        if (m_ActionButton) m_ActionButton->sceneObject()->SetActive(true);
    }
}

void NativeAdView::FillIcon() {
    INativeAdHandler* handler = adHandler();
    Engine::Image* image = m_IconImage.Get();
    if (!handler || !image) return;
    image->sprite(handler->iconSprite());
    // A handler without an icon gives a null sprite, and the image is then switched off.
    image->enabled(image->sprite() != nullptr);
}

void NativeAdView::FillCover() {
    INativeAdHandler* handler = adHandler();
    Engine::Image* image = m_CoverImage.Get();
    if (!handler || !image) return;
    image->sprite(handler->coverImage());
    image->enabled(image->sprite() != nullptr);
}

void NativeAdView::ShowSpinner(bool show) {
    if (Engine::SceneObject* spinner = m_LoadingAnim.Get()) spinner->SetActive(show);
}

void NativeAdView::OnTextFinish(INativeAdHandler*) {
    FillText();
    // Registered again because FillText may just have switched on the button that ShowAd
    // registered while it was inactive.
    RegisterImpression();
}

void NativeAdView::OnIconFinish(INativeAdHandler*) { FillIcon(); }

void NativeAdView::OnCoverFinish(INativeAdHandler*) { FillCover(); }

void NativeAdView::OnEnable() {
    if (!m_AutoShowOnEnable) return;
    ShowAd(m_AdName, true);
    Timer* timer = Timer::S();
    // A refresh time of 0 or less means the ad is shown once per enable, without a timer.
    if (!timer || m_RefreshTime <= 0.0f) return;
    // Drops any earlier timer before its id is overwritten; otherwise it could no longer be
    // cancelled.
    CancelTimer();
    // The timer may outlive the view, so it holds a handle and skips the refresh once the view is
    // gone.
    Engine::Handle<NativeAdView> self(this);
    m_Timer = timer->Post2Really(Run<int>([self](int) {
                                     if (self) self->ShowAd(self->m_AdName, true);
                                 }),
                                 m_RefreshTime, -1);
}

void NativeAdView::Update() {
    // The spinner turns once every 5 s, clockwise, at constant speed.
    Engine::SceneObject* spinner = m_LoadingAnim.Get();
    if (!spinner || !spinner->activeInTree()) return;
    Engine::Transform* t = spinner->transform();
    // At 5 s a turn this is -72 degrees a second, so a frame of 0.02 s turns the spinner by -1.44
    // degrees.
    const float degrees = -360.0f / kSpinnerTurnSeconds * Engine::Time::deltaTime();
    t->localRotation(t->localRotation() * Engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}

void NativeAdView::CancelTimer() {
    if (m_Timer > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_Timer);
    }
    // -1 stands for no timer, so calling this again is harmless.
    m_Timer = -1;
}

// The handler stays bound while the view is disabled; the next ShowAd or OnDestroy releases it.
// During quitting the timer is left alone.
void NativeAdView::OnDisable() {
    HideAdWidgets();
    if (!Engine::Application::isQuitting()) CancelTimer();
}

void NativeAdView::OnDestroy() {
    if (m_Timer > 0 && Engine::Application::isQuitting()) return;
    CancelTimer();
    // The handler keeps callbacks that point to this view, so they must be removed before the view
    // goes away.
    UnBindHandler();
}

// ---- NativeAdPanel ----

void NativeAdPanel::DeclareFields(Engine::FieldList<NativeAdPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_NativeAdView", &NativeAdPanel::m_NativeAdView);
}

void NativeAdPanel::OnPanelOpen(const Args& args) {
    if (args.empty()) {
        CloseSelfPanel();
        return;
    }
    // A first argument that is not text becomes an empty name, which ShowAd ignores: the panel
    // stays open and shows no new ad. The second argument decides whether to load and counts as
    // true when absent.
    const std::string* name = ArgAs<std::string>(args, 0);
    const bool load = ArgOr<bool>(args, 1, true);
    if (NativeAdView* view = m_NativeAdView.Get()) view->ShowAd(name ? *name : std::string(), load);
}

// ---- NativeAdHandlerPanel ----

namespace {
Engine::Handle<Engine::Transform>& AdRoot() {
    static Engine::Handle<Engine::Transform> root;
    return root;
}
} // namespace

Engine::Transform* NativeAdHandlerPanel::adRoot() { return AdRoot().Get(); }

void NativeAdHandlerPanel::Open() {
    // A live holder is kept, so repeated calls create only one. Once it is destroyed the handle
    // reads as empty, and the next call makes a new one.
    if (AdRoot()) return;
    UIMgr* ui = UIMgr::S();
    UIRoot* root = ui ? ui->uiRoot() : nullptr;
    // The holder becomes a sibling of the panel root, not its child. If the UI manager or a root
    // is missing, the parent is null.
    Engine::Transform* parent = root && root->panelRoot() ? root->panelRoot()->parent() : nullptr;
    Engine::RectTransform* holder = Engine::RectTransform::Create("NativeAdHandler");
    Engine::Transform* t = holder->sceneObject()->transform();
    t->SetParent(parent, true);
    // Position and scale are relative to the parent, so they are set after SetParent.
    t->localPosition(Engine::Vector3(0, 0, 0));
    t->localScale(Engine::Vector3(1, 1, 1));
    AdRoot() = t;
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::NativeAdHandler)
ENGINE_REGISTER_FIELDS(Ostrel::NativeAdHandler)
ENGINE_REGISTER_COMPONENT(Ostrel::NativeAdView)
ENGINE_REGISTER_FIELDS(Ostrel::NativeAdView)
ENGINE_REGISTER_CLASS(Ostrel::NativeAdPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::NativeAdPanel)
ENGINE_REGISTER_COMPONENT(Ostrel::NativeAdHandlerPanel)
