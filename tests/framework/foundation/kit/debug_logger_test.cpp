/*
 * Drives the debugging aids: a logger that copies log messages to a file and a screen list, the
 * overlay that draws this list and the frame rate, the settings that switch them on, a stack dump
 * and a timer for nested sections. Logged lines first wait in a queue, so the tests run a frame
 * before they read the file or the overlay. The logger is one shared object, and each test starts
 * it again under a new engine scope.
 */
#include "framework/foundation/kit/DebugLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/foundation/core/CallStack.h"
#include "framework/foundation/kit/DebugOverlay.h"
#include "framework/foundation/kit/DebugTools.h"
#include "platform/ui/UI.h"
#include "framework/foundation/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace {

using Ostrel::DebugLogger;
using Ostrel::Log;
using Ostrel::TimeDebugger;
using Ostrel::testing::LogCapture;

// Binary mode keeps line ends as they were written. A missing file reads as empty text, so a
// search for absent words proves something only next to one for present words.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DebugLoggerTest : public ::testing::Test {
protected:
    Engine::EngineTestScope engine;
    // Declared after the engine, so it is destroyed first, while the engine still stands.
    LogCapture quiet; // keeps the terminal clean
};

TEST_F(DebugLoggerTest, WritesEveryMessageToTheFileAndProblemsToTheScreen) {
    std::string path = engine.persistentFolder() + "/outLog.txt";
    { std::ofstream(path) << "from an older run\n"; }
    DebugLogger* logger = DebugLogger::S();
    // An empty path selects outLog.txt in the persistent folder. The two flags switch on the file
    // and the screen, in that order.
    logger->InitDebuggerLog("", true, true);
    EXPECT_EQ(logger->outPath(), path);
    // Starting the logger removes the old file but makes no new one; that appears once a frame has
    // written lines.
    EXPECT_FALSE(std::filesystem::exists(path)); // the older file is gone
    Log::i("plain line");
    // Thirty warnings give sixty screen lines, a message and a stack text each, which is more than
    // the list keeps. The oldest are dropped and 21 remain.
    for (int i = 0; i < 30; ++i) Log::w("warn {0}", i);
    engine.RunFrames(1);
    std::string text = ReadAll(path);
    EXPECT_NE(text.find("plain line\n"), std::string::npos);
    EXPECT_NE(text.find("warn 29\n"), std::string::npos);
    EXPECT_EQ(text.find("from an older run"), std::string::npos);
    std::vector<std::string> lines = DebugLogger::screenLines();
    ASSERT_EQ(lines.size(), 21u);
    // Each warning gave its message, then its stack text.
    EXPECT_EQ(lines[lines.size() - 2], "warn 29");
    // Plain messages go to the file but not to the screen list.
    for (const auto& l : lines) EXPECT_EQ(l.find("plain line"), std::string::npos);
    Log::i("later");
    engine.RunFrames(1);
    // The new line follows directly after the last warning, so a later frame adds to the file, and
    // the stack texts shown on screen are not written to it.
    EXPECT_NE(ReadAll(path).find("warn 29\nlater\n"), std::string::npos);
}

TEST_F(DebugLoggerTest, StaysOffUnlessTheSettingSwitchesItOn) {
    Ostrel::DebugSetting setting = Ostrel::DebugSetting::Load(); // none packaged: off
    EXPECT_FALSE(setting.m_DumpToFile || setting.m_DumpToScreen);
    DebugLogger* logger = DebugLogger::S();
    logger->InitDebuggerLog(setting);
    Log::i("not collected");
    EXPECT_EQ(DebugLogger::waitingCount(), 0);
    // With both outputs off the logger does not even announce its start.
    EXPECT_EQ(quiet.Count("Init[DebugLogger]"), 0);
    setting.m_DumpToFile = true;
    logger->InitDebuggerLog(setting);
    Log::i("collected");
    // No frame has run since the message, so it is still waiting to be written.
    EXPECT_EQ(DebugLogger::waitingCount(), 1);
}

// With screen output on, the list is drawn on the debug overlay, which lives
// across scene loads; lines stop coming once the application quits.
TEST_F(DebugLoggerTest, TheScreenListIsDrawnOnTheOverlayWhileTheApplicationRuns) {
    DebugLogger* logger = DebugLogger::S();
    logger->InitDebuggerLog("", false, true);
    engine.RunFrames(1);
    // The overlay is made when there is a line to draw, not when the logger starts.
    EXPECT_EQ(Ostrel::DebugOverlay::Existing(), nullptr) << "nothing to show yet";
    Log::w("first problem");
    Log::i("only for the file");
    engine.RunFrames(1);
    Ostrel::DebugOverlay* overlay = Ostrel::DebugOverlay::Existing();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->lines(), nullptr);
    EXPECT_EQ(overlay->lines()->color(), Engine::Color::red());
    EXPECT_NE(overlay->lines()->text().find("first problem"), std::string::npos);
    EXPECT_EQ(overlay->lines()->text().find("only for the file"), std::string::npos);
    EXPECT_TRUE(overlay->sceneObject()->scene() == Engine::SceneRegistry::GetKeptScene());
    ASSERT_NE(overlay->canvas(), nullptr);
    EXPECT_EQ(overlay->canvas()->renderMode(), Engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(overlay->canvas()->sortingOrder(), Ostrel::DebugOverlay::kSortingOrder);

    // The list still holds the earlier warning, so its size is compared with this value and not
    // with zero.
    const std::size_t before = DebugLogger::screenLines().size();
    Engine::Application::NotifyQuit();
    Log::w("after the quit");
    EXPECT_EQ(DebugLogger::screenLines().size(), before);
}

TEST_F(DebugLoggerTest, TheSettingSwitchesTheFrameRateLabelOn) {
    Ostrel::DebugSetting setting;
    Ostrel::DebugSetting::Apply(setting);
    EXPECT_EQ(Ostrel::DebugOverlay::Existing(), nullptr) << "all off: nothing made";
    setting.m_ShowFPS = true;
    Ostrel::DebugSetting::Apply(setting);
    // Apply must look for an existing counter first, or every further call would add another one.
    Ostrel::DebugSetting::Apply(setting);  // twice: still one counter
    Ostrel::DebugOverlay* overlay = Ostrel::DebugOverlay::Existing();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->sceneObject()->GetComponents<Ostrel::ShowFPS>().size(), 1u);
    engine.RunFrames(2);
    Engine::Text* label = overlay->label(Ostrel::ShowFPS::kLabelKey);
    ASSERT_NE(label, nullptr);
    // Two frames are far less than the half second that the first measurement needs, so the label
    // still shows zero.
    EXPECT_EQ(label->text(), "FPS:0.00");
    EXPECT_EQ(label->fontSize(), 36);
    EXPECT_FALSE(label->raycastTarget()) << "the overlay takes no taps";
    // GUI rect (width - 200, height - 36): anchored to the top left, y down.
    auto* rt = Engine::RectTransform::Of(label);
    // The y axis of anchored positions points up, hence the minus sign. On a screen of 1080 by
    // 1920 this would be (880, -1884).
    EXPECT_EQ(rt->anchoredPosition(), Engine::Vector2(Engine::Screen::width() - 200.0f, -(Engine::Screen::height() - 36.0f)));
    // Without the counters' library linked, asking for them is refused aloud.
    setting.m_ShowVertsAndTris = true;
    Ostrel::DebugSetting::Apply(setting);
    EXPECT_EQ(quiet.Count("DebugSetting: no component class CalculateVertsAndTris"), 1);
}

TEST_F(DebugLoggerTest, DumpStackNamesTheCallersWithLines) {
    LogCapture log;
    DebugLogger::DumpStack();
    auto begins = log.StartingWith("********** BEGIN STACK **********");
    ASSERT_EQ(begins.size(), 1u);
    const auto frames = log.StartingWith("debug_logger_test.cpp: ");
    // The whole stack is one log entry that starts with the caller's file name, so the dump's own
    // frames are not listed ahead of it.
    ASSERT_EQ(frames.size(), 1u) << "the caller's frame comes first";
    // Only the text up to the first line break is the caller's frame; searching the whole entry
    // could match a deeper one.
    const std::string first = frames[0].substr(0, frames[0].find('\n'));
    EXPECT_NE(first.find("DumpStackNamesTheCallersWithLines"), std::string::npos) << frames[0];
    // Line numbers depend on the build. Where they are available, a line of 0 means that the
    // lookup failed.
    if (Ostrel::CallStack::HasSourceLines()) {
        EXPECT_EQ(first.find(":[0]"), std::string::npos) << frames[0];
    }
    EXPECT_LE(std::count(frames[0].begin(), frames[0].end(), '\n'), 5) << "at most five frames";
    EXPECT_EQ(log.Count("**********  END STACK **********"), 1);
}

TEST(TimeDebugger, SectionsNestAndDumpListsTheSlowOnesInClosingOrder) {
    Engine::EngineTestScope engine;
    LogCapture log;
    TimeDebugger t("#Res");
    // End without a matching Begin must neither fail nor record a section.
    t.End(); // nothing open: no change
    EXPECT_TRUE(t.closed().empty());
    // Section a contains b, so its time is 10 + 20 = 30 ms while b has 20. The inner section
    // closes first and therefore comes first in the list.
    t.Begin("a");
    engine.AdvanceSeconds(0.010);
    t.Begin("b");
    engine.AdvanceSeconds(0.020);
    t.End();
    t.End();
    ASSERT_EQ(t.closed().size(), 2u);
    EXPECT_EQ(t.closed()[0]->name, "b");
    EXPECT_EQ(t.closed()[1]->name, "a");
    EXPECT_EQ(t.closed()[0]->passTime(), 20);
    // A section is listed if its time is above the given limit, so -1 lets even a section of 0 ms
    // through.
    t.Dump(-1);
    auto dumps = log.StartingWith("Begin Dump Time Debugger :#Res");
    ASSERT_EQ(dumps.size(), 1u);
    // Comparing the two positions in the text checks the order as well as the times.
    EXPECT_LT(dumps[0].find("b: [PassTime:20"), dumps[0].find("a: [PassTime:30"));
    // Without this the first dump would be counted again below.
    log.Clear();
    t.Dump(20); // sections of exactly 20 ms are left out
    dumps = log.StartingWith("Begin Dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].find("b: "), std::string::npos);
    EXPECT_NE(dumps[0].find("a: "), std::string::npos);
}

TEST(ShowFPS, ShowsZeroUntilTheFirstHalfSecond) {
    Engine::EngineTestScope engine;
    auto* fps = Engine::SceneObject::Create("fps")->AddComponent<Ostrel::ShowFPS>();
    // At about 60 frames a second, 20 frames are 0.33 s, still below the half second; 40 are 0.67
    // s, so the first value is there.
    engine.RunFrames(20);
    EXPECT_EQ(fps->label(), "FPS:0.00");
    engine.RunFrames(20);
    EXPECT_NEAR(fps->fps(), 60.0f, 2.0f);
}

} // namespace
