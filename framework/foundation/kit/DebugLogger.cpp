/*
 * Log messages reach Collect through a sink listener and wait in shared static queues until
 * Update, once per frame, appends them to the output file and hands the recent lines to the
 * overlay. InitDebuggerLog must run first, because it picks the path and adds the listener. The
 * queues and the version counter are static and guarded by one mutex, so the logging side needs no
 * logger instance, while the stream and the path belong to the component. DebugSetting loads the
 * switches from a record and applies them to the logger and the overlay's counters.
 */
#include "framework/foundation/kit/DebugLogger.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "framework/foundation/core/CallStack.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/DebugOverlay.h"
#include "framework/foundation/kit/DebugTools.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/engine/serialize/Record.h"

namespace Ostrel {

std::mutex& DebugLogger::Lock() {
    // Allocated once and never deleted, so a thread that logs during shutdown still finds a live
    // mutex; the two queues below follow the same rule.
    static auto* lock = new std::mutex();
    return *lock;
}

std::vector<std::string>& DebugLogger::Lines() {
    static auto* lines = new std::vector<std::string>();
    return *lines;
}

// Read and raised only under Lock(); ShowLines compares it with m_ShownVersion to tell whether the
// list has grown since it was last drawn.
unsigned& DebugLogger::LinesVersion() {
    static unsigned version = 0;
    return version;
}

std::vector<std::string>& DebugLogger::WriteTxt() {
    static auto* texts = new std::vector<std::string>();
    return *texts;
}

DebugLogger::~DebugLogger() { Unsubscribe(); }

void DebugLogger::Unsubscribe() {
    // Zero means not subscribed, so repeated calls from a new init, OnDestroy and the destructor
    // are harmless.
    if (m_ListenerId != 0) Engine::LogSink::RemoveListener(m_ListenerId);
    m_ListenerId = 0;
}

void DebugLogger::InitDebuggerLog(const std::string& dumpPath, bool dump2File, bool dump2Screen) {
    // The static initializer runs once per process, so calling init again does not add further
    // reset listeners.
    static const int s_Reset = Engine::World::AddResetListener([] {
        std::lock_guard<std::mutex> lock(Lock());
        Lines().clear();
        WriteTxt().clear();
    });
    (void)s_Reset;
    Log::i("Init[DebugLogger]");
    m_DumpPath = dumpPath;
    m_Dump2File = dump2File;
    m_Dump2Screen = dump2Screen;
    std::string folder = dumpPath.empty() ? Engine::Application::persistentDataPath() : dumpPath;
    m_Outpath = folder + "/" + kFileName;
    Log::i("日志记录文件：" + m_Outpath);
    // The old stream must be closed before the path is reused, or WriteWaiting would see it open
    // and keep writing to the previous file.
    if (m_File.is_open()) m_File.close();
    if (dump2File) {
        std::error_code ec;
        // Each init with file output starts an empty log; the error_code overload keeps a missing
        // file from throwing.
        std::filesystem::remove(m_Outpath, ec);
    }
    // Dropping the earlier listener first keeps a second init from queuing every message twice.
    Unsubscribe();
    if (dump2File || dump2Screen) {
        // Log lines may arrive on any thread: the listener only touches the
        // locked queues, never the component.
        m_ListenerId = Engine::LogSink::AddListener(
            [](const std::string& message, const std::string& stack, Engine::LogKind type) {
                Collect(message, stack, type);
            });
    }
}

DebugSetting DebugSetting::Load() {
    DebugSetting setting;
    std::error_code ec;
    // A missing file silently gives the defaults; only a file that exists but fails to load logs a
    // warning.
    if (std::filesystem::is_regular_file(std::filesystem::path(Engine::Application::streamingAssetsPath()) / kPath, ec)) {
        Engine::SerializeError error;
        if (!Engine::LoadRecordFile(kPath, setting, &error)) Log::w("DebugSetting Unreadable:" + error.ToString());
    }
    return setting;
}

void DebugSetting::Apply(const DebugSetting& setting) {
    if (setting.m_DumpToFile || setting.m_DumpToScreen) {
        if (DebugLogger* logger = DebugLogger::S()) logger->InitDebuggerLog(setting);
    }
    if (!setting.m_ShowFPS && !setting.m_ShowVertsAndTris) return;
    DebugOverlay* overlay = DebugOverlay::S();
    if (overlay == nullptr) return;
    Engine::SceneObject* host = overlay->sceneObject();
    // Checking for the component first lets Apply run repeatedly without stacking counters.
    if (setting.m_ShowFPS && host->GetComponent<ShowFPS>() == nullptr) host->AddComponent<ShowFPS>();
    if (setting.m_ShowVertsAndTris) {
        bool present = false;
        for (Engine::Component* c : host->components())
            present = present || Engine::ClassRegistry::NameOf(typeid(*c)) == kVertsCounterClass;
        if (!present && host->AddComponent(kVertsCounterClass) == nullptr)
            Log::e("DebugSetting: no component class " + std::string(kVertsCounterClass));
    }
}

void DebugLogger::InitDebuggerLog(const DebugSetting& setting) {
    // With both outputs off, an earlier initialization stays as it was rather than being stopped.
    if (!setting.m_DumpToFile && !setting.m_DumpToScreen) return;
    InitDebuggerLog(setting.m_DumpPath, setting.m_DumpToFile, setting.m_DumpToScreen);
}

void DebugLogger::HandleLog(const std::string& logString, const std::string& stackTrace, Engine::LogKind type) {
    Collect(logString, stackTrace, type);
}

void DebugLogger::Collect(const std::string& logString, const std::string& stackTrace, Engine::LogKind type) {
    {
        // The lock ends with this block because SaveLines takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(Lock());
        WriteTxt().push_back(logString);
    }
    if (type == Engine::LogKind::Error || type == Engine::LogKind::Warning || type == Engine::LogKind::Exception) {
        SaveLines({logString});
        SaveLines({stackTrace});
    }
}

void DebugLogger::SaveLog(const std::vector<std::string>& objs) { SaveLines(objs); }

void DebugLogger::SaveLines(const std::vector<std::string>& objs) {
    // Only while the application runs: nothing is drawn once it quits.
    if (Engine::Application::isQuitting()) return;
    std::string text;
    for (std::size_t i = 0; i < objs.size(); ++i) {
        if (i > 0) text += ", ";
        text += objs[i];
    }
    std::lock_guard<std::mutex> lock(Lock());
    auto& lines = Lines();
    // Trimming comes before the append: with 21 lines held, one is erased to leave 20, and the new
    // one makes 21 again.
    if (static_cast<int>(lines.size()) > kMaxScreenLines) lines.erase(lines.begin());
    lines.push_back(std::move(text));
    ++LinesVersion();
}

std::vector<std::string> DebugLogger::screenLines() {
    std::lock_guard<std::mutex> lock(Lock());
    return Lines();
}

int DebugLogger::waitingCount() {
    std::lock_guard<std::mutex> lock(Lock());
    return static_cast<int>(WriteTxt().size());
}

void DebugLogger::Update() {
    if (m_Dump2File) WriteWaiting();
    // m_Dump2Screen starts out true, so the listener id is what keeps drawing off until init has
    // subscribed.
    if (m_Dump2Screen && m_ListenerId != 0) ShowLines();
}

void DebugLogger::ShowLines() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(Lock());
        // An unchanged list is skipped only while an overlay exists; if the overlay is gone, the
        // lines are handed over again.
        if (LinesVersion() == m_ShownVersion && DebugOverlay::Existing() != nullptr) return;
        m_ShownVersion = LinesVersion();
        // Copied so that the overlay is called without the lock; a message logged from there could
        // come back through Collect and block on it.
        lines = Lines();
    }
    if (lines.empty() && DebugOverlay::Existing() == nullptr) return;
    if (DebugOverlay* overlay = DebugOverlay::S()) overlay->SetLines(lines, Engine::Color::red());
}

void DebugLogger::WriteWaiting() {
    std::vector<std::string> waiting;
    {
        std::lock_guard<std::mutex> lock(Lock());
        if (WriteTxt().empty()) return;
        // Swapping empties the shared queue at once, so logging threads do not wait for disk
        // writes.
        waiting.swap(WriteTxt());
    }
    // Append mode lets a reopened stream continue after the text already in the file.
    if (!m_File.is_open()) m_File.open(m_Outpath, std::ios::out | std::ios::app | std::ios::binary);
    std::size_t written = 0;
    if (m_File.is_open()) {
        for (; written < waiting.size(); ++written) {
            m_File << waiting[written] << '\n';
            // The failing text is not counted: if the third of five fails, written is 2 and the
            // last three go back to the queue.
            if (!m_File) break;
        }
        m_File.flush();
        if (!m_File) {
            // Closing after a failure makes the next call try a fresh open instead of reusing a
            // failed stream.
            m_File.close();
            m_File.clear();
        }
    }
    if (written < waiting.size()) {
        // Kept for the next frame, ahead of what arrived meanwhile.
        std::lock_guard<std::mutex> lock(Lock());
        auto& queue = WriteTxt();
        queue.insert(queue.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(written), waiting.end());
    }
}

void DebugLogger::OnDestroy() {
    Unsubscribe();
    if (m_File.is_open()) m_File.close();
}

void DebugLogger::DumpStack() {
    // From the caller's frame upwards; DumpStack itself is left out.
    std::string text;
    for (const StackFrame& frame : CallStack::Capture(1, MAX_DUMP_STACK_LINE - 1)) {
        const std::string file = std::filesystem::path(frame.file).filename().string();
        text += Log::Format("{0}: {1}() :[{2}]\n", file, frame.function, frame.line);
    }
    if (text.empty()) return;
    Log::w("********** BEGIN STACK **********");
    Log::w(std::string_view(text));
    Log::w("**********  END STACK **********");
}

} // namespace Ostrel

ENGINE_REGISTER_FIELDS(Ostrel::DebugSetting)
