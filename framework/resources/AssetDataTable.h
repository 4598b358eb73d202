// The package lists ("asset_bindle_config.bin"): which bundles exist, what
// each holds and what it depends on, read into the asset table.
//
//   AssetDataTable::S().LoadPackageFromFile(path);   // one list
//   AssetDataTable::S().SwitchLanguage("cn");        // choose the language packages
//   const AssetData* d = AssetDataTable::S().GetAssetData("MainPanel");   // any letter case
//
// Each list is one package (a key, a build time, its bundles, its asset
// names). A list read later replaces an earlier one of the same key unless
// it is older, so a downloaded copy wins over the packaged one of equal or
// older build time. Packages whose key contains "i18res" take part only
// when their key holds the active language marker ("i18res/[en]").
//
// The file is the binary object format (platform/serial/Nrbf.h), read with
// the strict, bounded reader; a broken or foreign list is logged and
// skipped. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "platform/serial/Nrbf.h"

namespace Ostrel {

// One bundle.
class ABUnit {
public:
    ABUnit() = default;
    // An empty dependency list is kept as none.
    ABUnit(std::string name, std::vector<std::string> depends, std::string md5, std::int64_t buildTime,
           std::int32_t fileSize);

    std::string abName;
    std::optional<std::vector<std::string>> abDepends; // none when empty
    std::string md5;
    std::int64_t buildTime = 0;
    std::int32_t fileSize = 0;

    std::string ToString() const;
};

// One asset name of a package.
class AssetData {
public:
    AssetData() = default;
    AssetData(std::string assetName, std::int32_t abIndex, std::int16_t assetType)
        : m_AssetName(std::move(assetName)), m_AbIndex(abIndex), m_AssetType(assetType) {}

    const std::string& assetName() const { return m_AssetName; }
    std::int32_t assetBundleIndex() const { return m_AbIndex; }
    std::int16_t assetType() const { return m_AssetType; }

private:
    std::string m_AssetName;
    std::int32_t m_AbIndex = 0;
    std::int16_t m_AssetType = 0;
};

// One package in memory.
class AssetDataPackage {
public:
    static constexpr const char* kSerializeClass = "Ostrel.AssetDataPackage+SerializeData";
    static constexpr const char* kABUnitClass = "Ostrel.ABUnit";
    static constexpr const char* kAssetDataClass = "Ostrel.AssetData";

    // The stored form.
    struct SerializeData {
        std::string key;
        std::vector<ABUnit> abUnitArray;
        std::vector<AssetData> assetDataArray;
        std::int64_t buildTime = 0;

        Engine::Nrbf::ClassObject ToNrbf() const;
        // Null when the object is not of the stored class or its members do
        // not have the stored shape; the reason goes to *error.
        static std::optional<SerializeData> FromNrbf(const Engine::Nrbf::ClassObject& object, std::string* error);
    };

    AssetDataPackage(std::string key, std::string exportPath, std::int64_t buildTime);
    AssetDataPackage(const SerializeData& data, std::string path);

    const std::string& key() const { return m_Key; }
    std::int64_t buildTime() const { return m_BuildTime; }
    const std::string& exportPath() const { return m_ExportPath; }
    const std::string& folderPath() const { return m_FolderPath; }
    const std::vector<ABUnit>& abUnits() const { return m_ABUnitArray; }

    void SetSerizlizeData(const SerializeData& data);
    void Reset();

    int AddAssetBundleName(const std::string& name, const std::vector<std::string>& depends, const std::string& md5,
                           std::int32_t fileSize, std::int64_t buildTime);
    int GetAssetBundleIndex(const std::string& name) const;
    bool AddAssetData(const AssetData& data);
    const AssetData* GetAssetData(const std::string& name) const;
    // The name of the bundle at `index` when this package lists the asset
    // (its name in any letter case, as GetAssetData takes it).
    bool GetAssetBundleName(const std::string& assetName, int index, std::string& result) const;
    bool GetAssetBundlePath(const std::string& assetName, std::string& result) const;
    const ABUnit* GetABUnit(const std::string& assetName) const;
    std::vector<ABUnit> GetAllABUnit() const { return m_ABUnitArray; }
    bool GetAssetBundleDepends(const std::string& abName, std::optional<std::vector<std::string>>& depends) const;

    bool LoadFromFile(const std::string& path);
    SerializeData GetSerializeData() const;
    // Writes "{outFolder}{exportPath}/asset_bindle_config.bin" (atomically).
    bool Save(const std::string& outFolder) const;
    void Dump() const;

private:
    std::string m_Key;
    std::int64_t m_BuildTime = 0;
    std::string m_ExportPath;
    std::string m_FolderPath;
    std::vector<ABUnit> m_ABUnitArray;
    std::unique_ptr<std::map<std::string, AssetData>> m_AssetDataMap; // lower-cased names
};

class AssetDataTable : public TSingleton<AssetDataTable> {
public:
    // The shared table is S(); a free-standing one serves comparisons.
    AssetDataTable() = default;

    void LoadPackageFromFile(const std::string& path);
    // Reads one list's bytes (path is used for messages and the folder).
    void LoadPackageFromBytes(const std::vector<std::uint8_t>& bytes, const std::string& path);
    void Reset();
    void SwitchLanguage(const std::string& key);

    const AssetData* GetAssetData(const std::string& assetName) const;
    std::optional<std::string> GetAssetBundleName(const std::string& assetName, int index) const;
    std::optional<std::string> GetAssetBundlePath(const std::string& assetName) const;
    std::optional<std::vector<std::string>> GetAllDependenciesByUrl(const std::string& url) const;
    const ABUnit* GetABUnit(const std::string& name) const;
    std::vector<ABUnit> GetAllABUnit() const;
    AssetDataPackage* GetAssetDataPackage(const std::string& key) const;

    // Build side.
    int AddAssetBundleName(const std::string& name, const std::vector<std::string>& depends, const std::string& md5,
                           std::int32_t fileSize, std::int64_t buildTime, AssetDataPackage** package);
    bool AddAssetData(const std::string& key, const AssetData& data);
    void BuildAssetDataPackage(const AssetDataPackage::SerializeData& data, const std::string& path);
    bool Save(const std::string& outFolder) const;
    void Dump() const;

    // Package key and export path of a bundle name ("i18res/en/ui" ->
    // "i18res/[en]" and "i18res/en"; "ui/main" -> "ui").
    static void GetPackageKey(const std::string& abName, std::string& key, std::string& exportPath);

    const std::vector<std::unique_ptr<AssetDataPackage>>& allAssetDataPackages() const { return m_AllAssetDataPackages; }
    const std::vector<AssetDataPackage*>& activeAssetDataPackages() const { return m_ActiveAssetDataPackages; }

private:
    std::vector<std::unique_ptr<AssetDataPackage>> m_AllAssetDataPackages;
    std::vector<AssetDataPackage*> m_ActiveAssetDataPackages;
};

class ABUnitHelper {
public:
    // The bundles of newData that are new (when addNew) or changed: another
    // digest and an older build time in oldData. Walks newData backwards.
    static std::optional<std::vector<ABUnit>> CalculateLateList(const AssetDataTable* oldData,
                                                                const AssetDataTable* newData, bool addNew);
};

} // namespace Ostrel
