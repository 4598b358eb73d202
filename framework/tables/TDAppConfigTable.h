// The app table ("app_config"): a key-value table describing apps by bundle
// identifier, filed by Id.
//
// A row valued exactly "Android" or "Universal" names an app (its Id is the
// identifier); the app's attributes are the rows "<identifier>.version",
// ".name_<lang>" / ".name", ".desc_<lang>" / ".desc", ".app_id",
// ".download_android", ".icon" and ".preview_image".
//
//   for (const auto& app : TDAppConfigTable::GetConfigHandlerList()) Show(app.name(), app.icon());
//   const auto* other = TDAppConfigTable::GetRandomExtensionConfig();   // null when none
//
// The entry lists are built on first use and kept; a reload of the table
// changes them only after Reset(). Main thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

class TDAppConfig {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDAppConfig>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    void Reset() {}

    const std::string& id() const { return m_Id; }
    const std::string& value() const { return m_Value; }

private:
    static std::span<const TableField<TDAppConfig>> Fields() {
        static const TableField<TDAppConfig> fields[] = {{"Id", &TDAppConfig::m_Id}, {"Value", &TDAppConfig::m_Value}};
        return fields;
    }

    std::string m_Id;
    std::string m_Value;
};

class TDAppConfigTable : public TDTable<TDAppConfigTable, TDAppConfig, std::string> {
public:
    static constexpr TableTraits kTraits{"app_config", "TDAppConfig", "TDAppConfigTable", MissingKeyLog::Warning, RowReset::None};
    static const std::string& KeyOf(const TDAppConfig& row) { return row.id(); }

    // One app entry. Every attribute is looked up in the table when asked
    // (a missing row: the table's warning and the empty text).
    class ConfigHandler {
    public:
        explicit ConfigHandler(std::string identifier) : m_Identifier(std::move(identifier)) {}
        const std::string& identifier() const { return m_Identifier; }

        std::string version() const;
        // "<id>.name_<current language prefix>", else "<id>.name", else "".
        std::string name() const;
        std::string desc() const;
        std::string app_id() const;
        std::string download_url() const;
        std::string icon() const;
        std::string preview_image() const;

    private:
        std::string Attribute(std::string_view attribute) const;
        std::string Localised(std::string_view attribute) const;

        std::string m_Identifier;
    };

    static void InitConfigHandlerList();
    static const std::vector<ConfigHandler>& GetConfigHandlerList();
    // The first entry of that identifier, or null. Valid until Reset().
    static const ConfigHandler* GetConfigHandler(std::string_view bundleID);
    // The entries other than the running application's own identifier.
    static const std::vector<ConfigHandler>& GetExtensionConfigList();
    // An entry of GetExtensionConfigList at RandomHelper::Range(0, count); null when empty.
    static const ConfigHandler* GetRandomExtensionConfig();
    // Forgets both entry lists.
    static void Reset();

private:
    static std::optional<std::vector<ConfigHandler>>& HandlerList();
    static std::optional<std::vector<ConfigHandler>>& ExtensionList();
};

} // namespace Ostrel
