// Shared pieces of the revenue tracker tests: an analytics hub with one
// recording adapter, the Firebase lines, and a wall clock set by day.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/log_capture.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace Ostrel::testing {

class RevenueTest : public ::testing::Test {
protected:
    RevenueTest();
    ~RevenueTest() override;

    // What the recording adapter received since the last Clear, as
    // "<event>" or "<event>:<parameters as JSON>".
    std::vector<std::string>& Sent();
    // The sent lines that start with `prefix`.
    std::vector<std::string> SentStartingWith(const std::string& prefix);
    // The Firebase analytics events, as "<event>:<value>:<currency>" (the
    // value as the shortest text of the recorded double).
    static std::vector<std::string> FirebaseLines();
    void ClearSent();

    // The wall clock at local time `hh:mm:ss` of the test day + `day`.
    static void SetClock(int day, int hh = 12, int mm = 0, int ss = 0);
    // "yyyy-MM-dd" of the test day + `day`.
    static std::string DateText(int day);
    // Hub start and adapters (install date from the preferences as they stand).
    void StartHub();

    Engine::EngineTestScope engine;
    LogCapture log;
};

} // namespace Ostrel::testing
