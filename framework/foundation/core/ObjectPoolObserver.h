// A scene component that shows the fill level of object pools for
// inspection: each observed pool's name and its cached count as last read.
//
//   observer->AddObserverObject("TimeItem", &ObjectPool<TimeItem>::S());
//   observer->UpdateState();   // re-reads every count
//
// Pools are process-wide singletons that are never destroyed, so the
// observer keeps plain pointers to them.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Cacheable.h"
#include "platform/engine/Component.h"

namespace Ostrel {

class ObjectPoolObserver : public Engine::Component {
public:
    ObjectPoolObserver() = default;
    ObjectPoolObserver(const ObjectPoolObserver& other) = default;

    // Appends the pool, its name and its current count. A null pool is
    // refused (logged).
    void AddObserverObject(std::string name, CountObserverAble* obj);
    // Re-reads the count of every observed pool, in list order.
    void UpdateState();

    const std::vector<std::string>& poolTypes() const { return m_PoolTypeArray; }
    const std::vector<int>& poolCounts() const { return m_PoolCount; }

private:
    std::vector<std::string> m_PoolTypeArray;
    std::vector<int> m_PoolCount;
    std::vector<CountObserverAble*> m_ObserverObjectList;
};

} // namespace Ostrel
