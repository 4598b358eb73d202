// A minimum-interval gate in real time since start-up.
//
//   DataRefreshTimeRecorder rank(300.0f);
//   if (rank.needRefresh()) { Fetch(); rank.RecordRefreshTime(); }
#pragma once

#include <limits>

namespace Ostrel {

class DataRefreshTimeRecorder {
public:
    explicit DataRefreshTimeRecorder(float minRefreshOffset) : m_MinRefreshOffset(minRefreshOffset) {}

    // More than the minimum offset has passed since the last record (true
    // before the first one).
    bool needRefresh() const;
    void RecordRefreshTime();
    void Reset() { m_LastRefreshTime = std::numeric_limits<float>::lowest(); }

private:
    float m_MinRefreshOffset;
    float m_LastRefreshTime = std::numeric_limits<float>::lowest();
};

} // namespace Ostrel
