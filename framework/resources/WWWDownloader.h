// The web downloader: one file at a time from an address to a local path.
//
//   WWWDownloader::S()->AddDownloadTask(url, localPath, size, onProgress, onError, onFinished,
//                                        onBegin, validChecker, logError);
//
// The request runs through Engine::Http; the file is written only when it
// was received whole and passed the check (through SafeFile, so a failed
// write leaves the old file alone). A download whose progress does not move
// for more than TIME_OUT seconds of real time fails with "TimeOut"; each
// frame that sees more bytes than the last one reports (received, total) to
// the progress callback, which the queue hands on to its task. Events
// of the download are stacked and handled at the next frame update, the
// newest one only, except that a finished download always wins over a
// time-out posted with it. A component singleton on "[Tools]/HttpDownloader".
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/resources/HotUpdateRes.h"
#include "platform/net/Http.h"

namespace Ostrel {

enum class DownloadEvent : int { Begin = 0, Error = 1, Progress = 2, Finish = 3, DownloadOrExit = 4 };

class WWWDownloader : public TMonoSingleton<WWWDownloader> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::WWWDownloader;
    static constexpr int TIME_OUT = 10;
    // Largest file taken.
    static constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

    void OnSingletonInit() override {}

    bool AddDownloadTask(const std::string& uri, const std::string& localPath, int fileSize, OnDownloadProgress onProgress,
                         OnDownloadError onError, OnDownloadFinished onFinshed, OnDownloadBegin onBegin,
                         OnDownloadValidCheck validChecker, bool logError);
    void Clear();

    // Stacks an event for the next frame update (the download routine and the
    // time-out check post here; tests may too).
    void PostEvent(DownloadEvent event, std::string msg);

    const std::string& targetFile() const { return m_SaveFile; }
    bool isDownloading() const { return m_IsDownloading; }
    float alreadyDownloadProgress() const { return m_WWW ? m_WWW->downloadProgress() : 0.0f; }
    std::int64_t alreadyDownloadSize() const { return m_WWW ? m_WWW->downloadedBytes() : 0; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct PostedEvent {
        DownloadEvent event;
        std::string msg;
    };
    void HandleEvents();
    void HandleFinish();
    Engine::Routine DownloadRoutine(Engine::HttpRequestPtr request, std::uint64_t serial);
    static std::int64_t currentTimeTick();

    std::string m_Uri;
    std::string m_SaveFile;
    bool m_IsDownloading = false;
    std::string m_EventMsg;
    std::vector<PostedEvent> m_Event;
    OnDownloadFinished m_OnFinished;
    OnDownloadError m_OnError;
    OnDownloadProgress m_OnProgress;
    OnDownloadBegin m_OnDownloadBegin;
    OnDownloadValidCheck m_OnValidCheck;
    Engine::HttpRequestPtr m_WWW;
    float m_PreSize = 0;
    std::int64_t m_LastChangeTime = 0;
    int m_FileSize = 0;
    bool m_LogError = false;
    std::uint64_t m_Serial = 0;
};

// The same component under the name some callers use.
using HttpDownloaderMgr = WWWDownloader;

} // namespace Ostrel
