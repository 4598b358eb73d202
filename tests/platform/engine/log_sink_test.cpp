#include <atomic>
#include <deque>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/LogSink.h"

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

// A listener removed while another thread is writing is not called once the
// removal returned, so its owner may go at once. Each probe counts the calls
// it gets after it was retired.
TEST(LogSink, NoCallReachesAListenerOnceItsRemovalReturned) {
    Engine::LogSink::SetTerminalEnabled(false);
    struct Probe {
        std::atomic<bool> retired{false};
        std::atomic<int> lateCalls{0};
        std::atomic<int> calls{0};
    };
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load()) Engine::LogSink::Write(Engine::LogKind::Log, "from the worker");
    });
    std::deque<Probe> probes(300);
    int called = 0;
    for (Probe& p : probes) {
        const int id = Engine::LogSink::AddListener([&p](const std::string&, const std::string&, Engine::LogKind) {
            p.calls.fetch_add(1);
            std::this_thread::yield(); // stay in the call a while, as a real listener might
            if (p.retired.load()) p.lateCalls.fetch_add(1);
        });
        while (p.calls.load() == 0) std::this_thread::yield();
        Engine::LogSink::RemoveListener(id);
        p.retired.store(true);
        ++called;
    }
    stop.store(true);
    writer.join();
    Engine::LogSink::SetTerminalEnabled(true);
    int late = 0;
    for (const Probe& p : probes) late += p.lateCalls.load();
    EXPECT_EQ(called, 300);
    EXPECT_EQ(late, 0);
}

// Removing listeners from inside a listener (also one further on in the same
// write, and from a nested write) neither waits for itself nor calls the
// removed one afterwards.
TEST(LogSink, AListenerRemovesListenersDuringAWrite) {
    Engine::LogSink::SetTerminalEnabled(false);
    std::vector<std::string> seen;
    int second = 0;
    int first = 0;
    first = Engine::LogSink::AddListener([&](const std::string& m, const std::string&, Engine::LogKind) {
        seen.push_back("first:" + m);
        if (m != "go") return;
        Engine::LogSink::Write(Engine::LogKind::Log, "nested");
        Engine::LogSink::RemoveListener(second);
        Engine::LogSink::RemoveListener(first);
    });
    second = Engine::LogSink::AddListener(
        [&](const std::string& m, const std::string&, Engine::LogKind) { seen.push_back("second:" + m); });
    Engine::LogSink::Write(Engine::LogKind::Log, "go");
    Engine::LogSink::Write(Engine::LogKind::Log, "after");
    Engine::LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"first:go", "first:nested", "second:nested"}));
}
