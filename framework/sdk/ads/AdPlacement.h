// A named place in the game where an ad may show ("MainReward", "MainInter",
// ...): one row of "ad_placement" with its time rule. The interval is the
// placement's own or, for TimeIntervalGroup 0 or more, shared by every
// placement of that group. Show times are real seconds since start-up and
// live in memory only. Main thread.
#pragma once

#include <map>
#include <memory>

#include "framework/tables/TDAdPlacementTable.h"

namespace Ostrel {

class AdPlacement {
public:
    explicit AdPlacement(std::shared_ptr<TDAdPlacement> data) : m_Data(std::move(data)) {}

    const std::shared_ptr<TDAdPlacement>& data() const { return m_Data; }
    // The own time, or the group's (0 when the group never showed).
    float lastShowTime() const;
    // True with no interval, or once the interval passed since the last show.
    bool IsTimeShowAble() const;
    // Now becomes the group's or the own last show time.
    void RecordShowTime();
    // Logs each named interface the facade does not know.
    void CheckAdInterfaceValid() const;

    // Forgets every group's time (tests).
    static void ClearGroupTimes() { m_TimeRecordMap().clear(); }

private:
    static std::map<int, float>& m_TimeRecordMap();

    std::shared_ptr<TDAdPlacement> m_Data;
    float m_RecordShowTime = 0.0f;
};

} // namespace Ostrel
