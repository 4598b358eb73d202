#include "platform/engine/LogSink.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

struct SinkState {
    std::mutex mutex;
    std::vector<std::pair<int, LogListener>> listeners;
    int nextId = 1;
    std::atomic<bool> terminal{true};
};

SinkState& State() {
    static SinkState state;
    return state;
}

} // namespace

const char* LogTypeName(LogKind type) {
    switch (type) {
    case LogKind::Error: return "Error";
    case LogKind::Assert: return "Assert";
    case LogKind::Warning: return "Warning";
    case LogKind::Log: return "Log";
    case LogKind::Exception: return "Exception";
    }
    return "Log";
}

void LogSink::Write(LogKind type, std::string_view message, std::string_view stack) {
    SinkState& s = State();
    if (s.terminal.load(std::memory_order_relaxed)) {
        const char* prefix = "";
        switch (type) {
        case LogKind::Warning: prefix = "[warning] "; break;
        case LogKind::Error: prefix = "[error] "; break;
        case LogKind::Assert: prefix = "[assert] "; break;
        case LogKind::Exception: prefix = "[exception] "; break;
        case LogKind::Log: break;
        }
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
        if (!stack.empty()) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(stack.size()), stack.data());
        }
    }
    // Copy the listeners so a listener may add or remove listeners.
    std::vector<std::pair<int, LogListener>> copy;
    {
        std::lock_guard lock(s.mutex);
        copy = s.listeners;
    }
    const std::string msg(message);
    const std::string st(stack);
    for (auto& [id, listener] : copy) {
        if (listener) listener(msg, st, type);
    }
}

void LogSink::Exception(const std::exception& e, std::string_view context) {
    if (context.empty()) {
        Write(LogKind::Exception, e.what());
    } else {
        Write(LogKind::Exception, std::string(context) + ": " + e.what());
    }
}

int LogSink::AddListener(LogListener listener) {
    SinkState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void LogSink::RemoveListener(int id) {
    SinkState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
}

void LogSink::SetTerminalEnabled(bool enabled) { State().terminal.store(enabled); }
bool LogSink::TerminalEnabled() { return State().terminal.load(); }

} // namespace Engine
