// The game's panel ids. They share one integer space with the framework's
// (EngineUI, from 100000) and the SDK layer's ids (from 200000). An id
// without a row in UIDataModule has no template and cannot be opened.
#pragma once

#include <cstdint>

#include "framework/foundation/core/EnumName.h"

namespace Corbell::Game {

// The values are written out, so reordering the lines changes nothing, while changing a number
// gives the panel another id. The underlying byte holds 0 to 255, so an id from here cannot reach
// the framework's or the SDK layer's ranges.
enum class UIID : std::uint8_t {
    LogPanel = 0,
    LogoPanel = 1,
    TopPanel = 2,
    MainGamePanel = 3,
    UIParticalPanel = 4,
    SettingPanel = 5,
    GuideWordsPanel = 6,
    UIClipPanel = 7,
    SkipGuidePanel = 8,
    ToastPanel = 9,
    GetTipPanel = 10,
    GetRewardPanel = 11,
    GetMoreStarPanel = 12,
    TimeUpPanel = 13,
    MyFloatMessagePanel = 14,
    LevelSuccessPanel = 15,
    PlayingPanel = 16,
    MainMenuPanel = 17,
    // Opened by MainGamePanel when a level ends without a win.
    FaildPanel = 18,
    PausePanel = 19,
    SuccessPanel = 20,
    // Opened by ChatMgr::OpenLevelPanel, which MainGamePanel calls after a won level.
    LevelPanelABTest = 21,
    LevelPanelNormal = 22,
    SmallGamePanel = 23,
    CreditMixAdDisplayPanel = 24,
    LogoutPanel = 25,
    LogoutConfirmPanel = 26,
    GetBackgroundPanel = 27,
    PrivacyAgreementPanel = 28,
    HealthGameTipPanel = 29,
    ReviewPanel = 30,
    InterAdFakeLoadPanel = 31,
    CheatPlayVideoPanel = 32,
    CheckNetWorkPanel = 33,
    ClaimPanel = 34,
    LosePanel = 35,
    SandglassPanel = 36,
    TreasureChestPanel = 37,
    GameEndPanel = 38,
    PopStorePanel = 39,
    CheatingPanel = 40,
};
// Repeats the enumerators above in the same order. A panel added to the enum needs its name here
// as well, and a rename has to be made in both places.
OSTREL_ENUM_NAMES(UIID, LogPanel, LogoPanel, TopPanel, MainGamePanel, UIParticalPanel, SettingPanel, GuideWordsPanel,
                  UIClipPanel, SkipGuidePanel, ToastPanel, GetTipPanel, GetRewardPanel, GetMoreStarPanel, TimeUpPanel,
                  MyFloatMessagePanel, LevelSuccessPanel, PlayingPanel, MainMenuPanel, FaildPanel, PausePanel,
                  SuccessPanel, LevelPanelABTest, LevelPanelNormal, SmallGamePanel, CreditMixAdDisplayPanel,
                  LogoutPanel, LogoutConfirmPanel, GetBackgroundPanel, PrivacyAgreementPanel, HealthGameTipPanel,
                  ReviewPanel, InterAdFakeLoadPanel, CheatPlayVideoPanel, CheckNetWorkPanel, ClaimPanel, LosePanel,
                  SandglassPanel, TreasureChestPanel, GameEndPanel, PopStorePanel, CheatingPanel)

} // namespace Corbell::Game
