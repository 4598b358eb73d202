// Collects the log lines written while it lives (terminal output muted),
// from any thread: the background save writer and the preference store's
// sync thread log too.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/LogSink.h"

namespace Ostrel::testing {

class LogCapture {
public:
    LogCapture() {
        Engine::LogSink::SetTerminalEnabled(false);
        m_Id =
            Engine::LogSink::AddListener([this](const std::string& message, const std::string&, Engine::LogKind type) {
                std::lock_guard lock(m_Mutex);
                m_Lines.push_back({message, type});
            });
    }
    ~LogCapture() {
        Engine::LogSink::RemoveListener(m_Id);
        Engine::LogSink::SetTerminalEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        std::string message;
        Engine::LogKind type;
    };

    // Lines whose message contains `part`.
    int Count(const std::string& part) const {
        std::lock_guard lock(m_Mutex);
        int n = 0;
        for (const Line& l : m_Lines) n += l.message.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    int CountOfType(Engine::LogKind type) const {
        std::lock_guard lock(m_Mutex);
        int n = 0;
        for (const Line& l : m_Lines) n += l.type == type ? 1 : 0;
        return n;
    }
    // Messages that start with `prefix`, in order.
    std::vector<std::string> StartingWith(const std::string& prefix) const {
        std::lock_guard lock(m_Mutex);
        std::vector<std::string> out;
        for (const Line& l : m_Lines) {
            if (l.message.rfind(prefix, 0) == 0) out.push_back(l.message);
        }
        return out;
    }
    // A copy: lines may still arrive from other threads.
    std::vector<Line> lines() const {
        std::lock_guard lock(m_Mutex);
        return m_Lines;
    }
    void Clear() {
        std::lock_guard lock(m_Mutex);
        m_Lines.clear();
    }

private:
    int m_Id = 0;
    mutable std::mutex m_Mutex; // m_Lines
    std::vector<Line> m_Lines;
};

} // namespace Ostrel::testing
