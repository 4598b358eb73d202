// The game's catalogue of named analytics events: one method per event, named
// as the event, taking its values; the method builds the parameters (keys as
// the catalogue spells them, "rank " and "rusult" included), hands the event
// to the hub and echoes it to the engine console.
//
//     UpEventMgr::S().w_gift_get(0, 3);    // "w_gift_get" {"rank ": "0", "number": "3"}
//
// Values become text: int in decimal, double with up to 15 and float with up
// to 7 significant digits (general format). Three ways of sending: with a
// map (CustomEventDic, every adapter), plain (CustomEvent, the attribution
// adapter skipped) and plain to all (CustomEventWithAppsflyer).
#pragma once

#include <string>

#include "framework/foundation/core/Singleton.h"
#include "framework/sdk/analytics/AnalyticsValue.h"

namespace Ostrel {

class UpEventMgr : public TSingleton<UpEventMgr> {
public:
    void w_hourglass_trig(int item, int type, int rank, int time1, int time2, int total);
    void w_gift_get(int rank, double number);
    void w_chest_get(int rank, double total);
    void w_skill_click(int item);
    void w_skill_get(int item, int type, int number);
    void w_skill_use(int item);
    void w_fail_trig();
    void w_restart_click();
    void w_withdraw_open(int item);
    void w_withdraw_task(const std::string& item, const std::string& task);
    void w_withdraw_button(const std::string& item, const std::string& task, int result);
    void w_task_finish(const std::string& item, const std::string& task, int type);
    void w_guide_trig(int item);
    void w_play_end(int item);
    void pemvick_sdk_event();
    void c_lazada_click();
    void c_lazada_Show();
    void c_pemvick_start_sucess();
    void c_pemvick_start_fail(const std::string& type, int code, const std::string& msg);
    void c_pemvick_start_time(int item_ID);
    void c_pemvick_assets_time(float item_ID);
    void c_pagsmile_bind(int item);
    void KeyEvents1();
    void KeyEvents2();
    void af_purchase(float purchase);
    void af_app_opened(float session);
    void FirstDay_RewardVideo_ThirtyPercent();
    void FirstDay_RewardVideo_FortyPercent();
    void enter_game(const std::string& type, const std::string& udid, const std::string& registertime);
    void c_rank_open();
    void c_rank_iconclick();
    void c_rank_ranking(int item);
    void c_rank_reward(const std::string& type, const std::string& item, float number);
    void c_rank_getreward(const std::string& type, const std::string& item, float number);
    void c_piggybank_open();
    void c_piggybank_click(int rusult, float number, const std::string& time, int code, const std::string& msg);

    // The console echo: the event's name, then each parameter (or the line
    // that there are none when `map` is null).
    static void DebugEventInfo(const std::string& name, const EventDic* map);

    // The value texts.
    static std::string Text(int value);
    static std::string Text(double value);
    static std::string Text(float value);
    static const std::string& Text(const std::string& value) { return value; }

private:
    void Map(const std::string& name, EventDic map);
    void Plain(const std::string& name);
    void PlainToAll(const std::string& name);
};

} // namespace Ostrel
