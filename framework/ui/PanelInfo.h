// The UI manager's record of one panel instance (UIMgr::PanelInfo).
//
// A record knows its UI id and panel id, the panels it is open for (its
// masters) with the arguments each gave, the master it is shown under and
// the sort index that follows, its panel instance with the loader holding
// the template, its load and visibility state, the listeners waiting for the
// open, and the single-instance pages attached to it.
//
// Records and master entries are pooled (ObjectPool). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Cacheable.h"
#include "framework/foundation/core/Run.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/PanelResLoader.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace Engine {
class SceneObject;
class Transform;
} // namespace Engine

namespace Ostrel {

using PanelListener = Run<AbstractPanel*>;

class PanelInfo : public ICacheAble {
public:
    enum class ePanelState : std::uint8_t { UnInit = 0, Loading = 1, Ready = 2, UnVisible = 3, OnlyVisible = 4, Interactive = 5 };

    // One master's entry.
    class OpenParam : public ICacheAble {
    public:
        int MasterID = -1;
        Ostrel::Args Args;
        bool m_CacheFlag = false;
        int SortIndexOffset = 0;

        OpenParam* Set(int masterID, int sortIndexOffset, const Ostrel::Args& args);
        void OnCacheReset() override;
        bool cacheFlag() const override { return m_CacheFlag; }
        void cacheFlag(bool value) override { m_CacheFlag = value; }
    };

    // One single-instance page.
    class PageWrap {
    public:
        explicit PageWrap(int uiID) : m_UIID(uiID) {}
        int uiID() const { return m_UIID; }
        AbstractPage* page() const { return m_Page.Get(); }
        bool hasResult() const { return m_HasResult; }
        // Every chained listener is called with the page, then the chain is cleared.
        void page(AbstractPage* value);
        // Called at once when the page is there, else chained.
        void AddListener(const PageListener& listener);

    private:
        int m_UIID;
        Engine::Handle<AbstractPage> m_Page;
        bool m_HasResult = false;
        PageListener m_Listeners;
    };

    PanelInfo() = default;
    ~PanelInfo() override;
    PanelInfo(const PanelInfo&) = delete;
    PanelInfo& operator=(const PanelInfo&) = delete;

    void Set(int uiID, int panelID);

    int panelID() const { return m_PanelID; }
    int uiID() const { return m_UIID; }
    int nextMaster() const { return m_NextMaster; }
    int currentMaster() const { return m_CurrentMaster; }
    int sortIndex() const;
    void sortIndex(int value) { m_SortIndex = value; }
    // The index this record took from the UI root (a panel with a fixed index
    // reports that one as sortIndex, but gives back this one at its close).
    int slotSortIndex() const { return m_SortIndex; }
    bool isReady() const { return m_Panel.IsValid(); }
    int maxSortingOrder() const;
    PanelHideMask hideMask() const;
    AbstractPanel* abstractPanel() const { return m_Panel.Get(); }
    void abstractPanel(AbstractPanel* panel);
    bool customVisibleFlag() const { return m_CustomVisibleFlag; }
    void customVisibleFlag(bool value);
    ePanelState panelState() const { return m_PanelState; }
    Engine::Vector3 defaultPos() const { return m_DefaultPos; }
    bool isStateDirty() const { return m_IsStateDirty; }
    IPanelResLoader* resLoader() const { return m_ResLoader.get(); }
    int masterCount() const { return m_OpenInfoList ? static_cast<int>(m_OpenInfoList->size()) : 0; }

    void AddMaster(int master, int sortIndexOffset, const Args& args);
    void RemoveMaster(int panelID);
    void SelectNextMaster();
    OpenParam* GetOpenInfo(int master) const;

    void AddOpenCallback(const PanelListener& listener);
    void CallOpenCallbck();

    void OpenPanel();
    void ClosePanel(bool destroy);

    void LoadPanelResAsync();
    void OnPanelResLoadSuccess(const Engine::AssetPtr& tpl);

    void LoadPageResAsync(int uiID, Engine::Transform* parent, bool singleton, const PageListener& listener);
    void OnPageResLoadSuccess(int uiID, Engine::Transform* parent, const Engine::AssetPtr& tpl, bool singleton,
                              const PageListener& listener);
    AbstractPage* GetPage(int uiID) const;
    PageWrap* FindPageWrap(int uiID) const;

    void SetActive(bool visible, bool interactive);
    void SetStateDirty() { m_IsStateDirty = true; }
    void SetSortingOrderDirty();
    void SetSiblingIndexAndSortingOrder(int siblingIndex, int sortingOrder);

    void OnCacheReset() override;
    bool cacheFlag() const override { return m_CacheFlag; }
    void cacheFlag(bool value) override { m_CacheFlag = value; }

private:
    IPanelResLoader& TakeLoader();
    void ClearOpenInfo(bool toPool);

    Engine::Handle<AbstractPanel> m_Panel;
    int m_PanelID = -1;
    int m_UIID = -1;
    int m_NextMaster = -1;
    int m_CurrentMaster = -1;
    std::unique_ptr<std::vector<OpenParam*>> m_OpenInfoList;
    int m_SortIndex = -1;
    Engine::Vector3 m_DefaultPos;
    ePanelState m_PanelState = ePanelState::UnInit;
    bool m_CacheFlag = false;
    bool m_CustomVisibleFlag = true;
    bool m_IsStateDirty = false;
    std::unique_ptr<IPanelResLoader> m_ResLoader;
    PanelListener m_OpenListeners;
    std::unique_ptr<std::vector<PageWrap>> m_PageWrapList;
    // Counts uses of this record (each bind and each reset), so code that
    // called out can tell whether the record still holds the same panel.
    std::uint64_t m_Generation = 0;
};

} // namespace Ostrel
