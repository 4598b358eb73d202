// The hub's named game-value events.
#include <string>

#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/analytics/AnalyticsAdapters.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "platform/sdk/Attribution.h"

namespace Ostrel {

namespace {

using DAD = DataAnalysisDefine;

// Makes an owned std::string from an event constant, because a string_view does not convert to one
// implicitly.
std::string Name(std::string_view text) { return std::string(text); }

// Turns an enum into its enumerator's text, so GameResultType::fail goes out as "fail" and not as
// 1. The text comes from the OSTREL_ENUM_NAMES lists, which makes the enumerator names part of the
// reported data: renaming one changes what the back ends receive.
template <class E>
std::string MemberName(E value) {
    return std::string(EnumName(value));
}

// Gives the number rather than the name, and as text: Success becomes "1" and Fail becomes "0".
// Renumbering CommonResultType would change the reported values.
std::string MemberNumber(KestruneEvtDefine::CommonResultType value) {
    return std::to_string(static_cast<int>(value));
}

} // namespace

// Each operation sends a map of its own, so no fan-out sees a map change under it.
#define OSTREL_SEND_PARAMS(event, ...)                 \
    do {                                               \
        EventObjDic params{__VA_ARGS__};               \
        CustomEventDic(Name(event), &params);          \
    } while (false)

// The id goes into the map as an int, while LevelUp and Task put text under the same "item_id"
// key, so that key has no single type across the events.
void DataAnalysisMgr::KestruneEvt_Guide(int guideId, const std::string& type) {
    OSTREL_SEND_PARAMS(DAD::W_GUIDE, {"item_id", guideId}, {"type", type});
}

// The day takes the "item_id" key and the scene goes out as "source".
void DataAnalysisMgr::KestruneEvt_CheckIn(int day, const std::string& scene) {
    OSTREL_SEND_PARAMS(DAD::W_CHECK_IN, {"item_id", day}, {"source", scene});
}

// Sign-up and log-in report their result through MemberNumber ("0" or "1"), unlike the stage and
// task events, which send names.
void DataAnalysisMgr::KestruneEvt_SignUp(const std::string& type, CommonResultType result,
                                         const std::string& description) {
    OSTREL_SEND_PARAMS(DAD::W_SIGNUP, {"type", type}, {"result", MemberNumber(result)}, {"description", description});
}

// The amount stays a double here; the tool events below take theirs as ready-made text under the
// same "value" key.
void DataAnalysisMgr::KestruneEvt_CoinAquired(const std::string& type, double value, const std::string& source) {
    OSTREL_SEND_PARAMS(DAD::W_COIN_ACQUIRED, {"item_type", type}, {"value", value}, {"source", source});
}

void DataAnalysisMgr::KestruneEvt_CoinUsed(const std::string& type, double value) {
    OSTREL_SEND_PARAMS(DAD::W_COIN_USED, {"item_type", type}, {"value", value});
}

// The new level is sent as text under "item_id", so level 12 arrives as "12".
void DataAnalysisMgr::KestruneEvt_LevelUp(int value, const std::string& source) {
    OSTREL_SEND_PARAMS(DAD::W_LEVEL_UP, {"item_id", std::to_string(value)}, {"source", source});
}

// Of the four tool events only this one carries a "source"; update, use and sale send just the
// type and the value.
void DataAnalysisMgr::KestruneEvt_ToolAcquire(const std::string& type, const std::string& value,
                                              const std::string& source) {
    OSTREL_SEND_PARAMS(DAD::W_TOOL_ACQUIRED, {"item_type", type}, {"value", value}, {"source", source});
}

void DataAnalysisMgr::KestruneEvt_ToolUpdate(const std::string& type, const std::string& value) {
    OSTREL_SEND_PARAMS(DAD::W_TOOL_UPDATE, {"item_type", type}, {"value", value});
}

void DataAnalysisMgr::KestruneEvt_ToolUse(const std::string& type, const std::string& value) {
    OSTREL_SEND_PARAMS(DAD::W_TOOL_USED, {"item_type", type}, {"value", value});
}

void DataAnalysisMgr::KestruneEvt_ToolSold(const std::string& type, const std::string& value) {
    OSTREL_SEND_PARAMS(DAD::W_TOOL_SOLD, {"item_type", type}, {"value", value});
}

// Has no parameters, so it goes through CustomEvent and adapters see no map, as with the share and
// first-coin events.
void DataAnalysisMgr::KestruneEvt_FinishGameMatch() { CustomEvent(Name(DAD::W_GAME_MATCH)); }

void DataAnalysisMgr::KestruneEvt_StartPlay(const std::string& stageId) {
    OSTREL_SEND_PARAMS(DAD::W_START_PLAY, {"item_id", stageId});
}

// The result is sent by name ("uncompleted", "fail" or "success"), and the time is passed on as
// given, with no unit conversion.
void DataAnalysisMgr::KestruneEvt_EndPlay(const std::string& stageId, GameResultType result, int time) {
    OSTREL_SEND_PARAMS(DAD::W_END_PLAY, {"item_id", stageId}, {"result", MemberName(result)}, {"time", time});
}

// Uses the same result names as EndPlay, but the numeric id is turned into text first: task 7
// gives "7".
void DataAnalysisMgr::KestruneEvt_Task(int taskId, GameResultType result, const std::string& des) {
    OSTREL_SEND_PARAMS(DAD::W_TASK, {"item_id", std::to_string(taskId)}, {"result", MemberName(result)},
                       {"description", des});
}

void DataAnalysisMgr::KestruneEvt_ADRewardSceneShow(const std::string& scene) {
    OSTREL_SEND_PARAMS(DAD::W_ADSCENE_SHOW, {"item_id", scene});
}

// The click description itself serves as the "item_id"; there is no separate description key.
void DataAnalysisMgr::KestruneEvt_ADRewardRequest(const std::string& clickDesc) {
    OSTREL_SEND_PARAMS(DAD::w_ADREWARD_CLICK, {"item_id", clickDesc});
}

void DataAnalysisMgr::KestruneEvt_PageView(const std::string& pageId) {
    OSTREL_SEND_PARAMS(DAD::W_PAGE_VIEW, {"page", pageId});
}

// The click type goes out as "to_func" or "to_page". The page is under "page", the same key
// PageView uses, so views and clicks can be matched by it.
void DataAnalysisMgr::KestruneEvt_PageItemClick(const std::string& pageId, const std::string& description,
                                                PageClickType clickType, const std::string& target,
                                                const std::string& source) {
    OSTREL_SEND_PARAMS(DAD::W_PAGE_CLICK, {"page", pageId}, {"description", description},
                       {"type", MemberName(clickType)}, {"target", target}, {"source", source});
}

// Hands the user id to the SDKs first and sends the event last, so adapters handle the log-in
// after both ids have been set. The id itself is not among the event's parameters.
void DataAnalysisMgr::KestruneEvt_UserLogin(const std::string& userId, const std::string& type,
                                            CommonResultType resultType, const std::string& des) {
    SDKConfig* config = SDKConfig::S();
    // The attribution SDK gets the id directly only when a config exists and enableAF is off; with
    // no config the step is skipped. The EmbedSDKMgr call below happens in every case.
    if (config && !config->dataAnalysisConfig.embedsdkConfig.enableAF) {
        Engine::AttributionSdk::Current().SetCustomerUserId(userId);
    }
    EmbedSDKMgr::S().SetUserAppId(userId);
    OSTREL_SEND_PARAMS(DAD::W_LOG_IN, {"type", type}, {"description", des}, {"result", MemberNumber(resultType)});
}

// Here the user id does travel with the event, as "item_id".
void DataAnalysisMgr::KestruneEvt_UserLogout(const std::string& userId) {
    OSTREL_SEND_PARAMS(DAD::W_LOGOUT, {"item_id", userId});
}

void DataAnalysisMgr::KestruneEvt_OpenShare() { CustomEvent(Name(DAD::W_SHARE_OPEN)); }

void DataAnalysisMgr::KestruneEvt_StartShare() { CustomEvent(Name(DAD::W_SHARE_START)); }

// The amount goes through AnalyticsText and is sent as text, unlike the coin events, which send
// the double itself.
void DataAnalysisMgr::KestruneEvt_WithdrawSuccess(const std::string& withdrawId, double value) {
    OSTREL_SEND_PARAMS(DAD::W_WITHDRAW, {"item_id", withdrawId}, {"value", AnalyticsText(value)});
}

void DataAnalysisMgr::KestruneEvt_WithdrawFail(const std::string& withdrawId, const std::string& type,
                                               const std::string& desc) {
    OSTREL_SEND_PARAMS(DAD::W_WITHDRAW_FAIL, {"item_id", withdrawId}, {"type", type}, {"description", desc});
}

// The four purchase events share one layout: item in "item_id", order in "target", and the price
// text unchanged in "value". Keep the keys alike, so that a request and its outcome can be joined
// by order id.
void DataAnalysisMgr::KestruneEvt_PurchaseRequest(const std::string& itemId, const std::string& orderId,
                                                  const std::string& usdPrice) {
    OSTREL_SEND_PARAMS(DAD::W_PURCHASE_REQUEST, {"item_id", itemId}, {"target", orderId}, {"value", usdPrice});
}

void DataAnalysisMgr::KestruneEvt_PurchaseSuccess(const std::string& itemId, const std::string& orderId,
                                                  const std::string& usdPrice) {
    OSTREL_SEND_PARAMS(DAD::W_PURCHASE_SUCCESS, {"item_id", itemId}, {"target", orderId}, {"value", usdPrice});
}

void DataAnalysisMgr::KestruneEvt_PurchaseCancel(const std::string& itemId, const std::string& orderId,
                                                 const std::string& usdPrice) {
    OSTREL_SEND_PARAMS(DAD::W_PURCHASE_CANCEL, {"item_id", itemId}, {"target", orderId}, {"value", usdPrice});
}

// Adds a "description" with the reason to the shared purchase layout.
void DataAnalysisMgr::KestruneEvt_PurchaseFailed(const std::string& itemId, const std::string& orderId,
                                                 const std::string& usdPrice, const std::string& desc) {
    OSTREL_SEND_PARAMS(DAD::W_PURCHASE_FAILED, {"item_id", itemId}, {"target", orderId}, {"value", usdPrice},
                       {"description", desc});
}

void DataAnalysisMgr::KestruneEvt_FirstGetCoin() { CustomEvent(Name(DAD::W_FIRST_GET_COINS)); }

// Builds the event id from the index, so 7 sends "w_key_behavior7" with the caller's label.
// Accepted indexes are 1 to 11 without 3; others are logged and nothing is sent.
void DataAnalysisMgr::CustomEvent_KeyBehavior(int keyIndex, const AnalyticsValue& label) {
    // Index 3 is taken by the back end, as the log text says. It lies inside the range below, so
    // without this test it would be sent.
    if (keyIndex == 3) {
        Log::e("关键事件3不允许上报，已被后台占用");
        return;
    }
    if (keyIndex < 1 || keyIndex > 11) {
        Log::e("index错误，找不到对应的关键事件");
        return;
    }
    CustomEvent("w_key_behavior" + std::to_string(keyIndex), label);
}

#undef OSTREL_SEND_PARAMS

} // namespace Ostrel
