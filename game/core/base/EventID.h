// The game's event keys for the one EventSystem. They share the integer
// space with EngineEventID (from 1000000) and the SDK layer's ids (from
// 2000000). Each member says what happened; the argument, when there is
// one, is the first element of the event's Args.
#pragma once

#include "framework/foundation/core/EnumName.h"

namespace Corbell::Game {

// Keys are plain integers once they reach the event system, so each value must be unique here and
// stay below 1000000, where the engine's ids begin. The values are written out, so inserting or
// removing a member does not shift the others. Their order carries no grouping: OnGameSuccess is
// 19 and OnGameFailure 42, so test for single members and not for ranges.
enum class EventID : int {
    OnLanguageTableSwitchFinish = 0,
    OnAddCoinNum = 1,
    OnAddDiamondNum = 2,
    OnUpdateLoadProgress = 3,  // float: a share added to the logo's loading bar
    OnShowPopAdUI = 4,
    OnStartAdEffect = 5,
    OnEndAdEffect = 6,
    OnLevelPassed = 7,
    OnTimeRefresh = 8,
    OnGuidePanelOpen = 9,
    GuideDelayStart = 10,
    GuideEventTrigger = 11,
    // Distinct from OnTipCountChange (21): a listener registered for one key does not hear the
    // other.
    OnAddTipCount = 12,
    OnAddStarCount = 13,
    OnWatchAd = 14,
    RestartSmallGame = 15,
    RestartLoveBall = 16,
    OnCollectedTarget = 17,
    OnTimeOut = 18,
    OnGameSuccess = 19,
    OnGameStart = 20,
    OnTipCountChange = 21,
    OnUserClickAnswerBtn = 22,
    // The spelling is repeated in the name list below, so a rename has to change both places.
    OnGuideClickAnswerItemHiddle = 23,
    OnClickClock = 24,
    OnClickNumberBtn = 25,
    OnMoveItemSuccess = 26,
    OnPassSmallGame = 27,
    OnDeleteMessageItem = 28,
    OnUpdateSmallGameTitleName = 29,
    OnShowFloatMessage = 30,
    OnLoadABTestDataFinished = 31,
    OnUpdateSmallGameData = 32,
    OnSmallGameTipShowFinished = 33,
    NextHandGuide = 34,
    OnLoginWeChatSuccess = 35,
    ABTestInterADRewardvideoAndoidMgr = 36,
    OnLoadSplashADMgrFinished = 37,
    OnChangeSmallGameBtnState = 38,
    OnLosePanelClick = 39,
    OnMainPanelClick = 40,
    OnEliminateBlocks = 41,
    OnGameFailure = 42,
    OnPuzzleDown = 43,
    OnHidePuzzle = 44,
    OnChangeTreasure = 45,
    CollectTreasure = 46,
    // One of three separate restart keys, next to RestartSmallGame (15) and RestartLoveBall (16);
    // sending one does not send the others.
    OnGameRestart = 47,
    OnReduceTimeCountDown = 48,
    OnGuidPuss = 49,
    OnMapSettings = 50,
    OnPopUsedStart = 51,
    OnPopUsedOver = 52,
    OnPopChange = 53,
    OnChestGetSuccess = 54,
    OnGameStateChange = 55,
    // The highest value in use; a new event takes 57 and also goes into the name list. OnGameStart
    // (20) is a key of its own, so code that cares about both starts has to listen to both.
    OnWoodGameStart = 56,
};
// Repeats every member by name, in the order of the enumeration. The compiler does not tie the two
// together by itself, so adding, removing or renaming a member means editing both.
OSTREL_ENUM_NAMES(EventID, OnLanguageTableSwitchFinish, OnAddCoinNum, OnAddDiamondNum, OnUpdateLoadProgress,
                  OnShowPopAdUI, OnStartAdEffect, OnEndAdEffect, OnLevelPassed, OnTimeRefresh, OnGuidePanelOpen,
                  GuideDelayStart, GuideEventTrigger, OnAddTipCount, OnAddStarCount, OnWatchAd, RestartSmallGame,
                  RestartLoveBall, OnCollectedTarget, OnTimeOut, OnGameSuccess, OnGameStart, OnTipCountChange,
                  OnUserClickAnswerBtn, OnGuideClickAnswerItemHiddle, OnClickClock, OnClickNumberBtn,
                  OnMoveItemSuccess, OnPassSmallGame, OnDeleteMessageItem, OnUpdateSmallGameTitleName,
                  OnShowFloatMessage, OnLoadABTestDataFinished, OnUpdateSmallGameData, OnSmallGameTipShowFinished,
                  NextHandGuide, OnLoginWeChatSuccess, ABTestInterADRewardvideoAndoidMgr, OnLoadSplashADMgrFinished,
                  OnChangeSmallGameBtnState, OnLosePanelClick, OnMainPanelClick, OnEliminateBlocks, OnGameFailure,
                  OnPuzzleDown, OnHidePuzzle, OnChangeTreasure, CollectTreasure, OnGameRestart,
                  OnReduceTimeCountDown, OnGuidPuss, OnMapSettings, OnPopUsedStart, OnPopUsedOver, OnPopChange,
                  OnChestGetSuccess, OnGameStateChange, OnWoodGameStart)

} // namespace Corbell::Game
