/*
 * Puts the process-wide state behind the revenue tests into a known condition and reads back what
 * was sent. The constructor empties the records and sets the clock to noon of the test day, and
 * StartHub then brings up the hub with the recording adapter. Dates and clock settings count from
 * the same test day, so a date in the preferences and the running clock can be compared by day
 * number.
 */
#include "tests/framework/services/revenue/revenue_test_support.h"

#include <memory>

#include <fmt/format.h>

#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/core/SDKConfig.h"
#include "platform/sdk/SdkRecord.h"
#include "tests/framework/services/analytics_recorder.h"

namespace Ostrel::testing {

RevenueTest::RevenueTest() {
    RecordedEvents().clear();
    Engine::SdkRecord::ClearMemory();
    SetClock(0);
}

// Clears the shared settings instance as well, since it would otherwise outlive the test.
RevenueTest::~RevenueTest() {
    RecordedEvents().clear();
    SDKConfig::SetInstance(nullptr);
}

// Returns the live list, which grows with further events; SentStartingWith returns a copy that can
// be kept as a snapshot.
std::vector<std::string>& RevenueTest::Sent() { return RecordedEvents(); }

std::vector<std::string> RevenueTest::SentStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : RecordedEvents()) {
        // Searching backwards from position 0 can match at the start of the line alone, so this is
        // a prefix test.
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

std::vector<std::string> RevenueTest::FirebaseLines() {
    std::vector<std::string> out;
    for (const Engine::SdkEntry& e : Engine::SdkRecord::Entries("firebase", "analytics", "logEvent")) {
        // At full width: the shortest text of the double the record holds.
        out.push_back(
            fmt::format("{}:{}:{}", e.name, e.args.value("value", 0.0), e.args.value("currency", std::string())));
    }
    return out;
}

void RevenueTest::ClearSent() {
    RecordedEvents().clear();
    Engine::SdkRecord::ClearMemory();
}

void RevenueTest::SetClock(int day, int hh, int mm, int ss) {
    // The default clock stands at noon, so twelve hours less is midnight of the test day.
    const std::int64_t midnight = Engine::EngineTestScope::kDefaultWallClock - 12 * 3600;
    Engine::WallClock::Set(midnight + day * 86400LL + hh * 3600 + mm * 60 + ss);
    // With no offset, local time equals UTC, and the day changes at the midnight computed above.
    Engine::WallClock::SetUtcOffset(0);
}

std::string RevenueTest::DateText(int day) {
    // Counts from the default clock, not from the current one, so the result stays the same after
    // SetClock has moved the time.
    Engine::DateTime d = Engine::DateTime::FromUnixSeconds(Engine::EngineTestScope::kDefaultWallClock + day * 86400LL);
    return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

void RevenueTest::StartHub() {
    // The settings come first so that the hub finds the recording adapter when it starts.
    UseRecorderSettings();
    DataAnalysisMgr* hub = DataAnalysisMgr::S();
    hub->Init();
    hub->InitSupplement();
}

} // namespace Ostrel::testing
