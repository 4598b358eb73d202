/*
 * Fetches remote files to local paths and presents each as a loadable resource. A HotUpdateRes is
 * given its path, url, size and check by SetUpdateInfo, and LoadAsync then queues it with
 * ResDownloader, which hands one task at a time to WWWDownloader. Progress, validation, error and
 * finish come back through ResDownloader to the running task, and OnDownLoadResult settles its
 * state. The queue shares a map keyed by local path, a waiting list and the running task, so a
 * task's path must not change while it is queued.
 */
#include "framework/resources/HotUpdateRes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/resources/ResFactory.h"
#include "framework/resources/WWWDownloader.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

// Both constants exist for the effect of their initialisers at static initialisation: one ties the
// prefix to Allocate, the other empties the download queue on a world reset.
const ResFactory::DefaultKind s_HotUpdateKind(ResFactory::DefaultSlot::HotUpdate, HotUpdateRes::PREFIX_KEY,
                                              ResFactory::ResCreator(&HotUpdateRes::Allocate));

const int s_ResetQueue = Engine::World::AddResetListener([] { ResDownloader::S().Reset(); });

} // namespace

// ---- HotUpdateRes -------------------------------------------------------------------------------

IRes* HotUpdateRes::Allocate(const std::string& name) {
    HotUpdateRes* res = ObjectPool<HotUpdateRes>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    return res;
}

void HotUpdateRes::SetUpdateInfo(const std::string& localPath, const std::string& url, int fileSize, OnDownloadValidCheck checker) {
    m_LocalPath = localPath;
    m_Url = url;
    m_FileSize = fileSize;
    m_Checker = std::move(checker);
}

void HotUpdateRes::LoadAsync() {
    // Without a url or a local path the call returns silently and the state stays as it was, so
    // SetUpdateInfo has to come first.
    if (!CheckLoadAble() || m_Url.empty() || m_LocalPath.empty()) return;
    DoLoadWork();
}

void HotUpdateRes::DoLoadWork() {
    // State and counters are set before queueing, because AddDownloadTask can report a failure
    // before it returns.
    m_ResState = eResState::kLoading;
    m_TotalSize = 1;
    m_DownloadSize = 0;
    // The old file stays until the new one has arrived whole and passed its
    // check; the downloader then replaces it in one rename.
    ResDownloader::S().AddDownloadTask(this);
}

void HotUpdateRes::SetDownloadProgress(int totalSize, int download) {
    // The extra 1 avoids a zero divisor when the total is 0 and keeps the progress below 1 until
    // the result is in: 100 of 100 gives 100/101, about 0.99.
    m_TotalSize = totalSize + 1;
    m_DownloadSize = download;
}

float HotUpdateRes::CalculateProgress() const {
    return m_TotalSize == 0 ? 0.0f : static_cast<float>(m_DownloadSize) / static_cast<float>(m_TotalSize);
}

// Without a checker any content passes.
bool HotUpdateRes::OnValidCheck(const std::vector<std::uint8_t>& raw) { return m_Checker ? m_Checker(raw) : true; }

void HotUpdateRes::OnDownLoadResult(bool result) {
    if (!result) {
        OnResLoadFaild();
        return;
    }
    // If nobody refers to the resource any more it is not reported as ready but returns to
    // kWaiting, the state it also has after a cache reset.
    if (refCount() > 0) resState(eResState::kReady);
    else m_ResState = eResState::kWaiting;
}

void HotUpdateRes::OnReleaseRes() { ResDownloader::S().RemoveDownloadTask(this); }

void HotUpdateRes::Recycle2Cache() {
    // Leaves the queue before going to the pool, so the downloader keeps no pointer to a pooled
    // object and the lookup by path still works.
    ResDownloader::S().RemoveDownloadTask(this);
    ObjectPool<HotUpdateRes>::S().Recycle(this);
}

void HotUpdateRes::OnCacheReset() {
    AbstractRes::OnCacheReset();
    m_LocalPath.clear();
    m_Url.clear();
    m_Checker = {};
    m_ResState = eResState::kWaiting;
}

// ---- ResDownloader ------------------------------------------------------------------------------

void ResDownloader::Reset() {
    // Only the pointers are dropped; the tasks get no OnDownLoadResult.
    m_AllDownloadTaskMap.clear();
    m_WaitDownloadList.clear();
    m_DownloadingTask = nullptr;
}

void ResDownloader::AddDownloadTask(IDownloadTask* task) {
    if (task == nullptr) return;
    const std::string key = task->localResPath();
    // Adding the same task again passes this test, and the search below keeps it from being queued
    // twice. A refused task leaves the first one's entry untouched.
    if (auto it = m_AllDownloadTaskMap.find(key); it != m_AllDownloadTaskMap.end() && it->second != task) {
        // One task per local path: a second writer of the same file is refused.
        Log::e("ResDownloader: Another Task Writes " + key);
        task->OnDownLoadResult(false);
        return;
    }
    m_AllDownloadTaskMap[key] = task;
    if (task != m_DownloadingTask && std::find(m_WaitDownloadList.begin(), m_WaitDownloadList.end(), task) == m_WaitDownloadList.end())
        m_WaitDownloadList.push_back(task);
    StartNextTask();
}

bool ResDownloader::RemoveDownloadTask(IDownloadTask* task) {
    if (task == nullptr) return true;
    // The entry is erased only if it is this task's own, so removing a refused task does not drop
    // the one that holds the path.
    if (auto it = m_AllDownloadTaskMap.find(task->localResPath()); it != m_AllDownloadTaskMap.end() && it->second == task)
        m_AllDownloadTaskMap.erase(it);
    m_WaitDownloadList.remove(task);
    // This does not start the next task; that happens at the next error, finish or added task.
    if (m_DownloadingTask == task) m_DownloadingTask = nullptr;
    return true;
}

bool ResDownloader::HasDownloadTask(IDownloadTask* task) const {
    // The test is by path, so another task that writes the same file counts as well.
    return task != nullptr && m_AllDownloadTaskMap.contains(task->localResPath());
}

void ResDownloader::StartNextTask() {
    WWWDownloader* downloader = WWWDownloader::S();
    if (m_DownloadingTask == nullptr) {
        while (!m_WaitDownloadList.empty()) {
            // The newest task is taken first: if B and then C are added while A runs, C goes
            // before B.
            IDownloadTask* task = m_WaitDownloadList.back();
            if (!task->needDownload()) {
                m_WaitDownloadList.pop_back();
                m_AllDownloadTaskMap.erase(task->localResPath());
                task->OnDownLoadResult(false);
                continue;
            }
            m_WaitDownloadList.pop_back();
            m_DownloadingTask = task;
            break;
        }
        if (m_DownloadingTask != nullptr && downloader != nullptr) {
            IDownloadTask* task = m_DownloadingTask;
            const bool started = downloader->AddDownloadTask(
                task->url(), task->localResPath(), task->fileSize(), OnDownloadProgress(this, &ResDownloader::HandleProgress),
                OnDownloadError(this, &ResDownloader::HandleError), OnDownloadFinished(this, &ResDownloader::HandleFinish),
                OnDownloadBegin(), OnDownloadValidCheck(this, &ResDownloader::HandleValidCheck), task->logError());
            if (started) {
                task->DeleteOldResFile();
            } else {
                // A task the downloader does not take fails at once, and the next waiting one gets
                // its turn.
                m_DownloadingTask = nullptr;
                m_AllDownloadTaskMap.erase(task->localResPath());
                task->OnDownLoadResult(false);
                StartNextTask();
            }
            return;
        }
        if (m_DownloadingTask != nullptr) {
            // No downloader to hand it to: the task fails rather than wait for ever.
            IDownloadTask* task = m_DownloadingTask;
            m_DownloadingTask = nullptr;
            m_AllDownloadTaskMap.erase(task->localResPath());
            Log::e("ResDownloader: No Downloader For " + task->localResPath());
            task->OnDownLoadResult(false);
            StartNextTask();
            return;
        }
    }
    if (downloader != nullptr) downloader->Clear();
}

void ResDownloader::HandleProgress(int download, int total) {
    // The arguments change places here: the downloader reports download first, the task expects
    // the total first.
    if (m_DownloadingTask != nullptr) m_DownloadingTask->SetDownloadProgress(total, download);
}

bool ResDownloader::HandleValidCheck(const std::vector<std::uint8_t>& raw) {
    // With no running task, for instance after its removal, the data is rejected.
    return m_DownloadingTask != nullptr && m_DownloadingTask->OnValidCheck(raw);
}

void ResDownloader::HandleError(const std::string& msg) {
    if (IDownloadTask* task = m_DownloadingTask) {
        Log::i("ResDownloader: Downloading Error:" + (msg.empty() ? std::string("no reason given") : msg));
        // Slot and path are freed before the task is told, so a task that queues itself again from
        // the callback is not taken for one still running.
        m_DownloadingTask = nullptr;
        m_AllDownloadTaskMap.erase(task->localResPath());
        m_WaitDownloadList.remove(task);
        task->OnDownLoadResult(false);
    }
    StartNextTask();
}

void ResDownloader::HandleFinish(const std::string& fileName, int /*download*/, int /*total*/) {
    IDownloadTask* task = m_DownloadingTask;
    m_DownloadingTask = nullptr;
    // The task may have been removed while its download went on. There is then nobody to tell, but
    // the queue still moves on below.
    if (task == nullptr) {
        Log::e("ResDownloader: Error, Current Res Begin Download Is Null...");
    } else if (fileName == task->localResPath()) {
        m_AllDownloadTaskMap.erase(task->localResPath());
        m_WaitDownloadList.remove(task);
        task->OnDownLoadResult(true);
    } else {
        // The file that arrived is not the task's: the task has its answer
        // too, or it would wait for ever.
        Log::e("ResDownloader: Error, Not Current Res Begin Download...");
        m_AllDownloadTaskMap.erase(task->localResPath());
        m_WaitDownloadList.remove(task);
        task->OnDownLoadResult(false);
    }
    StartNextTask();
}

} // namespace Ostrel
