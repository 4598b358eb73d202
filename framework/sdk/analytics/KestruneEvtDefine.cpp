/*
 * Counts player actions per type against an interval, using two static maps with the same keys:
 * one for intervals, one for running counts. SetPlayerActionInterval must come first, since
 * AddPlayerActionCount looks the type up in the interval map before touching its count.
 */
#include "framework/sdk/analytics/KestruneEvtDefine.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {
constexpr const char* kNotSet = "call KestruneEvt_SetPlayerAction() to set interval first! error type: ";
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { KestruneEvtDefine::Clear(); });
} // namespace

// The map is created on first use and never deleted, so it can be used during static
// initialisation and destruction.
std::map<std::string, int, std::less<>>& KestruneEvtDefine::m_PlayerActionEvtIntervals() {
    static auto* map = new std::map<std::string, int, std::less<>>();
    return *map;
}

std::map<std::string, int, std::less<>>& KestruneEvtDefine::m_PlayerActionCounts() {
    static auto* map = new std::map<std::string, int, std::less<>>();
    return *map;
}

void KestruneEvtDefine::SetPlayerActionInterval(const std::string& type, int interval, bool cleanCount) {
    auto& intervals = m_PlayerActionEvtIntervals();
    auto it = intervals.find(type);
    if (it == intervals.end()) {
        intervals[type] = interval;
        m_PlayerActionCounts()[type] = 0;
        return;
    }
    Log::w("same type has been set already, will update the interval: " + type);
    it->second = interval;
    // A kept count is measured against the new interval: with count 4 and the interval lowered
    // from 5 to 3, adding 1 gives 5 and answers true.
    if (cleanCount) m_PlayerActionCounts()[type] = 0;
}

bool KestruneEvtDefine::AddPlayerActionCount(const std::string& type, int count) {
    auto& intervals = m_PlayerActionEvtIntervals();
    auto it = intervals.find(type);
    if (it == intervals.end()) {
        Log::e(kNotSet + type);
        return false;
    }
    int& current = m_PlayerActionCounts()[type];
    current += count;
    // With interval 3 and count 2, adding 5 gives 7: one true, and the count returns to 0.
    if (current < it->second) return false;
    current = 0;
    return true;
}

int KestruneEvtDefine::GetActionIntervalFromType(const std::string& type) {
    auto& intervals = m_PlayerActionEvtIntervals();
    auto it = intervals.find(type);
    if (it == intervals.end()) {
        Log::e(kNotSet + type);
        return 0;
    }
    return it->second;
}

void KestruneEvtDefine::Clear() {
    m_PlayerActionEvtIntervals().clear();
    m_PlayerActionCounts().clear();
}

} // namespace Ostrel
