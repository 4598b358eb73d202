#include "platform/engine/LogSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LogSink, ListenersReceiveEveryLineUntilRemoved) {
    Engine::LogSink::SetTerminalEnabled(false);
    std::vector<std::string> seen;
    int id = Engine::LogSink::AddListener([&](const std::string& m, const std::string&, Engine::LogType t) {
        seen.push_back(std::string(Engine::LogTypeName(t)) + ":" + m);
    });
    Engine::LogSink::Write(Engine::LogType::Warning, "careful");
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::Write(Engine::LogType::Log, "unseen");
    Engine::LogSink::SetTerminalEnabled(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Warning:careful");
}
