// Sections: ResPackage | ResUpdateRecord | ResPackageHandler | ResUpdateMgr
#include "framework/resources/ResUpdate.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/util/Helper.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/PathSafety.h"
#include "framework/resources/HotUpdateRes.h"
#include "framework/resources/ProjectPathConfig.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "framework/resources/WWWDownloader.h"
#include "framework/resources/ZipMgr.h"
#include "framework/foundation/util/TextCase.h"
#include "platform/crypto/Crypto.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

// The variable is there for its initializer, which registers the listener during static
// initialization. A world reset then drops the packages along with their handlers and pending
// listeners.
const int s_ResetManager = Engine::World::AddResetListener([] { ResUpdateMgr::S().Clear(); });

// Gives the resource its download settings; false when the loader did not take the name.
bool SetUpdateInfo(const std::string& resName, const std::string& localPath, const std::string& url, int size,
                   OnDownloadValidCheck checker) {
    ResMgr* mgr = ResMgr::S();
    // The lookup never creates, so the name must already be registered: callers run Add2Load
    // first, then this, then LoadAsync.
    HotUpdateRes* res = mgr != nullptr ? mgr->GetRes<HotUpdateRes>(resName) : nullptr;
    if (res == nullptr) return false;
    res->SetUpdateInfo(localPath, url, size, std::move(checker));
    return true;
}

} // namespace

// ---- ResPackage ---------------------------------------------------------------------------------

std::string ResPackage::configFile() const {
    // No separator is put between the first two parts, so the relative path must bring its own
    // trailing slash: "res/" and "game/level1" give "res/game/level1/" plus the list's file name.
    return fmt::format("{0}{1}/{2}", m_RelativePath, m_PackageName, ProjectPathConfig::S().abConfigfileName());
}

// Built on the first call and then kept. Slashes become underscores so the archive has a flat
// name: "game/level1" gives "game_level1.zip".
const std::string& ResPackage::zipFileName() {
    if (m_ZipFileName.empty()) {
        m_ZipFileName = m_PackageName;
        std::replace(m_ZipFileName.begin(), m_ZipFileName.end(), '/', '_');
        m_ZipFileName += ".zip";
    }
    return m_ZipFileName;
}

std::string ResPackage::zipUrl() { return ResUpdateConfig::ZIP_WEB_URL() + zipFileName(); }

// Keeps the trailing slash: "game/level1" under "res/" gives "res/game/", and a name without a
// slash gives just "res/".
std::string ResPackage::relativeLocalParentFolder() const {
    const auto slash = m_PackageName.rfind('/');
    return m_RelativePath + (slash == std::string::npos ? std::string() : m_PackageName.substr(0, slash + 1));
}

std::string ResPackage::relativeLocalPackageFolder() const { return m_RelativePath + m_PackageName; }

// Bundle names are relative to the relative path, not to the package's own folder.
std::string ResPackage::GetABLocalRelativePath(const std::string& abName) const { return fmt::format("{0}{1}", m_RelativePath, abName); }

std::string ResPackage::GetAssetUrl(const std::string& assetName) { return ResUpdateConfig::RES_WEB_URL() + assetName; }

// The package name is tested alone as well as joined, because a prefix would hide a leading "/".
// Every operation that builds a path from the package asks this first.
bool ResPackage::IsConfined() const {
    if (!PathSafety::IsConfinedName(m_PackageName) || !PathSafety::IsConfinedName(relativeLocalPackageFolder())) {
        Log::e("Update Package Refused, Its Name Leaves The Resource Folder:" + m_RelativePath + m_PackageName);
        return false;
    }
    return true;
}

// ---- ResUpdateRecord ----------------------------------------------------------------------------

std::string ResUpdateRecord::recordFilePath() const {
    // An empty path is the refusal signal; Load, AddRecord and Delete all stop on it.
    if (!m_Package.IsConfined()) return {};
    return FilePath::persistentDataPath4Res() + m_Package.relativeLocalPackageFolder() + "/update_config.bin";
}

// Reads back what an unfinished update had already fetched. A missing or empty file leaves the
// list in memory unchanged.
void ResUpdateRecord::Load() {
    const std::string path = recordFilePath();
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return;
    m_UpdateRecordList.clear();
    std::size_t start = 0;
    // A last line without a newline ends at the text's size, which puts start one past it and ends
    // the loop. After a trailing newline, start equals the size, giving one empty line that is
    // skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const auto parts = Helper::String2ListString(line, ":");
        // Lines with fewer than four fields, such as one cut off while being written, are ignored.
        if (parts.size() <= 3) continue;
        // The file order is name, digest, size, build time, but the cell takes the build time
        // before the size. "ui/main:ab12:2048:17" becomes size 2048 and build time 17.
        m_UpdateRecordList.push_back({parts[0], parts[1], Helper::String2Int64(parts[3]), Helper::String2Int(parts[2])});
    }
}

// Lays the finished downloads over the local table, so the comparison with the remote list sees
// their recorded digest, size and build time. This is how an interrupted update resumes.
void ResUpdateRecord::ModifyAssetDataTable(AssetDataTable& table) const {
    for (const RecordCell& cell : m_UpdateRecordList) {
        if (const ABUnit* unit = table.GetABUnit(cell.name)) {
            // The table hands out its own entry; the record updates it in place.
            auto* entry = const_cast<ABUnit*>(unit);
            entry->md5 = cell.md5;
            entry->buildTime = cell.buildTime;
            entry->fileSize = cell.fileSize;
        } else {
            table.AddAssetBundleName(cell.name, {}, cell.md5, cell.fileSize, cell.buildTime, nullptr);
        }
    }
}

void ResUpdateRecord::AddRecord(const std::string& name, const std::string& md5, int fileSize, std::int64_t buildTime) {
    // The file is opened by the first record, not before, so a check that downloads nothing
    // creates none. Append mode keeps the lines of an earlier interrupted run.
    if (!m_RecordFileStream) {
        const std::filesystem::path path(recordFilePath());
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        m_RecordFileStream = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::app);
    }
    *m_RecordFileStream << fmt::format("{0}:{1}:{2}:{3}", name, md5, fileSize, buildTime) << '\n';
    // Flushed after each line, so a finished download stays on record if the program stops before
    // the update ends.
    m_RecordFileStream->flush();
    m_UpdateRecordList.push_back({name, md5, buildTime, fileSize});
}

// Destroying the stream closes the file; a later AddRecord opens it again and appends.
void ResUpdateRecord::Close() { m_RecordFileStream.reset(); }

void ResUpdateRecord::Delete() {
    // The stream must go first, since Windows does not normally remove a file that is still open.
    Close();
    const std::string path = recordFilePath();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// ---- ResPackageHandler --------------------------------------------------------------------------

ResPackageHandler::~ResPackageHandler() {
    *m_Alive = false;
    // The alive flag is already false here. Unzip callbacks hold a share of it and check it before
    // they use the handler, so they may outlive it.
    ClearLoader();
}

// The one mapping from asset to resource name. Registration, the settings lookup and the unit map
// all depend on getting the same string.
std::string ResPackageHandler::AssetName2ResName(const std::string& assetName) { return fmt::format("HotUpdateRes:{0}", assetName); }

// Checks whatever the list provides: a size of 0 or less skips the length test and an empty digest
// skips the digest test, but a unit with neither is refused. With size 2048 listed, 2047 bytes
// fail before any digest is computed.
bool ResPackageHandler::MatchesUnit(const ABUnit& unit, const std::vector<std::uint8_t>& raw) {
    if (unit.fileSize > 0 && raw.size() != static_cast<std::size_t>(unit.fileSize)) {
        Log::e("Update Res Size Mismatch:{0} expected {1}, got {2}", unit.abName, unit.fileSize, raw.size());
        return false;
    }
    if (!unit.md5.empty() && TextCase::ToLower(unit.md5) != Engine::Crypto::Md5Hex(raw)) {
        Log::e("Update Res Digest Mismatch:" + unit.abName);
        return false;
    }
    if (unit.md5.empty() && unit.fileSize <= 0) {
        Log::e("Update Res Without Digest Or Size Refused:" + unit.abName);
        return false;
    }
    return true;
}

// A null m_Loader marks the handler as idle. The member is emptied before the loader is recycled,
// so code reached from there already sees it idle.
void ResPackageHandler::ClearLoader() {
    if (m_Loader == nullptr) return;
    ResLoader* loader = m_Loader;
    m_Loader = nullptr;
    loader->Recycle2Cache();
}

std::string ResPackageHandler::currentUpdateFile() const {
    WWWDownloader* downloader = WWWDownloader::S();
    return downloader != nullptr ? downloader->targetFile() : std::string();
}

// The member is emptied before the call, so the callback may start a new operation that sets the
// same listener. The handler's members are not touched after the call, and callers should keep it
// that way by calling this last.
void ResPackageHandler::Finish(Listener& listener) {
    Listener callback = std::move(listener);
    listener = {};
    if (callback) callback(this);
}

void ResPackageHandler::CheckUpdateList(Listener callback) {
    // Every check ends with an answer: one that cannot run now fails at once.
    if (m_Loader != nullptr) {
        Log::w("Package Handler is Working.");
        m_CheckResult = false;
        // The refused caller is answered before this returns; the listener of the running
        // operation stays in place.
        if (callback) callback(this);
        return;
    }
    if (!m_Package.IsConfined()) {
        m_CheckResult = false;
        // Drops the list of an earlier check, so a refused package offers nothing to update.
        m_NeedUpdateFileList.reset();
        if (callback) callback(this);
        return;
    }
    if (m_Record) m_Record->Close();
    m_Record = std::make_unique<ResUpdateRecord>(m_Package);
    // The record must be applied before the remote list arrives, because OnRemoteConfigLoad
    // compares against the shared table.
    m_Record->Load();
    m_Record->ModifyAssetDataTable(AssetDataTable::S());
    m_Record->Close();

    m_Loader = ResLoader::Allocate("ResPackageHolder", nullptr);
    m_CheckListener = std::move(callback);
    // Stays false unless OnRemoteConfigLoad gets through, so a failed download needs no handling
    // of its own.
    m_CheckResult = false;
    const std::string configFile = m_Package.configFile();
    const std::string resName = AssetName2ResName(configFile);
    m_Loader->Add2Load(resName, ResListener(this, &ResPackageHandler::OnRemoteConfigLoad));
    // The new list waits in the download cache. OnPassFinish moves it to the resource folder once
    // the bundles are there, so an interrupted update leaves the installed list as it was.
    const std::string listPath = FilePath::persistentDownloadCachePath() + configFile;
    SetUpdateInfo(resName, listPath, ResPackage::GetAssetUrl(configFile), 1000,
                  OnDownloadValidCheck([listPath](const std::vector<std::uint8_t>& raw) {
                      // The list must read as a package list before it replaces anything.
                      AssetDataTable probe;
                      probe.LoadPackageFromBytes(raw, listPath);
                      return !probe.allAssetDataPackages().empty();
                  }));
    m_Loader->LoadAsync(Run<>(this, &ResPackageHandler::OnCheckLoaderFinish));
}

void ResPackageHandler::OnRemoteConfigLoad(bool result, IRes* /*res*/) {
    if (!result) {
        Log::e("Download remote abConfig File Failed.");
        return;
    }
    AssetDataTable remote;
    remote.LoadPackageFromFile(FilePath::persistentDownloadCachePath() + m_Package.configFile());
    // Local first, remote second. No result is treated as an empty list, which still counts as a
    // successful check.
    auto list = ABUnitHelper::CalculateLateList(&AssetDataTable::S(), &remote, true);
    auto updateList = std::make_unique<std::vector<ABUnit>>(list ? std::move(*list) : std::vector<ABUnit>());
    // Each blacklist entry removes at most one unit, the last whose name matches regardless of
    // case.
    for (const std::string& black : m_Package.updateBlackList()) {
        for (auto it = updateList->rbegin(); it != updateList->rend(); ++it) {
            if (TextCase::EqualsIgnoreCase(it->abName, black)) {
                // A reverse iterator's base is one past its element, hence the step: for the last
                // of three units, it.base() is the end and std::next(it).base() is index 2.
                // Erasing invalidates the iterators, so the loop must stop here.
                updateList->erase(std::next(it).base());
                break;
            }
        }
    }
    m_NeedUpdateFileCount = static_cast<int>(updateList->size());
    // Summed after the blacklist is applied, so excluded files do not count towards the total.
    m_NeedUpdateFileSize = 0;
    for (const ABUnit& unit : *updateList) m_NeedUpdateFileSize += static_cast<float>(unit.fileSize);
    m_NeedUpdateFileList = std::move(updateList);
    m_CheckResult = true;
}

void ResPackageHandler::OnCheckLoaderFinish() {
    // The loader goes before the answer, so the callback can call StartUpdate directly; with a
    // loader still held it would be refused.
    ClearLoader();
    Finish(m_CheckListener);
}

void ResPackageHandler::StartUpdate(Listener callback) {
    if (!needUpdate()) {
        Log::i("No Update List For Update");
        if (callback) callback(this);
        return;
    }
    if (m_Loader != nullptr || !m_Package.IsConfined()) {
        if (m_Loader != nullptr) Log::w("Package Handler is Working.");
        m_UpdateResult = false;
        if (callback) callback(this);
        return;
    }
    m_UpdateListener = std::move(callback);
    m_AlreadyUpdateFileSize = 0;
    m_AlreadyUpdateFileCount = 0;
    m_Pass = 0;
    // Reset here and not in QueueList, because a refusal must last through the retries. If one
    // unit is refused in pass 1 and another only succeeds in pass 2, the update still ends as
    // failed.
    m_RefusedPath = false;
    m_UpdateResult = false;
    QueueList(*m_NeedUpdateFileList);
}

void ResPackageHandler::QueueList(const std::vector<ABUnit>& list) {
    if (m_Loader != nullptr) {
        Log::w("Package Handler is Working.");
        return;
    }
    m_Loader = ResLoader::Allocate("ResPackageHolder", nullptr);
    if (!m_UpdateUnitMap) m_UpdateUnitMap = std::make_unique<std::map<std::string, ABUnit>>();
    // Holds the units of the current pass only.
    m_UpdateUnitMap->clear();
    const std::vector<ABUnit> units = list;  // `list` may be the failed list being refilled
    for (const ABUnit& unit : units) {
        // The bundle name itself is checked: joined to the folder prefix, a
        // leading "/" would no longer show.
        const std::string relative = m_Package.GetABLocalRelativePath(unit.abName);
        const auto local = PathSafety::IsConfinedName(unit.abName)
                               ? PathSafety::Join(FilePath::persistentDataPath4Res(), relative)
                               : std::nullopt;
        if (!local) {
            Log::e("Update Res Refused, Its Path Leaves The Bundle Folder:" + unit.abName);
            m_RefusedPath = true;
            // A refused unit does not stop the others. It never reaches the failed list either, so
            // the flag alone carries the refusal to OnPassFinish.
            continue;
        }
        const std::string resName = AssetName2ResName(unit.abName);
        (*m_UpdateUnitMap)[resName] = unit;
        m_Loader->Add2Load(resName, ResListener(this, &ResPackageHandler::OnFileResult));
        // The check captures the unit by value, since it can run after this method and its local
        // list are gone.
        SetUpdateInfo(resName, *local, ResPackage::GetAssetUrl(relative), unit.fileSize,
                      OnDownloadValidCheck([unit](const std::vector<std::uint8_t>& raw) { return MatchesUnit(unit, raw); }));
    }
    m_Loader->LoadAsync(Run<>(this, &ResPackageHandler::OnPassFinish));
}

// The callback brings only the resource, so its name leads back to the unit.
void ResPackageHandler::OnFileResult(bool result, IRes* res) {
    if (!m_UpdateUnitMap || res == nullptr) return;
    auto it = m_UpdateUnitMap->find(res->name());
    if (it == m_UpdateUnitMap->end()) return;
    const ABUnit& unit = it->second;
    if (!result) {
        Log::e("Update Res Failed:" + res->name());
        // Collected for the next pass; OnPassFinish decides whether there is one.
        m_UpdateFailedList.push_back(unit);
        return;
    }
    // Failures are not counted, so a retried file adds to the progress once, in the pass that
    // brings it.
    m_AlreadyUpdateFileSize += static_cast<float>(unit.fileSize);
    ++m_AlreadyUpdateFileCount;
    if (!m_Record) m_Record = std::make_unique<ResUpdateRecord>(m_Package);
    // The values written come from the remote list, so a resumed check finds the bundle matching
    // that list.
    m_Record->AddRecord(unit.abName, unit.md5, unit.fileSize, unit.buildTime);
}

// Ends a pass in one of three ways: it retries the failed files, gives up with the record kept, or
// puts the new package list in place.
void ResPackageHandler::OnPassFinish() {
    ++m_Pass;
    if (!m_UpdateFailedList.empty()) {
        // QueueList refuses to work while a loader is held, so the old one must go first.
        ClearLoader();
        // The pass was counted above, so the limit covers all passes, including the first: a limit
        // of 3 would allow two retries.
        if (m_Pass < kMaxUpdatePasses) {
            Log::w("## Try Start Update Failed Res.");
            // Taken out of the member, which the new pass fills with its own failures.
            std::vector<ABUnit> failed = std::move(m_UpdateFailedList);
            m_UpdateFailedList.clear();
            QueueList(failed);
            return;
        }
        Log::e("Update Failed After {0} Passes, {1} Files Missing:#Package:{2}", m_Pass, m_UpdateFailedList.size(),
               m_Package.packageName());
        m_UpdateFailedList.clear();
        m_UpdateResult = false;
        if (m_Record) m_Record->Close();  // kept: the next check resumes from it
        Finish(m_UpdateListener);
        return;
    }
    // Must be read before ClearLoader, which takes the loader away.
    m_UpdateResult = m_Loader != nullptr && m_Loader->IsAllResLoadSuccess() && !m_RefusedPath;
    ClearLoader();
    if (!m_UpdateResult) {
        // Closed but not deleted, so the next check can build on the files that did arrive.
        if (m_Record) m_Record->Close();
        Finish(m_UpdateListener);
        return;
    }
    m_NeedUpdateFileList.reset();
    m_UpdateUnitMap.reset();
    const auto from = PathSafety::Join(FilePath::persistentDownloadCachePath(), m_Package.configFile());
    const auto to = PathSafety::Join(FilePath::persistentDataPath4Res(), m_Package.configFile());
    if (!from || !to) {
        Log::e("Package List Not Moved, Its Name Leaves The Resource Folder:" + m_Package.configFile());
        m_UpdateResult = false;
        if (m_Record) m_Record->Close();
        Finish(m_UpdateListener);
        return;
    }
    std::error_code ec;
    // The rename below does not create folders, so the target's parent must exist first.
    std::filesystem::create_directories(std::filesystem::path(*to).parent_path(), ec);
    std::filesystem::rename(*from, *to, ec);
    if (ec) Log::e("Package List Not Moved Into Place:" + *to + " " + ec.message());
    if (m_Record) m_Record->Delete();
    else ResUpdateRecord(m_Package).Delete();
    Finish(m_UpdateListener);
}

// Fetches the package as one archive instead of bundle by bundle. It shares the loader with checks
// and updates, so just one of these runs at a time.
void ResPackageHandler::DownloadPackage(Listener callback) {
    if (m_Loader != nullptr || !m_Package.IsConfined()) {
        if (m_Loader != nullptr) Log::w("Package Handler is Working.");
        if (callback) callback(this);
        return;
    }
    m_Loader = ResLoader::Allocate("ResPackageHolder", nullptr);
    m_DownloadListener = std::move(callback);
    const std::string resName = AssetName2ResName(m_Package.packageName());
    m_Loader->Add2Load(resName);
    // UnZipPackage builds the same path to find the archive, so change both together.
    // "game/level1" under "res/" is stored as "res/game/game_level1.zip" in the download cache.
    SetUpdateInfo(resName, FilePath::persistentDownloadCachePath() + m_Package.relativeLocalParentFolder() + m_Package.zipFileName(),
                  m_Package.zipUrl(), 10000, OnDownloadValidCheck());
    m_Loader->LoadAsync(Run<>(this, &ResPackageHandler::OnPackageDownloaded));
}

void ResPackageHandler::OnPackageDownloaded() {
    // Freed before the answer, so the callback may start another operation on this handler.
    ClearLoader();
    Finish(m_DownloadListener);
}

void ResPackageHandler::UnZipPackage(Listener callback) {
    ZipMgr* zip = ZipMgr::S();
    if (zip == nullptr || !m_Package.IsConfined()) {
        if (zip == nullptr) Log::e("UnZip Package Failed: no zip manager");
        if (callback) callback(this);
        return;
    }
    const std::string archive = FilePath::persistentDownloadCachePath() + m_Package.relativeLocalParentFolder() + m_Package.zipFileName();
    // Unpacking starts at the package's parent folder, so paths inside the archive are relative to
    // that and not to the package folder.
    const std::string target = FilePath::persistentDataPath4Res() + m_Package.relativeLocalParentFolder();
    std::shared_ptr<bool> alive = m_Alive;
    // The flag is shared, not copied, so the handler's destructor is seen here. A failed unzip is
    // logged and the callback still runs, provided the handler lives.
    zip->UnZip(archive, target, Run<bool, const std::string&>([this, alive, callback](bool ok, const std::string& error) {
        if (!ok) Log::e("UnZip Package Failed:" + error);
        if (*alive && callback) callback(this);
    }));
}

// Lists the local bundles the remote table no longer has, last first: local A, B, C against remote
// B gives C, A.
std::optional<std::vector<ABUnit>> ResPackageHandler::CalculateDeleteList(const AssetDataTable* local, const AssetDataTable* remote) {
    if (local == nullptr || remote == nullptr) return std::nullopt;
    const auto remoteUnits = remote->GetAllABUnit();
    // An empty remote table gives no result; otherwise each local bundle would be listed for
    // deletion.
    if (remoteUnits.empty()) return std::nullopt;
    std::vector<ABUnit> result;
    const auto localUnits = local->GetAllABUnit();
    for (auto it = localUnits.rbegin(); it != localUnits.rend(); ++it) {
        if (remote->GetABUnit(it->abName) == nullptr) result.push_back(*it);
    }
    return result;
}

void ResPackageHandler::Dump() const {
    if (!m_NeedUpdateFileList) {
        Log::i("Not Need 2 Update");
        return;
    }
    std::string text = "#Package:" + m_Package.packageName();
    for (const ABUnit& unit : *m_NeedUpdateFileList) text += "\n    :" + unit.ToString();
    Log::i(text);
}

// ---- ResUpdateMgr -------------------------------------------------------------------------------

void ResUpdateMgr::AddPackage(ResPackage package, PackageListener listener) {
    // Held by pointer, so the package address given to listeners stays the same as the vector
    // grows.
    auto wrap = std::make_unique<ResPackageWrap>();
    wrap->m_Package = std::move(package);
    wrap->m_Listener = std::move(listener);
    m_UpdatePackageList.push_back(std::move(wrap));
}

// Pending listeners are dropped without being called, and the index of -1 makes
// currentUpdateHandler return null.
void ResUpdateMgr::Clear() {
    m_UpdatePackageList.clear();
    m_OnCheckUpdateListener = {};
    m_OnUpdateListener = {};
    m_IsUpdateing = false;
    m_UpdateIndex = -1;
}

bool ResUpdateMgr::needUpdate() const {
    // A package whose handler has not been made yet counts as needing nothing.
    return std::any_of(m_UpdatePackageList.begin(), m_UpdatePackageList.end(),
                       [](const auto& w) { return w->m_Handler && w->m_Handler->needUpdate(); });
}

ResPackageHandler* ResUpdateMgr::currentUpdateHandler() const {
    // The working flag is also set during a check, when no package is current. The index is then
    // -1 or past the last package, and both give null.
    if (!m_IsUpdateing || m_UpdateIndex < 0 || m_UpdateIndex >= static_cast<int>(m_UpdatePackageList.size())) return nullptr;
    return m_UpdatePackageList[static_cast<std::size_t>(m_UpdateIndex)]->m_Handler.get();
}

// Defines a getter that adds up the handlers' values; packages without a handler add nothing.
#define OSTREL_SUM_HANDLERS(type, getter)                                       \
    type ResUpdateMgr::getter() const {                                         \
        type sum = 0;                                                           \
        for (const auto& w : m_UpdatePackageList)                               \
            if (w->m_Handler) sum += w->m_Handler->getter();                    \
        return sum;                                                             \
    }
OSTREL_SUM_HANDLERS(float, needUpdateFileSize)
OSTREL_SUM_HANDLERS(int, needUpdateFileCount)
OSTREL_SUM_HANDLERS(float, alreadyUpdateFileSize)
OSTREL_SUM_HANDLERS(int, alreadyUpdateFileCount)
#undef OSTREL_SUM_HANDLERS

void ResUpdateMgr::CheckUpdate(Run<bool> listener) {
    // One flag covers checks and updates, so a call during either returns without calling its
    // listener.
    if (m_IsUpdateing) return;
    m_IsUpdateing = true;
    m_OnCheckUpdateListener = std::move(listener);
    // With no packages OnCheckFinish would never be called, so the answer is given here.
    if (m_UpdatePackageList.empty()) {
        m_IsUpdateing = false;
        auto l = std::move(m_OnCheckUpdateListener);
        m_OnCheckUpdateListener = {};
        if (l) l(needUpdate());
        return;
    }
    // Zeroed before the loop, because a check that is refused answers within the call and is
    // counted straight away.
    m_CheckFinishCount = 0;
    for (auto& wrap : m_UpdatePackageList) wrap->handler().CheckUpdateList(ResPackageHandler::Listener(this, &ResUpdateMgr::OnCheckFinish));
}

void ResUpdateMgr::OnCheckFinish(ResPackageHandler* /*handler*/) {
    ++m_CheckFinishCount;
    // Counts answers, failed ones included: with three packages the first two return here and the
    // third reports. It relies on each check answering exactly once.
    if (m_CheckFinishCount != static_cast<int>(m_UpdatePackageList.size())) return;
    // Cleared before the listener runs, so the listener may call StartUpdate directly.
    m_IsUpdateing = false;
    auto l = std::move(m_OnCheckUpdateListener);
    m_OnCheckUpdateListener = {};
    if (l) l(needUpdate());
}

void ResUpdateMgr::StartUpdate(Run<bool> listener) {
    if (m_IsUpdateing) return;
    m_IsUpdateing = true;
    m_OnUpdateListener = std::move(listener);
    if (!needUpdate()) {
        EndUpdate();
        return;
    }
    // StartNextPackage increments before it looks, so -1 makes it begin with package 0.
    m_UpdateIndex = -1;
    StartNextPackage();
}

// Packages update one after another. The index stays on the running one until
// OnPackageUpdateFinish calls this again, and running past the last ends the update.
void ResUpdateMgr::StartNextPackage() {
    while (++m_UpdateIndex < static_cast<int>(m_UpdatePackageList.size())) {
        ResPackageHandler& handler = m_UpdatePackageList[static_cast<std::size_t>(m_UpdateIndex)]->handler();
        if (!handler.needUpdate()) continue;
        handler.StartUpdate(ResPackageHandler::Listener(this, &ResUpdateMgr::OnPackageUpdateFinish));
        return;
    }
    EndUpdate();
}

void ResUpdateMgr::OnPackageUpdateFinish(ResPackageHandler* /*handler*/) {
    if (m_UpdateIndex >= 0 && m_UpdateIndex < static_cast<int>(m_UpdatePackageList.size())) {
        auto& wrap = *m_UpdatePackageList[static_cast<std::size_t>(m_UpdateIndex)];
        // The finish event is sent for a failed update too, and the next package still gets its
        // turn.
        if (wrap.m_Listener) wrap.m_Listener(&wrap.m_Package, RES_UPDATE_EVENT_FINISH);
    }
    StartNextPackage();
}

void ResUpdateMgr::EndUpdate() {
    m_IsUpdateing = false;
    auto l = std::move(m_OnUpdateListener);
    m_OnUpdateListener = {};
    // True means nothing is left to update, which is also the answer when there was nothing to do
    // from the start.
    if (l) l(!needUpdate());
}

} // namespace Ostrel
