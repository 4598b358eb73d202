#include "platform/engine/LogSink.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

TEST(LogSink, ListenersReceiveEveryLineUntilRemoved) {
    Engine::LogSink::SetTerminalEnabled(false);
    std::vector<std::string> seen;
    int id = Engine::LogSink::AddListener([&](const std::string& m, const std::string&, Engine::LogKind t) {
        seen.push_back(std::string(Engine::LogTypeName(t)) + ":" + m);
    });
    Engine::LogSink::Write(Engine::LogKind::Warning, "careful");
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::Write(Engine::LogKind::Log, "unseen");
    Engine::LogSink::SetTerminalEnabled(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Warning:careful");
}

TEST(LogSink, ShorthandsCarryTheirTypeAndTheStackText) {
    Engine::LogSink::SetTerminalEnabled(false);
    std::vector<std::string> seen;
    int id = Engine::LogSink::AddListener([&](const std::string& m, const std::string& st, Engine::LogKind t) {
        seen.push_back(std::string(Engine::LogTypeName(t)) + ":" + m + (st.empty() ? "" : "|" + st));
    });
    Engine::LogSink::Info("i");
    Engine::LogSink::Warning("w");
    Engine::LogSink::Error("e");
    Engine::LogSink::Exception(std::runtime_error("x"), "loading");
    Engine::LogSink::Write(Engine::LogKind::Assert, "a", "at frame 1");
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"Log:i", "Warning:w", "Error:e", "Exception:loading: x", "Assert:a|at frame 1"}));
}
