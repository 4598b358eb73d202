/*
 * Sends named analytics events through the hub and through UpEventMgr, then compares what two
 * recording adapters wrote to a shared journal. Journal lines begin with the adapter's name, a or
 * appsflyer, followed by the call, the event name and its parameters, so one string comparison
 * covers routing, spelling and value types. The catalogue tests also read the captured log, where
 * the echo of an event may differ from what was sent.
 */
#include "framework/sdk/analytics/DataAnalysisMgr.h"

#include <gtest/gtest.h>

#include "framework/sdk/analytics/UpEventMgr.h"
#include "tests/framework/sdk/analytics/analytics_test_support.h"

namespace Ostrel::testing {
namespace {

using Lines_t = std::vector<std::string>;
using K = KestruneEvtDefine;

class NamedEventsTest : public AnalyticsTest {
protected:
    // UseSettings comes before InitSupplement, since the hub takes its adapters from those
    // settings when it starts. Every test here then begins with a running hub.
    NamedEventsTest() {
        UseSettings({"Test.RecAF", "Test.RecA"});
        Hub().InitSupplement();
    }
    // The lines of adapter a.
    static Lines_t A() { return Lines("a:"); }
};

// The events are sent back to back with different parameter sets, so a parameter left over from
// one call would show up in the next line. After sign_up, for instance, level_up must carry
// item_id and source and no description.
TEST_F(NamedEventsTest, ParametersKeepTheirTypesAndNeverLeakIntoTheNextEvent) {
    Hub().KestruneEvt_EndPlay("12", K::GameResultType::success, 30);
    Hub().KestruneEvt_SignUp("mail", K::CommonResultType::Success, "ok");
    Hub().KestruneEvt_LevelUp(7, "quest");
    Hub().KestruneEvt_Guide(7, "intro");
    Hub().KestruneEvt_PageItemClick("Shop", "buy", K::PageClickType::to_page, "Coins", "menu");
    Hub().KestruneEvt_Task(4, K::GameResultType::fail, "late");
    Hub().KestruneEvt_WithdrawSuccess("w1", 2.5);
    Hub().KestruneEvt_PurchaseFailed("gem", "o1", "0.99", "declined");
    Hub().KestruneEvt_FirstGetCoin();
    // The value types are part of the expectation: LevelUp sends its 7 as the string "7" while
    // Guide sends the number 7, and the withdrawn 2.5 travels as text. Result enums differ as
    // well, with GameResultType going out as a word and CommonResultType::Success as "1".
    EXPECT_EQ(A(), (Lines_t{
                       R"(a:CustomEventDic:w_end_play:{"item_id":"12","result":"success","time":30})",
                       R"(a:CustomEventDic:w_sign_up:{"type":"mail","result":"1","description":"ok"})",
                       R"(a:CustomEventDic:w_level_up:{"item_id":"7","source":"quest"})",
                       R"(a:CustomEventDic:w_guide:{"item_id":7,"type":"intro"})",
                       R"(a:CustomEventDic:w_click:{"page":"Shop","description":"buy","type":"to_page","target":"Coins","source":"menu"})",
                       R"(a:CustomEventDic:w_task:{"item_id":"4","result":"fail","description":"late"})",
                       R"(a:CustomEventDic:w_withdraw:{"item_id":"w1","value":"2.5"})",
                       R"(a:CustomEventDic:w_purchase_failed:{"item_id":"gem","target":"o1","value":"0.99","description":"declined"})",
                       "a:CustomEvent:first_get_coin",
                   }));
    // Plain events skip the attribution adapter; parameter events reach it.
    EXPECT_TRUE(Lines("appsflyer:CustomEvent:first_get_coin").empty());
    // The prefix search finds one line, which shows that the attribution adapter got the event
    // once and not once per adapter.
    EXPECT_EQ(Lines("appsflyer:CustomEventDic:w_end_play").size(), 1u);
}

TEST_F(NamedEventsTest, KeyBehavioursSkipTheAttributionAdapterAndRefuseThreeAndOutOfRange) {
    // Indexes 1 and 11 are the accepted ends of the range. Index 3 lies inside it but is reserved
    // and has its own message, while 12 and 0 fall outside and share another, hence the counts of
    // 1 and 2 below.
    Hub().CustomEvent_KeyBehavior(1, "x");
    Hub().CustomEvent_KeyBehavior(11, AnalyticsValue());
    Hub().CustomEvent_KeyBehavior(3, "x");
    Hub().CustomEvent_KeyBehavior(12, "x");
    Hub().CustomEvent_KeyBehavior(0, "x");
    // Comparing the whole journal also proves that appsflyer received nothing. An empty
    // AnalyticsValue drops the trailing value part, so the second line ends at the event name.
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEvent:w_key_behavior1:x", "a:CustomEvent:w_key_behavior11"}));
    EXPECT_EQ(log.Count("关键事件3不允许上报，已被后台占用"), 1);
    EXPECT_EQ(log.Count("index错误，找不到对应的关键事件"), 2);
}

TEST_F(NamedEventsTest, TheGameCatalogueSendsItsKeysAsSpelledAndEchoesEachEvent) {
    UpEventMgr& up = UpEventMgr::S();
    // The keys are compared exactly as sent, including the trailing space in "rank " and the
    // spellings rusult and item_ID. Tidying one of them would rename a parameter for whoever
    // receives the event.
    up.w_gift_get(0, 3);
    up.c_piggybank_click(1, 2.5f, "t", 0, "m");
    up.w_withdraw_button("i", "t", 1);
    up.c_pemvick_assets_time(0.1f);
    EXPECT_EQ(Lines("a:CustomEventDic"),
              (Lines_t{R"(a:CustomEventDic:w_gift_get:{"rank ":"0","number":"3"})",
                       R"(a:CustomEventDic:c_piggybank_click:{"rusult":"1","number":"2.5","time":"t","code":"0","msg":"m"})",
                       R"(a:CustomEventDic:w_withdraw_button:{"item":"i","task":"t","result":"1"})",
                       R"(a:CustomEventDic:c_pemvick_assets_time:{"item_ID":"0.1"})"}));
    EXPECT_EQ(Lines("appsflyer:CustomEventDic:w_gift_get").size(), 1u);
    EXPECT_EQ(log.Count("上传事件埋点：w_gift_get"), 1);
    // The echo numbers its parameters from 1 and prints the key unaltered, so the space of "rank "
    // appears before the comma.
    EXPECT_EQ(log.Count("埋点参数1：Key:rank ,Value:0"), 1);
    EXPECT_EQ(log.Count("埋点参数2：Key:number,Value:3"), 1);

    // Journal and log are both emptied so that the exact comparison and the counts below cover
    // just the two events that follow.
    AdapterJournal().clear();
    log.Clear();
    up.w_fail_trig();
    up.KeyEvents1();
    // Of these two events without parameters, KeyEvents1 also reaches appsflyer, ahead of a,
    // whereas w_fail_trig goes to a alone. Both echo the line for missing parameters, which gives
    // the count of 2.
    EXPECT_EQ(AdapterJournal(), (Lines_t{"a:CustomEvent:w_fail_trig", "appsflyer:CustomEvent:KeyEvents1",
                                         "a:CustomEvent:KeyEvents1"}));
    EXPECT_EQ(log.Count("上传事件埋点：w_fail_trig"), 1);
    EXPECT_EQ(log.Count("埋点参数：没有埋点参数"), 2);
}

TEST_F(NamedEventsTest, TheEnterGameEchoMasksTheDeviceIdAndTheEventKeepsIt) {
    // Masking belongs to the echo alone: the adapter must receive the full udid, while the log
    // shows ***2543. The final search for the leading 8f14e45f covers every captured line, not
    // just the echo of this event.
    UpEventMgr::S().enter_game("cold", "8f14e45f-ceea-167a-5a36-dedd4bea2543", "1700000000");
    EXPECT_EQ(
        A(),
        (Lines_t{
            R"(a:CustomEventDic:enter_game:{"type":"cold","udid":"8f14e45f-ceea-167a-5a36-dedd4bea2543","registertime":"1700000000"})"}));
    EXPECT_EQ(log.Count("上传事件埋点：enter_game"), 1);
    EXPECT_EQ(log.Count("埋点参数1：Key:type,Value:cold"), 1);
    EXPECT_EQ(log.Count("埋点参数2：Key:udid,Value:***2543"), 1);
    EXPECT_EQ(log.Count("埋点参数3：Key:registertime,Value:1700000000"), 1);
    EXPECT_EQ(log.Count("8f14e45f"), 0);
}

// Doubles print with up to fifteen significant digits and floats with up to seven, so one third
// gives a different text for each type. Trailing zeros vanish, turning 3.0 into 3, and 1e20
// switches to exponent form.
TEST(UpEventMgrText, NumbersUseTheGeneralFormat) {
    EXPECT_EQ(UpEventMgr::Text(3.0), "3");
    EXPECT_EQ(UpEventMgr::Text(0.1), "0.1");
    EXPECT_EQ(UpEventMgr::Text(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(UpEventMgr::Text(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(UpEventMgr::Text(1e20), "1e+20");
    EXPECT_EQ(UpEventMgr::Text(-4), "-4");
}

} // namespace
} // namespace Ostrel::testing
