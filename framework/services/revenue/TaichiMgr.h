// Ad-revenue events: each eCPM the mediation adapter reports feeds a running
// revenue event (every full cent) and one-day ad-value milestones per
// country.
//
//   TaichiMgr::S()->Init25(MakeArgs(top50, top40, top30, top20, top10));   // after the remote fetch
//
// The five threshold strings (top 50 % .. top 10 %) hold per-country eCPM
// sums (RevenueThresholds.h). Each eCPM (SDKEventID::OnAdECPM, args[0]):
//   - adds eCPM / 1000 dollars to "taichi_revenue_total"; at 0.01 or more
//     "Total_Ads_Revenue_001" goes to Firebase analytics (value, "USD") and
//     to every analytics adapter, and the carry-over returns to 0;
//   - adds the eCPM to the day's sum "taichi_ecpm_today"; the lowest
//     milestone at or below the sum and above "taichi_ecpm_index" is sent
//     ("AdLTV_OneDay_Top50Percent" .. "Top10Percent", value = threshold) and
//     stored, at most one per eCPM.
// The daily values return to zero within 60 s of local midnight (a repeating
// real-time timer), and each eCPM checks the day before it counts, so one
// reported just after midnight starts the new day. Money is double from the
// eCPM to the record (the sums stay exact to the cent as they grow). Nothing
// is counted before Init25.
//
// Threads: Init25 and the timer on the main thread; an eCPM reported on
// another thread is handed to the main thread first, so the preference
// store is only written from there.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Args.h"
#include "framework/services/revenue/RevenueThresholds.h"

namespace Ostrel {

class TaichiMgr : public TMonoSingleton<TaichiMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::TaichiMgr;
    static constexpr const char* KEY_FIRST_START_DAY = "taichi_first_start_day";
    static constexpr const char* KEY_PASS_DAY = "taichi_pass_day";
    static constexpr const char* KEY_ECPM_TODAY = "taichi_ecpm_today";
    static constexpr const char* KEY_ECPM_INDEX = "taichi_ecpm_index";
    static constexpr const char* KEY_REVENUE_TOTAL = "taichi_revenue_total";
    static constexpr float kDayCheckSeconds = 60.0f;
    static constexpr double kRevenueStep = 0.01;
    // The remote keys of the five threshold strings, in argument order.
    static const std::vector<std::string>& ConfigKeys();
    // Their defaults, in the same order.
    static const std::vector<std::string>& ConfigDefaults();
    // The milestone event of `index` (0..4); empty outside.
    static std::string MilestoneEvent(int index);

    TaichiMgr() = default;
    TaichiMgr(const TaichiMgr& other) : TMonoSingleton<TaichiMgr>(other) {}

    void Init25(const Args& args);
    void OnAdECPM(int key, const Args& args);
    void ResetDailyData();
    void StartTimeRecord();
    int GetPassDay() const;
    void CustomEvent30(double ecpm);
    void CustomEvent(int index, int ecpm);

    bool isInit() const { return m_Init; }
    const ThresholdMap& configByCountry() const { return m_DicConfigByCountry; }
    const std::string& fallbackCountry() const { return m_NatvieCountry; }

protected:
    void OnDestroy() override;

private:
    void CountEcpm(double ecpm);

    bool m_Init = false;
    bool m_Listening = false;
    std::vector<std::string> m_LstAllConfigString;
    ThresholdMap m_DicConfigByCountry;
    int m_GameplayTimer = 0;
    std::string m_NatvieCountry;
};

} // namespace Ostrel
