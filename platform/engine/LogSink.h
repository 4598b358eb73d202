// The engine's logging sink: every line the program logs ends here.
//
// Lines go to the terminal (stderr) unless muted, and to every listener
// registered with AddListener (message, stack text, type). The framework's
// levelled log and the debug tools sit on top of this.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogKind : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogKind type);

using LogListener = std::function<void(const std::string& message, const std::string& stack, LogKind type)>;

class LogSink {
public:
    static void Write(LogKind type, std::string_view message, std::string_view stack = {});

    // Shorthands for Write with each type.
    static void Info(std::string_view message) { Write(LogKind::Log, message); }
    static void Warning(std::string_view message) { Write(LogKind::Warning, message); }
    static void Error(std::string_view message) { Write(LogKind::Error, message); }
    // "<context>: <what>" (or just what) as an Exception line.
    static void Exception(const std::exception& e, std::string_view context = {});

    // Listeners are called from the writing thread, outside the sink's lock.
    // Once RemoveListener returns, the listener is not called again: a write
    // on another thread that is calling it is waited for (so a listener must
    // not wait for the thread that removes it), and a write under way on the
    // removing thread skips it. Returns an id for RemoveListener.
    static int AddListener(LogListener listener);
    static void RemoveListener(int id);

    // Terminal output on or off (tests that expect errors turn it off).
    static void SetTerminalEnabled(bool enabled);
    static bool TerminalEnabled();
};

} // namespace Engine
