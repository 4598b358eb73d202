/*
 * Builds the text parameters of each named game event, passes the event to the analytics hub and
 * then echoes it to the console. The event methods differ only in name, keys and sender: Map,
 * Plain or PlainToAll, each of which makes a different hub call. When the hub is null the event is
 * not sent, yet the echo still appears, so a console line does not prove delivery. The class
 * declares no fields, so no event depends on an earlier one.
 */
#include "framework/sdk/analytics/UpEventMgr.h"

#include <fmt/format.h>

#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/analytics/LogMask.h"
#include "platform/engine/LogSink.h"

namespace Ostrel {

std::string UpEventMgr::Text(int value) { return std::to_string(value); }
// Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". Whole numbers carry no decimal
// point, and large ones turn to exponent form, 1e20 giving "1e+20".
std::string UpEventMgr::Text(double value) { return fmt::format("{:.15g}", value); }
std::string UpEventMgr::Text(float value) { return fmt::format("{:.7g}", value); }

void UpEventMgr::DebugEventInfo(const std::string& name, const EventDic* map) {
    // The engine console, whatever the framework log's level.
    Engine::LogSink::Info(fmt::format("上传事件埋点：{0}", name));
    // Null means an event sent without parameters and gets its own line. An empty map would print
    // the name line and nothing more.
    if (!map) {
        Engine::LogSink::Info("埋点参数：没有埋点参数");
        return;
    }
    int position = 0;
    for (const auto& [key, value] : *map) {
        // Masking depends on the key and touches the echo alone, as the hub has the full value by
        // then. A "udid" of "abcdefgh1234" prints as "***1234". The counter is raised before use,
        // so numbering starts at 1.
        Engine::LogSink::Info(
            fmt::format("埋点参数{0}：Key:{1},Value:{2}", ++position, key, LogMask::ForKey(key, value)));
    }
}

// The map is taken by value, so the hub gets a pointer to this call's own copy, which is gone once
// the method returns. The echo comes second and shows the map as the hub left it.
void UpEventMgr::Map(const std::string& name, EventDic map) {
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventDic(name, &map);
    DebugEventInfo(name, &map);
}

void UpEventMgr::Plain(const std::string& name) {
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEvent(name);
    DebugEventInfo(name, nullptr);
}

// Differs from Plain in the hub call alone; choosing between the two decides whether the
// attribution adapter sees the event.
void UpEventMgr::PlainToAll(const std::string& name) {
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer(name);
    DebugEventInfo(name, nullptr);
}

void UpEventMgr::w_hourglass_trig(int item, int type, int rank, int time1, int time2, int total) {
    Map("w_hourglass_trig", {{"item", Text(item)}, {"type", Text(type)}, {"rank", Text(rank)},
                             {"time1", Text(time1)}, {"time2", Text(time2)}, {"total", Text(total)}});
}
void UpEventMgr::w_gift_get(int rank, double number) {
    Map("w_gift_get", {{"rank ", Text(rank)}, {"number", Text(number)}});
}
// w_chest_get(2, 1500.5) sends "rank " as "2" and "total" as "1500.5". The trailing space makes
// this a different key from the "rank" of w_hourglass_trig.
void UpEventMgr::w_chest_get(int rank, double total) {
    Map("w_chest_get", {{"rank ", Text(rank)}, {"total", Text(total)}});
}
void UpEventMgr::w_skill_click(int item) { Map("w_skill_click", {{"item", Text(item)}}); }
void UpEventMgr::w_skill_get(int item, int type, int number) {
    Map("w_skill_get", {{"item", Text(item)}, {"type", Text(type)}, {"number", Text(number)}});
}
void UpEventMgr::w_skill_use(int item) { Map("w_skill_use", {{"item", Text(item)}}); }
void UpEventMgr::w_fail_trig() { Plain("w_fail_trig"); }
void UpEventMgr::w_restart_click() { Plain("w_restart_click"); }
void UpEventMgr::w_withdraw_open(int item) { Map("w_withdraw_open", {{"item", Text(item)}}); }
// String arguments go into the map unchanged, so an empty item or task is still sent, as an empty
// value.
void UpEventMgr::w_withdraw_task(const std::string& item, const std::string& task) {
    Map("w_withdraw_task", {{"item", item}, {"task", task}});
}
void UpEventMgr::w_withdraw_button(const std::string& item, const std::string& task, int result) {
    Map("w_withdraw_button", {{"item", item}, {"task", task}, {"result", Text(result)}});
}
void UpEventMgr::w_task_finish(const std::string& item, const std::string& task, int type) {
    Map("w_task_finish", {{"item", item}, {"task", task}, {"type", Text(type)}});
}
void UpEventMgr::w_guide_trig(int item) { Map("w_guide_trig", {{"item", Text(item)}}); }
void UpEventMgr::w_play_end(int item) { Map("w_play_end", {{"item", Text(item)}}); }
void UpEventMgr::pemvick_sdk_event() { Plain("pemvick_sdk_event"); }
void UpEventMgr::c_lazada_click() { Plain("c_lazada_click"); }
void UpEventMgr::c_lazada_Show() { Plain("c_lazada_Show"); }
void UpEventMgr::c_pemvick_start_sucess() { Plain("c_pemvick_start_sucess"); }
void UpEventMgr::c_pemvick_start_fail(const std::string& type, int code, const std::string& msg) {
    Map("c_pemvick_start_fail", {{"type", type}, {"code", Text(code)}, {"msg", msg}});
}
void UpEventMgr::c_pemvick_start_time(int item_ID) { Map("c_pemvick_start_time", {{"item_ID", Text(item_ID)}}); }
// Takes a float where c_pemvick_start_time takes an int, so the same key can carry a fraction
// here: 1.25f is sent as "1.25".
void UpEventMgr::c_pemvick_assets_time(float item_ID) { Map("c_pemvick_assets_time", {{"item_ID", Text(item_ID)}}); }
void UpEventMgr::c_pagsmile_bind(int item) { Map("c_pagsmile_bind", {{"item", Text(item)}}); }
void UpEventMgr::KeyEvents1() { PlainToAll("KeyEvents1"); }
void UpEventMgr::KeyEvents2() { PlainToAll("KeyEvents2"); }
void UpEventMgr::af_purchase(float purchase) { Map("af_purchase", {{"purchase", Text(purchase)}}); }
void UpEventMgr::af_app_opened(float session) { Map("af_app_opened", {{"session", Text(session)}}); }
// Nothing here remembers an earlier send: two calls send two events, so the caller decides when
// the condition is met and how often to report it.
void UpEventMgr::FirstDay_RewardVideo_ThirtyPercent() { PlainToAll("FirstDay_RewardVideo_ThirtyPercent"); }
void UpEventMgr::FirstDay_RewardVideo_FortyPercent() { PlainToAll("FirstDay_RewardVideo_FortyPercent"); }
// The udid goes to the hub in full and is shortened only in the console echo.
void UpEventMgr::enter_game(const std::string& type, const std::string& udid, const std::string& registertime) {
    Map("enter_game", {{"type", type}, {"udid", udid}, {"registertime", registertime}});
}
void UpEventMgr::c_rank_open() { Plain("c_rank_open"); }
void UpEventMgr::c_rank_iconclick() { Plain("c_rank_iconclick"); }
void UpEventMgr::c_rank_ranking(int item) { Map("c_rank_ranking", {{"item", Text(item)}}); }
void UpEventMgr::c_rank_reward(const std::string& type, const std::string& item, float number) {
    Map("c_rank_reward", {{"type", type}, {"item", item}, {"number", Text(number)}});
}
void UpEventMgr::c_rank_getreward(const std::string& type, const std::string& item, float number) {
    Map("c_rank_getreward", {{"type", type}, {"item", item}, {"number", Text(number)}});
}
void UpEventMgr::c_piggybank_open() { Plain("c_piggybank_open"); }
// The keys are literals, separate from the parameter names, so renaming a parameter leaves the
// sent event unchanged, while editing a literal changes what the receivers get.
void UpEventMgr::c_piggybank_click(int rusult, float number, const std::string& time, int code, const std::string& msg) {
    Map("c_piggybank_click",
        {{"rusult", Text(rusult)}, {"number", Text(number)}, {"time", time}, {"code", Text(code)}, {"msg", msg}});
}

} // namespace Ostrel
