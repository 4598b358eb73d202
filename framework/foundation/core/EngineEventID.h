// The framework's event keys. The SDK layer's keys start at 2000000 and the
// game's at 0, so all of them share the event system's one int key space.
#pragma once

#include "framework/foundation/core/EnumName.h"

namespace Ostrel {

enum class EngineEventID : int {
    EngineEventIDMin = 1000000,
    OnPanelUpdate = 1000001,                // UI manager, after re-sorting panels; no argument
    OnGuideIdChange = 1000002,              // a guide became active; guide id (int)
    OnApplicationFocusChange = 1000003,     // focus gained (bool)
    OnApplicationPauseChange = 1000004,     // paused (bool)
    OnAfterApplicationPauseChange = 1000005,// paused (bool), after 1000004
    OnAfterApplicationFocusChange = 1000006,// focus gained (bool), after 1000003
    OnApplicationQuit = 1000007,            // no argument
    BackKeyDown = 1000008,                  // the KeyCodeEventInfo
    OnShare2Social = 1000009,
    OnAchievementComplate = 1000010,
    OnAchievementFinish = 1000011,
    OnDateUpdate = 1000012,                 // the day of the year changed
    OnSignStateChange = 1000013,
    OnShareCaptureBegin = 1000014,
    OnShareCaptureEnd = 1000015,
    OnLanguageChange = 1000016,
    OnLanguageTableSwitchFinish = 1000017,
    OnNeedShowBanner = 1000018,
    OnNeedHideBanner = 1000019,
    OnWorldHandBeClick = 1000020,
    OnWebSocketOpen = 1000021,              // connection count (int)
    OnWebsocketBinaryRecv = 1000022,        // the package body (bytes)
    OnWebsocketStringMsg = 1000023,         // the message (string)
    OnWebsocketError = 1000024,
    OnRewardAdsSuccess = 1000025,
};

OSTREL_ENUM_NAMES(EngineEventID, EngineEventIDMin, OnPanelUpdate, OnGuideIdChange, OnApplicationFocusChange,
                  OnApplicationPauseChange, OnAfterApplicationPauseChange, OnAfterApplicationFocusChange,
                  OnApplicationQuit, BackKeyDown, OnShare2Social, OnAchievementComplate, OnAchievementFinish,
                  OnDateUpdate, OnSignStateChange, OnShareCaptureBegin, OnShareCaptureEnd, OnLanguageChange,
                  OnLanguageTableSwitchFinish, OnNeedShowBanner, OnNeedHideBanner, OnWorldHandBeClick,
                  OnWebSocketOpen, OnWebsocketBinaryRecv, OnWebsocketStringMsg, OnWebsocketError,
                  OnRewardAdsSuccess)

} // namespace Ostrel
