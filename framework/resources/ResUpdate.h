// Package update: the remote package list of each package, the bundles that
// are new or newer, their download into the persistent resource folder, the
// update record that lets an interrupted update resume, and the new package
// list put in place at the end.
//
//   ResUpdateConfig::RES_WEB_URL() = "https://cdn.example.org/res/";
//   ResUpdateMgr::S().AddPackage(ResPackage("main", ProjectPathConfig::S().abRelativePath()), {});
//   ResUpdateMgr::S().CheckUpdate(Run<bool>([](bool needUpdate) {
//       if (needUpdate) ResUpdateMgr::S().StartUpdate(Run<bool>([](bool done) { ... }));
//   }));
//
// Checks on what comes from the server:
//   - every bundle is checked against the size and MD5 digest its entry in
//     the remote list gives; a file that does not match is not written;
//   - the remote package list must read as a package list;
//   - bundle names from the list become local paths only through
//     PathSafety (no "..", no absolute names): a name that would leave the
//     bundle folder is refused and fails the update;
//   - failed files are tried again at most kMaxUpdatePasses passes in all;
//     then the update ends with updateResult() false and the callback runs.
// Main thread only.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/ResDefine.h"

namespace Ostrel {

class ResUpdateConfig {
public:
    static std::string& RES_WEB_URL() {
        static std::string url;
        return url;
    }
    static std::string& ZIP_WEB_URL() {
        static std::string url;
        return url;
    }
};

class ResPackage {
public:
    ResPackage() = default;
    ResPackage(std::string packageName, std::string relativePath)
        : m_PackageName(std::move(packageName)), m_RelativePath(std::move(relativePath)) {}

    const std::string& packageName() const { return m_PackageName; }
    const std::string& relativePath() const { return m_RelativePath; }
    std::vector<std::string>& updateBlackList() { return m_UpdateBlackList; }
    const std::vector<std::string>& updateBlackList() const { return m_UpdateBlackList; }

    std::string configFile() const;
    const std::string& zipFileName();
    std::string zipUrl();
    std::string relativeLocalParentFolder() const;
    std::string relativeLocalPackageFolder() const;
    std::string GetABLocalRelativePath(const std::string& abName) const;
    static std::string GetAssetUrl(const std::string& assetName);
    // The package's name and folder come from the downloaded update
    // configuration: true when both stay inside the folders they are joined
    // to. No path is built from a package that is not confined.
    bool IsConfined() const;

private:
    std::string m_PackageName;
    std::string m_RelativePath;
    std::string m_ZipFileName;
    std::vector<std::string> m_UpdateBlackList;
};

class ResUpdateRecord {
public:
    struct RecordCell {
        std::string name;
        std::string md5;
        std::int64_t buildTime = 0;
        std::int32_t fileSize = 0;
    };

    explicit ResUpdateRecord(const ResPackage& package) : m_Package(package) {}
    ~ResUpdateRecord() { Close(); }

    std::string recordFilePath() const;
    void Load();
    void ModifyAssetDataTable(AssetDataTable& table) const;
    void AddRecord(const std::string& name, const std::string& md5, int fileSize, std::int64_t buildTime);
    void Close();
    void Delete();
    const std::vector<RecordCell>& cells() const { return m_UpdateRecordList; }

private:
    std::vector<RecordCell> m_UpdateRecordList;
    std::unique_ptr<std::ofstream> m_RecordFileStream;
    ResPackage m_Package;
};

class ResPackageHandler {
public:
    using Listener = Run<ResPackageHandler*>;
    static constexpr int kMaxUpdatePasses = 3;

    explicit ResPackageHandler(ResPackage package) : m_Package(std::move(package)) {}
    ~ResPackageHandler();

    static std::string AssetName2ResName(const std::string& assetName);

    void CheckUpdateList(Listener callback);
    void StartUpdate(Listener callback);
    void DownloadPackage(Listener callback);
    // Extracts the downloaded archive on a worker; the callback runs when it ends.
    void UnZipPackage(Listener callback);
    static std::optional<std::vector<ABUnit>> CalculateDeleteList(const AssetDataTable* local, const AssetDataTable* remote);
    void ClearLoader();
    void Dump() const;

    bool updateResult() const { return m_UpdateResult; }
    ResPackage& package() { return m_Package; }
    bool needUpdate() const { return m_NeedUpdateFileList && !m_NeedUpdateFileList->empty(); }
    float needUpdateFileSize() const { return m_NeedUpdateFileSize; }
    int needUpdateFileCount() const { return m_NeedUpdateFileCount; }
    float alreadyUpdateFileSize() const { return m_AlreadyUpdateFileSize; }
    int alreadyUpdateFileCount() const { return m_AlreadyUpdateFileCount; }
    std::string currentUpdateFile() const;
    const std::vector<ABUnit>* needUpdateFileList() const { return m_NeedUpdateFileList.get(); }
    bool isWorking() const { return m_Loader != nullptr; }

    // Checks a downloaded bundle against its list entry.
    static bool MatchesUnit(const ABUnit& unit, const std::vector<std::uint8_t>& raw);

private:
    void OnRemoteConfigLoad(bool result, IRes* res);
    void OnCheckLoaderFinish();
    void QueueList(const std::vector<ABUnit>& list);
    void OnFileResult(bool result, IRes* res);
    void OnPassFinish();
    void OnPackageDownloaded();
    void Finish(Listener& listener);

    bool m_UpdateResult = false;
    ResPackage m_Package;
    std::unique_ptr<std::vector<ABUnit>> m_NeedUpdateFileList;
    std::unique_ptr<std::map<std::string, ABUnit>> m_UpdateUnitMap;
    ResLoader* m_Loader = nullptr;
    Listener m_CheckListener;
    Listener m_DownloadListener;
    Listener m_UpdateListener;
    std::unique_ptr<ResUpdateRecord> m_Record;
    std::vector<ABUnit> m_UpdateFailedList;
    float m_NeedUpdateFileSize = 0;
    int m_NeedUpdateFileCount = 0;
    float m_AlreadyUpdateFileSize = 0;
    int m_AlreadyUpdateFileCount = 0;
    int m_Pass = 0;
    bool m_RefusedPath = false;
    // Lets an extraction that ends after this handler went tell nobody.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    bool m_CheckResult = false;
};

class ResUpdateMgr : public TSingleton<ResUpdateMgr> {
public:
    static constexpr int RES_UPDATE_EVENT_FINISH = 1;
    using PackageListener = Run<ResPackage*, int>;

    struct ResPackageWrap {
        ResPackage m_Package;
        PackageListener m_Listener;
        std::unique_ptr<ResPackageHandler> m_Handler;
        ResPackageHandler& handler() {
            if (!m_Handler) m_Handler = std::make_unique<ResPackageHandler>(m_Package);
            return *m_Handler;
        }
    };

    void OnSingletonInit() override {}

    void AddPackage(ResPackage package, PackageListener listener);
    void CheckUpdate(Run<bool> listener);
    void StartUpdate(Run<bool> listener);
    void Clear();

    bool isUpdateing() const { return m_IsUpdateing; }
    bool needUpdate() const;
    ResPackageHandler* currentUpdateHandler() const;
    float needUpdateFileSize() const;
    int needUpdateFileCount() const;
    float alreadyUpdateFileSize() const;
    int alreadyUpdateFileCount() const;
    int packageCount() const { return static_cast<int>(m_UpdatePackageList.size()); }

private:
    void OnCheckFinish(ResPackageHandler* handler);
    void StartNextPackage();
    void OnPackageUpdateFinish(ResPackageHandler* handler);
    void EndUpdate();

    std::vector<std::unique_ptr<ResPackageWrap>> m_UpdatePackageList;
    Run<bool> m_OnCheckUpdateListener;
    Run<bool> m_OnUpdateListener;
    int m_CheckFinishCount = 0;
    int m_UpdateIndex = -1;
    bool m_IsUpdateing = false;
};

} // namespace Ostrel
