/*
 * Runs one download as a small state machine stepped by the frame update. AddDownloadTask stores
 * the callbacks and starts a coroutine that waits for the request; the coroutine and the stall
 * check in Update only stack events, which HandleEvents takes at a later update. A finished
 * request passes the content check and the file write in HandleFinish, which posts a further
 * event, so the outcome of the save is reported one update later still. Clear does nothing while
 * m_IsDownloading is set, so the flag has to fall before a Clear that is meant to end a task.
 */
#include "framework/resources/WWWDownloader.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/SafeFile.h"
#include "platform/engine/Time.h"

namespace Ostrel {

// Whole seconds, rounded down: 12.9 gives 12.
std::int64_t WWWDownloader::currentTimeTick() {
    return static_cast<std::int64_t>(std::floor(Engine::Time::realtimeSinceStartup()));
}

// A refused call returns false and leaves the present state as it was. Only onError and onFinshed
// are required; the other callbacks may be empty and are tested before use.
bool WWWDownloader::AddDownloadTask(const std::string& uri, const std::string& localPath, int fileSize, OnDownloadProgress onProgress,
                                    OnDownloadError onError, OnDownloadFinished onFinshed, OnDownloadBegin onBegin,
                                    OnDownloadValidCheck validChecker, bool logError) {
    if (m_IsDownloading) {
        Log::e("HttpDownloaderMgr is busy!");
        return false;
    }
    if (uri.empty()) {
        Log::e("uri is empty");
        return false;
    }
    if (localPath.empty()) {
        Log::e("LocalPath is empty");
        return false;
    }
    if (!onError || !onFinshed) {
        Log::e("onError & onFinshed should not be null!");
        return false;
    }
    // The busy flag is down here, so this really drops the last task's request, events and
    // callbacks.
    Clear();
    m_Uri = uri;
    m_SaveFile = localPath;
    m_FileSize = fileSize;
    m_OnProgress = std::move(onProgress);
    m_OnError = std::move(onError);
    m_OnFinished = std::move(onFinshed);
    m_OnDownloadBegin = std::move(onBegin);
    m_OnValidCheck = std::move(validChecker);
    m_LogError = logError;
    m_IsDownloading = true;
    m_PreSize = 0;
    m_LastChangeTime = currentTimeTick();

    Engine::HttpRequestOptions options;
    options.url = uri;
    options.timeoutSeconds = 0;  // the stall check below ends a download that stops moving
    options.maxBodyBytes = kMaxFileBytes;
    m_WWW = Engine::Http::Get(options);
    // The routine gets its own request and serial. Clear and the next task both raise m_Serial, so
    // a routine that wakes late sees the mismatch and posts nothing into the new task.
    StartRoutine(DownloadRoutine(m_WWW, ++m_Serial));
    return true;
}

Engine::Routine WWWDownloader::DownloadRoutine(Engine::HttpRequestPtr request, std::uint64_t serial) {
    while (!request->isDone()) co_await Engine::NextFrame{};
    if (serial != m_Serial || request != m_WWW) co_return;  // another download took over
    if (!request->succeeded()) {
        // The reason (HTTP status, refused address, size limit, network
        // error) goes with the error either way; logError only decides
        // whether it is also an error line here.
        const std::string msg = fmt::format("WWWDownload :{0}, WWW Errors:{1}", m_Uri, request->error());
        if (m_LogError) Log::e(msg);
        PostEvent(DownloadEvent::Error, msg);
        m_IsDownloading = false;
        co_return;
    }
    // The busy flag stays up on success until HandleFinish, which keeps a new task out while the
    // bytes are still to be saved.
    PostEvent(DownloadEvent::Finish, "");
}

void WWWDownloader::PostEvent(DownloadEvent event, std::string msg) {
    // Copied first, because the next line moves msg away.
    m_EventMsg = msg;
    m_Event.push_back({event, std::move(msg)});
}

void WWWDownloader::Update() {
    HandleEvents();
    if (!m_IsDownloading) return;
    // A request that is done is never timed out: its Finish (or Error) is on the way.
    if (m_WWW && m_WWW->isDone()) return;
    const float progress = m_WWW ? static_cast<float>(m_WWW->downloadedBytes()) : 0.0f;
    if (progress != m_PreSize) {
        m_PreSize = progress;
        m_LastChangeTime = currentTimeTick();
        if (m_OnProgress) m_OnProgress(static_cast<int>(m_WWW->downloadedBytes()), static_cast<int>(m_WWW->totalBytes()));
        return;
    }
    // Both times are whole seconds and the test is strict: with a last change at 100, second 110
    // still waits and second 111 times out.
    if (currentTimeTick() - m_LastChangeTime > TIME_OUT) {
        m_LastChangeTime = currentTimeTick();
        Log::w("WWWDownload :{0}, TimeOut: no data for {1} s", m_Uri, TIME_OUT);
        PostEvent(DownloadEvent::Error, "TimeOut");
    }
}

void WWWDownloader::HandleEvents() {
    if (m_Event.empty()) return;
    // The newest event wins, except that a finished download is never
    // reported as failed because a time-out was posted after it.
    PostedEvent event = m_Event.back();
    if (event.event == DownloadEvent::Error && event.msg == "TimeOut") {
        for (const auto& e : m_Event) {
            if (e.event == DownloadEvent::Finish) event = e;
        }
    }
    // Emptied before the switch, so that an event posted by HandleFinish survives until the next
    // update.
    m_Event.clear();
    switch (event.event) {
    case DownloadEvent::Error: {
        m_IsDownloading = false;
        // Clear empties m_OnError, so the callback is copied out first. It runs last, when the
        // flag is down and the state is reset, which lets it start the next download itself.
        auto onError = m_OnError;
        Clear();
        if (onError) onError(event.msg);
        break;
    }
    case DownloadEvent::Finish:
        HandleFinish();
        break;
    case DownloadEvent::DownloadOrExit: {
        auto onFinished = m_OnFinished;
        // The path is copied as well, since a task started inside the callback overwrites
        // m_SaveFile.
        const std::string file = m_SaveFile;
        Clear();
        if (onFinished) onFinished(file, 0, 0);
        break;
    }
    case DownloadEvent::Begin:
    case DownloadEvent::Progress:
        break;
    }
}

void WWWDownloader::HandleFinish() {
    if (!m_WWW) {
        PostEvent(DownloadEvent::Error, "SavaFileFromMemory Error");
        return;
    }
    // Lowered before any result is posted, as the Clear in the DownloadOrExit branch would
    // otherwise return at once.
    m_IsDownloading = false;
    const std::vector<std::uint8_t>& bytes = m_WWW->bytes();
    if (m_OnValidCheck && !m_OnValidCheck(bytes)) {
        Log::w("WWWDownload :{0}, Raw Data Invalid: the content check refused {1} bytes", m_Uri, bytes.size());
        PostEvent(DownloadEvent::Error, "Raw Data Invalid.");
        return;
    }
    std::error_code ec;
    const std::filesystem::path target(m_SaveFile);
    // The error code keeps a failure from throwing; it is not read, and the write below decides
    // the outcome.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string error;
    if (!SafeFile::WriteAtomic(m_SaveFile, std::span<const std::uint8_t>(bytes.data(), bytes.size()), &error)) {
        Log::e("Write download failed: " + error);
        PostEvent(DownloadEvent::Error, "## Write WWW Download Data in File Error:" + m_SaveFile);
        return;
    }
    PostEvent(DownloadEvent::DownloadOrExit, "");
}

void WWWDownloader::Clear() {
    if (m_IsDownloading) return;
    if (m_WWW && !m_WWW->isDone()) m_WWW->Abort();
    m_WWW.reset();
    ++m_Serial;
    m_PreSize = 0;
    m_LastChangeTime = currentTimeTick();
    m_Event.clear();
    m_OnFinished = {};
    m_OnError = {};
    m_OnProgress = {};
    m_OnDownloadBegin = {};
    m_OnValidCheck = {};
}

void WWWDownloader::OnDestroy() {
    if (m_WWW) m_WWW->Abort();
    m_WWW.reset();
}

} // namespace Ostrel
