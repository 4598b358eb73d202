// The UI manager: opens, orders, hides, caches and closes every panel by its
// UI id (any enum or int; EngineUI, the SDK layer's and the game's ids share
// one integer space).
//
//   UIMgr::S()->OpenPanel(UIID::MainGamePanel, MakeArgs(3));
//   UIMgr::S()->OpenTopPanel(EngineUI::MsgBoxPanel, [](AbstractPanel* p) { ... }, args);
//   UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
//   AbstractPanel* top = UIMgr::S()->FindPanel(UIID::MainGamePanel);
//
// An open takes a record (the most recently cached one of the id, the active
// one of a single-instance id, or a new one), a sorting slot of its band and
// loads the template at once; at the next pass (on the frame update and
// again on the late update, whenever something changed) the panels are
// sorted, the hide masks applied from the top down, the due opens run from
// the bottom up and OnPanelUpdate is sent. A close caches or destroys the
// panel by its cache count and closes its dependants.
//
// A component singleton on "[Tools]/UIMgr". Main thread only.
//
// Sections: life | opening | closing | visibility, order, caching | queries |
// pages | logging | resources and placement | number jump | the pass |
// records
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/ui/PanelInfo.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/ClassRegistry.h"

namespace Engine {
class Text;
}

namespace Ostrel {

class UIMgr : public TMonoSingleton<UIMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::UIMgr;
    static constexpr int CANVAS_OFFSET = 10;
    // Restarts of one pass after which it stops for the frame (a panel that
    // keeps re-opening itself while opening would otherwise hang the frame).
    static constexpr int kMaxPassRestarts = 64;

    using PanelInfo = Ostrel::PanelInfo;
    using PanelCloseFilter = Delegate<bool(int panelID, int uiID)>;

    // ---- life ---------------------------------------------------------------
    UIMgr();
    ~UIMgr() override;

    void OnSingletonInit() override;
    // The live manager without creating one (null before the first S() and
    // after it was destroyed): for destruction paths.
    static UIMgr* Existing();

    // ---- opening -------------------------------------------------------------
    template <EventKey T>
    void OpenPanel(T uiID, const Args& args = EmptyArgs) {
        OpenPanelRaw(ToKey(uiID), PanelType::Auto, {}, args);
    }
    template <EventKey T>
    void OpenPanel(T uiID, const PanelListener& callBack, const Args& args = EmptyArgs) {
        OpenPanelRaw(ToKey(uiID), PanelType::Auto, callBack, args);
    }
    template <EventKey T>
    void OpenTopPanel(T uiID, const PanelListener& callBack, const Args& args = EmptyArgs) {
        OpenPanelRaw(ToKey(uiID), PanelType::Top, callBack, args);
    }
    template <EventKey T>
    void OpenBottomPanel(T uiID, const PanelListener& callBack, const Args& args = EmptyArgs) {
        OpenPanelRaw(ToKey(uiID), PanelType::Bottom, callBack, args);
    }
    template <EventKey T>
    void OpenPanel(T uiID, PanelType panelType, const PanelListener& listener, const Args& args) {
        OpenPanelRaw(ToKey(uiID), panelType, listener, args);
    }
    template <EventKey T>
    void OpenDependPanel(int panelID, T uiID, const PanelListener& callBack, const Args& args = EmptyArgs) {
        OpenDependPanelByID(panelID, ToKey(uiID), callBack, 1, args);
    }
    template <EventKey T>
    void OpenDependPanel(int panelID, T uiID, const PanelListener& callBack, int sortIndexOffset, const Args& args) {
        OpenDependPanelByID(panelID, ToKey(uiID), callBack, sortIndexOffset, args);
    }
    void OpenDependPanel(int uiID, PanelInfo* masterInfo, const PanelListener& listener, int sortIndexOffset,
                         const Args& args);

    // ---- closing -------------------------------------------------------------
    void ClosePanel(AbstractPanel* panel);
    template <EventKey T>
    void ClosePanelAsUIID(T uiID) {
        ClosePanelAsUIIDRaw(ToKey(uiID));
    }
    template <EventKey T>
    void CloseDependPanel(int master, T uiID) {
        CloseDependPanelRaw(master, ToKey(uiID));
    }
    void CloseParentPanel(AbstractPanel* panel, bool allParent);
    void DestroyAllPanel(const PanelCloseFilter& filter = {});
    void OnPanelForceDestroy(AbstractPanel* panel);

    // ---- visibility, order, caching -------------------------------------------
    PanelHideMask topPanelHideMask() const { return m_TopPanelHideMask; }
    void topPanelHideMask(PanelHideMask value);
    void SetPanelSortingOrderDirty() { m_PanelSortingOrderDirty = true; }
    void SetPanelStateDirtyByPanelId(int panelId);
    template <EventKey T>
    void SetPanelVisible(T uiID, bool visible) {
        SetPanelVisibleRaw(ToKey(uiID), visible);
    }
    void SetPanelVisible(AbstractPanel* panel, bool visible);
    template <EventKey T>
    void ShortCachePanel(T uiID) {
        ShortCachePanelRaw(ToKey(uiID));
    }
    template <EventKey T>
    void UnShortCachePanel(T uiID, bool clean) {
        UnShortCachePanelRaw(ToKey(uiID), clean);
    }

    // ---- queries ---------------------------------------------------------------
    template <EventKey T>
    AbstractPanel* FindPanel(T uiID) const {
        return FindPanelRaw(ToKey(uiID));
    }
    // With `filter` null: the top-most active id; -1 when none qualifies.
    template <EventKey T>
    int FindTopPanel(const std::vector<T>* filter, bool white) const {
        if (filter == nullptr) return FindTopPanelRaw(nullptr, white);
        std::vector<int> ids;
        for (const T& id : *filter) ids.push_back(ToKey(id));
        return FindTopPanelRaw(&ids, white);
    }
    template <EventKey T>
    AbstractPage* FindPanelPage(int panelID, T uiID) const {
        PanelInfo* info = FindPanelInfoByPanelID(panelID);
        return info ? info->GetPage(ToKey(uiID)) : nullptr;
    }
    PanelInfo* FindPanelInfoByPanelID(int panelID) const;
    int GetPanelCount() const { return static_cast<int>(m_ActivePanelInfoList.size()); }
    int GetActiveAndCachedUICount(int uiID) const;
    int GetCachedPanelCount() const { return static_cast<int>(m_CachedPanelList.size()); }
    int nextPanelID() { return ++m_NextPanelID; }
    UIRoot* uiRoot() const { return m_UIRoot.Get(); }
    EventSystem& uiEventSystem() { return *m_UIEventSystem; }
    IPanelEventLogger* panelEventLogger() const { return m_PanelEventLogger; }
    void panelEventLogger(IPanelEventLogger* logger) { m_PanelEventLogger = logger; }
    // Active records, bottom first after a pass (for tools and tests).
    const std::vector<PanelInfo*>& activePanelInfoList() const { return m_ActivePanelInfoList; }

    // ---- pages -----------------------------------------------------------------
    template <EventKey T>
    void AttachPage(int panelID, T uiID, Engine::Transform* parent, const PageListener& listener, bool singleton) {
        LoadPageAsync(panelID, ToKey(uiID), parent, listener, singleton);
    }
    void LoadPageAsync(int panelID, int uiID, Engine::Transform* parent, const PageListener& listener, bool singleton);
    AbstractPage* ProcessAttachPage(int panelID, int uiID, Engine::SceneObject* go);

    // ---- logging ---------------------------------------------------------------
    void LogPanelOpen(const std::string& panelName, PanelEventLogType eventType);
    void LogPanelClose(const std::string& panelName, PanelEventLogType eventType);

    // ---- resources and placement -----------------------------------------------
    // Extra resources a panel or page class names for its template (see
    // PanelResourceHooks below).
    static void CollectDynamicResource(const UIData* data, IPanelResLoader& loader, const Args& args);
    Engine::SceneObject* InstantiateUITemplate(const Engine::AssetPtr& tpl);
    void InitPanelParem(Engine::SceneObject* instance);
    void InitOpenUIParam(Engine::SceneObject* instance, Engine::Transform* parent);

    // ---- number jump -----------------------------------------------------------
    void RefreshTextAndImage(Engine::Transform* t, Engine::Text* tex, int count);

    // ---- the pass -----------------------------------------------------------
    // Normally run from the frame hooks.
    void ReSortPanel();

    // ---- records ------------------------------------------------------------
    // Set while the record is still the one active under that panel id.
    bool IsActiveRecord(int panelID, const PanelInfo* info) const;

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OpenPanelRaw(int uiID, PanelType panelType, const PanelListener& listener, const Args& args);
    void OpenDependPanelByID(int panelID, int uiID, const PanelListener& callBack, int sortIndexOffset,
                             const Args& args);
    PanelInfo* LoadPanelInfo(int uiID);
    void AddPanelInfo(PanelInfo* info);
    void RemovePanelInfo(PanelInfo* info);
    void ClosePanelInfo(PanelInfo* info);
    void CheckNeedClosePanel(int panelID);
    void RemoveMaster(int panelID);
    void ClosePanelAsUIIDRaw(int uiID);
    void CloseDependPanelRaw(int master, int uiID);
    void SetPanelVisibleRaw(int uiID, bool visible);
    void ShortCachePanelRaw(int uiID);
    void UnShortCachePanelRaw(int uiID, bool clean);
    AbstractPanel* FindPanelRaw(int uiID) const;
    int FindTopPanelRaw(const std::vector<int>* filter, bool white) const;
    PanelInfo* FindPanelInfoByPanel(const AbstractPanel* panel) const;
    bool SortActivePanelInfo();
    bool ProcessPanelActiveState();
    bool HasChange() const { return m_PanelSortingOrderDirty || m_IsPanelInfoListChange; }
    void OnBackKeyDownEvent(int key, const Args& args);
    UIRoot* LoadUIRoot();
    // Back to the pool; while a pass runs, at its end.
    void ReleasePanelInfo(PanelInfo* info);
    void FlushReleasedPanelInfo();
    void DestroyCachedRecord(PanelInfo* info);

    EventSystem* m_UIEventSystem = nullptr;
    Engine::Handle<UIRoot> m_UIRoot;
    int m_NextPanelID = 0;
    std::vector<PanelInfo*> m_ActivePanelInfoList;
    std::map<int, PanelInfo*> m_ActivePanelInfoMap;
    std::vector<PanelInfo*> m_CachedPanelList;
    bool m_PanelSortingOrderDirty = false;
    bool m_IsPanelInfoListChange = false;
    PanelHideMask m_TopPanelHideMask = PanelHideMask::None;
    IPanelEventLogger* m_PanelEventLogger = nullptr;
    std::unique_ptr<IPanelResLoader> m_UIRootLoader;
    int m_PassDepth = 0;
    std::vector<PanelInfo*> m_ReleasedPanelInfo;
    bool m_BackKeyRegistered = false;
};

// The extra resources of a panel or page class, loaded with its template and
// held as long as the record lives: a hook registered under the class name
// the registry gives (the class's static "PrepareDynamicResource").
//
//   static std::vector<std::string> PrepareDynamicResource(const Args& args);
//   OSTREL_REGISTER_PANEL_RESOURCES(ShopPanel, &ShopPanel::PrepareDynamicResource)
class PanelResourceHooks {
public:
    using Hook = std::function<std::vector<std::string>(const Args& args)>;
    static bool Register(const std::string& className, Hook hook);
    static const Hook* Find(const std::string& className);
};

} // namespace Ostrel

#define OSTREL_REGISTER_PANEL_RESOURCES(Type, Fn)                                                   \
    namespace {                                                                                     \
    [[maybe_unused]] const bool ENGINE_REGISTRY_CONCAT(s_PanelResources_, __LINE__) =               \
        ::Ostrel::PanelResourceHooks::Register(::Engine::ClassRegistry::SimpleName(#Type), Fn);     \
    }
