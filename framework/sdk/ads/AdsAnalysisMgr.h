// Interstitial pacing: how long after an interstitial the next one may show,
// and the player's grade (0 to 10) by that wait.
//
// Four counters kept in the preference store (minutes played, rewarded
// videos shown, interstitials shown, game progress) are weighted by values of
// the "remote_config" table; the weighted sum shortens the base interval of
// "show_inter_time" (base#step), never below 0 nor above the base (worked
// out in a wide type, so a huge remote weight cannot wrap it round). A stored
// interval that no pacing could have made (below -1, or above a day while no
// base is known) is reset to -1 at start. A one-second real-time check
// turns the interval into the flag that interstitial interfaces consult
// before they count as ready. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/Singleton.h"

namespace Ostrel {

struct AdsAnalysisDefine {
    static constexpr const char* PLAY_MINTIME = "Play_MinTime";
    static constexpr const char* REWARD_SHOW_COUNT = "Reward_Show_Count";
    static constexpr const char* INTER_SHOW_COUNT = "Inter_Show_Count";
    static constexpr const char* GAME_PROCESS = "Game_Process";
    static constexpr const char* INTER_INTERVAL = "Inter_Interval";
    static constexpr const char* USER_GRADE = "User_Grade";
    static constexpr const char* LAST_VIDEO_SHOW_TIME = "video_showtime";
    static constexpr const char* TIME_WEIGHT = "playtime_weight";
    static constexpr const char* REWARD_WEIGHT = "reward_weight";
    static constexpr const char* INTER_WEIGHT = "inter_weight";
    static constexpr const char* PROCESS_WEIGHT = "gameprocess_weight";
    static constexpr const char* SHOW_INTER_TIME = "show_inter_time";
    static constexpr const char* SEC_INTER_TIME = "secinter_time";
};

class AdsAnalysisMgr : public TSingleton<AdsAnalysisMgr> {
public:
    static constexpr int defaultInterVal = -1;
    static constexpr int userGradeCount = 10;
    // The longest stored interval kept while no base is known.
    static constexpr int kMaxStoredInterval = 24 * 60 * 60;

    void OnSingletonInit() override;

    bool IsInterAvailable() const { return m_InterIsReady; }
    // An interstitial is about to show: count it, recompute, and restart the
    // one-second check. No interstitial counts as ready until the interval
    // has passed again.
    void AddInterShowCount();
    void AddRewardShowCount();
    void SetGameProcess();
    int lastVideoShowTime() const { return m_LastShowVideoTime; }
    void lastVideoShowTime(int value);
    int lastShowVideoPassTime() const { return m_PlayMinTime - m_LastShowVideoTime; }
    bool IsSecInterAvaliable() const;

    void ParseWeightData();
    void CalInterval();
    void InitUserGrade();
    void SetUserGrade();

    int playMinTime() const { return m_PlayMinTime; }
    int rewardShowCount() const { return m_RewardShowCount; }
    int interShowCount() const { return m_InterShowCount; }
    int gameProcess() const { return m_GameProcess; }
    int showInterInterval() const { return m_ShowInter_Interval; }
    int userGrade() const { return m_UserGradeIndex; }
    int secInterTime() const { return m_SecInterTime; }
    const std::vector<int>& userGradeValues() const { return m_UserGradeValue; }
    int intTimerCheck() const { return m_IntTimerCheck; }

    ~AdsAnalysisMgr() override;

private:
    void StartIntervalCheck();
    void OnIntervalCheck(int tick);
    void OnMinuteTick(int tick);

    int m_PlayMinTime = 0;
    int m_RewardShowCount = 0;
    int m_InterShowCount = 0;
    int m_GameProcess = 0;
    int m_ShowInter_Interval = defaultInterVal;
    float m_TimeWeight = 0.0f;
    float m_RewardWeight = 0.0f;
    float m_InterWeight = 0.0f;
    float m_ProcessWeight = 0.0f;
    std::optional<std::vector<int>> m_ShowInterTime;
    int m_SecInterTime = -99;
    std::vector<int> m_UserGradeValue = std::vector<int>(userGradeCount, 0);
    int m_UserGradeIndex = 0;
    int m_LastShowVideoTime = 0;
    bool m_InterIsReady = false;
    int m_IntTimerCheck = -1;
    int m_MinuteTimer = -1;
};

} // namespace Ostrel
