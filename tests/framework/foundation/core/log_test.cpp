/*
 * Checks what the log prints at each level, how it formats text, and how guarded calls turn
 * exceptions into a result and a report. The fixture listens at the engine's log sink and stores
 * every message, prefixed with its kind, beside its stack text. Tests set the level they need and
 * compare the stored lines. The level is shared by the whole process, so the fixture saves it
 * first and puts it back afterwards.
 */
#include "framework/foundation/core/ERunner.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/CallStack.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ostrel::ERunner;
using Ostrel::Log;
using Ostrel::LogLevel;

// Captures what reaches the engine's sink; restores level and terminal after.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the test changes it, so that one test's level can't leak into the next.
        m_SavedLevel = Log::Level();
        Engine::LogSink::SetTerminalEnabled(false);
        m_Listener = Engine::LogSink::AddListener([this](const std::string& m, const std::string& s, Engine::LogKind t) {
            lines.push_back(std::string(Engine::LogTypeName(t)) + ":" + m);
            stacks.push_back(s);
        });
    }
    void TearDown() override {
        Engine::LogSink::RemoveListener(m_Listener);
        Engine::LogSink::SetTerminalEnabled(true);
        Log::Level(m_SavedLevel);
    }
    std::vector<std::string> lines;
    std::vector<std::string> stacks;

private:
    LogLevel m_SavedLevel = LogLevel::Normal;
    int m_Listener = 0;
};

TEST_F(LogTest, EachEntryPointPrintsFromItsOwnLevelUp) {
    struct Case {
        LogLevel level;
        bool info, warning, error, exception;
    };
    const Case cases[] = {
        {LogLevel::None, false, false, false, false},     {LogLevel::Exception, false, false, false, true},
        {LogLevel::Error, false, false, true, true},      {LogLevel::Warning, false, true, true, true},
        {LogLevel::Normal, true, true, true, true},       {LogLevel::Max, true, true, true, true},
    };
    for (const auto& c : cases) {
        lines.clear();
        // An entry point prints when the level is at or above its own. At Warning, for example,
        // the info line is dropped while the warning, the error and the exception appear.
        Log::Level(c.level);
        Log::i("info");
        Log::w("warn {0}", 1);
        Log::e("err {0}", "x");
        Log::e(std::runtime_error("broke"));
        std::vector<std::string> expected;
        if (c.info) expected.push_back("Log:info");
        if (c.warning) expected.push_back("Warning:warn 1");
        if (c.error) expected.push_back("Error:err x");
        if (c.exception) expected.push_back("Exception:std::runtime_error: broke");
        EXPECT_EQ(lines, expected) << "level " << static_cast<int>(c.level);
    }
}

TEST_F(LogTest, ConcatenatedTextWithBracesPrintsVerbatimAndNothingThrows) {
    const std::string concatenated = std::string("Not Find Placement:") + "{\"id\": 3}";
    EXPECT_NO_THROW(Log::w(concatenated));
    EXPECT_NO_THROW(Log::i("open { and close } alone"));
    // One argument fills only {0}, so {1} has nothing to take and the text is printed unformatted
    // instead of throwing.
    EXPECT_NO_THROW(Log::e("missing argument {1}", 7));  // placeholder without its argument
    EXPECT_NO_THROW(Log::i("{0} {", "unbalanced"));
    EXPECT_EQ(lines, (std::vector<std::string>{"Warning:Not Find Placement:{\"id\": 3}", "Log:open { and close } alone",
                                               "Error:missing argument {1}", "Log:{0} {"}));
    EXPECT_EQ(Log::Format("{0}+{1}", 1, "b"), "1+b");
    EXPECT_EQ(Log::Format("{x}"), "{x}");
}

TEST_F(LogTest, LogArrayPrintsEachElementAsGivenAndToleratesNull) {
    Ostrel::LogHelper::LogArray(nullptr);
    Ostrel::LogHelper::LogArray(std::vector<std::string>{});
    EXPECT_TRUE(lines.empty());
    // Elements are data, not format strings, so the {0} in the first one must survive.
    Ostrel::LogHelper::LogArray(std::vector<std::string>{"a{0}", "b"});
    EXPECT_EQ(lines, (std::vector<std::string>{"Log:a{0}", "Log:b"}));
}

TEST_F(LogTest, GuardedCallReportsSuccessAndLogsFailures) {
    // The lowest level that still lets exception reports through.
    Log::Level(LogLevel::Exception);
    int calls = 0;
    EXPECT_TRUE(ERunner::Run([&] { ++calls; }));
    EXPECT_FALSE(ERunner::Run([] { throw std::runtime_error("hook failed"); }));
    EXPECT_FALSE(ERunner::Run(Ostrel::Run<>()));  // a missing callback fails too
    EXPECT_TRUE(ERunner::Run(Ostrel::Run<int, const std::string&>([&](int n, const std::string&) { calls += n; }), 2,
                             std::string("two")));
    EXPECT_FALSE(ERunner::Run(Ostrel::Run<int>([](int) { throw 5; }), 1));  // not a std::exception
    // The first callback adds 1 and the one with two parameters adds 2; the failing calls add
    // nothing.
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Exception:std::runtime_error: hook failed");
    EXPECT_EQ(lines[2], "Exception:int") << "a thrown value that is no std::exception is named by its type";

    lines.clear();
    Log::Level(LogLevel::None);
    // The level silences only the report; the caller still learns of the failure from the result.
    EXPECT_FALSE(ERunner::Run([] { throw std::runtime_error("quiet"); }));
    EXPECT_TRUE(lines.empty());
}

namespace stack_probe {
// A type of its own, derived from a standard one, shows that the report names the thrown type and
// not its base.
struct LookupFailure : std::out_of_range {
    using std::out_of_range::out_of_range;
};
// Kept from being inlined so that the function has its own stack frame, whose name the test looks
// for.
[[gnu::noinline]] void ReportFromHere() {
    try {
        throw LookupFailure("no row 7");
    } catch (...) {
        Log::e(std::current_exception());
    }
}
} // namespace stack_probe

// An exception report names the exception's type and carries the stack of
// the place that reported it, with function names (and, with debug
// information, files and lines).
TEST_F(LogTest, ExceptionReportNamesTheTypeAndGivesTheStack) {
    Log::Level(LogLevel::Exception);
    stack_probe::ReportFromHere();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Exception:(anonymous namespace)::stack_probe::LookupFailure: no row 7");
    const std::string& stack = stacks[0];
    EXPECT_NE(stack.find("stack_probe::ReportFromHere"), std::string::npos) << stack;
    EXPECT_EQ(stack.find("WriteException"), std::string::npos) << "the logger's own frames are left out";
    // File names can be expected only where source lines are available, so the check depends on
    // it.
    if (Ostrel::CallStack::HasSourceLines()) {
        EXPECT_NE(stack.find("log_test.cpp:"), std::string::npos) << stack;
    }
}

TEST_F(LogTest, GuardedCallWithOutParameterHandsTheExceptionBackSilently) {
    std::exception_ptr error;
    // With an exception_ptr as first argument the failure goes to the caller and nothing is
    // logged.
    EXPECT_FALSE(ERunner::Run(error, [] { throw std::runtime_error("kept"); }));
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "kept");
    }
    // The pointer still holds the earlier exception here, so a successful call has to clear it.
    EXPECT_TRUE(ERunner::Run(error, Ostrel::Run<bool>([](bool) {}), true));
    EXPECT_FALSE(error);  // cleared on success
    // A missing callback also yields an exception, so a false result comes with a filled pointer
    // in both cases.
    EXPECT_FALSE(ERunner::Run(error, Ostrel::Run<>()));
    EXPECT_TRUE(error);
    EXPECT_TRUE(lines.empty());
}

} // namespace
