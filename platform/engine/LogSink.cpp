#include "platform/engine/LogSink.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

struct Registered {
    int id;
    LogListener listener;
    int writes = 0; // writes under way that may still call it (under the sink's lock)
    std::atomic<bool> removed{false};
};
using Snapshot = std::vector<std::shared_ptr<Registered>>;

struct SinkState {
    std::mutex mutex;
    std::condition_variable writeEnded;
    Snapshot listeners;
    int nextId = 1;
    std::atomic<bool> terminal{true};
};

SinkState& State() {
    static SinkState state;
    return state;
}

// The listener lists of the writes this thread is inside (a listener may
// log, or remove listeners, itself).
thread_local std::vector<const Snapshot*> t_Writes;

// Counts a write in on every listener it copied, and out again when it ends
// (also when a listener threw), waking removals waiting for it.
class WriteScope {
public:
    explicit WriteScope(SinkState& s) : m_State(s) {
        std::lock_guard lock(s.mutex);
        m_Listeners = s.listeners;
        for (const auto& r : m_Listeners) ++r->writes;
        t_Writes.push_back(&m_Listeners);
    }
    ~WriteScope() {
        t_Writes.pop_back();
        {
            std::lock_guard lock(m_State.mutex);
            for (const auto& r : m_Listeners) --r->writes;
        }
        m_State.writeEnded.notify_all();
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    const Snapshot& listeners() const { return m_Listeners; }

private:
    SinkState& m_State;
    Snapshot m_Listeners;
};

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
    // The listeners as they are now, so a listener may add or remove
    // listeners; one removed meanwhile is skipped.
    WriteScope write(s);
    const std::string msg(message);
    const std::string st(stack);
    for (const auto& r : write.listeners()) {
        if (r->listener && !r->removed.load()) r->listener(msg, st, type);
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
    auto r = std::make_shared<Registered>();
    r->id = id;
    r->listener = std::move(listener);
    s.listeners.push_back(std::move(r));
    return id;
}

void LogSink::RemoveListener(int id) {
    SinkState& s = State();
    std::unique_lock lock(s.mutex);
    auto it = std::find_if(s.listeners.begin(), s.listeners.end(), [id](const auto& r) { return r->id == id; });
    if (it == s.listeners.end()) return;
    std::shared_ptr<Registered> r = *it;
    s.listeners.erase(it);
    r->removed.store(true);
    // Writes on other threads that copied it may be calling it: wait for
    // them. This thread's own writes under way (the removal comes from
    // inside a listener) skip it from now on.
    const auto own = std::count_if(t_Writes.begin(), t_Writes.end(),
                                   [&](const Snapshot* w) { return std::find(w->begin(), w->end(), r) != w->end(); });
    s.writeEnded.wait(lock, [&] { return r->writes <= own; });
}

void LogSink::SetTerminalEnabled(bool enabled) { State().terminal.store(enabled); }
bool LogSink::TerminalEnabled() { return State().terminal.load(); }

} // namespace Engine
