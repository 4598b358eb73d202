// Value events: first-day milestones of levels passed and rewarded videos
// watched, the tenth level, withdraws, and the daily total ad revenue of the
// first week.
//
//   GgMgr::S()->Init(MakeArgs(lv40, lv35, lv30, rv40, rv35, rv30));   // after the remote fetch
//   GgMgr::S()->UpdateLevelCount(level);                              // the player data, level passed
//
// Arguments of Init: the first half (integer division) are level threshold
// strings, the rest rewarded-video threshold strings (RevenueThresholds.h).
// On the first day (day index 0 of "gg_first_start_day") reaching a
// threshold sends its "FirstDay_..." event once per installation. A level of
// 10 or more sends "Pass_Level_10" once per installation, on any day and
// before Init too. On days 1 to 7 the total eCPM since installation / 1000
// goes out as "af_purchase" {"purchase"} (and on days 1 to 6 as
// "af_app_opened" {"session"}), once per install day.
//
// The first day is the day of installation: without a stored
// "gg_first_start_day" the analytics hub's install date counts (today when
// there is none), and Init stores that date.
//
// Threads: main thread; an eCPM reported on another thread is handed to the
// main thread first.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Args.h"
#include "framework/services/revenue/RevenueThresholds.h"

namespace Ostrel {

class GgMgr : public TMonoSingleton<GgMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::GgMgr;
    static constexpr const char* KEY_FIRST_START_DAY = "gg_first_start_day";
    static constexpr const char* KEY_PASS_DAY = "gg_pass_day";
    static constexpr const char* KEY_IPU_FIRSTDAY = "gg_ipu_firstday";
    static constexpr const char* KEY_LEVEL_FIRSTDAY = "gg_level_firstday";
    static constexpr const char* KEY_ALL_LEVEL_COUNT = "all_level_count";
    static constexpr const char* KEY_ECPM_ALL = "quenby_ecpm_all";
    static constexpr float kDayCheckSeconds = 60.0f;
    static constexpr float kDailyEcpmDelay = 5.0f;
    static constexpr int kPassLevel = 10;
    // The remote keys of the six threshold strings, in argument order.
    static const std::vector<std::string>& ConfigKeys();
    // Their defaults, in the same order.
    static const std::vector<std::string>& ConfigDefaults();

    GgMgr() = default;
    GgMgr(const GgMgr& other) : TMonoSingleton<GgMgr>(other) {}

    void Init(const Args& args);
    void UpdateLevelCount(int level);
    void OnRewardAdsSuccess(int key, const Args& args);
    void OnWithDrawTaskSuccess(int key, const Args& args);
    void OnAdECPM(int key, const Args& args);

    void ResetDailyData();
    void StartTimeRecord();
    int GetPassDay() const;
    void UpdateDailyEcpm();
    void CustomEventIPU(int index);
    void CustomEventFirstDayLevel(int index);
    void CustomEventAllLevel(int level);
    void FirstDayWithdraw();
    void WithdrawSuccess();

    bool isInit() const { return m_Init; }
    const ThresholdMap& configByCountryLevel() const { return m_DicConfigByCountryLevel; }
    const ThresholdMap& configByCountryIPU() const { return m_DicConfigByCountryIPU; }
    const std::string& fallbackCountry() const { return m_NatvieCountry; }
    // The date the first day counts from: "gg_first_start_day", else the
    // hub's install date, else today.
    static std::string FirstStartDate();

protected:
    void OnDestroy() override;

private:
    void AddEcpm(double ecpm);
    void Listen(bool on);

    bool m_Init = false;
    bool m_Listening = false;
    std::vector<std::string> m_LstAllConfigStringLevel;
    std::vector<std::string> m_LstAllConfigStringIPU;
    ThresholdMap m_DicConfigByCountryLevel;
    ThresholdMap m_DicConfigByCountryIPU;
    int m_GameplayTimer = 0;
    int m_DailyEcpmTimer = 0;
    std::string m_NatvieCountry;
};

} // namespace Ostrel
