// The catalogue of analytics names shared by the hub, its adapters and the
// senders: event names, parameter names and preference keys; the ad-network
// names with the lookup from the mediation SDK's network index; and the
// language groups by value ratio. Texts are sent exactly as written.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace Ostrel {

// Gives senders and adapters one spelling for each analytics text, so that a sent name and a
// filter on it agree. The names are compile-time constants that need no definition elsewhere,
// while the network lists and language groups are defined in the .cpp. AppsflyerDataAdapter builds
// its default white list from some of these constants and compares whole names, so changing a text
// changes both what is sent and what passes. GetPlatformIndexByRavsdkIndex links the two network
// lists by name.
class DataAnalysisDefine {
public:
    // ---- preference keys and retention
    static constexpr std::string_view FIRST_INSTALL_TIMESTAMP = "game_first_install_timestamp_2021";
    // Separate from FIRST_INSTALL_TIMESTAMP: the texts differ, so a value stored under one key is
    // not found under the other. Changing the text of a preference key leaves values already
    // stored on devices unread.
    static constexpr std::string_view FIRST_INSTALL_TIME = "game_first_install_time_9999";
    // The text does not follow the constant's name; look for "retention_flag_day1" when searching
    // stored data.
    static constexpr std::string_view HAS_RETENTION = "retention_flag_day1";
    static constexpr std::string_view DAY1_RETENTION = "day1_retention";
    static constexpr std::string_view W_RETENTION = "w_retention";

    // ---- level events
    static constexpr std::string_view EVENTID_STARTLEVEL = "Event_StartLevel";
    static constexpr std::string_view EVENTID_OVERLEVEL = "Event_OverLevel";
    static constexpr std::string_view EVENTID_DYING = "Event_Dying";
    // The text is "Event_ReviveLevel", with the level suffix that "Event_Dying" lacks.
    static constexpr std::string_view EVENTID_REVIVE = "Event_ReviveLevel";
    static constexpr std::string_view LEVELID_BEGIN = "Level_Begin";
    static constexpr std::string_view LEVELID_OVER = "Level_Over";
    static constexpr std::string_view LEVELID_SCORE = "Level_Score";
    static constexpr std::string_view CHALLENGE_LEVENT = "Level_Challenge";

    // ---- store, sharing and rating
    static constexpr std::string_view SHARE_POSTCARD = "Share2Social";
    // This and the next three purchase names have twins further down with the w_ prefix, such as
    // W_PURCHASE_REQUEST. The texts differ, so they are separate events and one does not stand in
    // for the other.
    static constexpr std::string_view PURCHASE_REQUEST = "PurchaseRequest";
    static constexpr std::string_view PURCHASE_FAILED = "PurchaseFailed";
    static constexpr std::string_view PURCHASE_SUCCESS = "PurchaseSuccess";
    static constexpr std::string_view PURCHASE_CANCEL = "PurchaseCancel";
    // Not a variant of PURCHASE_FAILED: the text is "ProductRequestFailed", a name of its own.
    static constexpr std::string_view PURCHASE_PRODUCT_FAILED = "ProductRequestFailed";
    static constexpr std::string_view CROSS_EXT = "CrossExt";
    static constexpr std::string_view OPEN_MARKET = "OpenMarketRatePage";
    static constexpr std::string_view W_RATE_STAR = "w_rate_star";
    // A different event from OPEN_MARKET, whose text is "OpenMarketRatePage".
    static constexpr std::string_view W_OPEN_MARKET = "w_open_market_rate_page";

    // ---- ad events and parameters
    static constexpr std::string_view AD_DISPLAY = "ShowAD";
    static constexpr std::string_view AD_IN_CD = "c_ads_in_cd";
    // Distinct from AD_DISPLAY, which is sent as "ShowAD".
    static constexpr std::string_view TT_AD_SHOW = "ad_show";
    static constexpr std::string_view TT_AD_POSITION = "ad_position";
    static constexpr std::string_view TT_IS_AD_SUCCESS = "is_success";
    static constexpr std::string_view TT_AD_CLICK = "ad_button_click";
    static constexpr std::string_view TT_AD_VIEW = "ad_view";
    static constexpr std::string_view TT_AD_COMPLETE = "is_completed";
    // The one event whose amount AppsflyerDataAdapter puts under AF_SDK_VALUE instead of
    // "revenue". It is also in that adapter's default white list.
    static constexpr std::string_view W_AD_IMP = "w_ad_imp";
    // A parameter name, not an event. AppsflyerDataAdapter::Pay writes the same text as a literal,
    // so a change here does not reach payments.
    static constexpr std::string_view AF_SDK_VALUE = "af_revenue";
    // Absent from AppsflyerDataAdapter's default white list despite the af_ prefix, so that
    // adapter drops it unless AddAfWhiteListEvent adds it.
    static constexpr std::string_view AF_WATCH_AD = "af_watch_ad";
    static constexpr std::string_view REWARD_VIDEO_STATE = "RewardVideoState";
    static constexpr std::string_view INTERSTITIAL_STATE = "InterstitialState";
    // In the IPU names the text puts the prefix first, "IPU_RewardVideo", the reverse of the
    // constant's word order.
    static constexpr std::string_view REWARD_VIDEO_IPU = "IPU_RewardVideo";
    static constexpr std::string_view INTERSTITIAL_IPU = "IPU_Interstitial";
    static constexpr std::string_view IMPRESSION_VIDEO = "Impression_Video";
    // The text shortens the format to "Inter", whereas INTERSTITIAL_STATE and INTERSTITIAL_IPU
    // spell it out.
    static constexpr std::string_view IMPRESSION_INTERSTITIAL = "Impression_Inter";
    static constexpr std::string_view MIXVIEW_STATE = "MixViewState";
    static constexpr std::string_view MIXVIEW_VIDEO_IPU = "IPU_MixView";
    static constexpr std::string_view IMPRESSION_MIXVIEW = "Impression_MixView";

    // ---- panels and pages
    static constexpr std::string_view PANEL_EVENT = "PanelEvent";
    static constexpr std::string_view SINGLE_PANEL_EVENT = "SinglePanelEvent";
    static constexpr std::string_view W_PAGE_VIEW = "w_page_view";
    // The text is "w_click", without the "page" of W_PAGE_VIEW.
    static constexpr std::string_view W_PAGE_CLICK = "w_click";

    // ---- start counters (prefixes; the hub appends a number)
    static constexpr std::string_view LOGIN_COUNT_INDAY = "Login_Count_InDay";
    // As with the other counters, the sent name is longer than this text, so comparing it for
    // equality with the constant fails. A white-list entry would have to hold the complete name
    // with its number.
    static constexpr std::string_view LOGIN_OUTDAY = "Login_Count_OutDay";
    static constexpr std::string_view LOGIN_DAILY_COUNT = "Login_Daily_Count";
    // Differs from LOGIN_DAILY_COUNT only in the last word; the two are separate series.
    static constexpr std::string_view LOGIN_DAILY_TIMES = "Login_Daily_Times";

    // ---- named game-value events
    static constexpr std::string_view W_GUIDE = "w_guide";
    static constexpr std::string_view W_CHECK_IN = "w_check_in";
    static constexpr std::string_view W_SIGNUP = "w_sign_up";
    static constexpr std::string_view W_COIN_ACQUIRED = "w_coin_acquired";
    static constexpr std::string_view W_COIN_USED = "w_coin_used";
    static constexpr std::string_view W_LEVEL_UP = "w_level_up";
    static constexpr std::string_view W_TOOL_ACQUIRED = "w_tool_acquired";
    static constexpr std::string_view W_TOOL_UPDATE = "w_tool_update";
    static constexpr std::string_view W_TOOL_USED = "w_tool_used";
    static constexpr std::string_view W_TOOL_SOLD = "w_tool_sold";
    static constexpr std::string_view W_GAME_MATCH = "w_game_match";
    static constexpr std::string_view W_START_PLAY = "w_start_play";
    static constexpr std::string_view W_END_PLAY = "w_end_play";
    static constexpr std::string_view W_TASK = "w_task";
    static constexpr std::string_view W_ADSCENE_SHOW = "w_adscene_show";
    // The constant starts with a lower-case w, unlike its neighbours, and C++ names are
    // case-sensitive.
    static constexpr std::string_view w_ADREWARD_CLICK = "w_adreward_click";
    // The words swap places in the text: W_SHARE_START is "w_start_share" and W_SHARE_OPEN is
    // "w_open_share".
    static constexpr std::string_view W_SHARE_START = "w_start_share";
    static constexpr std::string_view W_SHARE_OPEN = "w_open_share";
    // The w_ withdraw names are not in AppsflyerDataAdapter's default list; the withdraw events it
    // passes are FirstDay_withdraw_success and Daily_withdraw_success.
    static constexpr std::string_view W_WITHDRAW = "w_withdraw";
    static constexpr std::string_view W_WITHDRAW_FAIL = "w_withdraw_fail";
    static constexpr std::string_view W_PURCHASE_REQUEST = "w_purchase_request";
    static constexpr std::string_view W_PURCHASE_FAILED = "w_purchase_failed";
    static constexpr std::string_view W_PURCHASE_SUCCESS = "w_purchase_success";
    static constexpr std::string_view W_PURCHASE_CANCEL = "w_purchase_cancel";
    static constexpr std::string_view W_LOG_IN = "w_log_in";
    static constexpr std::string_view W_LOGOUT = "w_log_out";
    // The text has neither the w_ prefix nor the plural: "first_get_coin".
    static constexpr std::string_view W_FIRST_GET_COINS = "first_get_coin";

    // ---- key behaviours
    static constexpr std::string_view W_KEY_BEHAVIOR_1 = "w_key_behavior1";
    // The texts have no underscore before the number. "w_key_behavior1" is also the beginning of
    // "w_key_behavior10" and "w_key_behavior11", so compare whole names, not prefixes.
    static constexpr std::string_view W_KEY_BEHAVIOR_2 = "w_key_behavior2";
    static constexpr std::string_view W_KEY_BEHAVIOR_3 = "w_key_behavior3";
    static constexpr std::string_view W_KEY_BEHAVIOR_4 = "w_key_behavior4";
    static constexpr std::string_view W_KEY_BEHAVIOR_5 = "w_key_behavior5";
    static constexpr std::string_view W_KEY_BEHAVIOR_6 = "w_key_behavior6";
    static constexpr std::string_view W_KEY_BEHAVIOR_7 = "w_key_behavior7";
    static constexpr std::string_view W_KEY_BEHAVIOR_8 = "w_key_behavior8";
    static constexpr std::string_view W_KEY_BEHAVIOR_9 = "w_key_behavior9";
    static constexpr std::string_view W_KEY_BEHAVIOR_10 = "w_key_behavior10";
    static constexpr std::string_view W_KEY_BEHAVIOR_11 = "w_key_behavior11";

    // ---- conversion goals (nothing sends them)
    static constexpr std::string_view START_APP = "START_APP";
    static constexpr std::string_view PAGE_VIEW = "PAGE_VIEW";
    static constexpr std::string_view REGISTER = "REGISTER";
    static constexpr std::string_view VIEW_CONTENT = "VIEW_CONTENT";
    static constexpr std::string_view CONSULT = "CONSULT";
    static constexpr std::string_view ADD_TO_CART = "ADD_TO_CART";
    // Its text, "PURCHASE", differs from that of PURCHASE_SUCCESS and of af_purchase, so it
    // matches neither.
    static constexpr std::string_view PURCHASE = "PURCHASE";
    static constexpr std::string_view SEARCH = "SEARCH";
    static constexpr std::string_view ADD_TO_WISHLIST = "ADD_TO_WISHLIST";
    static constexpr std::string_view INITIATE_CHECKOUT = "INITIATE_CHECKOUT";
    static constexpr std::string_view COMPLETE_ORDER = "COMPLETE_ORDER";
    static constexpr std::string_view DOWNLOAD_APP = "DOWNLOAD_APP";
    static constexpr std::string_view RATE = "RATE";
    static constexpr std::string_view RESERVATION = "RESERVATION";
    static constexpr std::string_view SHARE = "SHARE";
    static constexpr std::string_view APPLY = "APPLY";
    static constexpr std::string_view CLAIM_OFFER = "CLAIM_OFFER";
    static constexpr std::string_view NAVIGATE = "NAVIGATE";
    static constexpr std::string_view PRODUCT_RECOMMEND = "PRODUCT_RECOMMEND";

    // ---- value events
    static constexpr std::string_view AdLTV_OneDay_Top10Percent = "AdLTV_OneDay_Top10Percent";
    // The five AdLTV tiers are all in AppsflyerDataAdapter's default white list. A new tier added
    // here must be added to DefaultWhiteList too before that adapter passes it.
    static constexpr std::string_view AdLTV_OneDay_Top20Percent = "AdLTV_OneDay_Top20Percent";
    static constexpr std::string_view AdLTV_OneDay_Top30Percent = "AdLTV_OneDay_Top30Percent";
    static constexpr std::string_view AdLTV_OneDay_Top40Percent = "AdLTV_OneDay_Top40Percent";
    static constexpr std::string_view AdLTV_OneDay_Top50Percent = "AdLTV_OneDay_Top50Percent";
    static constexpr std::string_view Total_Ads_Revenue_001 = "Total_Ads_Revenue_001";
    static constexpr std::string_view FirstDay_LevelEvents_ThirtyPercent = "FirstDay_LevelEvents_ThirtyPercent";
    static constexpr std::string_view FirstDay_LevelEvents_FortyPercent = "FirstDay_LevelEvents_FortyPercent";
    static constexpr std::string_view FirstDay_LevelEvents_ThirtyFivePercent = "FirstDay_LevelEvents_ThirtyFivePercent";
    static constexpr std::string_view FirstDay_RewardVideo_ThirtyPercent = "FirstDay_RewardVideo_ThirtyPercent";
    static constexpr std::string_view FirstDay_RewardVideo_FortyPercent = "FirstDay_RewardVideo_FortyPercent";
    static constexpr std::string_view FirstDay_RewardVideo_ThirtyFivePercent = "FirstDay_RewardVideo_ThirtyFivePercent";
    static constexpr std::string_view FirstDay_withdraw_success = "FirstDay_withdraw_success";
    static constexpr std::string_view Daily_withdraw_success = "Daily_withdraw_success";
    // AppsflyerDataAdapter::Pay sends this name without the white-list check. It is listed as
    // well, so the event methods can also send it, but CustomValueEvent then puts the amount under
    // "revenue" rather than "af_revenue".
    static constexpr std::string_view af_purchase = "af_purchase";
    static constexpr std::string_view af_app_opened = "af_app_opened";
    // This name and the two after it are not in AppsflyerDataAdapter's default white list, unlike
    // the value events above them.
    static constexpr std::string_view Pass_Level_10 = "Pass_Level_10";
    static constexpr std::string_view Pass_Level_15 = "Pass_Level_15";
    static constexpr std::string_view c_end_play_pemvick = "c_end_play_pemvick";

    // ---- ad networks
    static constexpr int kUnknownPlatformIndex = 37;
    // The length is part of the type and must grow with the list in the .cpp. Too many names fail
    // to compile, but too few leave empty entries at the end without an error.
    static const std::array<std::string_view, 41> PLATFORMLIST;
    // Its positions are the mediation SDK's own numbers, so the order must follow that SDK and not
    // PLATFORMLIST: "admob" is 2 in both, but "adcolony" is 1 here and 9 there.
    static const std::array<std::string_view, 40> RavsdkPlatformList;

    // ---- languages by value ratio, in group order; a name may stand in
    // two groups (the first group's ratio is meant).
    static const std::vector<std::pair<float, std::vector<std::string_view>>>& countryRatioDic();

    // The position in PLATFORMLIST of the network the mediation SDK numbers
    // `index`; 37 ("unknown") for an index outside its list (negative ones
    // included) or a network PLATFORMLIST lacks.
    static int GetPlatformIndexByRavsdkIndex(int index);
};

} // namespace Ostrel
