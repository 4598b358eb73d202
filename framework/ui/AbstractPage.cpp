/*
 * Carries a page through creation, opening, closing and destruction, running its hooks through
 * ERunner. Awake subscribes the page to view events under the root panel's id, and those events
 * then open it, close it and pass on updates. Requests for pages and dependent panels use the same
 * root id, so a nested page acts for the panel that holds it. Sprites are searched in the page's
 * own sets, then through its parents.
 */
#include "framework/ui/AbstractPage.h"

#include "framework/foundation/core/ERunner.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/ui/PanelResLoader.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

// The event helper stays null in the clone; sharing the pointer would have two pages recycle the
// same object.
AbstractPage::AbstractPage(const AbstractPage& other)
    : AbstractUIElement(other), m_SpritesData(other.m_SpritesData), m_PanelEventLogType(other.m_PanelEventLogType) {}

// Needed when OnDestroy returned early at application quit and so never reached ClosePage.
AbstractPage::~AbstractPage() { UnRegisterAllEvent(); }

void AbstractPage::DeclareFields(Engine::FieldList<AbstractPage>& f) {
    f.Add("m_SpritesData", &AbstractPage::m_SpritesData).Add("m_PanelEventLogType", &AbstractPage::m_PanelEventLogType);
}

std::string AbstractPage::uiName() const {
    if (m_UIID < 0) return {};
    const UIData* data = UIDataTable::Get(m_UIID);
    return data ? data->shortName() : std::string();
}

// A page without a parent is its own root. In a ring the walk ends after 64 steps on whichever
// page it has reached.
AbstractPage* AbstractPage::rootPage() const {
    const AbstractPage* page = this;
    // Bounded: a ring of parents must not hang the UI.
    for (int depth = 0; depth < 64; ++depth) {
        AbstractPage* parent = page->m_ParentPage.Get();
        if (parent == nullptr) break;
        page = parent;
    }
    return const_cast<AbstractPage*>(page);
}

int AbstractPage::GetParentPanelID() const { return rootPage()->m_PanelID; }

// ---- open and close --------------------------------------------------------------------

void AbstractPage::OpenPage() {
    if (m_HasOpen) return;
    if (!m_HasInitUI) {
        m_OpenAfterInit = true;
        return;
    }
    // Set before the hook, so an OpenPage from inside OnOpen returns at once.
    m_HasOpen = true;
    ERunner::Run(Run<>([this] { OnOpen(); }));
    if (isRootPage()) {
        if (UIMgr* mgr = UIMgr::Existing()) mgr->LogPanelOpen(uiName(), m_PanelEventLogType);
    }
}

void AbstractPage::ClosePage() {
    // Cleared even when the page is not open: a page closed before its Awake must not open once
    // Awake runs.
    m_OpenAfterInit = false;
    if (!m_HasOpen) return;
    m_HasOpen = false;
    UnRegisterAllEvent();
    ERunner::Run(Run<>([this] { OnClose(); }));
    if (isRootPage()) {
        if (UIMgr* mgr = UIMgr::Existing()) mgr->LogPanelClose(uiName(), m_PanelEventLogType);
    }
}

// ---- events ----------------------------------------------------------------------------

EventRegisterHelper* AbstractPage::TakeEventRegisterHelper() {
    EventRegisterHelper* helper = ObjectPool<EventRegisterHelper>::S().Allocate();
    if (helper == nullptr) helper = new EventRegisterHelper();
    helper->eventSystem(&EventSystem::S());
    return helper;
}

void AbstractPage::UnRegisterAllEvent() {
    if (m_EventRegisterHelper == nullptr) return;
    EventRegisterHelper* helper = m_EventRegisterHelper;
    // Cleared first, so a RegisterEvent made during UnRegisterAll takes a fresh helper.
    // Registrations go before recycling, or the helper's next owner would inherit them.
    m_EventRegisterHelper = nullptr;
    helper->UnRegisterAll();
    ObjectPool<EventRegisterHelper>::S().Recycle(helper);
}

void AbstractPage::SendViewEvent(ViewEvent key, const Args& args) {
    UIMgr* mgr = UIMgr::Existing();
    int panelID = GetParentPanelID();
    if (mgr == nullptr || panelID <= 0) return;
    // The sender's args travel as one nested value: args {7} become {key, {7}}, so OnViewEvent
    // receives a list of one element that holds the list with 7.
    mgr->uiEventSystem().Send(panelID, Args{std::any(key), std::any(args)});
}

void AbstractPage::OnParentPanelEvent(int, const Args& args) {
    if (args.empty()) return;
    const ViewEvent* e = ArgAs<ViewEvent>(args, 0);
    if (e == nullptr) return;
    const ViewEvent event = *e;
    switch (event) {
        case ViewEvent::OnPanelOpen:
            OpenPage();
            break;
        case ViewEvent::OnPanelClose:
            ClosePage();
            break;
        case ViewEvent::OnParamUpdate:
            ERunner::Run(Run<>([this] { OnParamUpdate(); }));
            break;
        case ViewEvent::OnSortingLayerUpdate:
            ERunner::Run(Run<>([this] { OnSortingLayerUpdate(); }));
            break;
        default:
            break;
    }
    // Comes after the switch, so OnViewEvent sees the page already opened or closed. `rest` is
    // captured by reference, which relies on ERunner::Run finishing the hook before it returns.
    Args rest(args.begin() + 1, args.end());
    ERunner::Run(Run<>([this, event, &rest] { OnViewEvent(event, rest); }));
}

// ---- manager shortcuts -------------------------------------------------------------------

void AbstractPage::AttachPageRaw(int uiID, Engine::Transform* parent, const PageListener& listener, bool singleton) {
    if (UIMgr* mgr = UIMgr::S()) mgr->LoadPageAsync(GetParentPanelID(), uiID, parent, listener, singleton);
}

AbstractPage* AbstractPage::GetPageRaw(int uiID) const {
    UIMgr* mgr = UIMgr::Existing();
    return mgr ? mgr->FindPanelPage(GetParentPanelID(), uiID) : nullptr;
}

void AbstractPage::OpenDependPanelRaw(int uiID, int sortIndexOffset, const Args& args) {
    if (UIMgr* mgr = UIMgr::S()) mgr->OpenDependPanel(GetParentPanelID(), uiID, PanelListener(), sortIndexOffset, args);
}

void AbstractPage::CloseDependPanelRaw(int uiID) {
    if (UIMgr* mgr = UIMgr::S()) mgr->CloseDependPanel(GetParentPanelID(), uiID);
}

// ---- sprites and resources -------------------------------------------------------------

std::shared_ptr<Engine::Sprite> AbstractPage::FindSprite(const std::string& spriteName, bool global) {
    std::shared_ptr<Engine::Sprite> sprite;
    if (!m_SpritesData.empty()) {
        // Built at the first lookup and kept, so later changes to m_SpritesData are not searched.
        if (!m_SpritesHandler) {
            m_SpritesHandler = std::make_unique<SpritesHandler>();
            std::vector<std::shared_ptr<SpritesData>> sets;
            for (const auto& ref : m_SpritesData) sets.push_back(ref.Get());
            m_SpritesHandler->SetData(std::move(sets));
        }
        sprite = m_SpritesHandler->FindSprite(spriteName);
    }
    // The parent gets the same `global`, so the topmost page tries to load first, with its own
    // loader; this page loads only when its ancestors found nothing. ReleasePageRes here does not
    // release what an ancestor loaded.
    if (!sprite) sprite = FindSpriteFromParent(spriteName, global);
    if (!sprite && global) sprite = Engine::AssetCast<Engine::Sprite>(LoadPageRes(spriteName));
    if (!sprite) Log::w("Not Find Sprite:" + spriteName);
    return sprite;
}

std::shared_ptr<Engine::Sprite> AbstractPage::FindSpriteFromParent(const std::string& spriteName, bool global) {
    AbstractPage* parent = m_ParentPage.Get();
    return parent ? parent->FindSprite(spriteName, global) : nullptr;
}

IPanelResLoader& AbstractPage::GlobalResLoader() {
    if (!m_GlobalResLoader) m_GlobalResLoader = PanelResLoaders::Create("AbstractPage");
    return *m_GlobalResLoader;
}

Engine::AssetPtr AbstractPage::LoadPageRes(const std::string& resName) { return GlobalResLoader().LoadSync(resName); }

void AbstractPage::ReleasePageRes(const std::string& resName) {
    if (m_GlobalResLoader) m_GlobalResLoader->ReleaseRes(resName);
}

void AbstractPage::ReleaseAllGlobalRes() { m_GlobalResLoader.reset(); }

// ---- engine hooks ----------------------------------------------------------------------

void AbstractPage::Awake() {
    if (m_HasInitUI) return;
    // Set before OnUIInit, so an OpenPage called from that hook is not put off.
    m_HasInitUI = true;
    // The parent page and panel id have to be set before activation; without a positive root id
    // the page gets no view events.
    int panelID = GetParentPanelID();
    if (panelID > 0) {
        if (UIMgr* mgr = UIMgr::Existing()) {
            mgr->uiEventSystem().Register(panelID, OnEvent(this, &AbstractPage::OnParentPanelEvent));
            // Kept for OnDestroy, since the root id may read differently once the parent is gone.
            m_ViewEventPanelID = panelID;
        }
    }
    ERunner::Run(Run<>([this] { OnUIInit(); }));
    if (m_OpenAfterInit) {
        m_OpenAfterInit = false;
        OpenPage();
    }
}

void AbstractPage::OnDestroy() {
    if (MonoSingleton::isApplicationQuit()) return;
    // Closing comes first, so OnClose still has the parent and the loaded resources. The parent
    // handle is reset last because BeforDestroy may ask isRootPage(), and an embedded panel would
    // then pass for a root.
    ClosePage();
    if (m_ViewEventPanelID > 0) {
        if (UIMgr* mgr = UIMgr::Existing())
            mgr->uiEventSystem().UnRegister(m_ViewEventPanelID, OnEvent(this, &AbstractPage::OnParentPanelEvent));
        m_ViewEventPanelID = -1;
    }
    BeforDestroy();
    ReleaseAllGlobalRes();
    m_ParentPage.Reset();
}

} // namespace Ostrel

ENGINE_REGISTER_FIELDS(Ostrel::AbstractPage)
