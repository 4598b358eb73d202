// Copies the application's log lines to the file "outLog.txt" and to a list
// of lines for an on-screen overlay. A development aid: it does nothing until
// InitDebuggerLog is called, and DebugSetting leaves both outputs off unless
// a settings file turns them on, since the file holds every message in
// clear text.
//
//   DebugLogger::S()->InitDebuggerLog("", /*dump2File*/ true, /*dump2Screen*/ false);
//
// Every message is queued for the file; warnings, errors and exceptions also
// go to the screen list (message, then stack text), which keeps the 21 newest
// and takes lines only while the application runs (not once it quits). With
// screen output on, the list is drawn on the debug overlay each frame, red,
// oldest first.
// Queued texts are written once per frame to the file, which stays open
// while the logger writes; a text that cannot be written stays queued.
//
// Log lines may come from any thread; the queues are locked.
#pragma once

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/serialize/Fields.h"

namespace Ostrel {

struct DebugSetting {
    static constexpr const char* kPath = "Resources/Config/DebugSetting.json";
    // The vertex and triangle counter's registered class (resource layer).
    static constexpr const char* kVertsCounterClass = "CalculateVertsAndTris";
    // The packaged settings record when there is one, else the defaults (off).
    static DebugSetting Load();

    std::string m_DumpPath;
    bool m_DumpToScreen = false;
    // Off unless switched on by a settings file: the log file is clear text.
    bool m_DumpToFile = false;
    // The frame-rate label and the vertex and triangle counters on screen.
    bool m_ShowFPS = false;
    bool m_ShowVertsAndTris = false;

    static void DeclareFields(Engine::FieldList<DebugSetting>& f) {
        f.Add("m_DumpPath", &DebugSetting::m_DumpPath)
            .Add("m_DumpToScreen", &DebugSetting::m_DumpToScreen)
            .Add("m_DumpToFile", &DebugSetting::m_DumpToFile)
            .Add("m_ShowFPS", &DebugSetting::m_ShowFPS)
            .Add("m_ShowVertsAndTris", &DebugSetting::m_ShowVertsAndTris);
    }

    // Switches on what the setting asks for: the logger's outputs, and the
    // frame-rate and vertex counters on the debug overlay's object (kept
    // across scene loads). The counters live in the resource layer and are
    // added by class name; all off does nothing. The start sequence applies
    // the packaged settings.
    static void Apply(const DebugSetting& setting);
};

class DebugLogger : public TMonoSingleton<DebugLogger> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::DebugLogger;
    static constexpr int MAX_DUMP_STACK_LINE = 6;
    static constexpr int kMaxScreenLines = 20; // one more is appended after trimming
    static constexpr const char* kFileName = "outLog.txt";

    DebugLogger() = default;
    DebugLogger(const DebugLogger&) : DebugLogger() {}
    ~DebugLogger() override;

    void InitDebuggerLog(const std::string& dumpPath, bool dump2File, bool dump2Screen);
    // InitDebuggerLog with the setting's values, only when one of its
    // outputs is switched on.
    void InitDebuggerLog(const DebugSetting& setting);

    void HandleLog(const std::string& logString, const std::string& stackTrace, Engine::LogKind type);
    void SaveLog(const std::vector<std::string>& objs);
    // Logs the caller's stack (at most 5 frames) as three warnings.
    static void DumpStack();

    const std::string& outPath() const { return m_Outpath; }
    static std::vector<std::string> screenLines();
    static int waitingCount();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static void Collect(const std::string& logString, const std::string& stackTrace, Engine::LogKind type);
    static void SaveLines(const std::vector<std::string>& objs);
    void WriteWaiting();
    void ShowLines();
    void Unsubscribe();

    std::string m_DumpPath;
    bool m_Dump2Screen = true;
    bool m_Dump2File = true;
    std::string m_Outpath;
    int m_ListenerId = 0;
    std::ofstream m_File;

    static std::mutex& Lock();
    static std::vector<std::string>& Lines();
    static std::vector<std::string>& WriteTxt();
    static unsigned& LinesVersion();
    unsigned m_ShownVersion = 0;
};

} // namespace Ostrel
