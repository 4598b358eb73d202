// Downloadable files: the "HotUpdateRes:" resource kind, the one-at-a-time
// download queue (ResDownloader) and the callback types of the web
// downloader.
//
//   ResLoader* loader = ResLoader::Allocate("Updater", nullptr);
//   loader->Add2Load("HotUpdateRes:remote.txt", ResListener(this, &Updater::OnFile));
//   auto* res = ResMgr::S()->GetRes<HotUpdateRes>("HotUpdateRes:remote.txt");
//   res->SetUpdateInfo(localPath, url, expectedSize, checker);   // checker may be empty
//   loader->LoadAsync();
//
// A load queues the task and ends with the listeners told true (the file
// was received whole, passed the check and replaced the old one) or false
// (the old file, if any, is left as it was). The queue downloads one task at a time, the one
// queued last first; a task whose last reference went before its turn fails
// without downloading. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "framework/foundation/core/Delegate.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/resources/AbstractRes.h"

namespace Ostrel {

using OnDownloadFinished = Delegate<void(const std::string& fileName, int download, int totalFileLenght)>;
using OnDownloadError = Delegate<void(const std::string& errorMsg)>;
using OnDownloadProgress = Delegate<void(int download, int totalFileLenght)>;
using OnDownloadBegin = Delegate<void(int totalLength)>;
using OnDownloadValidCheck = Delegate<bool(const std::vector<std::uint8_t>& rawData)>;

class HotUpdateRes : public AbstractRes, public IDownloadTask {
public:
    static constexpr const char* PREFIX_KEY = "HotUpdateRes:";

    static IRes* Allocate(const std::string& name);
    void SetUpdateInfo(const std::string& localPath, const std::string& url, int fileSize, OnDownloadValidCheck checker);

    bool LoadSync() override { return false; }
    bool UnloadImage(bool) override { return false; }
    void LoadAsync() override;
    void DoLoadWork();
    void Recycle2Cache() override;
    void OnCacheReset() override;

    // ---- IDownloadTask ----
    std::string localResPath() const override { return m_LocalPath; }
    bool needDownload() const override { return refCount() > 0; }
    std::string url() const override { return m_Url; }
    int fileSize() const override { return m_FileSize; }
    bool logError() const override { return false; }
    void SetDownloadProgress(int totalSize, int download) override;
    void DeleteOldResFile() override {}
    void OnDownLoadResult(bool result) override;
    bool OnValidCheck(const std::vector<std::uint8_t>& raw) override;

protected:
    float CalculateProgress() const override;
    void OnReleaseRes() override;

private:
    std::string m_Url;
    std::int32_t m_TotalSize = 1;
    std::int32_t m_DownloadSize = 0;
    std::string m_LocalPath;
    std::int32_t m_FileSize = 0;
    OnDownloadValidCheck m_Checker;
};

class ResDownloader : public TSingleton<ResDownloader> {
public:
    void OnSingletonInit() override {}

    void AddDownloadTask(IDownloadTask* task);
    bool RemoveDownloadTask(IDownloadTask* task);
    bool HasDownloadTask(IDownloadTask* task) const;

    IDownloadTask* downloadingTask() const { return m_DownloadingTask; }
    int waitingCount() const { return static_cast<int>(m_WaitDownloadList.size()); }
    // Forgets every task without telling them (a world reset).
    void Reset();

private:
    void StartNextTask();
    void HandleProgress(int download, int total);
    void HandleError(const std::string& msg);
    void HandleFinish(const std::string& fileName, int download, int total);
    bool HandleValidCheck(const std::vector<std::uint8_t>& raw);

    std::map<std::string, IDownloadTask*> m_AllDownloadTaskMap;
    std::list<IDownloadTask*> m_WaitDownloadList;
    IDownloadTask* m_DownloadingTask = nullptr;
};

} // namespace Ostrel
