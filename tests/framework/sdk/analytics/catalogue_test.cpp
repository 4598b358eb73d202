/*
 * Checks the analytics tables and value types on their own, without a hub or adapters. The lookups
 * are tested at and beyond their edges, the counters through sequences of calls in which each
 * result depends on the count left by the one before, and the values through the text and JSON
 * they turn into. The counters are kept in static state, so their test clears them at its start
 * and end.
 */
#include "framework/sdk/analytics/DataAnalysisDefine.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/foundation/log_capture.h"
#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/analytics/KestruneEvtDefine.h"

#include <nlohmann/json.hpp>

namespace Ostrel {
namespace {

TEST(DataAnalysisDefine, NetworkIndexLookup) {
    // Negative and large indexes must give 37, the entry named "unknown", instead of reading
    // outside the table; 9 shows that an index between valid ones can give it too.
    const std::pair<int, int> cases[] = {{0, 37}, {2, 2}, {9, 37}, {5, 3}, {39, 37}, {40, 37}, {1000, 37}, {-1, 37},
                                         {-1000, 37}};
    for (auto [index, expected] : cases) EXPECT_EQ(DataAnalysisDefine::GetPlatformIndexByRavsdkIndex(index), expected) << index;
    EXPECT_EQ(DataAnalysisDefine::PLATFORMLIST[37], "unknown");
}

TEST(DataAnalysisDefine, LanguagesTakeTheRatioOfTheFirstGroupThatListsThem) {
    std::map<std::string_view, float> ratio;
    for (const auto& [r, names] : DataAnalysisDefine::countryRatioDic()) {
        // emplace keeps the first entry for a name, so a language listed in several groups takes
        // the ratio of the earliest one.
        for (auto n : names) ratio.emplace(n, r);
    }
    EXPECT_FLOAT_EQ(ratio["English"], 1.0f);
    EXPECT_FLOAT_EQ(ratio["Spanish"], 0.6f);
    EXPECT_FLOAT_EQ(ratio["Ukrainian"], 0.1f);
    EXPECT_EQ(DataAnalysisDefine::W_KEY_BEHAVIOR_11, "w_key_behavior11");
}

TEST(KestruneEvtDefine, CountersReportEveryIntervalthOccurrence) {
    testing::LogCapture log;
    KestruneEvtDefine::Clear();
    KestruneEvtDefine::SetPlayerActionInterval("t", 3, false);
    const bool expected[] = {false, false, true, false, false, true};
    for (bool e : expected) EXPECT_EQ(KestruneEvtDefine::AddPlayerActionCount("t", 1), e);
    // A surplus is not carried over.
    EXPECT_TRUE(KestruneEvtDefine::AddPlayerActionCount("t", 5));
    // The 5 above passed the interval of 3 by 2. Had that surplus been kept, this 1 would make 3
    // and return true.
    EXPECT_FALSE(KestruneEvtDefine::AddPlayerActionCount("t", 1));
    // Interval 0 or less: always.
    KestruneEvtDefine::SetPlayerActionInterval("z", 0, false);
    EXPECT_TRUE(KestruneEvtDefine::AddPlayerActionCount("z", 1));
    EXPECT_TRUE(KestruneEvtDefine::AddPlayerActionCount("z", 0));
    // A changed interval keeps the count unless told to clean it.
    KestruneEvtDefine::SetPlayerActionInterval("k", 5, false);
    KestruneEvtDefine::AddPlayerActionCount("k", 4);
    KestruneEvtDefine::SetPlayerActionInterval("k", 3, false);
    EXPECT_EQ(log.Count("same type has been set already, will update the interval: k"), 1);
    EXPECT_EQ(KestruneEvtDefine::GetActionIntervalFromType("k"), 3);
    // The count of 4 outlived the change from 5 to 3, so 4 + 1 = 5 reaches the new interval.
    EXPECT_TRUE(KestruneEvtDefine::AddPlayerActionCount("k", 1));
    KestruneEvtDefine::AddPlayerActionCount("k", 2);
    KestruneEvtDefine::SetPlayerActionInterval("k", 3, true);
    // The count of 2 was cleaned with the interval. Without that, 2 + 1 = 3 would have returned
    // true.
    EXPECT_FALSE(KestruneEvtDefine::AddPlayerActionCount("k", 1));
    // Unknown types.
    EXPECT_FALSE(KestruneEvtDefine::AddPlayerActionCount("none", 1));
    EXPECT_EQ(KestruneEvtDefine::GetActionIntervalFromType("none"), 0);
    // The add and the interval query each log the message once.
    EXPECT_EQ(log.Count("call KestruneEvt_SetPlayerAction() to set interval first! error type: none"), 2);
    KestruneEvtDefine::Clear();
}

TEST(AnalyticsValue, NumbersBecomeTheirShortestText) {
    // 2.99f must be shortened as a float: widened to double first, it would show the digits of its
    // rounding error.
    const std::pair<AnalyticsValue, const char*> cases[] = {
        {AnalyticsValue(2.99f), "2.99"}, {AnalyticsValue(2.99), "2.99"}, {AnalyticsValue(100.0), "100"},
        {AnalyticsValue(0.1f), "0.1"},   {AnalyticsValue(7), "7"},        {AnalyticsValue(std::int64_t(1) << 40), "1099511627776"},
        {AnalyticsValue(true), "True"},  {AnalyticsValue("t"), "t"},      {AnalyticsValue(), ""},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(AnalyticsText(value), text);
    // A literal must be held as a string; a pointer also converts to bool, which would turn it
    // into "True".
    EXPECT_TRUE(std::holds_alternative<std::string>(AnalyticsValue("literal")));
    EXPECT_EQ(AnalyticsJson(AnalyticsValue(2.99f)).dump(), "2.99");
}

TEST(AnalyticsValue, MapsKeepInsertionOrderAndReplaceInPlace) {
    EventObjDic dic{{"b", 1}, {"a", 2.5}};
    // Replacing "b" changes its value and type but keeps it in first place.
    dic.Set("b", std::string("x"));
    dic.Set("c", false);
    EXPECT_EQ(AnalyticsJson(&dic).dump(), R"({"b":"x","a":2.5,"c":false})");
    // The cast picks the EventDic overload, since a bare nullptr does not say which map type is
    // meant.
    EXPECT_TRUE(AnalyticsJson(static_cast<EventDic*>(nullptr)).is_null());
}

} // namespace
} // namespace Ostrel
