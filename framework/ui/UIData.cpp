/*
 * Keeps the registered UI definitions in two process-wide maps: one owns them by id, the other
 * borrows pointers to them by short name. In bundle mode a definition cuts its name down to the
 * asset name while it is built, and Add then takes the short name from that result as the key.
 * Lookups by id and by name can lead to the same object, so a change made through FindMutable is
 * seen by both.
 */
#include "framework/ui/UIData.h"

#include <fmt/format.h>

#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/Log.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

UIData::UIData(int uiID, std::string panelClassType, std::string name, bool isABMode)
    : m_Name(std::move(name)), m_UIID(uiID), m_PanelClassType(std::move(panelClassType)), m_IsABMode(isABMode) {
    if (m_IsABMode) m_Name = PathHelper::FullAssetPath2Name(m_Name);
}

std::string UIData::shortName() const {
    std::size_t slash = m_Name.rfind('/');
    return slash == std::string::npos ? m_Name : m_Name.substr(slash + 1);
}

std::string UIData::fullPath() const {
    if (m_IsABMode) return m_Name;
    std::string prefix = prefixPath();
    if (prefix.empty()) return {};
    // A malformed format string, such as one with an unclosed brace, makes fmt throw; the caller
    // then gets the same empty path as for a missing prefix.
    try {
        return fmt::format(fmt::runtime(prefix), m_Name);
    } catch (const std::exception&) {
        Log::e("UIData Bad Prefix Path:" + prefix);
        return {};
    }
}

// Changes only the name; the name map keeps the key under which Add entered the definition.
void UIData::ProcessNameAsABMode() {
    if (m_IsABMode) m_Name = PathHelper::FullAssetPath2Name(m_Name);
}

PanelData::PanelData(int uiID, std::string panelClassType, std::string name, bool isABMode)
    : UIData(uiID, std::move(panelClassType), std::move(name), isABMode) {
    m_IsSingleton = true;
    m_CacheCount = 0;
}

PanelData::PanelData(int uiID, std::string panelClassType, std::string name, bool singleton, int cacheCount,
                     bool isABMode)
    : UIData(uiID, std::move(panelClassType), std::move(name), isABMode) {
    m_IsSingleton = singleton;
    m_CacheCount = cacheCount;
}

PageData::PageData(int uiID, std::string pageClassType, std::string name, bool isABMode)
    : UIData(uiID, std::move(pageClassType), std::move(name), isABMode) {
    m_IsSingleton = false;
    // With -1 registered, one short cache request only brings cacheCount() to 0; it takes two to
    // get above it.
    m_CacheCount = -1;
}

std::map<int, std::unique_ptr<UIData>>& UIDataTable::DataMap() {
    static auto* map = new std::map<int, std::unique_ptr<UIData>>();
    return *map;
}

std::map<std::string, UIData*>& UIDataTable::NameMap() {
    static auto* map = new std::map<std::string, UIData*>();
    return *map;
}

void UIDataTable::Add(std::unique_ptr<UIData> data) {
    if (!data) return;
    auto& byId = DataMap();
    if (byId.count(data->uiID()) != 0) {
        Log::w("Already Add UIData:" + std::to_string(data->uiID()));
        return;
    }
    // Taken before the move below empties `data`; the name map keeps this pointer without owning
    // it.
    UIData* raw = data.get();
    byId.emplace(raw->uiID(), std::move(data));
    auto [it, added] = NameMap().emplace(raw->shortName(), raw);
    if (!added) Log::w("Already Add UIData Name:" + raw->shortName());
}

const UIData* UIDataTable::Find(int uiID) { return FindMutable(uiID); }

UIData* UIDataTable::FindMutable(int uiID) {
    auto& byId = DataMap();
    auto it = byId.find(uiID);
    return it == byId.end() ? nullptr : it->second.get();
}

const UIData* UIDataTable::Get(const std::string& name) {
    auto& byName = NameMap();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

int UIDataTable::PanelName2UIID(const std::string& name) {
    const UIData* data = Get(name);
    return data ? data->uiID() : -1;
}

void UIDataTable::Clear() {
    // Names go first, since their pointers refer to objects that the id map destroys.
    NameMap().clear();
    DataMap().clear();
    s_IsABMode = false;
}

std::string UIDataTable::CheckedClass(const std::string& className, bool page) {
    if (className.empty()) return {};
    bool known = Engine::ClassRegistry::IsRegistered<AbstractPanel>(className) ||
                 (page && Engine::ClassRegistry::IsRegistered<AbstractPage>(className));
    if (known) return className;
    Log::e("UIData Unknown Class:" + className);
    return {};
}

} // namespace Ostrel
