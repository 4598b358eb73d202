// The one logging facade of the framework.
//
// A process-wide level decides what prints: `i` from Normal, `w` from Warning,
// `e` from Error and exception reports from Exception. Messages use numbered
// placeholders ("{0}", "{1}") and go to the engine's logging sink. A message
// without arguments prints exactly as given, and the logger never throws: a
// message whose placeholders do not match its arguments prints unformatted.
//
// Two paths reach the sink, and this one is the default. A direct
// Engine::LogSink write prints whatever the level is: it is right only for
// what reports through the engine's own log rather than the framework's (a
// message that must show even with the level at None: the engine-level
// errors and warnings the game and the framework report, as at a failed
// scene load or a store console warning), and in platform/, which knows
// nothing of Log. Everything else goes through Log, so the level filters it.
#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/LogSink.h"

namespace Ostrel {

enum class LogLevel : int { None = 0, Exception = 1, Error = 2, Warning = 3, Normal = 4, Max = 5 };

class Log {
public:
    static void Level(LogLevel level) { s_Level.store(level, std::memory_order_relaxed); }
    static LogLevel Level() { return s_Level.load(std::memory_order_relaxed); }

    static void i(std::string_view msg) { Write(LogLevel::Normal, Engine::LogKind::Log, msg); }
    static void w(std::string_view msg) { Write(LogLevel::Warning, Engine::LogKind::Warning, msg); }
    static void e(std::string_view msg) { Write(LogLevel::Error, Engine::LogKind::Error, msg); }

    template <typename... Ts>
    static void i(std::string_view msg, const Ts&... args) { Formatted(LogLevel::Normal, Engine::LogKind::Log, msg, args...); }
    template <typename... Ts>
    static void w(std::string_view msg, const Ts&... args) { Formatted(LogLevel::Warning, Engine::LogKind::Warning, msg, args...); }
    template <typename... Ts>
    static void e(std::string_view msg, const Ts&... args) { Formatted(LogLevel::Error, Engine::LogKind::Error, msg, args...); }

    // Exception reports (visible from level Exception up).
    static void e(const std::exception& ex);
    static void e(const std::exception_ptr& ex);

    static bool Enabled(LogLevel threshold) {
        LogLevel l = Level();
        return l != LogLevel::None && static_cast<int>(l) >= static_cast<int>(threshold);
    }

    // Composite formatting as the log does it; exposed for callers that build
    // messages the same way. Never throws.
    template <typename... Ts>
    static std::string Format(std::string_view msg, const Ts&... args) {
        if constexpr (sizeof...(Ts) == 0) {
            return std::string(msg);
        } else {
            try {
                return fmt::format(fmt::runtime(msg), args...);
            } catch (...) {
                return std::string(msg);
            }
        }
    }

private:
    template <typename... Ts>
    static void Formatted(LogLevel threshold, Engine::LogKind type, std::string_view msg, const Ts&... args) {
        if (!Enabled(threshold)) return;
        Engine::LogSink::Write(type, Format(msg, args...));
    }
    static void Write(LogLevel threshold, Engine::LogKind type, std::string_view msg) {
        if (!Enabled(threshold)) return;
        Engine::LogSink::Write(type, msg);
    }

    static inline std::atomic<LogLevel> s_Level{LogLevel::Normal};
};

class LogHelper {
public:
    static void LogArray(const std::vector<std::string>* value) {
        if (value == nullptr) return;
        for (const auto& s : *value) Log::i(std::string_view(s));
    }
    static void LogArray(const std::vector<std::string>& value) { LogArray(&value); }
};

} // namespace Ostrel
