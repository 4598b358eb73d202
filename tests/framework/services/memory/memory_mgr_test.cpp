/*
 * Drives the memory alerts with made-up sizes: an override fixes a figure, MonitorMemorySize reads
 * it, and the static flags and error lines show the result. The step tables run in order on one
 * manager, because the flags carry over from step to step. Other tests cover the on-screen
 * read-out, the real measurements once overrides are gone, and the ratio that UtilityMgr derives
 * from the system language.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/DebugOverlay.h"
#include "framework/services/memory/MemoryMgr.h"
#include "framework/services/memory/UtilityMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/MemoryMeasure.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Device.h"

namespace Ostrel {
namespace {

using Engine::MemoryKind;
using Engine::MemoryMeasure;

// Fractions are allowed: 150.5 gives 157,810,688 bytes. Halves and quarters are exact in binary,
// so the cast cuts nothing off.
constexpr std::int64_t MB(double mb) { return static_cast<std::int64_t>(mb * 1048576.0); }

// Collects the log lines of one kind while it lives.
class LogCapture {
public:
    explicit LogCapture(Engine::LogKind kind) {
        // kind is captured by copy, since the constructor's parameter is gone by the time lines
        // arrive.
        m_Id = Engine::LogSink::AddListener([this, kind](const std::string& m, const std::string&, Engine::LogKind k) {
            if (k == kind) lines.push_back(m);
        });
    }
    ~LogCapture() { Engine::LogSink::RemoveListener(m_Id); }
    std::vector<std::string> lines;

private:
    int m_Id = 0;
};

class MemoryMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LogSink::SetTerminalEnabled(false); // the alerts are expected
        mgr = MemoryMgr::S();
        mgr->m_DisplayOnGUI = false;
        // Both monitored figures start below every level the tests cross, so a test that raises
        // one of them gets no alert from the other.
        MemoryMeasure::Override(MemoryKind::Reserved, MB(10));
        MemoryMeasure::Override(MemoryKind::HeapUsed, MB(10));
    }
    void TearDown() override { Engine::LogSink::SetTerminalEnabled(true); }

    Engine::EngineTestScope engine;
    MemoryMgr* mgr = nullptr;
};

TEST_F(MemoryMgrTest, HeapAlertIsLoggedOncePerExcess) {
    struct Step {
        double heapMb;
        bool warn, alerted;
        std::size_t alerts;
    };
    // The warning is on at 40 and off at 35; the alert is on at 51 and off at 45. Going from 51 to
    // 52 logs nothing new because the second flag is still up. The step to 45 takes it down, so
    // the next 51 logs alert number two.
    const Step steps[] = {
        {40, true, false, 0}, {51, true, true, 1},   {52, true, true, 1}, {45, true, false, 1},
        {51, true, true, 2},  {35, false, false, 2}, {51, true, true, 3},
    };
    LogCapture errors(Engine::LogKind::Error);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.heapMb);
        MemoryMeasure::Override(MemoryKind::HeapUsed, MB(s.heapMb));
        mgr->MonitorMemorySize();
        EXPECT_EQ(MemoryMgr::s_isFreeHeapMemory, s.warn);
        EXPECT_EQ(MemoryMgr::s_isFreeHeapMemory2, s.alerted);
        EXPECT_EQ(errors.lines.size(), s.alerts);
    }
    EXPECT_EQ(errors.lines[0], "堆内存超标告警 ！当前堆内存使用量： 51M");
    // The reserved total stayed at 10 MB, so the heap steps must not have touched its flag.
    EXPECT_FALSE(MemoryMgr::s_isFreeMemory);
}

TEST_F(MemoryMgrTest, TotalAlertComparesTheReservedTotalAndPrintsTheAllocatedOne) {
    // This figure stays fixed while the reserved one moves, so the 150.5 in the final message
    // shows which of the two is printed.
    MemoryMeasure::Override(MemoryKind::Allocated, MB(150.5));
    struct Step {
        double reservedMb;
        bool warn, alerted;
        std::size_t alerts;
    };
    // Both edges are covered: 120 already warns, while 170 does not yet alert and even clears the
    // flag left by 200, so the following 171 logs again.
    const Step steps[] = {
        {119, false, false, 0}, {120, true, false, 0}, {171, true, true, 1},
        {200, true, true, 1},   {170, true, false, 1}, {171, true, true, 2},
        {100, false, false, 2}, {171, true, true, 3}, // from below 70 % an excess alerts again
    };
    LogCapture errors(Engine::LogKind::Error);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.reservedMb);
        MemoryMeasure::Override(MemoryKind::Reserved, MB(s.reservedMb));
        mgr->MonitorMemorySize();
        EXPECT_EQ(MemoryMgr::s_isFreeMemory, s.warn);
        EXPECT_EQ(MemoryMgr::s_isFreeMemory2, s.alerted);
        EXPECT_EQ(errors.lines.size(), s.alerts);
    }
    EXPECT_EQ(errors.lines[0], "总内存超标告警 ！当前总内存使用量： 150.5M");
}

TEST_F(MemoryMgrTest, ReadOutHasThreeLinesAndIsDrawnWhileSwitchedOn) {
    MemoryMeasure::Override(MemoryKind::Reserved, MB(100));
    MemoryMeasure::Override(MemoryKind::Allocated, MB(80));
    MemoryMeasure::Override(MemoryKind::HeapSize, MB(40));
    MemoryMeasure::Override(MemoryKind::HeapUsed, MB(30.5));
    const auto lines = MemoryMgr::ReadOut();
    // Whole numbers are printed without decimals, 100 as "100M", and fractions as they are, 30.5
    // as "30.5M".
    EXPECT_EQ(lines[0], "Reserved：100M, TotalAllocated:80M");
    EXPECT_EQ(lines[1], "Heap：40M, HeadUsed:30.5M");
    // The counts in the third line depend on what is loaded, so only its labels are checked.
    EXPECT_EQ(lines[2].rfind("ResLoader:", 0), 0u);
    EXPECT_NE(lines[2].find(", Res:"), std::string::npos);
    EXPECT_NE(lines[2].find(", AB:"), std::string::npos);
    EXPECT_EQ(MemoryMgr::ByteToM(MB(2.25)), 2.25f);

    mgr->m_DisplayOnGUI = true;
    // The switch takes effect with a frame: one frame brings the label, and one frame after
    // switching off removes it, while the overlay itself stays.
    engine.RunFrames(1);
    ASSERT_NE(DebugOverlay::Existing(), nullptr);
    ASSERT_NE(DebugOverlay::Existing()->label("MemoryMgr.Heap"), nullptr);
    mgr->m_DisplayOnGUI = false;
    engine.RunFrames(1);
    EXPECT_EQ(DebugOverlay::Existing()->label("MemoryMgr.Heap"), nullptr);
}

TEST(MemoryMeasureTest, MeasuresTheProcessUnlessOverridden) {
    Engine::EngineTestScope engine;
    EXPECT_GT(MemoryMeasure::totalReserved(), 0);
    // Under a sanitizer's own allocator the C heap reports nothing.
    EXPECT_GE(MemoryMeasure::heapSize(), 0);
    EXPECT_GE(MemoryMeasure::heapUsed(), 0);
    MemoryMeasure::Override(MemoryKind::HeapSize, 5);
    EXPECT_EQ(MemoryMeasure::heapSize(), 5);
    // The reset drops the override. A real heap of exactly 5 bytes is not to be expected, so any
    // other value shows that measuring is back.
    Engine::World::Reset();
    EXPECT_NE(MemoryMeasure::heapSize(), 5);
}

TEST(UtilityMgrTest, LanguageRatioTakesTheFirstGroupOfEachLanguage) {
    Engine::EngineTestScope engine;
    const auto previousLevel = Log::Level();
    Log::Level(LogLevel::Normal);
    UtilityMgr& utility = UtilityMgr::S();
    struct Case {
        const char* language;
        float ratio;
        const char* line;
    };
    // Ukrainian and Unknown share the ratio 0.1; only the log line, with its nodic prefix for
    // Unknown, tells the two cases apart.
    const Case cases[] = {
        {"English", 1.0f, "lang ==>Englishratio ==>1"},         {"Spanish", 0.6f, "lang ==>Spanishratio ==>0.6"},
        {"Korean", 0.36f, "lang ==>Koreanratio ==>0.36"},       {"Ukrainian", 0.1f, "lang ==>Ukrainianratio ==>0.1"},
        {"Unknown", 0.1f, "nodic lang ==>Unknownratio ==>0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Engine::Application::SetSystemLanguage(c.language);
        LogCapture info(Engine::LogKind::Log);
        EXPECT_EQ(utility.getRatio(), c.ratio);
        ASSERT_FALSE(info.lines.empty());
        // Only the newest line is compared, so other lines logged before it do no harm.
        EXPECT_EQ(info.lines.back(), c.line);
    }
    Engine::Application::SetSystemLanguage("English");
    Log::Level(previousLevel);

    // The count belongs to the device, not to this manager, so the test compares it with the value
    // before the call.
    const int before = Engine::AndroidDevice::vibrateCount();
    utility.Vibrate();
    EXPECT_EQ(Engine::AndroidDevice::vibrateCount(), before + 1);
}

} // namespace
} // namespace Ostrel
