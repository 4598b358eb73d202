/*
 * Turns level progress, rewarded videos, withdraws and ad revenue into analytics events. Init
 * fixes the first start date, parses the thresholds, then registers the listeners and starts the
 * timers, so the thresholds are in place before the first event arrives. Handlers send whatever
 * qualifies at that moment, even if it qualified before; limiting an event to once per
 * installation or per day is left to the hub's single-event calls. Counters and the revenue total
 * live in preferences and carry over from one run to the next, while the day index is worked out
 * afresh at each use.
 */
#include "framework/services/revenue/GgMgr.h"

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/engine/Handle.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

using Engine::Prefs;
using DAD = DataAnalysisDefine;

namespace {

constexpr const char* kOwner = "GgMgr";

void LifeCircleSingle(std::string_view name) {
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventLifeCircleSingle(std::string(name), "");
}

// The indices of `list` whose threshold is at most `value`.
template <class F>
void ForEachReached(const ThresholdList& list, int value, F&& send) {
    // The scan does not stop at the first miss, so thresholds need not be in rising order and
    // empty entries are passed over. With 14, 16, 18 and a value of 16 it sends indices 0 and 1.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (list[i] && *list[i] <= value) send(i);
    }
}

} // namespace

const std::vector<std::string>& GgMgr::ConfigKeys() {
    static const std::vector<std::string> keys{"LevelEvents_Top40Percent", "LevelEvents_Top35Percent",
                                               "LevelEvents_Top30Percent", "RewardVideo_Top40Percent",
                                               "RewardVideo_Top35Percent", "RewardVideo_Top30Percent"};
    return keys;
}

const std::vector<std::string>& GgMgr::ConfigDefaults() {
    // The smaller the share of players, the higher the bar: 14, 16 and 18 levels, then 1, 5 and 6
    // videos.
    static const std::vector<std::string> defaults{"id=14", "id=16", "id=18", "id=1", "id=5", "id=6"};
    return defaults;
}

// ---- start ----

std::string GgMgr::FirstStartDate() {
    // A stored text that does not read as a date is treated like a missing one, so the search
    // moves on to the next source. Nothing is written here, which lets GetPassDay call it before
    // Init.
    std::string stored = Prefs::GetString(KEY_FIRST_START_DAY, "");
    if (!stored.empty() && IsDateText(stored)) return stored;
    std::string installed = Prefs::GetString(DataAnalysisMgr::KEY_APP_INSTALL_TIME, "");
    if (!installed.empty() && IsDateText(installed)) return installed;
    return TodayDateText();
}

void GgMgr::Init(const Args& args) {
    if (m_Init) return;
    // Must come before any later day: until a date is stored, an installation without an install
    // date would count from today each time and stay on day 0.
    KeepFirstStartDate(KEY_FIRST_START_DAY, FirstStartDate(), kOwner);
    ResetDailyData();
    m_LstAllConfigStringLevel.clear();
    m_LstAllConfigStringIPU.clear();
    m_DicConfigByCountryLevel.clear();
    m_DicConfigByCountryIPU.clear();
    std::vector<std::string> strings = ThresholdStrings(args, kOwner);
    // Six arguments give three level strings and three video strings; five would give two and
    // three. Indices restart at 0 in the second list, which is what CustomEventIPU expects.
    const std::size_t half = strings.size() / 2;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        (i < half ? m_LstAllConfigStringLevel : m_LstAllConfigStringIPU).push_back(std::move(strings[i]));
    }
    // Both calls share one fallback country. The first country read from the level strings takes
    // it, and the video strings supply it only when those gave none.
    ParseThresholds(m_LstAllConfigStringLevel, m_DicConfigByCountryLevel, m_NatvieCountry, kOwner);
    ParseThresholds(m_LstAllConfigStringIPU, m_DicConfigByCountryIPU, m_NatvieCountry, kOwner);
    Listen(true);
    StartTimeRecord();
    m_Init = true;
}

void GgMgr::Listen(bool on) {
    // Keeps registration and removal paired: a repeated call with the same state changes nothing,
    // so no handler is registered twice.
    if (on == m_Listening) return;
    m_Listening = on;
    EventSystem& events = EventSystem::S();
    if (on) {
        events.Register(EngineEventID::OnRewardAdsSuccess, OnEvent(this, &GgMgr::OnRewardAdsSuccess));
        events.Register(SDKEventID::OnWithDrawTaskSuccess, OnEvent(this, &GgMgr::OnWithDrawTaskSuccess));
        events.Register(SDKEventID::OnAdECPM, OnEvent(this, &GgMgr::OnAdECPM));
    } else {
        events.UnRegister(EngineEventID::OnRewardAdsSuccess, OnEvent(this, &GgMgr::OnRewardAdsSuccess));
        events.UnRegister(SDKEventID::OnWithDrawTaskSuccess, OnEvent(this, &GgMgr::OnWithDrawTaskSuccess));
        events.UnRegister(SDKEventID::OnAdECPM, OnEvent(this, &GgMgr::OnAdECPM));
    }
}

void GgMgr::OnDestroy() {
    Listen(false);
    // The timer service may already be gone at shutdown. An id of 0 means no timer is held.
    if (Timer* timer = Timer::S()) {
        if (m_GameplayTimer != 0) timer->Cancel(m_GameplayTimer);
        if (m_DailyEcpmTimer != 0) timer->Cancel(m_DailyEcpmTimer);
    }
    m_GameplayTimer = m_DailyEcpmTimer = 0;
}

// ---- daily window ----

int GgMgr::GetPassDay() const { return DaysSinceDateText(FirstStartDate()); }

void GgMgr::ResetDailyData() {
    int day = GetPassDay();
    // The stored day only rises. If the clock goes back, the smaller index is ignored.
    if (Prefs::GetInt(KEY_PASS_DAY, -1) < day) Prefs::SetInt(KEY_PASS_DAY, day);
}

void GgMgr::StartTimeRecord() {
    ResetDailyData();
    Timer* timer = Timer::S();
    if (!timer) return;
    // Cancelling first keeps a second call from leaving two sets of timers running.
    if (m_GameplayTimer != 0) timer->Cancel(m_GameplayTimer);
    if (m_DailyEcpmTimer != 0) timer->Cancel(m_DailyEcpmTimer);
    // The callbacks hold a handle instead of a bare this, so one that fires after the object is
    // destroyed does nothing.
    Engine::Handle<GgMgr> self(this);
    m_GameplayTimer = timer->Post2Really(Run<int>([self](int) {
                                             if (self) self->ResetDailyData();
                                         }),
                                         kDayCheckSeconds, -1);
    // Sends the stored total shortly after the start, so a day can be reported even when no ad
    // brings a new eCPM.
    m_DailyEcpmTimer = timer->Post2Really(Run<int>([self](int) {
                                              if (self) self->UpdateDailyEcpm();
                                          }),
                                          kDailyEcpmDelay);
}

// ---- levels ----

void GgMgr::UpdateLevelCount(int level) {
    // The first-day milestones need the thresholds; the level count and the
    // tenth level do not, so they are kept before Init too.
    if (GetPassDay() == 0 && !m_DicConfigByCountryLevel.empty()) {
        Prefs::SetInt(KEY_LEVEL_FIRSTDAY, level);
        if (const ThresholdList* list = ThresholdsForLanguage(m_DicConfigByCountryLevel, m_NatvieCountry)) {
            ForEachReached(*list, level, [this](int i) { CustomEventFirstDayLevel(i); });
        }
    }
    CustomEventAllLevel(level);
}

void GgMgr::CustomEventFirstDayLevel(int index) {
    // Positions follow the order of ConfigKeys. An index above 2, from a longer argument list,
    // sends nothing.
    switch (index) {
    case 0: LifeCircleSingle(DAD::FirstDay_LevelEvents_FortyPercent); break;
    case 1: LifeCircleSingle(DAD::FirstDay_LevelEvents_ThirtyFivePercent); break;
    case 2: LifeCircleSingle(DAD::FirstDay_LevelEvents_ThirtyPercent); break;
    default: break;
    }
}

void GgMgr::CustomEventAllLevel(int level) {
    Prefs::SetInt(KEY_ALL_LEVEL_COUNT, level);
    // Tests for at least ten, not exactly ten, so a player first reported at level 11 still sends
    // the event.
    if (level >= kPassLevel) LifeCircleSingle(DAD::Pass_Level_10);
}

// ---- rewarded videos ----

void GgMgr::OnRewardAdsSuccess(int /*key*/, const Args& /*args*/) {
    // Videos watched after the first day, or before Init has loaded thresholds, are not counted at
    // all. With the defaults 1, 5 and 6, the fifth counted video reaches indices 0 and 1.
    if (GetPassDay() != 0 || m_DicConfigByCountryIPU.empty()) return;
    int count = Prefs::GetInt(KEY_IPU_FIRSTDAY, 0) + 1;
    Prefs::SetInt(KEY_IPU_FIRSTDAY, count);
    if (const ThresholdList* list = ThresholdsForLanguage(m_DicConfigByCountryIPU, m_NatvieCountry)) {
        ForEachReached(*list, count, [this](int i) { CustomEventIPU(i); });
    }
}

void GgMgr::CustomEventIPU(int index) {
    switch (index) {
    case 0: LifeCircleSingle(DAD::FirstDay_RewardVideo_FortyPercent); break;
    case 1: LifeCircleSingle(DAD::FirstDay_RewardVideo_ThirtyFivePercent); break;
    case 2: LifeCircleSingle(DAD::FirstDay_RewardVideo_ThirtyPercent); break;
    default: break;
    }
}

// ---- withdraws ----

void GgMgr::OnWithDrawTaskSuccess(int /*key*/, const Args& /*args*/) {
    // A first-day withdraw sends both events; on other days just the daily one goes out.
    if (GetPassDay() == 0) FirstDayWithdraw();
    WithdrawSuccess();
}

void GgMgr::FirstDayWithdraw() { LifeCircleSingle(DAD::FirstDay_withdraw_success); }

void GgMgr::WithdrawSuccess() { LifeCircleSingle(DAD::Daily_withdraw_success); }

// ---- revenue of the first week ----

void GgMgr::OnAdECPM(int /*key*/, const Args& args) {
    std::optional<double> ecpm = EcpmArgument(args);
    if (!ecpm) return;
    RunEcpmOnMainThread(Engine::Handle<GgMgr>(this), *ecpm, [](GgMgr& self, double e) { self.AddEcpm(e); });
}

void GgMgr::AddEcpm(double ecpm) {
    // The total is kept as a raw sum of eCPM values and is divided only when sent. It is stored
    // before UpdateDailyEcpm, which reads it back from preferences.
    Prefs::SetDouble(KEY_ECPM_ALL, Prefs::GetDouble(KEY_ECPM_ALL, 0.0) + ecpm);
    UpdateDailyEcpm();
}

void GgMgr::UpdateDailyEcpm() {
    DataAnalysisMgr* hub = DataAnalysisMgr::S();
    if (!hub) return;
    // An eCPM is the price of a thousand impressions, so each single impression earns a thousandth
    // of it. A sum of 2850 becomes "2.85"; seven significant digits turn 1234.5678 into
    // "1.234568".
    const double dollars = Prefs::GetDouble(KEY_ECPM_ALL, 0.0) / 1000.0;
    const std::string value = fmt::format("{:.7g}", dollars);
    const int day = GetPassDay();
    // Day 0 sends neither event, and day 7 sends the purchase without the session.
    if (day >= 1 && day <= 7) {
        EventDic dic{{"purchase", value}};
        hub->CustomEventDailySingleDic(std::string(DAD::af_purchase), &dic);
    }
    if (day >= 1 && day <= 6) {
        EventDic dic{{"session", value}};
        hub->CustomEventDailySingleDic(std::string(DAD::af_app_opened), &dic);
    }
}

} // namespace Ostrel
