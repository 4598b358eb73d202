// Sections: OpenParam and PageWrap | the record | masters |
// open listeners and the open entry | loading | pages | visibility | pool
#include "framework/ui/PanelInfo.h"

#include "framework/foundation/core/ERunner.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UITools.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <typeindex>

namespace Ostrel {
namespace {

bool SameClass(const AbstractPage* page, const std::string& registered) {
    // The pointer is dereferenced so that typeid gives the actual class of the object, not
    // AbstractPage; page must not be null. A class derived from the registered one has another
    // name and does not match.
    return Engine::ClassRegistry::NameOf(std::type_index(typeid(*page))) == registered;
}

} // namespace

// ---- OpenParam and PageWrap ---------------------------------------------------------

PanelInfo::OpenParam* PanelInfo::OpenParam::Set(int masterID, int sortIndexOffset, const Ostrel::Args& args) {
    // All three values are overwritten, so AddMaster can treat a recycled entry and a new one
    // alike.
    MasterID = masterID;
    SortIndexOffset = sortIndexOffset;
    Args = args;
    return this;
}

void PanelInfo::OpenParam::OnCacheReset() {
    MasterID = -1;
    // Whatever the arguments hold is not kept alive while the entry lies in the pool.
    Args.clear();
}

void PanelInfo::PageWrap::page(AbstractPage* value) {
    m_Page = value;
    // Set before the listeners run, so a listener added by one of them is answered at once. A null
    // page counts as a result too.
    m_HasResult = true;
    // The list is moved out so that each listener runs once. The loop below then uses only locals
    // and does not depend on this wrap still being in place.
    PageListener listeners = std::move(m_Listeners);
    m_Listeners = {};
    if (!listeners) return;
    for (const auto& target : listeners.Targets()) ERunner::Run(Run<AbstractPage*>(target), value);
}

void PanelInfo::PageWrap::AddListener(const PageListener& listener) {
    if (!listener) return;
    // Once there is a result, late listeners are called directly and not stored. They get null if
    // the page has been destroyed since.
    if (m_HasResult) {
        AbstractPage* page = m_Page.Get();
        for (const auto& target : listener.Targets()) ERunner::Run(Run<AbstractPage*>(target), page);
        return;
    }
    m_Listeners += listener;
}

// ---- the record ---------------------------------------------------------------------

PanelInfo::~PanelInfo() { ClearOpenInfo(false); }

void PanelInfo::Set(int uiID, int panelID) {
    // Both ids must be set before a panel is bound, because abstractPanel() copies them onto it.
    m_UIID = uiID;
    m_PanelID = panelID;
}

int PanelInfo::sortIndex() const {
    if (AbstractPanel* panel = m_Panel.Get()) {
        int fixed = panel->sortIndex();
        // The default of -1, and 0 as well, fall through to the index taken from the master.
        // SelectNextMaster reads masters through this method, so a panel under a master with a
        // fixed index is placed by that index.
        if (fixed > 0) return fixed;
    }
    return m_SortIndex;
}

int PanelInfo::maxSortingOrder() const {
    AbstractPanel* panel = m_Panel.Get();
    return panel ? panel->maxSortingOrder() : -1;
}

PanelHideMask PanelInfo::hideMask() const {
    AbstractPanel* panel = m_Panel.Get();
    // A panel hidden by its custom flag must not hide others, so its mask counts as None.
    if (panel == nullptr || !m_CustomVisibleFlag) return PanelHideMask::None;
    return panel->hideMask();
}

void PanelInfo::abstractPanel(AbstractPanel* panel) {
    m_Panel = panel;
    // Binding null counts as a change too; OpenPanel compares this number to see whether the panel
    // was swapped while a hook ran.
    ++m_Generation;
    if (panel == nullptr) return;
    panel->panelID(m_PanelID);
    panel->uiID(m_UIID);
    // Read before SetActive can move the panel aside, because this is the position each show puts
    // it back to.
    m_DefaultPos = panel->transform()->localPosition();
}

void PanelInfo::customVisibleFlag(bool value) {
    // The record keeps the flag so that it can be set before the panel is loaded;
    // OnPanelResLoadSuccess passes it on.
    m_CustomVisibleFlag = value;
    if (AbstractPanel* panel = m_Panel.Get()) panel->customVisibleFlag(value);
}

// ---- masters ------------------------------------------------------------------------

void PanelInfo::AddMaster(int master, int sortIndexOffset, const Args& args) {
    if (master <= 0) return;
    if (!m_OpenInfoList) m_OpenInfoList = std::make_unique<std::vector<OpenParam*>>();
    auto& list = *m_OpenInfoList;
    // A master has at most one entry. Opening again under the same master replaces the old entry
    // and puts the new one at the end, which makes it the newest.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i]->MasterID == master) {
            OpenParam* old = list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            ObjectPool<OpenParam>::S().Recycle(old);
            break;
        }
    }
    OpenParam* entry = ObjectPool<OpenParam>::S().Allocate();
    if (entry == nullptr) entry = new OpenParam();
    list.push_back(entry->Set(master, sortIndexOffset, args));
    SelectNextMaster();
}

// Picks the master with the highest sort index and takes the panel's own index from it. Clearing
// m_CurrentMaster makes the next OpenPanel run the open entry again, even if the same master is
// chosen.
void PanelInfo::SelectNextMaster() {
    m_NextMaster = -1;
    m_CurrentMaster = -1;
    int best = -1;
    OpenParam* chosen = nullptr;
    UIMgr* mgr = UIMgr::Existing();
    if (m_OpenInfoList) {
        auto& list = *m_OpenInfoList;
        // Walking from the back allows erasing on the way, since only entries already visited
        // move. It also visits the newest first.
        for (std::size_t i = list.size(); i-- > 0;) {
            OpenParam* entry = list[i];
            PanelInfo* masterInfo = nullptr;
            if (entry->MasterID == m_PanelID)
                masterInfo = this;  // our own entry counts while we are being opened
            else if (mgr != nullptr)
                masterInfo = mgr->FindPanelInfoByPanelID(entry->MasterID);
            // A master without a record is gone, so its entry is dropped. Without a manager this
            // applies to every entry except our own.
            if (masterInfo == nullptr) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                ObjectPool<OpenParam>::S().Recycle(entry);
                continue;
            }
            int index = masterInfo->sortIndex();
            // With the strict comparison the newest entry wins a tie: of two masters at 500, the
            // one opened last is chosen. An index of -1 is not chosen at all.
            if (index > best) {
                best = index;
                m_NextMaster = masterInfo->panelID();
                chosen = entry;
            }
        }
    }
    // A master at 500 with an offset of 10 gives 510. Our own entry starts from the index we
    // already have, so adding its offset would raise it on each selection: 510, 520 and so on.
    if (chosen != nullptr && m_NextMaster != m_PanelID) best += chosen->SortIndexOffset;
    m_SortIndex = best;
}

void PanelInfo::RemoveMaster(int panelID) {
    if (panelID <= 0) return;
    auto removeEntry = [this](int master) {
        if (!m_OpenInfoList) return;
        auto& list = *m_OpenInfoList;
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i]->MasterID == master) {
                OpenParam* entry = list[i];
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                ObjectPool<OpenParam>::S().Recycle(entry);
                return;
            }
        }
    };
    // Removing the panel itself also removes the master it is shown under. With panel 7 under
    // master 3 and a further entry for 5, RemoveMaster(7) drops 3 and any entry for 7, then
    // selects 5; RemoveMaster(5) drops only 5 and keeps the selection. If no master is selected,
    // -1 matches nothing, since AddMaster refuses such ids.
    if (panelID == m_PanelID && m_NextMaster != m_PanelID) removeEntry(m_NextMaster);
    bool wasNext = panelID == m_NextMaster;
    removeEntry(panelID);
    if (wasNext || panelID == m_PanelID) SelectNextMaster();
}

// The record keeps ownership of the entry; the pointer is valid only until the entry is replaced
// or removed.
PanelInfo::OpenParam* PanelInfo::GetOpenInfo(int master) const {
    if (!m_OpenInfoList) return nullptr;
    for (auto it = m_OpenInfoList->rbegin(); it != m_OpenInfoList->rend(); ++it) {
        if ((*it)->MasterID == master) return *it;
    }
    return nullptr;
}

void PanelInfo::ClearOpenInfo(bool toPool) {
    if (!m_OpenInfoList) return;
    // The record owns its entries, so each one is either handed to the pool or deleted before the
    // list is cleared.
    for (OpenParam* entry : *m_OpenInfoList) {
        if (toPool)
            ObjectPool<OpenParam>::S().Recycle(entry);
        else
            delete entry;
    }
    m_OpenInfoList->clear();
}

// ---- open listeners and the open entry ---------------------------------------------------

void PanelInfo::AddOpenCallback(const PanelListener& listener) {
    if (!listener) return;
    // A bound panel is enough for an immediate call, even if its open entry has not run yet. This
    // call does not go through ERunner.
    if (AbstractPanel* panel = m_Panel.Get()) {
        listener(panel);
        return;
    }
    m_OpenListeners += listener;
}

void PanelInfo::CallOpenCallbck() {
    // Moved out first so that each listener runs once, also when one of them leads back here.
    PanelListener listeners = std::move(m_OpenListeners);
    m_OpenListeners = {};
    if (!listeners) return;
    AbstractPanel* panel = m_Panel.Get();
    // Each listener on its own, so one that throws leaves the others to run.
    for (const auto& target : listeners.Targets()) ERunner::Run(PanelListener(target), panel);
}

void PanelInfo::OpenPanel() {
    // The open entry has already run for this master, so repeated calls do nothing until
    // SelectNextMaster runs again.
    if (m_NextMaster == m_CurrentMaster) return;
    if (m_NextMaster < 0) {
        m_CurrentMaster = m_NextMaster;
        return;
    }
    AbstractPanel* panel = m_Panel.Get();
    // m_CurrentMaster is left alone here, so a later call tries again once the panel is loaded and
    // active.
    if (panel == nullptr || !panel->sceneObject()->activeOwn()) return;
    // Set before the hook runs, so a nested OpenPanel returns at the first check.
    m_CurrentMaster = m_NextMaster;
    OpenParam* entry = GetOpenInfo(m_CurrentMaster);
    if (entry == nullptr) {
        m_NextMaster = -1;
        m_CurrentMaster = -1;
        return;
    }
    Args args = entry->Args;  // the entry may be replaced by the hook
    // Taken as locals because no member may be read after the hook until IsActiveRecord has
    // confirmed this record.
    const int panelID = m_PanelID;
    const std::uint64_t generation = m_Generation;
    Engine::Handle<AbstractPanel> bound = m_Panel;
    ERunner::Run(Run<>([&] { panel->OnPanelOpen(true, args); }));
    // The open entry may have closed this panel: then this record may be
    // cached, reset or back in its pool (even deleted), and its listeners
    // must not run on whatever it holds now.
    UIMgr* mgr = UIMgr::Existing();
    if (mgr == nullptr || !mgr->IsActiveRecord(panelID, this)) return;
    // The id and the record can still match although the panel was exchanged. If the generation
    // was 4 before the hook and a ClosePanel(true) inside it made it 5, the listeners are left
    // alone.
    if (m_Generation != generation || !(m_Panel == bound) || !m_Panel) return;
    CallOpenCallbck();
}

void PanelInfo::ClosePanel(bool destroy) {
    AbstractPanel* panel = m_Panel.Get();
    if (panel == nullptr) return;
    Engine::Handle<AbstractPanel> bound = m_Panel;
    panel->OnPanelClose(destroy);
    // The close hooks may have destroyed the panel themselves.
    if (!bound) return;
    if (!destroy) {
        // A panel that is kept stays bound and is only hidden. Its state is then no longer UnInit,
        // so opening it again does not load it again.
        SetActive(false, false);
        return;
    }
    Engine::Object::Destroy(bound->sceneObject());
    m_Panel.Reset();
    // Tells an OpenPanel still waiting on its hook that the panel it started with is gone.
    ++m_Generation;
}

// ---- loading -----------------------------------------------------------------------------

IPanelResLoader& PanelInfo::TakeLoader() {
    // Created on first use and then shared by the panel and its pages until OnCacheReset drops it.
    if (!m_ResLoader) m_ResLoader = PanelResLoaders::Create("PanelInfo");
    return *m_ResLoader;
}

void PanelInfo::LoadPanelResAsync() {
    // Only a record in UnInit loads, so repeated opens do not create a second instance.
    if (m_PanelState != ePanelState::UnInit) return;
    m_PanelState = ePanelState::Loading;
    const UIData* data = UIDataTable::Get(m_UIID);
    if (data == nullptr) return;
    OpenParam* entry = GetOpenInfo(m_NextMaster);
    IPanelResLoader& loader = TakeLoader();
    // Resources that depend on the open arguments are collected with those of the selected master,
    // before the template is loaded.
    UIMgr::CollectDynamicResource(data, loader, entry ? entry->Args : EmptyArgs);
    std::string path = data->fullPath();
    // An empty path is handled like a failed load. LoadSync returns the template directly, so the
    // panel is bound before this method returns.
    Engine::AssetPtr tpl = path.empty() ? nullptr : loader.LoadSync(path);
    if (!tpl) {
        // Back to UnInit so that a later open of the id loads again.
        m_PanelState = ePanelState::UnInit;
        Log::e("Failed to Load UI Template, UIID:" + std::to_string(m_UIID) + " Path:" + path);
        return;
    }
    OnPanelResLoadSuccess(tpl);
}

void PanelInfo::OnPanelResLoadSuccess(const Engine::AssetPtr& tpl) {
    // No selected master means that nobody wants the panel any more, so no instance is made and a
    // later open can load again.
    if (m_NextMaster < 0) {
        Log::i("PanelInfo Already Close\xEF\xBC\x8C" "But Still Call OnPanelResLoadSuccess");
        m_PanelState = ePanelState::UnInit;
        return;
    }
    UIMgr* mgr = UIMgr::Existing();
    Engine::SceneObject* go = mgr ? mgr->InstantiateUITemplate(tpl) : nullptr;
    if (go == nullptr) {
        m_PanelState = ePanelState::UnInit;
        Log::e("Failed to Load UI Template, UIID:" + std::to_string(m_UIID));
        return;
    }
    m_PanelState = ePanelState::Ready;
    // The instance stays inactive while its parameters, flag and ids are set; SetActive switches
    // it on later.
    go->SetActive(false);
    mgr->InitPanelParem(go);
    AbstractPanel* panel = go->GetComponent<AbstractPanel>();
    if (panel == nullptr) {
        // Nothing would ever close an instance the record does not keep.
        Log::e("UI Template Has No Panel Class, UIID:" + std::to_string(m_UIID));
        Engine::Object::Destroy(go);
        return;
    }
    panel->customVisibleFlag(m_CustomVisibleFlag);
    const UIData* data = UIDataTable::Get(m_UIID);
    // A mismatch is only logged, and the panel is used all the same.
    if (data != nullptr && !data->panelClassType().empty() && !SameClass(panel, data->panelClassType()))
        Log::e("UI Template Bound Class Is Not The Registered Class:" + data->panelClassType());
    abstractPanel(panel);
    // Asked for after binding, because the record reaches the panel's sorting only through
    // m_Panel.
    mgr->SetPanelSortingOrderDirty();
}

// ---- pages -------------------------------------------------------------------------------

void PanelInfo::LoadPageResAsync(int uiID, Engine::Transform* parent, bool singleton, const PageListener& listener) {
    const UIData* data = UIDataTable::Get(uiID);
    if (data == nullptr) {
        Log::e("Failed to load UI, Not Find UIData For:" + std::to_string(uiID));
        return;
    }
    // A singleton page is built once for each ui id, and further requests only add their listener
    // to its wrap. Other pages get a new instance with each call.
    if (singleton) {
        if (!m_PageWrapList) m_PageWrapList = std::make_unique<std::vector<PageWrap>>();
        if (PageWrap* wrap = FindPageWrap(uiID)) {
            wrap->AddListener(listener);
            return;
        }
        // The wrap is added before loading so that a request made meanwhile finds it. Adding can
        // move the wraps in memory, so pointers to them are not kept and OnPageResLoadSuccess
        // looks the wrap up again.
        m_PageWrapList->emplace_back(uiID);
        m_PageWrapList->back().AddListener(listener);
    }
    IPanelResLoader& loader = TakeLoader();
    UIMgr::CollectDynamicResource(data, loader, EmptyArgs);
    std::string path = data->fullPath();
    Engine::AssetPtr tpl = path.empty() ? nullptr : loader.LoadSync(path);
    if (!tpl) {
        Log::e("Failed to Attach Page!");
        return;
    }
    OnPageResLoadSuccess(uiID, parent, tpl, singleton, listener);
}

void PanelInfo::OnPageResLoadSuccess(int uiID, Engine::Transform* parent, const Engine::AssetPtr& tpl, bool singleton,
                                     const PageListener& listener) {
    if (m_NextMaster < 0) {
        Log::i("PanelInfo Already Close\xEF\xBC\x8C" "But Still Call OnPageResLoadSuccess");
        return;
    }
    UIMgr* mgr = UIMgr::Existing();
    Engine::SceneObject* go = (tpl && mgr) ? mgr->InstantiateUITemplate(tpl) : nullptr;
    if (go == nullptr) {
        Log::e("Failed to Attach Page!");
        return;
    }
    go->SetActive(false);
    mgr->InitOpenUIParam(go, parent);
    // Copied so that the check after the hooks does not have to read this record.
    const int panelID = m_PanelID;
    AbstractPage* page = mgr->ProcessAttachPage(panelID, uiID, go);
    // Attaching ran the page's hooks; they may have closed this panel.
    if (!mgr->IsActiveRecord(panelID, this)) return;
    if (singleton) {
        // Setting the page also calls the listeners gathered in the wrap, including the one from
        // this request.
        if (PageWrap* wrap = FindPageWrap(uiID)) wrap->page(page);
    } else if (listener) {
        for (const auto& target : listener.Targets()) ERunner::Run(PageListener(target), page);
    }
}

AbstractPage* PanelInfo::GetPage(int uiID) const {
    // Null means either that no singleton page was requested for the id or that its page is not
    // there yet.
    PageWrap* wrap = FindPageWrap(uiID);
    return wrap ? wrap->page() : nullptr;
}

PanelInfo::PageWrap* PanelInfo::FindPageWrap(int uiID) const {
    if (!m_PageWrapList) return nullptr;
    for (auto it = m_PageWrapList->rbegin(); it != m_PageWrapList->rend(); ++it) {
        if (it->uiID() == uiID) return &*it;
    }
    return nullptr;
}

// ---- visibility --------------------------------------------------------------------------

void PanelInfo::SetActive(bool visible, bool interactive) {
    AbstractPanel* panel = m_Panel.Get();
    if (panel == nullptr) return;
    // The custom flag overrides the caller: with the flag off, visible = true still gives
    // UnVisible. For a hidden panel the interactive argument has no effect.
    bool shown = visible && m_CustomVisibleFlag;
    ePanelState state = shown ? (interactive ? ePanelState::Interactive : ePanelState::OnlyVisible)
                              : ePanelState::UnVisible;
    // An unchanged state is skipped, so the visibility hooks run on changes only, unless the state
    // was marked dirty.
    if (state == m_PanelState && !m_IsStateDirty) return;
    m_PanelState = state;
    m_IsStateDirty = false;
    Engine::SceneObject* go = panel->sceneObject();
    UIMgr* mgr = UIMgr::Existing();
    UIRoot* root = mgr ? mgr->uiRoot() : nullptr;
    Engine::Handle<AbstractPanel> bound = m_Panel;
    if (shown) {
        if (!go->activeOwn()) go->SetActive(true);  // the first show runs the creation hooks
        // The creation hooks may have destroyed the panel, and go and panel must not be used then.
        if (!bound) return;
        UITools::SetObjectLayer(go, UITools::kShowLayer);
        UITools::SetGraphicRaycasterState(go, interactive);
        Engine::Transform* t = go->transform();
        // A y equal to that of the free position marks a panel moved aside by the hide branch. Its
        // place is given back before the position is overwritten.
        if (root != nullptr && t->localPosition().y == root->nextFreePos().y) root->ReleaseFreePos(t->localPosition());
        t->localPosition(m_DefaultPos);
        panel->OnBecomeVisible();
        return;
    }
    // A panel that was not yet activated has nothing to hide, so it gets no OnBecomeHide.
    if (!go->activeOwn()) return;
    UITools::SetObjectLayer(go, UITools::kHideLayer);
    // Hiding changes the layer and the position but leaves the object active, so the next show
    // does not activate it again.
    if (root != nullptr) go->transform()->localPosition(root->RequireNextFreePos());
    panel->OnBecomeHide();
}

void PanelInfo::SetSortingOrderDirty() {
    if (AbstractPanel* panel = m_Panel.Get()) panel->SetSortingOrderDirty();
}

void PanelInfo::SetSiblingIndexAndSortingOrder(int siblingIndex, int sortingOrder) {
    if (AbstractPanel* panel = m_Panel.Get()) panel->SetSiblingIndexAndSortingOrder(siblingIndex, sortingOrder);
}

// ---- pool --------------------------------------------------------------------------------

void PanelInfo::OnCacheReset() {
    m_NextMaster = -1;
    m_CurrentMaster = -1;
    m_SortIndex = -1;
    // This only lets go of the panel; destroying it is the work of ClosePanel(true).
    m_Panel.Reset();
    m_PanelID = -1;
    m_UIID = -1;
    m_PanelState = ePanelState::UnInit;
    m_OpenListeners = {};
    m_CustomVisibleFlag = true;
    m_IsStateDirty = false;
    m_ResLoader.reset();
    if (m_PageWrapList) m_PageWrapList->clear();
    ClearOpenInfo(false);
    // Raised and not set back to 0, so an OpenPanel that began before the reset sees a difference
    // even if the record is in use again under the same id.
    ++m_Generation;
}

} // namespace Ostrel
