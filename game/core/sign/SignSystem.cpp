#include "game/core/sign/SignSystem.h"

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

SignSystem::SignState::SignState(std::string name, int maxIndex)
    : m_LastSignDayKey(fmt::format("sign_key_{}_1298", name)),
      m_LastSignDayIndexKey(fmt::format("signindex_key_{}_1298", name)), m_Name(std::move(name)),
      m_MaxSignIndex(maxIndex) {
    Load();
}

void SignSystem::SignState::Load() {
    m_LastSignIndex = Engine::Prefs::GetInt(m_LastSignDayIndexKey, -1);
    const std::string stored = Engine::Prefs::GetString(m_LastSignDayKey, "");
    if (!stored.empty()) {
        if (auto days = CustomExtensions::DaysSinceStoredDay(stored)) {
            if (*days <= 0) {
                m_SignAbleIndex = -1;
                return;
            }
            if (*days == 1 && m_LastSignIndex + 1 <= m_MaxSignIndex) {
                m_SignAbleIndex = m_LastSignIndex + 1;
                return;
            }
        }
    }
    // Two days or more, nothing stored, an unreadable date or a complete
    // week: the run starts again.
    Reset();
}

bool SignSystem::SignState::Sign() {
    if (m_SignAbleIndex < 0) return false;
    Save();
    m_LastSignIndex = m_SignAbleIndex;
    m_SignAbleIndex = -1;
    return true;
}

void SignSystem::SignState::Reset() {
    // Stores no signed step and no date (not step 0 for today), so a second
    // load on the same day, a restart included, still offers step 0.
    m_SignAbleIndex = 0;
    m_LastSignIndex = -1;
    Engine::Prefs::SetInt(m_LastSignDayIndexKey, -1);
    Engine::Prefs::DeleteKey(m_LastSignDayKey);
}

void SignSystem::SignState::Reset2NextSignDay() {
    Engine::Prefs::SetString(m_LastSignDayKey, CustomExtensions::TodayDateText());
    Load();
}

void SignSystem::SignState::Save() {
    Engine::Prefs::SetInt(m_LastSignDayIndexKey, m_SignAbleIndex);
    Engine::Prefs::SetString(m_LastSignDayKey, CustomExtensions::TodayDateText());
}

void SignSystem::InitSignSystem() {
    EventSystem::S().Register(EngineEventID::OnDateUpdate, OnEvent(this, &SignSystem::OnPassDayEvent));
}

void SignSystem::OnPassDayEvent(int /*key*/, const Args& /*args*/) {
    weekSignState().Load();
    EventSystem::S().Send(EngineEventID::OnSignStateChange);
}

SignSystem::SignState& SignSystem::weekSignState() {
    if (!m_WeekSignState) m_WeekSignState = std::make_unique<SignState>("week", 6);
    return *m_WeekSignState;
}

} // namespace Ostrel
