#include "framework/foundation/data/DataRefreshTimeRecorder.h"

#include "platform/engine/Time.h"

namespace Ostrel {

bool DataRefreshTimeRecorder::needRefresh() const {
    // In float, as the recorded time is kept: the lowest float makes the
    // difference infinite, so the first check always passes.
    float now = static_cast<float>(Engine::Time::realtimeSinceStartup());
    return now - m_LastRefreshTime > m_MinRefreshOffset;
}

void DataRefreshTimeRecorder::RecordRefreshTime() {
    m_LastRefreshTime = static_cast<float>(Engine::Time::realtimeSinceStartup());
}

} // namespace Ostrel
