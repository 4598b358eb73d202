// The panel registry: which template, class, instance rule and cache count
// belong to each UI id.
//
//   UIDataTable::SetABMode(true);
//   UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "", "Common/FloatMessagePanel1", true, 1);
//   PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
//   UIDataTable::SetABMode(false);
//   UIDataTable::AddPanelData(UIID::TopPanel, "TopPanel", "GamePanels/TopPanel/TopPanel", true, 0);
//   const UIData* data = UIDataTable::Get(UIID::TopPanel);
//   data->fullPath();   // "Resources/UI/Panels/GamePanels/TopPanel/TopPanel"
//
// A definition in bundle mode is addressed by its bare asset name
// ("FloatMessagePanel1"); otherwise by its class's prefix format filled with
// the registered name. The panel class is a class name registered with the
// engine's class registry (for AbstractPanel, or AbstractPage for pages);
// empty means "not checked", and an unknown name is logged and dropped.
//
// The registry is filled once at start-up and read on the main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/foundation/core/EnumName.h"

namespace Ostrel {

class UIData {
public:
    UIData(int uiID, std::string panelClassType, std::string name, bool isABMode);
    virtual ~UIData() = default;

    const std::string& name() const { return m_Name; }
    int uiID() const { return m_UIID; }
    // The registered class name; empty: not checked.
    const std::string& panelClassType() const { return m_PanelClassType; }
    bool isSingleton() const { return m_IsSingleton; }
    bool isABMode() const { return m_IsABMode; }
    int shortCacheCount() const { return m_ShortCacheCount; }
    void shortCacheCount(int value) { m_ShortCacheCount = value; }
    // The registered cache count plus the short cache count.
    int cacheCount() const { return m_CacheCount + m_ShortCacheCount; }
    // The name after its last "/".
    std::string shortName() const;

    // Bundle mode: the name; otherwise the prefix format with the name as {0}.
    virtual std::string fullPath() const;
    virtual std::string prefixPath() const { return {}; }

    // In bundle mode, reduces the name to its asset name again.
    void ProcessNameAsABMode();

protected:
    std::string m_Name;
    int m_UIID = 0;
    std::string m_PanelClassType;
    int m_CacheCount = 0;
    int m_ShortCacheCount = 0;
    bool m_IsSingleton = true;
    bool m_IsABMode = false;
};

class PanelData : public UIData {
public:
    static inline std::string PREFIX_PATH;

    // Single instance, cache count 0.
    PanelData(int uiID, std::string panelClassType, std::string name, bool isABMode);
    PanelData(int uiID, std::string panelClassType, std::string name, bool singleton, int cacheCount, bool isABMode);
    std::string prefixPath() const override { return PREFIX_PATH; }
};

class PageData : public UIData {
public:
    static inline std::string PREFIX_PATH;

    // Always multi-instance with cache count -1.
    PageData(int uiID, std::string pageClassType, std::string name, bool isABMode);
    std::string prefixPath() const override { return PREFIX_PATH; }
};

class UIDataTable {
public:
    static void SetABMode(bool abMode) { s_IsABMode = abMode; }
    static bool abMode() { return s_IsABMode; }

    template <EventKey T>
    static void AddPanelData(T uiID, const std::string& panelClass, const std::string& pName, bool singleton,
                             int cacheCount) {
        Add(std::make_unique<PanelData>(ToKey(uiID), CheckedClass(panelClass, false), pName, singleton, cacheCount,
                                        s_IsABMode));
    }
    template <EventKey T>
    static void AddPageData(T uiID, const std::string& pageClass, const std::string& pName) {
        Add(std::make_unique<PageData>(ToKey(uiID), CheckedClass(pageClass, true), pName, s_IsABMode));
    }

    // Null is ignored; an id already registered keeps its first definition
    // ("Already Add UIData:" + id). A new id whose short name another id
    // already has is registered by id; the name keeps naming the first one
    // (warning "Already Add UIData Name:" + name).
    static void Add(std::unique_ptr<UIData> data);

    template <EventKey T>
    static const UIData* Get(T uiID) {
        return Find(ToKey(uiID));
    }
    static const UIData* Get(const std::string& name);
    static int PanelName2UIID(const std::string& name);

    // For the UI manager's short cache counts.
    static UIData* FindMutable(int uiID);

    // Empties the registry and bundle mode (tests; a run never removes).
    static void Clear();

private:
    static const UIData* Find(int uiID);
    // The class name when it is registered for its base, else "" (logged).
    static std::string CheckedClass(const std::string& className, bool page);

    static std::map<int, std::unique_ptr<UIData>>& DataMap();
    static std::map<std::string, UIData*>& NameMap();
    static inline bool s_IsABMode = false;
};

} // namespace Ostrel
