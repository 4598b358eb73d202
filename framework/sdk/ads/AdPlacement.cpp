/*
 * Decides whether a placement may show again by comparing real time since start-up with the last
 * recorded show, kept per object or in one map shared by its group. The check records nothing, so
 * the interval starts only once RecordShowTime is called.
 */
#include "framework/sdk/ads/AdPlacement.h"

#include "framework/foundation/core/Log.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "platform/engine/Time.h"

namespace Ostrel {

std::map<int, float>& AdPlacement::m_TimeRecordMap() {
    static std::map<int, float> map;
    return map;
}

float AdPlacement::lastShowTime() const {
    if (m_Data->timeIntervalGroup() < 0) return m_RecordShowTime;
    auto it = m_TimeRecordMap().find(m_Data->timeIntervalGroup());
    return it == m_TimeRecordMap().end() ? 0.0f : it->second;
}

bool AdPlacement::IsTimeShowAble() const {
    if (m_Data->timeInterval() <= 0) return true;
    const float now = static_cast<float>(Engine::Time::realtimeSinceStartup());
    // A placement that never showed counts as shown at 0, so an interval of 30 also holds back the
    // first 30 seconds after start-up.
    return now - lastShowTime() >= static_cast<float>(m_Data->timeInterval());
}

void AdPlacement::RecordShowTime() {
    const float now = static_cast<float>(Engine::Time::realtimeSinceStartup());
    if (m_Data->timeIntervalGroup() >= 0) {
        m_TimeRecordMap()[m_Data->timeIntervalGroup()] = now;
    } else {
        m_RecordShowTime = now;
    }
}

void AdPlacement::CheckAdInterfaceValid() const {
    // Empty names are skipped.
    for (const auto* name : {&m_Data->adInterface0(), &m_Data->adInterface1()}) {
        if (!name->empty() && !AdsMgr::S().GetAdInterface(*name)) {
            Log::e("Not Find AdInterface For AdPlacement:" + m_Data->id());
        }
    }
}

} // namespace Ostrel
