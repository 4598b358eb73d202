// The SDK layer's event keys, sent through the one EventSystem beside
// EngineEventID (from 1000000) and the game's EventID (from 0). Arguments,
// where any, travel in the event's Args.
#pragma once

#include "framework/foundation/core/EnumName.h"

namespace Ostrel {

enum class SDKEventID : int {
    SDKEventIDMin = 2000000,             // lower bound, never sent
    OnNoAdModeChange = 2000001,          // the no-ads mode changed
    OnFBRefreshPlayerInfoEvent = 2000002,// user id (string), success (bool)
    OnFBLoginEvent = 2000003,            // success (bool)
    OnFBLogoutEvent = 2000004,
    OnFBRefreshSelfScoreEvent = 2000005, // success (bool)
    OnFBRefreshRankScoreEvent = 2000006, // success (bool)
    OnFBRefreshFriendEvent = 2000007,    // success (bool)
    OnFBPostScoreEvent = 2000008,        // success (bool)
    OnFBRetrievePhoto = 2000009,         // true and the photo texture, or false alone
    OnShareImageFinish = 2000010,
    OnPurchaseInitSuccess = 2000011,
    OnPurchaseInitFailed = 2000012,
    OnPurchaseSuccess = 2000013,         // the purchase row, the store product
    OnPurchaseProgressing = 2000016,
    OnSubscriptionLoaded = 2000017,
    OnPurchaseFailed = 2000018,
    OnFBRequestFinsh = 2000019,
    OnAppWallClosed = 2000020,
    OnInstanceIDGet = 2000021,
    OnCountryCodeGet = 2000022,
    OnSDKConfSuccFetched = 2000023,      // attribution conversion data received
    OnLibraABAllFetch = 2000024,
    OnMixViewViewClicked = 2000025,
    OnMixViewViewShowed = 2000026,
    OnPemissionCallBack = 2000027,       // end of the after-permission step
    OnWithDrawTaskSuccess = 2000028,
    OnWithDrawTaskfail = 2000029,
    OnGetPemvickUid = 2000030,
    OnAdECPM = 2000031,                  // the eCPM (float), dollars per thousand impressions
    OnAdECPM_R = 2000032,
    OnAFStatusFetched = 2000033,         // install-referrer status received
    OnFirebaseRemoteFinish = 2000034,    // remote-configuration fetch done
    OnReceivePemvickShareEvent = 2000035,
    OnRefreshPemvickData = 2000036,
};

OSTREL_ENUM_NAMES(SDKEventID, SDKEventIDMin, OnNoAdModeChange, OnFBRefreshPlayerInfoEvent, OnFBLoginEvent,
                  OnFBLogoutEvent, OnFBRefreshSelfScoreEvent, OnFBRefreshRankScoreEvent, OnFBRefreshFriendEvent,
                  OnFBPostScoreEvent, OnFBRetrievePhoto, OnShareImageFinish, OnPurchaseInitSuccess,
                  OnPurchaseInitFailed, OnPurchaseSuccess, OnPurchaseProgressing, OnSubscriptionLoaded,
                  OnPurchaseFailed, OnFBRequestFinsh, OnAppWallClosed, OnInstanceIDGet, OnCountryCodeGet,
                  OnSDKConfSuccFetched, OnLibraABAllFetch, OnMixViewViewClicked, OnMixViewViewShowed,
                  OnPemissionCallBack, OnWithDrawTaskSuccess, OnWithDrawTaskfail, OnGetPemvickUid, OnAdECPM,
                  OnAdECPM_R, OnAFStatusFetched, OnFirebaseRemoteFinish, OnReceivePemvickShareEvent,
                  OnRefreshPemvickData)

} // namespace Ostrel
