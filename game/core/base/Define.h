// The game's named constants: defaults, sound names, the class-name prefix,
// offline-reward numbers, analytics event names and preference-key texts.
#pragma once

namespace Corbell::Game {

// Groups compile-time constants under one scope; there is no state and no need for an instance.
// The members are static constexpr and therefore implicitly inline, so including this header in
// many sources needs no separate definition. The texts are plain char pointers: compare them by
// content, for example through std::string, because == would compare addresses.
struct Define {
    // defaults
    static constexpr int DEFAULT_COIN_NUM = 0;
    static constexpr int DEFAULT_DIAMOND_NUM = 0;
    static constexpr int DEFAULT_TIP_NUM = 5;
    static constexpr const char* DEFAULT_SOUND = "";

    // sound names
    static constexpr const char* SOUND_DEFAULT_SOUND = "Sound_ButtonClick";
    // Holds the same text as SOUND_DEFAULT_SOUND but is a separate constant, so changing one does
    // not change the other.
    static constexpr const char* SOUND_BUTTON_CLICK = "Sound_ButtonClick";
    static constexpr const char* SOUND_BLOCK_UPGRADE = "Sound_LevelUp";
    static constexpr const char* SOUND_PANEL_CLOSE = "Sound_Close";
    static constexpr const char* SOUND_POSITIVE_EFFECT = "Sound_Positive";
    static constexpr const char* SOUND_EVOLVE = "Sound_Evolve";

    // prefix of the game's class names when classes are made by name
    static constexpr const char* NAME_SPACE_PREFIX = "Corbell.Game.";

    // offline reward
    static constexpr int OFFLINE_MAX_TIME = 120;
    static constexpr int OFFLINE_MIN_TIME = 120;
    static constexpr int OFFLINE_RATE_MIN = 2;
    static constexpr int OFFLINE_RATE_MAX = 6;
    static constexpr int OFFLINE_MONEY_RATE = 1;
    // The offline rates are ints, so dividing an int by one drops the remainder: 45 /
    // OFFLINE_EXP_RATE gives 1, not 1.5.
    static constexpr int OFFLINE_EXP_RATE = 30;
    static constexpr int OFFLINE_DIAMOND_COST = 100;

    static constexpr const char* RATE_RECORD = "rate";
    static constexpr const char* AD_PLACEMENT_INTER = "";
    static constexpr int AD_MAX_TIME = 120;

    // analytics event names
    static constexpr const char* LevelStart = "gt_start_play";
    static constexpr const char* LevelPass = "gt_end_play";
    static constexpr const char* LevelSelect = "gt_level_uniqueid";
    static constexpr const char* ShareBtnClick = "gt_share_links";
    static constexpr const char* gt_background_adshow = "gt_background_adshow";
    static constexpr const char* gt_background_adclick = "gt_background_adclick";

    // preference keys and labels
    static constexpr const char* LogoutKey = "LogOutKey";
    static constexpr const char* SceneName_DeleteMessage = "DeleteMessage";
    static constexpr const char* LevelPanelTypeIsRandomedKey = "LevelPanelTypeIsRandomedKey";
    static constexpr const char* LevelPanelTypeKey = "LevelPanelTypeKey";
    static constexpr const char* SelectPanelDes = "SecletLevel";
    static constexpr const char* AnswerItemTypeIsRandomedKey = "AnswerItemTypeIsRandomedKey";
    static constexpr const char* AnswerItemTypeKey = "AnswerItemTypeKey";
    static constexpr const char* AnswerItemDes = "AnswerItemDes";
    // The flag key ends in IsRandomKey here and in the MainGanePanel group, but in IsRandomedKey
    // in the other groups. Use the constants; a key built from a common suffix would miss some of
    // them.
    static constexpr const char* FaildAndLevelPanelTypeIsRandomKey = "FaildAndLevelPanelTypeIsRandomKey";
    static constexpr const char* FaildAndLevelPanelTypeKey = "FaildAndLevelPanelTypeKey";
    static constexpr const char* FaildAndLevelPanelDes = "FaildAndLevelPanelDes";
    // The text starts with m_ although the constant does not, so searching for one in saved
    // preferences or code needs the other's spelling in mind.
    static constexpr const char* ADShowMode = "m_ADShowMode";
    static constexpr const char* ADShowIntervalKey = "m_ADShowIntervalKey";
    static constexpr const char* ADShowIntervalDes = "ADShowIntervalDes";
    static constexpr const char* InterADAndoidIsRandomedKey = "InterADAndoidIsRandomedKey";
    static constexpr const char* InterADAndoidTypeKey = "InterADAndoidTypeKey";
    static constexpr const char* InterADAndoidDes = "InterADAndoidDes";
    static constexpr const char* SplashADFirstPlayed = "SplashADFirstPlayed";
    static constexpr const char* WeChatKey = "m_WeChatKey";
    static constexpr const char* MainGanePanelTypeIsRandomKey = "MainGanePanelTypeIsRandomKey";
    static constexpr const char* MainGanePanelTypeKey = "MainGanePanelTypeKey";
    static constexpr const char* MainGanePanelTypeDes = "MainGanePanelTypeDes";
};

} // namespace Corbell::Game
