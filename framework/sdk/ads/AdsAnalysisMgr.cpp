/*
 * Works out how long to wait between interstitials and grades the player by that wait. A changed
 * counter is saved at once and leads to CalInterval, which recomputes the interval and then calls
 * SetUserGrade. Two timers drive the rest: a minute tick that adds to the play time, and an
 * interval check that sets m_InterIsReady once its tick passes the interval and then cancels
 * itself. AddInterShowCount clears the flag and starts that check anew.
 */
#include "framework/sdk/ads/AdsAnalysisMgr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/sdk/ads/AdAnalytics.h"
#include "framework/sdk/ads/AdRemoteValues.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

using D = AdsAnalysisDefine;

AdsAnalysisMgr::~AdsAnalysisMgr() {
    // Both timers call member functions of this object, so they must not outlive it. An id of -1
    // means that no timer is running.
    if (Timer* timer = Timer::S()) {
        if (m_IntTimerCheck > 0) timer->Cancel(m_IntTimerCheck);
        if (m_MinuteTimer > 0) timer->Cancel(m_MinuteTimer);
    }
}

void AdsAnalysisMgr::OnSingletonInit() {
    m_PlayMinTime = Engine::Prefs::GetInt(D::PLAY_MINTIME, 0);
    m_RewardShowCount = Engine::Prefs::GetInt(D::REWARD_SHOW_COUNT, 0);
    m_InterShowCount = Engine::Prefs::GetInt(D::INTER_SHOW_COUNT, 0);
    m_GameProcess = Engine::Prefs::GetInt(D::GAME_PROCESS, 0);
    m_ShowInter_Interval = Engine::Prefs::GetInt(D::INTER_INTERVAL, defaultInterVal);
    if (m_ShowInter_Interval < defaultInterVal || m_ShowInter_Interval > kMaxStoredInterval) {
        Log::w("AdsAnalysisMgr: stored interval " + std::to_string(m_ShowInter_Interval) + " reset");
        m_ShowInter_Interval = defaultInterVal;
        Engine::Prefs::SetInt(D::INTER_INTERVAL, m_ShowInter_Interval);
    }
    m_UserGradeIndex = Engine::Prefs::GetInt(D::USER_GRADE, 0);
    m_LastShowVideoTime = Engine::Prefs::GetInt(D::LAST_VIDEO_SHOW_TIME, 0);
    m_InterIsReady = false;
    // Needs the counters loaded above, because it ends in CalInterval. InitUserGrade has to follow
    // it, since the grade steps come from the list read here.
    ParseWeightData();
    InitUserGrade();
    if (Timer* timer = Timer::S()) {
        m_MinuteTimer = timer->Post2Really(Run<int>(this, &AdsAnalysisMgr::OnMinuteTick), 60.0f, -1);
    }
    StartIntervalCheck();
}

void AdsAnalysisMgr::ParseWeightData() {
    m_TimeWeight = AdRemoteValues::Float(D::TIME_WEIGHT).value_or(0.0f);
    m_RewardWeight = AdRemoteValues::Float(D::REWARD_WEIGHT).value_or(0.0f);
    m_InterWeight = AdRemoteValues::Float(D::INTER_WEIGHT).value_or(0.0f);
    m_ProcessWeight = AdRemoteValues::Float(D::PROCESS_WEIGHT).value_or(0.0f);
    m_ShowInterTime = AdRemoteValues::IntList(D::SHOW_INTER_TIME);
    // The fallback -99 lies below the lowest interval, -1, so without a remote value
    // IsSecInterAvaliable is false.
    m_SecInterTime = AdRemoteValues::Int(D::SEC_INTER_TIME).value_or(-99);
    CalInterval();
}

void AdsAnalysisMgr::CalInterval() {
    // Without both base and step the interval stays as it was loaded, and only the grade is looked
    // at again.
    if (m_ShowInterTime && m_ShowInterTime->size() >= 2) {
        // 32-bit floats, added in this order.
        float sum = m_TimeWeight * static_cast<float>(m_PlayMinTime);
        sum += m_RewardWeight * static_cast<float>(m_RewardShowCount);
        sum += m_InterWeight * static_cast<float>(m_InterShowCount);
        sum += m_ProcessWeight * static_cast<float>(m_GameProcess);
        const int base = (*m_ShowInterTime)[0];
        const int step = (*m_ShowInterTime)[1];
        // Wide and clamped: a huge weight must neither wrap the interval
        // round nor leave the full base. A sum that is no number (an
        // infinite weight times 0) shortens nothing.
        double shortened = static_cast<double>(step) * std::trunc(static_cast<double>(sum));
        if (std::isnan(shortened)) shortened = 0.0;
        // With base 100, step 5 and a sum of 3.7, the sum is cut to 3 and the interval is 100 - 15
        // = 85. A negative sum cannot lengthen the wait beyond 100.
        const int interval = static_cast<int>(
            std::clamp(static_cast<double>(base) - shortened, 0.0, static_cast<double>(std::max(base, 0))));
        m_ShowInter_Interval = interval;
        Engine::Prefs::SetInt(D::INTER_INTERVAL, interval);
    }
    SetUserGrade();
}

void AdsAnalysisMgr::InitUserGrade() {
    if (m_ShowInterTime && !m_ShowInterTime->empty()) {
        const int base = (*m_ShowInterTime)[0];
        // Whole-number division: base 95 gives steps of 9, so the values run from 0 to 81.
        for (int i = 0; i < userGradeCount; ++i) m_UserGradeValue[static_cast<std::size_t>(i)] = i * (base / 10);
    }
    SetUserGrade();
}

void AdsAnalysisMgr::SetUserGrade() {
    int grade = m_UserGradeIndex;
    for (int i = 0; i < userGradeCount; ++i) {
        // The first step that reaches the interval sets the grade, so a shorter wait means a
        // higher one. With base 100 and interval 35, step 4 (40) is the first, giving grade 6;
        // interval 0 gives 10. Above the last step, 90, the grade stays as it was.
        if (m_UserGradeValue[static_cast<std::size_t>(i)] >= m_ShowInter_Interval) {
            grade = userGradeCount - i;
            m_UserGradeIndex = grade;
            break;
        }
    }
    // Only a grade that differs from the stored one is saved and reported, so the recomputation
    // each minute sends no repeated events.
    if (grade == Engine::Prefs::GetInt(D::USER_GRADE, 0)) return;
    Engine::Prefs::SetInt(D::USER_GRADE, grade);
    AdAnalytics::CustomEventWithDate(D::USER_GRADE, std::string(D::USER_GRADE) + std::to_string(grade), true);
}

void AdsAnalysisMgr::StartIntervalCheck() {
    Timer* timer = Timer::S();
    if (!timer) return;
    // Cancels a check still under way, so that two never run side by side and the new one counts
    // from its own start.
    if (m_IntTimerCheck > 0) timer->Cancel(m_IntTimerCheck);
    m_IntTimerCheck = timer->Post2Really(Run<int>(this, &AdsAnalysisMgr::OnIntervalCheck), 1.0f, -1);
}

void AdsAnalysisMgr::OnIntervalCheck(int tick) {
    m_InterIsReady = false;
    // Reads the current interval at each tick, so a recomputation during the wait takes effect at
    // once. With interval 30 the flag is set at tick 31.
    if (m_ShowInter_Interval < tick) {
        m_InterIsReady = true;
        if (Timer* timer = Timer::S()) timer->Cancel(m_IntTimerCheck);
        m_IntTimerCheck = -1;
    }
}

void AdsAnalysisMgr::OnMinuteTick(int) {
    ++m_PlayMinTime;
    Engine::Prefs::SetInt(D::PLAY_MINTIME, m_PlayMinTime);
    CalInterval();
}

void AdsAnalysisMgr::AddInterShowCount() {
    ++m_InterShowCount;
    Engine::Prefs::SetInt(D::INTER_SHOW_COUNT, m_InterShowCount);
    CalInterval();
    // The interstitial about to show uses up the permission at once.
    m_InterIsReady = false;
    StartIntervalCheck();
}

void AdsAnalysisMgr::AddRewardShowCount() {
    ++m_RewardShowCount;
    Engine::Prefs::SetInt(D::REWARD_SHOW_COUNT, m_RewardShowCount);
    // The time is kept in minutes played, not clock time; lastShowVideoPassTime subtracts it from
    // the same counter.
    lastVideoShowTime(m_PlayMinTime);
    CalInterval();
}

void AdsAnalysisMgr::SetGameProcess() {
    ++m_GameProcess;
    Engine::Prefs::SetInt(D::GAME_PROCESS, m_GameProcess);
    CalInterval();
}

void AdsAnalysisMgr::lastVideoShowTime(int value) {
    m_LastShowVideoTime = value;
    Engine::Prefs::SetInt(D::LAST_VIDEO_SHOW_TIME, value);
}

bool AdsAnalysisMgr::IsSecInterAvaliable() const {
    if (m_SecInterTime < m_ShowInter_Interval) return false;
    const int r = RandomHelper::Range(0, 10);
    // The grade is compared with a random draw, so a higher grade passes more often.
    return m_UserGradeIndex >= r;
}

} // namespace Ostrel
