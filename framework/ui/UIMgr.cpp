// Sections: life | records | opening | closing | visibility, order, caching |
// queries | pages | logging | resources and placement | the pass | back key |
// number jump
#include "framework/ui/UIMgr.h"

#include <algorithm>

#include "framework/foundation/core/ERunner.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/util/Helper.h"
#include "framework/foundation/runtime/KeyCodeEventInfo.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/resources/ProjectPathConfig.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Ostrel {
namespace {

Engine::Handle<UIMgr>& LiveManager() {
    static Engine::Handle<UIMgr> live;
    return live;
}

// Counts the value up in `steps` steps of 0.05 s game time, then shows `end`.
Engine::Routine JumpNumber(int startNumber, int endNumber, int jumpTime, Engine::Handle<Engine::Text> tex) {
    // Whole-number division leaves the remainder for the end: 10 to 35 in 10 steps gives a step of
    // 2, so the text shows 12, 14 and so on up to 30, then 35. A jumpTime of 0 or less skips the
    // loop and shows the end value at once.
    int step = jumpTime > 0 ? (endNumber - startNumber) / jumpTime : 0;
    int value = startNumber;
    for (int i = 0; i < jumpTime; ++i) {
        value += step;
        if (!tex) co_return;
        tex->text(std::to_string(value));
        co_await Engine::WaitGameSeconds{0.05f};
    }
    if (tex) tex->text(std::to_string(endNumber));
}

std::string UIName(int uiID) {
    const UIData* data = UIDataTable::Get(uiID);
    return data ? data->shortName() : std::to_string(uiID);
}

} // namespace

// ---- life ----------------------------------------------------------------------------------

UIMgr::UIMgr() { m_UIEventSystem = ObjectPool<EventSystem>::S().Allocate(); }

UIMgr::~UIMgr() {
    if (m_UIEventSystem != nullptr) ObjectPool<EventSystem>::S().Recycle(m_UIEventSystem);
}

UIMgr* UIMgr::Existing() { return LiveManager().Get(); }

void UIMgr::OnSingletonInit() {
    LiveManager() = this;
    if (m_UIRoot) return;
    UIRoot* root = Engine::Object::FindFirst<UIRoot>();
    if (root == nullptr) root = LoadUIRoot();
    m_UIRoot = root;
    if (root == nullptr) Log::e("Error:UIRoot Is Null.");
    ObjectPool<PanelInfo>::S().maxCacheCount(10);
    ObjectPool<PanelInfo::OpenParam>::S().maxCacheCount(20);
    // A call that found no root leaves m_UIRoot empty, so a later call can come through here
    // again; the flag keeps the back-key handler from being registered twice.
    if (!m_BackKeyRegistered)
        m_BackKeyRegistered = EventSystem::S().Register(EngineEventID::BackKeyDown, OnEvent(this, &UIMgr::OnBackKeyDownEvent));
    // The orientation switch sets the reference resolution of the UI root's scaler.
    if (!CustomExtensions::uiReferenceResolutionSetter) {
        // The manager is looked up at the time of the call instead of being captured, so the
        // setter can stay installed after this manager is gone and then does nothing.
        CustomExtensions::uiReferenceResolutionSetter = [](Engine::Vector2 resolution) {
            UIMgr* mgr = Existing();
            UIRoot* uiRoot = mgr != nullptr ? mgr->uiRoot() : nullptr;
            Engine::Canvas* canvas = uiRoot != nullptr ? uiRoot->rootCanvas() : nullptr;
            auto* scaler = canvas != nullptr ? canvas->sceneObject()->GetComponent<Engine::CanvasScaler>() : nullptr;
            if (scaler != nullptr) scaler->referenceResolution(resolution);
        };
    }
}

UIRoot* UIMgr::LoadUIRoot() {
    std::unique_ptr<IPanelResLoader> loader = PanelResLoaders::Create("UIMgr");
    Engine::AssetPtr asset = loader->LoadSync(ProjectPathConfig::S().uiRootPath());
    auto tpl = Engine::AssetCast<Engine::TemplateAsset>(asset);
    UIRoot* root = nullptr;
    if (tpl) {
        if (Engine::SceneObject* go = tpl->Instantiate(nullptr, false)) {
            // The UI lives for the whole run, across scene loads.
            Engine::Object::KeepAcrossSceneLoads(go);
            root = go->GetComponent<UIRoot>();
        }
    }
    return root;
}

void UIMgr::OnDestroy() {
    if (m_BackKeyRegistered) {
        EventSystem::S().UnRegister(EngineEventID::BackKeyDown, OnEvent(this, &UIMgr::OnBackKeyDownEvent));
        m_BackKeyRegistered = false;
    }
    if (LiveManager().Get() == this) LiveManager().Reset();
    // A record sits in one of three places: active, cached or waiting for the end of a pass. All
    // are gathered and the containers emptied before the first recycle, so code run by a recycle
    // finds no record that is about to go.
    std::vector<PanelInfo*> records;
    records.swap(m_ActivePanelInfoList);
    records.insert(records.end(), m_CachedPanelList.begin(), m_CachedPanelList.end());
    records.insert(records.end(), m_ReleasedPanelInfo.begin(), m_ReleasedPanelInfo.end());
    m_CachedPanelList.clear();
    m_ReleasedPanelInfo.clear();
    m_ActivePanelInfoMap.clear();
    for (PanelInfo* info : records) ObjectPool<PanelInfo>::S().Recycle(info);
}

void UIMgr::Update() {
    if (HasChange()) ReSortPanel();
}

void UIMgr::LateUpdate() {
    if (HasChange()) ReSortPanel();
}

// ---- records -------------------------------------------------------------------------------

PanelInfo* UIMgr::FindPanelInfoByPanelID(int panelID) const {
    auto it = m_ActivePanelInfoMap.find(panelID);
    return it == m_ActivePanelInfoMap.end() ? nullptr : it->second;
}

bool UIMgr::IsActiveRecord(int panelID, const PanelInfo* info) const {
    return info != nullptr && FindPanelInfoByPanelID(panelID) == info;
}

// The record must also hold this very panel. A cached panel or one without a record gives null,
// which ClosePanel and OnPanelForceDestroy rely on to tell those cases from an active one.
PanelInfo* UIMgr::FindPanelInfoByPanel(const AbstractPanel* panel) const {
    if (panel == nullptr) return nullptr;
    PanelInfo* info = FindPanelInfoByPanelID(panel->panelID());
    return (info != nullptr && info->abstractPanel() == panel) ? info : nullptr;
}

int UIMgr::GetActiveAndCachedUICount(int uiID) const {
    int count = 0;
    for (PanelInfo* info : m_ActivePanelInfoList) count += info->uiID() == uiID ? 1 : 0;
    for (PanelInfo* info : m_CachedPanelList) count += info->uiID() == uiID ? 1 : 0;
    return count;
}

// Returns an active record, chosen in this order: the newest cached one whose panel still exists,
// for a single-instance UI the one already active, or a pooled one with a new panel id. A cached
// record is given no new id here. Callers must still add a master, or CheckNeedClosePanel may
// close the record as an orphan.
PanelInfo* UIMgr::LoadPanelInfo(int uiID) {
    const UIData* data = UIDataTable::Get(uiID);
    if (data == nullptr) {
        Log::e("Failed to OpenPanel, Not Find UIData for UIID:" + std::to_string(uiID));
        return nullptr;
    }
    PanelInfo* info = nullptr;
    for (std::size_t i = m_CachedPanelList.size(); i-- > 0;) {
        if (m_CachedPanelList[i]->uiID() == uiID) {
            info = m_CachedPanelList[i];
            m_CachedPanelList.erase(m_CachedPanelList.begin() + static_cast<std::ptrdiff_t>(i));
            if (info->abstractPanel() != nullptr) break;
            // Its object was destroyed meanwhile: a dead record, not reused.
            ReleasePanelInfo(info);
            info = nullptr;
        }
    }
    if (info == nullptr) {
        if (data->isSingleton()) {
            for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
                if (m_ActivePanelInfoList[i]->uiID() == uiID) return m_ActivePanelInfoList[i];
            }
        }
        info = ObjectPool<PanelInfo>::S().Allocate();
        if (info == nullptr) info = new PanelInfo();
        info->Set(uiID, nextPanelID());
    }
    AddPanelInfo(info);
    return info;
}

// The vector gives the order and the map the lookup by panel id. Both must hold the same records,
// so a record enters through here and leaves through RemovePanelInfo.
void UIMgr::AddPanelInfo(PanelInfo* info) {
    if (m_ActivePanelInfoMap.count(info->panelID()) != 0) {
        Log::e("Already Add Panel to Mgr.");
        return;
    }
    m_ActivePanelInfoList.push_back(info);
    m_ActivePanelInfoMap.emplace(info->panelID(), info);
    m_IsPanelInfoListChange = true;
}

// Only takes the record out of the active list and map. The caller still holds it and must cache
// or release it, otherwise it never returns to the pool.
void UIMgr::RemovePanelInfo(PanelInfo* info) {
    auto it = m_ActivePanelInfoMap.find(info->panelID());
    if (it == m_ActivePanelInfoMap.end() || it->second != info) {
        Log::w("Already Remove Panel:" + std::to_string(info->uiID()));
        return;
    }
    m_ActivePanelInfoMap.erase(it);
    auto pos = std::find(m_ActivePanelInfoList.begin(), m_ActivePanelInfoList.end(), info);
    if (pos != m_ActivePanelInfoList.end()) m_ActivePanelInfoList.erase(pos);
    m_IsPanelInfoListChange = true;
}

void UIMgr::ReleasePanelInfo(PanelInfo* info) {
    if (info == nullptr) return;
    // Code inside the pass may still hold the record: it goes back at the end.
    if (m_PassDepth > 0) {
        m_ReleasedPanelInfo.push_back(info);
        return;
    }
    ObjectPool<PanelInfo>::S().Recycle(info);
}

void UIMgr::FlushReleasedPanelInfo() {
    std::vector<PanelInfo*> released;
    released.swap(m_ReleasedPanelInfo);
    for (PanelInfo* info : released) ObjectPool<PanelInfo>::S().Recycle(info);
}

// The record must already be out of m_CachedPanelList. Otherwise an OnPanelForceDestroy call for
// the destroyed panel would find it there and release it a second time.
void UIMgr::DestroyCachedRecord(PanelInfo* info) {
    if (AbstractPanel* panel = info->abstractPanel()) Engine::Object::Destroy(panel->sceneObject());
    ReleasePanelInfo(info);
}

// ---- opening -------------------------------------------------------------------------------

void UIMgr::OpenPanelRaw(int uiID, PanelType panelType, const PanelListener& listener, const Args& args) {
    UIRoot* root = m_UIRoot.Get();
    if (root == nullptr) {
        Log::e("Error:UIRoot Is Null.");
        return;
    }
    PanelInfo* info = LoadPanelInfo(uiID);
    if (info == nullptr) return;
    info->sortIndex(root->RequireNextPanelSortingOrder(panelType));
    // A panel opened on its own is its own master. ClosePanelInfo removes this entry, and
    // CloseParentPanel stops its walk at a record shown under itself.
    info->AddMaster(info->panelID(), 0, args);
    // A loaded panel needs no load: marking the order dirty is enough, since the pass calls
    // OpenPanel on the active records.
    if (info->isReady()) {
        SetPanelSortingOrderDirty();
        info->AddOpenCallback(listener);
        return;
    }
    // Chained before the load starts, so the listener is in place even if the load finishes inside
    // the call.
    info->AddOpenCallback(listener);
    info->LoadPanelResAsync();
}

void UIMgr::OpenDependPanelByID(int panelID, int uiID, const PanelListener& callBack, int sortIndexOffset,
                                const Args& args) {
    PanelInfo* master = FindPanelInfoByPanelID(panelID);
    if (master == nullptr) {
        Log::e("OpenDependPanel Not Find PanelID:" + std::to_string(panelID));
        return;
    }
    OpenDependPanel(uiID, master, callBack, sortIndexOffset, args);
}

void UIMgr::OpenDependPanel(int uiID, PanelInfo* masterInfo, const PanelListener& listener, int sortIndexOffset,
                            const Args& args) {
    if (masterInfo == nullptr) {
        Log::e("DependPanel Can not open with null Parent.");
        return;
    }
    if (!m_UIRoot) {
        Log::e("Error:UIRoot Is Null.");
        return;
    }
    const int masterID = masterInfo->panelID();
    PanelInfo* info = LoadPanelInfo(uiID);
    if (info == nullptr) return;
    // Unlike OpenPanelRaw, this takes no slot from the UI root; the record gets the master's id
    // and an offset instead.
    info->AddMaster(masterID, sortIndexOffset, args);
    if (info->isReady()) {
        SetPanelSortingOrderDirty();
        info->AddOpenCallback(listener);
        return;
    }
    info->AddOpenCallback(listener);
    info->LoadPanelResAsync();
}

// ---- closing -------------------------------------------------------------------------------

void UIMgr::ClosePanelInfo(PanelInfo* info) {
    // Withdraws the panel's own claim to be open, then closes it only if no other master still
    // needs it. While another panel keeps this one open, the call ends without a message.
    if (info == nullptr) return;
    const int sortIndex = info->slotSortIndex();
    info->RemoveMaster(info->panelID());
    if (info->nextMaster() > 0) return;
    const int uiID = info->uiID();
    const int panelID = info->panelID();
    const UIData* data = UIDataTable::Get(uiID);
    // Worked out while the record is still active, so it counts itself. With a cache count of 1,
    // the only instance is kept (1 >= 1); with a second one active or cached, this one is
    // destroyed (1 < 2).
    const bool keep = data != nullptr && data->cacheCount() > 0 && data->cacheCount() >= GetActiveAndCachedUICount(uiID);
    // Out of the active list before CheckNeedClosePanel runs, which would otherwise find this
    // record without a master and close it again.
    RemovePanelInfo(info);
    if (UIRoot* root = m_UIRoot.Get()) root->ReleasePanelSortingOrder(sortIndex);
    if (!keep) {
        info->ClosePanel(true);
        CheckNeedClosePanel(panelID);
        // Released only after the cascade, so the pool cannot hand this record to a panel opened
        // meanwhile.
        ReleasePanelInfo(info);
        return;
    }
    // Cached before ClosePanel runs, so that a call of UIMgr::ClosePanel for this panel from
    // within the close finds a cached record of the same UI id and returns, rather than treating
    // the panel as unknown and destroying it.
    m_CachedPanelList.push_back(info);
    info->ClosePanel(false);
    CheckNeedClosePanel(panelID);
}

void UIMgr::RemoveMaster(int panelID) {
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        if (i < m_ActivePanelInfoList.size()) m_ActivePanelInfoList[i]->RemoveMaster(panelID);
    }
}

// Closes what depended on the panel, level by level: with B open under A and C under B, closing A
// leaves B without a master, B's close comes back here with B's id, and C follows.
void UIMgr::CheckNeedClosePanel(int panelID) {
    RemoveMaster(panelID);
    // Ids are kept rather than pointers, because one close can take other orphans with it; the
    // lookup below skips those already gone.
    std::vector<int> orphans;
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        if (m_ActivePanelInfoList[i]->nextMaster() <= 0) orphans.push_back(m_ActivePanelInfoList[i]->panelID());
    }
    for (std::size_t i = orphans.size(); i-- > 0;) {
        if (PanelInfo* info = FindPanelInfoByPanelID(orphans[i])) ClosePanelInfo(info);
    }
}

void UIMgr::ClosePanel(AbstractPanel* panel) {
    if (panel == nullptr) return;
    if (PanelInfo* info = FindPanelInfoByPanel(panel)) {
        ClosePanelInfo(info);
        SetPanelSortingOrderDirty();
        return;
    }
    // A cached record with the same UI id means the panel is taken as closed already, so the call
    // ends quietly. Only a panel with neither an active record nor such a cached one is reported
    // and destroyed here.
    for (PanelInfo* cached : m_CachedPanelList) {
        if (cached->uiID() == panel->uiID()) return;
    }
    Log::e("Not Find PanelInfo For Panel:" + panel->sceneObject()->name());
    panel->OnPanelClose(true);
    Engine::Object::Destroy(panel->sceneObject());
}

void UIMgr::ClosePanelAsUIIDRaw(int uiID) {
    bool closed = false;
    // One close can remove several records. Going down, the survivors only move to lower indexes,
    // which are still to be visited, so a removal hides none of them; the range check covers an
    // index that no longer exists.
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        if (i >= m_ActivePanelInfoList.size()) continue;
        PanelInfo* info = m_ActivePanelInfoList[i];
        if (info->uiID() != uiID) continue;
        ClosePanelInfo(info);
        closed = true;
    }
    if (closed) SetPanelSortingOrderDirty();
}

void UIMgr::CloseDependPanelRaw(int master, int uiID) {
    // Two steps: first the master is withdrawn from the instances of this UI, then those left
    // without a master are closed by id. A panel opened for masters 5 and 8 stays open under 8
    // when closed for 5.
    std::vector<int> collected;
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        PanelInfo* info = m_ActivePanelInfoList[i];
        if (info->uiID() != uiID) continue;
        info->RemoveMaster(master);
        if (info->nextMaster() < 1) collected.push_back(info->panelID());
    }
    for (std::size_t i = collected.size(); i-- > 0;) {
        if (PanelInfo* info = FindPanelInfoByPanelID(collected[i])) ClosePanelInfo(info);
    }
    SetPanelSortingOrderDirty();
}

// Walks up from the panel and closes where it stops: with 3 under 2 under 1, allParent closes 1,
// otherwise 2. A panel that is its own master closes itself, and a missing master ends the walk at
// the last record found.
void UIMgr::CloseParentPanel(AbstractPanel* panel, bool allParent) {
    PanelInfo* info = FindPanelInfoByPanel(panel);
    if (info == nullptr) return;
    // Bounded walk: masters could name each other in a ring.
    for (std::size_t steps = 0; steps <= m_ActivePanelInfoList.size() && info->nextMaster() != info->panelID(); ++steps) {
        PanelInfo* master = FindPanelInfoByPanelID(info->nextMaster());
        if (master == nullptr) break;
        info = master;
        if (!allParent) break;
    }
    ClosePanel(info->abstractPanel());
}

// Removes active panels whatever their masters or cache count; a filter that returns false spares
// a panel. The cached records are destroyed without asking the filter.
void UIMgr::DestroyAllPanel(const PanelCloseFilter& filter) {
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        if (i >= m_ActivePanelInfoList.size()) continue;
        PanelInfo* info = m_ActivePanelInfoList[i];
        if (filter && !filter(info->panelID(), info->uiID())) continue;
        const int sortIndex = info->slotSortIndex();
        RemovePanelInfo(info);
        if (UIRoot* root = m_UIRoot.Get()) root->ReleasePanelSortingOrder(sortIndex);
        info->ClosePanel(true);
        ReleasePanelInfo(info);
    }
    while (!m_CachedPanelList.empty()) {
        PanelInfo* info = m_CachedPanelList.back();
        m_CachedPanelList.pop_back();
        DestroyCachedRecord(info);
    }
    SetPanelSortingOrderDirty();
}

void UIMgr::OnPanelForceDestroy(AbstractPanel* panel) {
    PanelInfo* info = FindPanelInfoByPanel(panel);
    if (info == nullptr) {
        // A cached panel destroyed by other code: its record goes, so that
        // the next open loads the template again.
        auto cached = std::find_if(m_CachedPanelList.begin(), m_CachedPanelList.end(),
                                   [panel](PanelInfo* c) { return panel != nullptr && c->abstractPanel() == panel; });
        if (cached == m_CachedPanelList.end()) return;
        PanelInfo* dead = *cached;
        m_CachedPanelList.erase(cached);
        ReleasePanelInfo(dead);
        return;
    }
    const int panelID = info->panelID();
    RemovePanelInfo(info);
    CheckNeedClosePanel(panelID);
    ReleasePanelInfo(info);
    SetPanelSortingOrderDirty();
}

// ---- visibility, order, caching ----------------------------------------------------------

void UIMgr::topPanelHideMask(PanelHideMask value) {
    if (value == m_TopPanelHideMask) return;
    m_TopPanelHideMask = value;
    SetPanelSortingOrderDirty();
}

void UIMgr::SetPanelStateDirtyByPanelId(int panelId) {
    if (PanelInfo* info = FindPanelInfoByPanelID(panelId)) info->SetStateDirty();
}

void UIMgr::SetPanelVisibleRaw(int uiID, bool visible) {
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        if (i < m_ActivePanelInfoList.size() && m_ActivePanelInfoList[i]->uiID() == uiID)
            m_ActivePanelInfoList[i]->customVisibleFlag(visible);
    }
    SetPanelSortingOrderDirty();
}

void UIMgr::SetPanelVisible(AbstractPanel* panel, bool visible) {
    if (PanelInfo* info = FindPanelInfoByPanel(panel)) {
        if (info->customVisibleFlag() != visible) info->customVisibleFlag(visible);
        SetPanelSortingOrderDirty();
    }
}

// Raises the cache count for a while, so that a UI registered with 0 can be kept at its close.
// Calls are counted, so each one needs a matching UnShortCachePanelRaw.
void UIMgr::ShortCachePanelRaw(int uiID) {
    if (UIData* data = UIDataTable::FindMutable(uiID)) data->shortCacheCount(data->shortCacheCount() + 1);
}

void UIMgr::UnShortCachePanelRaw(int uiID, bool clean) {
    UIData* data = UIDataTable::FindMutable(uiID);
    if (data == nullptr) return;
    data->shortCacheCount(data->shortCacheCount() - 1);
    if (data->cacheCount() > 0 || !clean) return;
    // Once this UI no longer caches, the sweep covers the cached records of every UI, not just
    // this one: those whose own cache count is 0 or less, or whose definition is missing, are
    // destroyed.
    for (std::size_t i = m_CachedPanelList.size(); i-- > 0;) {
        if (i >= m_CachedPanelList.size()) continue;
        PanelInfo* info = m_CachedPanelList[i];
        const UIData* own = UIDataTable::Get(info->uiID());
        if (own != nullptr && own->cacheCount() > 0) continue;
        m_CachedPanelList.erase(m_CachedPanelList.begin() + static_cast<std::ptrdiff_t>(i));
        DestroyCachedRecord(info);
    }
}

// ---- queries -------------------------------------------------------------------------------

AbstractPanel* UIMgr::FindPanelRaw(int uiID) const {
    for (auto it = m_ActivePanelInfoList.rbegin(); it != m_ActivePanelInfoList.rend(); ++it) {
        if ((*it)->uiID() == uiID) return (*it)->abstractPanel();
    }
    return nullptr;
}

int UIMgr::FindTopPanelRaw(const std::vector<int>* filter, bool white) const {
    if (m_ActivePanelInfoList.empty()) return -1;
    if (filter == nullptr) return m_ActivePanelInfoList.back()->uiID();
    // `white` picks the meaning of the filter. With UI ids 4, 7, 9 from bottom to top and a filter
    // of 9, true gives 9 and false gives 7. Records still loading count too.
    for (auto it = m_ActivePanelInfoList.rbegin(); it != m_ActivePanelInfoList.rend(); ++it) {
        bool inFilter = std::find(filter->begin(), filter->end(), (*it)->uiID()) != filter->end();
        if (inFilter == white) return (*it)->uiID();
    }
    return -1;
}

// ---- pages ---------------------------------------------------------------------------------

void UIMgr::LoadPageAsync(int panelID, int uiID, Engine::Transform* parent, const PageListener& listener,
                          bool singleton) {
    if (parent == nullptr) {
        Log::e("Failed to Open Page, parent is Null.");
        return;
    }
    PanelInfo* info = FindPanelInfoByPanelID(panelID);
    if (info == nullptr) {
        Log::e("Not Find Panel To Attach Page:" + std::to_string(panelID));
        return;
    }
    info->LoadPageResAsync(uiID, parent, singleton, listener);
}

AbstractPage* UIMgr::ProcessAttachPage(int panelID, int uiID, Engine::SceneObject* go) {
    if (go == nullptr) return nullptr;
    PanelInfo* info = FindPanelInfoByPanelID(panelID);
    if (info == nullptr || !info->isReady()) {
        Log::e("AttachPage Failed To Find Panel:" + std::to_string(panelID));
        return nullptr;
    }
    info->SetSortingOrderDirty();
    AbstractPage* page = go->GetComponent<AbstractPage>();
    if (page == nullptr) {
        Log::e("Failed To Find Page In UI:" + std::to_string(uiID));
        go->SetActive(true);
        SetPanelSortingOrderDirty();
        return nullptr;
    }
    const UIData* data = UIDataTable::Get(uiID);
    if (data != nullptr && !data->panelClassType().empty() &&
        Engine::ClassRegistry::NameOf(std::type_index(typeid(*page))) != data->panelClassType())
        Log::e("UI Template Bound Class Is Not The Registered Class:" + data->panelClassType());
    // The id and the parent are set before the object becomes active, so code that runs on
    // activation can already read them.
    page->uiID(uiID);
    page->parentPage(info->abstractPanel());
    // Activation and OpenPage may run code that destroys the page; the handle then turns null,
    // which skips OpenPage or makes the method return null instead of a dangling pointer.
    Engine::Handle<AbstractPage> handle = page;
    go->SetActive(true);
    if (handle) page->OpenPage();
    SetPanelSortingOrderDirty();
    return handle.Get();
}

// ---- logging -------------------------------------------------------------------------------

void UIMgr::LogPanelOpen(const std::string& panelName, PanelEventLogType eventType) {
    if (eventType == PanelEventLogType::None || m_PanelEventLogger == nullptr) return;
    m_PanelEventLogger->LogPanelOpen(panelName, eventType);
}

void UIMgr::LogPanelClose(const std::string& panelName, PanelEventLogType eventType) {
    if (eventType == PanelEventLogType::None || m_PanelEventLogger == nullptr) return;
    m_PanelEventLogger->LogPanelClose(panelName, eventType);
}

// ---- resources and placement -------------------------------------------------------------

namespace {
std::map<std::string, PanelResourceHooks::Hook>& HookMap() {
    static auto* hooks = new std::map<std::string, PanelResourceHooks::Hook>();
    return *hooks;
}
} // namespace

bool PanelResourceHooks::Register(const std::string& className, Hook hook) {
    if (!hook) return false;
    return HookMap().emplace(className, std::move(hook)).second;
}

const PanelResourceHooks::Hook* PanelResourceHooks::Find(const std::string& className) {
    auto it = HookMap().find(className);
    // The address stays valid when more hooks are registered, because std::map does not move its
    // entries.
    return it == HookMap().end() ? nullptr : &it->second;
}

void UIMgr::CollectDynamicResource(const UIData* data, IPanelResLoader& loader, const Args& args) {
    if (data == nullptr || data->panelClassType().empty()) return;
    const PanelResourceHooks::Hook* hook = PanelResourceHooks::Find(data->panelClassType());
    if (hook == nullptr) return;
    std::vector<std::string> names;
    try {
        names = (*hook)(args);
    } catch (...) {
        Log::e(std::current_exception());
        return;
    }
    for (const std::string& name : names) loader.Add2Load(name);
}

Engine::SceneObject* UIMgr::InstantiateUITemplate(const Engine::AssetPtr& tpl) {
    auto asset = Engine::AssetCast<Engine::TemplateAsset>(tpl);
    UIRoot* root = m_UIRoot.Get();
    if (!asset || root == nullptr || root->hideRoot() == nullptr) return nullptr;
    return asset->Instantiate(root->hideRoot(), false);
}

void UIMgr::InitPanelParem(Engine::SceneObject* instance) {
    UIRoot* root = m_UIRoot.Get();
    InitOpenUIParam(instance, root ? root->panelRoot() : nullptr);
}

void UIMgr::InitOpenUIParam(Engine::SceneObject* instance, Engine::Transform* parent) {
    if (instance == nullptr) return;
    Engine::Transform* t = instance->transform();
    auto* rect = instance->GetComponent<Engine::RectTransform>();
    if (rect == nullptr) {
        t->SetParent(parent, false);
        return;
    }
    // Reparenting can change these values, so they are read before it and written back after it.
    Engine::Vector2 anchored = rect->anchoredPosition();
    Engine::Vector2 size = rect->sizeDelta();
    Engine::Vector3 scale = t->localScale();
    Engine::Quaternion rotation = t->rotation();
    t->SetParent(parent, false);
    rect->anchoredPosition(anchored);
    rect->sizeDelta(size);
    t->localScale(scale);
    t->rotation(rotation);
}

// ---- the pass ------------------------------------------------------------------------------

bool UIMgr::SortActivePanelInfo() {
    // Stable, so records with an equal sort index keep their present order from pass to pass.
    std::stable_sort(m_ActivePanelInfoList.begin(), m_ActivePanelInfoList.end(),
                     [](const PanelInfo* a, const PanelInfo* b) { return a->sortIndex() < b->sortIndex(); });
    // Walked as a copy, because the calls below may open or close panels. A record removed
    // meanwhile can still be read, since ReleasePanelInfo holds it back during a pass, and
    // IsActiveRecord then skips it.
    std::vector<PanelInfo*> ordered = m_ActivePanelInfoList;
    int sibling = 0;
    int order = 0;
    for (PanelInfo* info : ordered) {
        if (!IsActiveRecord(info->panelID(), info) || !info->isReady()) continue;
        info->SetSiblingIndexAndSortingOrder(sibling, order);
        ++sibling;
        // The next panel is given the highest order this one reports: if the first reports 3, the
        // second gets sibling 1 and order 3. Panels still loading use up no place.
        order = info->maxSortingOrder();
        if (HasChange()) return true;
    }
    return false;
}

// Goes from the top panel down, gathering hide masks. If C on top has UnInteractive and B below it
// has Hide, C is fully active, B is visible only, and A at the bottom is hidden, since Hide is
// tested first. Returns true as soon as something changed, so that the pass starts over.
bool UIMgr::ProcessPanelActiveState() {
    PanelHideMask mask = m_TopPanelHideMask;
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        if (i >= m_ActivePanelInfoList.size()) continue;
        PanelInfo* info = m_ActivePanelInfoList[i];
        // A negative index means no place in the order: the panel is hidden and adds no mask, so
        // it cannot cover the ones below.
        if (info->sortIndex() < 0) {
            info->SetActive(false, false);
        } else {
            PanelHideMask own = info->hideMask();
            if (HasMask(mask, PanelHideMask::Hide))
                info->SetActive(false, false);
            else if (HasMask(mask, PanelHideMask::UnInteractive))
                info->SetActive(true, false);
            else
                info->SetActive(true, true);
            mask = mask | own;
        }
        if (HasChange()) return true;
    }
    return false;
}

// Sorts, sets visibility and opens panels in rounds until a whole round causes no further change.
// If opening A opens B, the first round stops after A, and the next one sorts and shows both
// before going on with the opens. One call runs at most kMaxPassRestarts rounds.
void UIMgr::ReSortPanel() {
    if (m_PassDepth > 0) return;  // a hook asked for a pass inside the pass: the flags restart it
    ++m_PassDepth;
    int restarts = 0;
    int lastChanger = -1;
    bool finished = false;
    while (true) {
        // Cleared before the work, so that a change made during the round is noticed by HasChange.
        m_PanelSortingOrderDirty = false;
        m_IsPanelInfoListChange = false;
        bool changed = SortActivePanelInfo() || ProcessPanelActiveState();
        if (!changed) {
            for (std::size_t i = 0; i < m_ActivePanelInfoList.size(); ++i) {
                PanelInfo* info = m_ActivePanelInfoList[i];
                // Read before OpenPanel, which may close this record.
                const int uiID = info->uiID();
                info->OpenPanel();
                if (HasChange()) {
                    changed = true;
                    lastChanger = uiID;
                    break;
                }
            }
        }
        if (!changed) {
            finished = true;
            break;
        }
        if (++restarts >= kMaxPassRestarts) {
            // The flags stay set: the next frame goes on from here.
            Log::e("ReSortPanel Restart Too Many Times, Panel:" +
                   (lastChanger >= 0 ? UIName(lastChanger) : std::string("unknown")));
            break;
        }
    }
    // The depth drops before the flush and the event, so records released by code run from there
    // go straight to the pool. The event is sent only when the order has settled; after too many
    // restarts the listeners hear nothing.
    --m_PassDepth;
    FlushReleasedPanelInfo();
    if (finished) EventSystem::S().Send(EngineEventID::OnPanelUpdate);
}

// ---- back key ------------------------------------------------------------------------------

void UIMgr::OnBackKeyDownEvent(int, const Args& args) {
    KeyCodeEventInfo* key = ArgOr<KeyCodeEventInfo*>(args, 0, nullptr);
    if (key == nullptr) return;
    // The key is offered from the top down, and the two bits act apart: PROCESS alone marks it
    // handled and still asks the panels below, BLOCK alone stops the offer and leaves the key
    // unmarked.
    for (std::size_t i = m_ActivePanelInfoList.size(); i-- > 0;) {
        if (i >= m_ActivePanelInfoList.size()) continue;
        AbstractPanel* panel = m_ActivePanelInfoList[i]->abstractPanel();
        if (panel == nullptr) continue;
        BackKeyCodeResult result = BackKeyCodeResult::NONE;
        // Guarded like the other hooks: a throwing panel counts as NONE.
        ERunner::Run(Run<>([&] { result = panel->OnBackKeyDown(); }));
        if (HasResult(result, BackKeyCodeResult::PROCESS)) key->Process();
        if (HasResult(result, BackKeyCodeResult::BLOCK)) break;
    }
}

// ---- number jump ---------------------------------------------------------------------------

void UIMgr::RefreshTextAndImage(Engine::Transform* t, Engine::Text* tex, int count) {
    if (tex == nullptr) return;
    int start = Helper::String2Int(tex->text());
    if (count == start) return;
    if (t != nullptr) {
        // Up to local Y 15 and back to 0 in 0.2 s, four times, 0.8 s in all. The move ends at 0,
        // so the object should rest at local Y 0.
        Engine::Sequence seq = Engine::TweenManager::Main().NewSequence();
        seq.Append(Engine::Tweens::LocalMoveAxis(t, Engine::Axis::Y, 15, 0.1f))
            .Append(Engine::Tweens::LocalMoveAxis(t, Engine::Axis::Y, 0, 0.1f))
            .SetLoops(4);
    }
    // At most 10 steps: 7 to 10 takes 3 steps of 1. A falling count gives a negative number of
    // steps, so the routine shows the new value at once.
    StartRoutine(JumpNumber(start, count, std::min(count - start, 10), Engine::Handle<Engine::Text>(tex)));
}

} // namespace Ostrel
