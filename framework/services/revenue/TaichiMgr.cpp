/*
 * Counts ad revenue in two ways and reports both to Firebase and the analytics hub. Each eCPM
 * arrives through OnAdECPM, is moved to the main thread and reaches CountEcpm, which feeds a
 * running revenue total and a daily sum. The running total is sent and restarted whenever it
 * reaches a step; the daily sum is compared with the country's thresholds to send milestones in
 * rising index order. The daily sum and the last milestone index are cleared together when the day
 * index rises. All of these figures live in preferences, so a restart continues the count.
 */
#include "framework/services/revenue/TaichiMgr.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/firebase/FirebaseMgr.h"
#include "platform/engine/Handle.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

using Engine::Prefs;
using DAD = DataAnalysisDefine;

namespace {
constexpr const char* kOwner = "TaichiMgr";
}

const std::vector<std::string>& TaichiMgr::ConfigKeys() {
    static const std::vector<std::string> keys{"Taichi25_Top50Percent", "Taichi25_Top40Percent",
                                               "Taichi25_Top30Percent", "Taichi25_Top20Percent",
                                               "Taichi25_Top10Percent"};
    return keys;
}

const std::vector<std::string>& TaichiMgr::ConfigDefaults() {
    static const std::vector<std::string> defaults{"id=32", "id=46", "id=65", "id=96", "id=162"};
    return defaults;
}

std::string TaichiMgr::MilestoneEvent(int index) {
    switch (index) {
    case 0: return std::string(DAD::AdLTV_OneDay_Top50Percent);
    case 1: return std::string(DAD::AdLTV_OneDay_Top40Percent);
    case 2: return std::string(DAD::AdLTV_OneDay_Top30Percent);
    case 3: return std::string(DAD::AdLTV_OneDay_Top20Percent);
    case 4: return std::string(DAD::AdLTV_OneDay_Top10Percent);
    // The empty name tells CustomEvent to send nothing, so thresholds beyond the fifth have no
    // effect outside the stored index.
    default: return {};
    }
}

// ---- start ----

void TaichiMgr::Init25(const Args& args) {
    if (m_Init) return;
    // Has to precede ResetDailyData, because GetPassDay here reads just the stored date and gives
    // 0 without one.
    KeepFirstStartDate(KEY_FIRST_START_DAY, TodayDateText(), kOwner);
    ResetDailyData();
    m_LstAllConfigString.clear();
    m_DicConfigByCountry.clear();
    for (std::string& text : ThresholdStrings(args, kOwner)) {
        Log::i("pelko  taichi config " + text);
        m_LstAllConfigString.push_back(std::move(text));
    }
    ParseThresholds(m_LstAllConfigString, m_DicConfigByCountry, m_NatvieCountry, kOwner);
    if (!m_Listening) {
        m_Listening = true;
        EventSystem::S().Register(SDKEventID::OnAdECPM, OnEvent(this, &TaichiMgr::OnAdECPM));
    }
    StartTimeRecord();
    m_Init = true;
}

void TaichiMgr::OnDestroy() {
    // Removal happens only if Init25 registered the handler, so destroying an object that was
    // never started is harmless.
    if (m_Listening) EventSystem::S().UnRegister(SDKEventID::OnAdECPM, OnEvent(this, &TaichiMgr::OnAdECPM));
    m_Listening = false;
    if (Timer* timer = Timer::S(); timer && m_GameplayTimer != 0) timer->Cancel(m_GameplayTimer);
    m_GameplayTimer = 0;
}

// ---- daily window ----

int TaichiMgr::GetPassDay() const { return DaysSinceDateText(Prefs::GetString(KEY_FIRST_START_DAY, "")); }

void TaichiMgr::ResetDailyData() {
    int day = GetPassDay();
    // The missing value -1 makes the very first call on day 0 set up the fields. Later calls on
    // the same day return here and keep the sum; going from stored day 3 to day 4 clears it. A
    // clock set back clears nothing.
    if (Prefs::GetInt(KEY_PASS_DAY, -1) >= day) return;
    Prefs::SetInt(KEY_PASS_DAY, day);
    Prefs::SetDouble(KEY_ECPM_TODAY, 0.0);
    Prefs::SetInt(KEY_ECPM_INDEX, -1);
}

void TaichiMgr::StartTimeRecord() {
    ResetDailyData();
    Timer* timer = Timer::S();
    if (!timer) return;
    // Replaces a running day check instead of adding a second one.
    if (m_GameplayTimer != 0) timer->Cancel(m_GameplayTimer);
    Engine::Handle<TaichiMgr> self(this);
    m_GameplayTimer = timer->Post2Really(Run<int>([self](int) {
                                             if (self) self->ResetDailyData();
                                         }),
                                         kDayCheckSeconds, -1);
}

// ---- per eCPM ----

void TaichiMgr::OnAdECPM(int /*key*/, const Args& args) {
    std::optional<double> ecpm = EcpmArgument(args);
    if (!ecpm) return;
    RunEcpmOnMainThread(Engine::Handle<TaichiMgr>(this), *ecpm, [](TaichiMgr& self, double e) { self.CountEcpm(e); });
}

void TaichiMgr::CountEcpm(double ecpm) {
    // Before Init25, or when no threshold could be read, the eCPM enters neither total.
    if (m_DicConfigByCountry.empty()) return;
    // Past midnight the eCPM belongs to the new day, whether or not the
    // minute check has run yet.
    ResetDailyData();
    // Runs ahead of the list lookup, so revenue is counted even when neither the language nor the
    // fallback has thresholds.
    CustomEvent30(ecpm);
    const double sum = Prefs::GetDouble(KEY_ECPM_TODAY, 0.0) + ecpm;
    Prefs::SetDouble(KEY_ECPM_TODAY, sum);
    const ThresholdList* list = ThresholdsForLanguage(m_DicConfigByCountry, m_NatvieCountry);
    if (!list) return;
    int reported = Prefs::GetInt(KEY_ECPM_INDEX, -1);
    for (int i = 0; i < static_cast<int>(list->size()); ++i) {
        const std::optional<int>& threshold = (*list)[i];
        // Skips empty entries, thresholds above the sum, and indices already reported today. With
        // 32, 46 and 65, a first sum of 50 sends index 0; the next eCPM, bringing it to 52, sends
        // index 1.
        if (!threshold || static_cast<double>(*threshold) > sum || i <= reported) continue;
        // At most one milestone goes out per eCPM, and its index is stored before the send so that
        // it is not repeated that day.
        Prefs::SetInt(KEY_ECPM_INDEX, i);
        CustomEvent(i, *threshold);
        break;
    }
}

void TaichiMgr::CustomEvent(int index, int ecpm) {
    std::string name = MilestoneEvent(index);
    if (name.empty()) return;
    // The value sent is the threshold that was crossed, not the day's actual sum.
    if (FirebaseMgr* firebase = FirebaseMgr::S()) firebase->CustomEventWithTaichi25(name, static_cast<double>(ecpm));
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer(name);
}

void TaichiMgr::CustomEvent30(double ecpm) {
    // Kept in dollars, unlike the daily sum of raw eCPM: an eCPM of 4 adds 0.004.
    double revenue = ecpm / 1000.0 + Prefs::GetDouble(KEY_REVENUE_TOTAL, 0.0);
    if (revenue >= kRevenueStep) {
        std::string name(DAD::Total_Ads_Revenue_001);
        if (FirebaseMgr* firebase = FirebaseMgr::S()) firebase->CustomEventWithTaichi30(revenue);
        if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer(name);
        // The whole accumulated amount has been sent, including what lies above the step, so
        // counting restarts from zero with no remainder carried over.
        revenue = 0.0;
    }
    Prefs::SetDouble(KEY_REVENUE_TOTAL, revenue);
}

} // namespace Ostrel
