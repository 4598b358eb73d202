/*
 * Carries out what a watched video grants: the registry finds the handler for the requested kind,
 * which either calls an action at once or starts or extends a timed effect. A timed effect is held
 * twice, as counters that ticks advance and as a start time and total in the preference store.
 * Handle writes both, Init rebuilds the counters from the store, and EndAdEffect wipes the store.
 */
#include "game/core/ads/AdEffects.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"
#include "game/core/base/EventID.h"
#include "game/core/rewards/LocalTimeText.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

namespace {
// However many videos are watched, a running effect lasts at most this long
// (or one video's time, when that is longer).
constexpr int kMaxEffectSeconds = 120;
} // namespace

// Touches the flags alone; a timed handler that is running stays on the ticker and keeps its saved
// state.
void AdEffectParams::Reset() {
    isInHPAdEnhance = isInSummonCountAdEnhance = isInSpawnSpeedAdEnhance = false;
    isInDoubleIncomeAdEnhance = isInOfflineDoubleIncomeAdEnhance = false;
}

// ---- instant handlers ----

void InstantMethodAdHandler::Handle(const Ostrel::Args& args) {
    // Does nothing when the first argument yields no action, or yields an empty one.
    if (const Ostrel::Run<>* action = Ostrel::ArgAs<Ostrel::Run<>>(args, 0)) {
        if (*action) (*action)();
    }
}

// ---- the timed handler ----

PersistentlyAdEffectHandler::PersistentlyAdEffectHandler(AdType adType, std::string fullClassName)
    : m_AdType(adType), m_FullClassName(std::move(fullClassName)) {
    ResetKey();
}

// StartAdEffect gave the ticker a raw pointer, so the handler must leave before it dies.
// EndAdEffect would be wrong here, as it wipes the saved effect.
PersistentlyAdEffectHandler::~PersistentlyAdEffectHandler() {
    if (TimeUpdateMgr::S().Contains(this)) TimeUpdateMgr::S().RemoveObserver(this);
}

// Handlers built with the same class name share these keys, and with them one saved effect.
// Renaming a class abandons whatever is stored under its old name.
void PersistentlyAdEffectHandler::ResetKey() {
    m_AdEffectStartTimeKey = m_FullClassName + "StartTimeKey";
    m_AdEffectTotalTimeKey = m_FullClassName + "TotalTimeKey";
}

void PersistentlyAdEffectHandler::Init() {
    ResetKey();
    StartAdEffectBySavedData();
}

void PersistentlyAdEffectHandler::ClearSavedData() {
    Engine::Prefs::SetString(m_AdEffectStartTimeKey, "");
    Engine::Prefs::SetInt(m_AdEffectTotalTimeKey, 0);
}

void PersistentlyAdEffectHandler::StartAdEffectBySavedData() {
    const std::string saved = Engine::Prefs::GetString(m_AdEffectStartTimeKey, "");
    if (saved.empty()) return;
    const std::optional<Engine::DateTime> start = LocalTimeText::Parse(saved);
    if (!start) {
        Ostrel::Log::w("Ad effect start time can't be read, the saved effect is cleared: \"" + saved + "\" (" +
                       m_AdEffectStartTimeKey + ")");
        ClearSavedData();
        return;
    }
    m_AdEffectStartTime = start;
    const double since = LocalTimeText::SecondsSince(*start);
    // Clamped before the cast, because converting a double outside the range of int is undefined
    // behaviour.
    const int elapsed = static_cast<int>(std::trunc(std::clamp(since, -2.0e9, 2.0e9)));
    m_AdEffectTime = Engine::Prefs::GetInt(m_AdEffectTotalTimeKey, 0);
    Ostrel::Log::i("init left time is: " + std::to_string(m_AdEffectLeftTime));
    // With a total of 10 and a start 7 s ago, 3 s are left and the tick count resumes at 7. An
    // elapsed time at or past the total, or a negative one after the clock was set back, falls
    // through and clears the saved state.
    if (elapsed >= 1 && elapsed < m_AdEffectTime) {
        m_AdEffectLeftTime = m_AdEffectTime - elapsed;
        m_CurTickCount = elapsed;
        StartAdEffect();
        return;
    }
    m_AdEffectTime = 0;
    m_AdEffectStartTime.reset();
    ClearSavedData();
}

void PersistentlyAdEffectHandler::Handle(const Ostrel::Args& /*args*/) {
    // Only the total grows here: start time and tick count stay, and the time left catches up on
    // the next tick. At 10 s per video, a total of 110 becomes 120, and a further video leaves it
    // at 120.
    if (m_IsInAdEffect) {
        const int cap = std::max(kMaxEffectSeconds, m_PerAddTime);
        m_AdEffectTime = std::min(m_AdEffectTime + m_PerAddTime, cap);
        Engine::Prefs::SetInt(m_AdEffectTotalTimeKey, m_AdEffectTime);
        return;
    }
    m_CurTickCount = 0;
    m_AdEffectTime = m_PerAddTime;
    Engine::Prefs::SetInt(m_AdEffectTotalTimeKey, m_AdEffectTime);
    m_AdEffectLeftTime = m_AdEffectTime;
    ResetKey();
    m_AdEffectStartTime = Engine::WallClock::Now();
    Engine::Prefs::SetString(m_AdEffectStartTimeKey, LocalTimeText::Format(*m_AdEffectStartTime));
    StartAdEffect();
}

void PersistentlyAdEffectHandler::StartAdEffect() {
    TimeUpdateMgr::S().AddObserver(this);
    m_IsInAdEffect = true;
    Ostrel::EventSystem::S().Send(EventID::OnStartAdEffect, Ostrel::MakeArgs(m_AdType));
}

// Reached through OnFinished. Clearing the store keeps the next Init from looking at an effect
// that is already over.
void PersistentlyAdEffectHandler::EndAdEffect() {
    TimeUpdateMgr::S().RemoveObserver(this);
    m_IsInAdEffect = false;
    m_CurTickCount = 0;
    m_AdEffectStartTime.reset();
    ClearSavedData();
    Ostrel::EventSystem::S().Send(EventID::OnEndAdEffect, Ostrel::MakeArgs(m_AdType));
}

void PersistentlyAdEffectHandler::SetLeftTime() { m_AdEffectLeftTime = std::max(m_AdEffectTime - m_CurTickCount, 0); }

// Advances its own count and ignores the argument, so a restored effect carries on from the
// seconds already elapsed.
void PersistentlyAdEffectHandler::OnTick(int /*count*/) {
    ++m_CurTickCount;
    SetLeftTime();
}

// This also lifts the cap in Handle, which becomes max(120, 1800) = 1800.
DoubleIncomeAdHandler::DoubleIncomeAdHandler(AdType adType) : PersistentlyAdEffectHandler(adType, kFullClassName) {
    m_PerAddTime = 1800;
}

// Virtual, so the flag is set for an effect restored by Init as well as for one started by Handle.
void DoubleIncomeAdHandler::StartAdEffect() {
    PersistentlyAdEffectHandler::StartAdEffect();
    AdEffectParams::isInDoubleIncomeAdEnhance = true;
}

void DoubleIncomeAdHandler::EndAdEffect() {
    PersistentlyAdEffectHandler::EndAdEffect();
    AdEffectParams::isInDoubleIncomeAdEnhance = false;
}

// ---- the registry ----

IAdEffectHandler* AdEffectHandleMgr::GetAdHandler(AdType adType) {
    // The first match wins, so a second handler added for the same kind is not reached through
    // here.
    for (const auto& handler : m_AdHandlerList) {
        if (handler->GetAdType() == adType) return handler.get();
    }
    return nullptr;
}

void AdEffectHandleMgr::Handle(AdType adType, const Ostrel::Args& args) {
    IAdEffectHandler* handler = GetAdHandler(adType);
    if (handler == nullptr) {
        Ostrel::Log::e("Ad handler can't be found: " + std::string(Ostrel::EnumName(adType)));
        return;
    }
    handler->Handle(args);
}

float AdEffectHandleMgr::GetLeftTime(AdType adType) {
    IAdEffectHandler* handler = GetAdHandler(adType);
    if (handler == nullptr) {
        Ostrel::Log::e("Ad handler can't be found: " + std::string(Ostrel::EnumName(adType)));
        return -1;
    }
    return handler->GetLeftTime();
}

} // namespace Corbell::Game
