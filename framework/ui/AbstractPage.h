// Page and panel base classes.
//
//   AbstractUIElement  <- AbstractPage  <- AbstractPanel  <- AbstractAnimPanel
//
// A page is a part of a screen loaded separately into a panel; a panel is
// the root of a screen, opened and closed by the UI manager. The bases turn
// the manager's calls into a fixed sequence of overridable hooks, each run
// through ERunner so that a throwing hook is logged and the UI goes on:
//
//   creation (first activation): OnUIInit
//   open:   OnOpen, OnViewEvent(OnPanelOpen), [panel] OnPanelOpen(args), OnParamUpdate, OnViewEvent(OnParamUpdate)
//   close:  OnClose, OnViewEvent(OnPanelClose)
//   sorting: OnSortingLayerUpdate
//
// A panel and its pages talk through view events on the UI manager's own
// event bus, keyed by the root panel's id. Concrete classes register next to
// their definition so templates can name them:
//
//   class HomePanel : public Ostrel::AbstractPanel { ... };
//   ENGINE_REGISTER_CLASS(HomePanel, Ostrel::AbstractPanel)   // a page: Ostrel::AbstractPage
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EventRegisterHelper.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Run.h"
#include "framework/resources/SpritesData.h"
#include "framework/ui/PanelResLoader.h"
#include "framework/ui/UIDefine.h"
#include "platform/assets/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {
class Transform;
} // namespace Engine

namespace Ostrel {

class AbstractPage;

// Marker of the UI's view classes.
class IView {
public:
    virtual ~IView() = default;
};

class AbstractUIElement : public Engine::Component, public IView {
protected:
    AbstractUIElement() = default;
    AbstractUIElement(const AbstractUIElement& other) = default;
};

using PageListener = Run<AbstractPage*>;

class AbstractPage : public AbstractUIElement {
public:
    AbstractPage() = default;
    // Clones copy the template's settings only, never the run-time state.
    AbstractPage(const AbstractPage& other);
    ~AbstractPage() override;

    static void DeclareFields(Engine::FieldList<AbstractPage>& f);

    int uiID() const { return m_UIID; }
    void uiID(int value) { m_UIID = value; }
    bool hasOpen() const { return m_HasOpen; }
    AbstractPage* parentPage() const { return m_ParentPage.Get(); }
    void parentPage(AbstractPage* page) { m_ParentPage = page; }
    // The root panel's panel id (read); this page's own id (write).
    int panelID() const { return GetParentPanelID(); }
    void panelID(int value) { m_PanelID = value; }
    // The short name of the registered UI id; "" when negative or unknown.
    std::string uiName() const;
    PanelEventLogType panelEventLogType() const { return m_PanelEventLogType; }
    void panelEventLogType(PanelEventLogType value) { m_PanelEventLogType = value; }
    bool isRootPage() const { return !m_ParentPage.IsValid(); }

    int GetParentPanelID() const;
    AbstractPage* rootPage() const;

    void OpenPage();
    void ClosePage();

    void SendViewEvent(ViewEvent key, const Args& args = EmptyArgs);
    void CloseSelfPanel() { SendViewEvent(ViewEvent::Action_ClosePanel); }
    void HideSelfPanel() { SendViewEvent(ViewEvent::Action_HidePanel); }
    void ShowSelfPanel() { SendViewEvent(ViewEvent::Action_ShowPanel); }

    // Global events registered here are removed when the page closes.
    template <EventKey K>
    bool RegisterEvent(K key, OnEvent callback) {
        if (m_EventRegisterHelper == nullptr) m_EventRegisterHelper = TakeEventRegisterHelper();
        return m_EventRegisterHelper->Register(key, std::move(callback));
    }
    void UnRegisterAllEvent();
    template <EventKey K>
    void SendEvent(K key, const Args& args = EmptyArgs) {
        EventSystem::S().Send(key, args);
    }

    template <EventKey T>
    void AttachPage(T uiID, Engine::Transform* parent, const PageListener& listener, bool singleton) {
        AttachPageRaw(ToKey(uiID), parent, listener, singleton);
    }
    template <EventKey T>
    AbstractPage* GetPage(T uiID) const {
        return GetPageRaw(ToKey(uiID));
    }
    template <EventKey T>
    void OpenDependPanel(T uiID, int sortIndexOffset, const Args& args = EmptyArgs) {
        OpenDependPanelRaw(ToKey(uiID), sortIndexOffset, args);
    }
    template <EventKey T>
    void OpenDependPanel(T uiID, const Args& args = EmptyArgs) {
        OpenDependPanelRaw(ToKey(uiID), 1, args);
    }
    template <EventKey T>
    void CloseDependPanel(T uiID) {
        CloseDependPanelRaw(ToKey(uiID));
    }

    std::shared_ptr<Engine::Sprite> FindSprite(const std::string& spriteName, bool global);
    std::shared_ptr<Engine::Sprite> FindSpriteFromParent(const std::string& spriteName, bool global);

    Engine::AssetPtr LoadPageRes(const std::string& resName);
    void ReleasePageRes(const std::string& resName);
    void ReleaseAllGlobalRes();

    // The page's listener for view events.
    void OnParentPanelEvent(int key, const Args& args);

protected:
    virtual void BeforDestroy() {}
    virtual void OnUIInit() {}
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void OnSortingLayerUpdate() {}
    virtual void OnParamUpdate() {}
    virtual void OnViewEvent(ViewEvent /*e*/, const Args& /*args*/) {}

    void Awake() override;
    void OnDestroy() override;

private:
    static EventRegisterHelper* TakeEventRegisterHelper();
    void AttachPageRaw(int uiID, Engine::Transform* parent, const PageListener& listener, bool singleton);
    AbstractPage* GetPageRaw(int uiID) const;
    void OpenDependPanelRaw(int uiID, int sortIndexOffset, const Args& args);
    void CloseDependPanelRaw(int uiID);
    IPanelResLoader& GlobalResLoader();

    Engine::Handle<AbstractPage> m_ParentPage;
    std::vector<Engine::AssetRef<SpritesData>> m_SpritesData;
    std::unique_ptr<SpritesHandler> m_SpritesHandler;
    PanelEventLogType m_PanelEventLogType = PanelEventLogType::None;
    int m_PanelID = -1;
    EventRegisterHelper* m_EventRegisterHelper = nullptr;
    bool m_HasInitUI = false;
    // Opened before its creation hook ran (attached to a panel not shown
    // yet): the open follows OnUIInit.
    bool m_OpenAfterInit = false;
    bool m_HasOpen = false;
    int m_ViewEventPanelID = -1;  // the root panel id the view-event listener is registered under
    std::unique_ptr<IPanelResLoader> m_GlobalResLoader;
    int m_UIID = 0;
};

} // namespace Ostrel
