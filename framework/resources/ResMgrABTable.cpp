// The resource manager's asset-bundle tables: reading the package lists at
// start-up and the new-install clean-up of downloaded bundles.
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/Log.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/ProjectPathConfig.h"
#include "framework/resources/ResMgr.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

// The package lists inside the application package: the packaged folders
// the package holds, and the bundle folder of the packaged folder when the
// package is read from a folder.
std::vector<std::string> PackagedListPaths() {
    const std::string fileName = ProjectPathConfig::S().abConfigfileName();
    std::vector<std::string> found;
    FileMgr::S().GetFileInInner(fileName, &found);
    // Without an archive the bundle folder is searched as well, which can turn up lists the first
    // search already found.
    if (!FileMgr::S().hasPackageArchive()) {
        std::vector<std::string> inBundleFolder;
        FilePath::GetFileInFolder(FilePath::streamingAssetsPath() + ProjectPathConfig::S().abRelativePath(), fileName,
                                  &inBundleFolder);
        // Paths are compared in canonical form, so two spellings of one file, such as "a/./b" and
        // "a/b", count as one and the list is not loaded twice.
        std::set<std::string> seen;
        for (const auto& p : found) seen.insert(std::filesystem::weakly_canonical(p).string());
        for (const auto& p : inBundleFolder)
            if (seen.insert(std::filesystem::weakly_canonical(p).string()).second) found.push_back(p);
    }
    return found;
}

// Searched twice on a new install: once to fill the clean-up's scratch table, and again by
// ReloadABTable after the deletions.
std::vector<std::string> DownloadedListPaths() {
    std::vector<std::string> found;
    FilePath::GetFileInFolder(FilePath::persistentDataPath4Res(), ProjectPathConfig::S().abConfigfileName(), &found);
    return found;
}

} // namespace

// The order matters: ProcessNewInstall compares against this table while it holds nothing but the
// packaged lists, so the downloaded ones may be read only afterwards.
void ResMgr::ReloadABTable() {
    AssetDataTable& table = AssetDataTable::S();
    table.Reset();
    for (const std::string& path : PackagedListPaths()) table.LoadPackageFromFile(path);
    ProcessNewInstall();
    for (const std::string& path : DownloadedListPaths()) table.LoadPackageFromFile(path);
    table.SwitchLanguage("cn");
}

void ResMgr::ProcessNewInstall() {
    AssetDataTable& table = AssetDataTable::S();
    const std::string storedKey = Engine::Prefs::GetString(INNER_RES_PACKAGE);
    const std::int64_t storedTime = Engine::Prefs::GetInt(INNER_RES_BUILDTIME, 0);
    // No stored key means no earlier run saved one, so the check counts as a new install.
    bool newInstall = storedKey.empty();
    if (!newInstall) {
        AssetDataPackage* package = table.GetAssetDataPackage(storedKey);
        // The build time is narrowed to 32 bits exactly as it is when stored below, so both sides
        // compare alike. A difference of 1 is tolerated: with 1000 stored, 1001 is the same
        // install and 1002 a new one.
        newInstall = package == nullptr ||
                     std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(package->buildTime())) - storedTime) > 1;
    }
    Log::i(std::string("Check Is New Install:") + (newInstall ? "True" : "False"));
    if (!newInstall) return;

    // A separate table keeps the downloaded entries out of the shared one during the comparison.
    AssetDataTable downloaded;
    for (const std::string& path : DownloadedListPaths()) downloaded.LoadPackageFromFile(path);
    // The downloaded table stands where the update check passes the local one, and the packaged
    // table where it passes the remote one. Swapping them would change which bundles get deleted.
    std::optional<std::vector<ABUnit>> late = ABUnitHelper::CalculateLateList(&downloaded, &table, false);
    if (late) {
        for (const ABUnit& unit : *late) {
            // The names come from downloaded lists: AssetBundleName2ExterUrl
            // refuses any that would leave the bundle folder.
            const std::string path = ProjectPathConfig::AssetBundleName2ExterUrl(unit.abName);
            if (path.empty()) {
                Log::w("Refused To Delete AssetBundle:" + unit.abName);
                continue;
            }
            std::error_code ec;
            // symlink_status looks at the link itself, so a symbolic link is neither file nor
            // directory here and stays untouched.
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) ||
                std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) {
                std::filesystem::remove_all(path, ec);
                // A failed deletion is only logged; the loop goes on to the remaining bundles.
                if (ec) Log::w("Failed Delete AssetBundle:" + path);
            }
        }
    }
    // Remembers the first package as the identity the next start compares with. With no package
    // loaded, the stored pair stays as it was.
    if (!table.allAssetDataPackages().empty()) {
        const AssetDataPackage& first = *table.allAssetDataPackages().front();
        Engine::Prefs::SetString(INNER_RES_PACKAGE, first.key());
        Engine::Prefs::SetInt(INNER_RES_BUILDTIME, static_cast<std::int32_t>(first.buildTime()));
        Engine::Prefs::Save();
    }
}

} // namespace Ostrel
