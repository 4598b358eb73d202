// Helpers shared by the table tests: a log capture that the table worker may
// write to, and bytes from text.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/data/FileMgr.h"
#include "platform/engine/LogSink.h"

namespace Ostrel::testing {

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Collects the log lines written while it lives, from any thread (terminal
// output muted).
class TableLogCapture {
public:
    struct Line {
        std::string message;
        Engine::LogKind type;
    };

    TableLogCapture() {
        Engine::LogSink::SetTerminalEnabled(false);
        m_Id = Engine::LogSink::AddListener([this](const std::string& message, const std::string&, Engine::LogKind type) {
            std::lock_guard lock(m_Mutex);
            m_Lines.push_back({message, type});
        });
    }
    ~TableLogCapture() {
        Engine::LogSink::RemoveListener(m_Id);
        Engine::LogSink::SetTerminalEnabled(true);
    }
    TableLogCapture(const TableLogCapture&) = delete;
    TableLogCapture& operator=(const TableLogCapture&) = delete;

    std::vector<Line> lines() const {
        std::lock_guard lock(m_Mutex);
        return m_Lines;
    }
    // Lines of `type` whose message contains `part`.
    int Count(Engine::LogKind type, std::string_view part) const {
        int n = 0;
        for (const Line& l : lines()) n += (l.type == type && l.message.find(part) != std::string::npos) ? 1 : 0;
        return n;
    }
    int Count(std::string_view part) const {
        int n = 0;
        for (const Line& l : lines()) n += l.message.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    int Count(Engine::LogKind type) const { return CountOfType(type); }
    int CountOfType(Engine::LogKind type) const {
        int n = 0;
        for (const Line& l : lines()) n += l.type == type ? 1 : 0;
        return n;
    }
    void Clear() {
        std::lock_guard lock(m_Mutex);
        m_Lines.clear();
    }

private:
    int m_Id = 0;
    mutable std::mutex m_Mutex;
    std::vector<Line> m_Lines;
};

} // namespace Ostrel::testing
