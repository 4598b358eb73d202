/*
 * Describes apps from flat key-value rows and keeps two lists of app entries. An entry holds just
 * an identifier; its attribute getters build a row key and look it up on every call, so they
 * follow a table reload. The lists do not: GetConfigHandlerList fills the first on demand,
 * GetExtensionConfigList filters a copy of it, and both stay until Reset.
 */
#include "framework/tables/TDAppConfigTable.h"

#include <fmt/format.h>

#include "framework/foundation/util/RandomHelper.h"
#include "framework/tables/I18Mgr.h"
#include "platform/engine/Application.h"

namespace Ostrel {

// For identifier "com.example.app" and attribute "icon" the key is "com.example.app.icon".
std::string TDAppConfigTable::ConfigHandler::Attribute(std::string_view attribute) const {
    const auto row = GetData(fmt::format("{}.{}", m_Identifier, attribute));
    return row ? row->value() : std::string();
}

std::string TDAppConfigTable::ConfigHandler::Localised(std::string_view attribute) const {
    const auto row = GetData(fmt::format("{}.{}_{}", m_Identifier, attribute, I18Mgr::S().langugePrefix()));
    // Only a missing row leads to the plain attribute; a localised row with an empty value is
    // returned as it is.
    return row ? row->value() : Attribute(attribute);
}

std::string TDAppConfigTable::ConfigHandler::version() const { return Attribute("version"); }
std::string TDAppConfigTable::ConfigHandler::name() const { return Localised("name"); }
std::string TDAppConfigTable::ConfigHandler::desc() const { return Localised("desc"); }
std::string TDAppConfigTable::ConfigHandler::app_id() const { return Attribute("app_id"); }
std::string TDAppConfigTable::ConfigHandler::download_url() const { return Attribute("download_android"); }
std::string TDAppConfigTable::ConfigHandler::icon() const { return Attribute("icon"); }
std::string TDAppConfigTable::ConfigHandler::preview_image() const { return Attribute("preview_image"); }

// The optional tells "not built yet" from "built and empty", so a table without apps is not
// scanned again on each call.
std::optional<std::vector<TDAppConfigTable::ConfigHandler>>& TDAppConfigTable::HandlerList() {
    static std::optional<std::vector<ConfigHandler>> list;
    return list;
}

std::optional<std::vector<TDAppConfigTable::ConfigHandler>>& TDAppConfigTable::ExtensionList() {
    static std::optional<std::vector<ConfigHandler>> list;
    return list;
}

void TDAppConfigTable::InitConfigHandlerList() {
    auto& list = HandlerList();
    if (list) return;
    list.emplace();
    for (const auto& row : dataList()) {
        // The match is exact and case-sensitive: "android" makes no entry.
        if (row->value() == "Android" || row->value() == "Universal") list->emplace_back(row->id());
    }
}

const std::vector<TDAppConfigTable::ConfigHandler>& TDAppConfigTable::GetConfigHandlerList() {
    InitConfigHandlerList();
    return *HandlerList();
}

const TDAppConfigTable::ConfigHandler* TDAppConfigTable::GetConfigHandler(std::string_view bundleID) {
    for (const auto& handler : GetConfigHandlerList()) {
        if (handler.identifier() == bundleID) return &handler;
    }
    return nullptr;
}

const std::vector<TDAppConfigTable::ConfigHandler>& TDAppConfigTable::GetExtensionConfigList() {
    auto& list = ExtensionList();
    if (!list) {
        list.emplace();
        const std::string self = Engine::Application::identifier();
        for (const auto& handler : GetConfigHandlerList()) {
            if (handler.identifier() != self) list->push_back(handler);
        }
    }
    return *list;
}

const TDAppConfigTable::ConfigHandler* TDAppConfigTable::GetRandomExtensionConfig() {
    const auto& list = GetExtensionConfigList();
    if (list.empty()) return nullptr;
    const int index = RandomHelper::Range(0, static_cast<std::int32_t>(list.size()));
    // With 3 entries the usable indexes are 0 to 2; anything else gives null instead of a read
    // past the end.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// Both go together, since the second list is derived from the first. References and entry pointers
// handed out earlier are invalid afterwards.
void TDAppConfigTable::Reset() {
    HandlerList().reset();
    ExtensionList().reset();
}

} // namespace Ostrel
