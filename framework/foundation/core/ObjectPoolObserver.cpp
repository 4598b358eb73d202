/*
 * Keeps names, counts and pool pointers in three lists where one index means the same pool; a
 * refresh rewrites just the counts.
 */
#include "framework/foundation/core/ObjectPoolObserver.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

void ObjectPoolObserver::AddObserverObject(std::string name, CountObserverAble* obj) {
    // Refused before the first push, so the three lists stay equally long.
    if (obj == nullptr) {
        Log::e("ObjectPoolObserver Refused Null Pool:" + name);
        return;
    }
    m_ObserverObjectList.push_back(obj);
    m_PoolTypeArray.push_back(std::move(name));
    m_PoolCount.push_back(obj->currentCount());
}

void ObjectPoolObserver::UpdateState() {
    for (size_t i = 0; i < m_ObserverObjectList.size(); ++i) m_PoolCount[i] = m_ObserverObjectList[i]->currentCount();
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::ObjectPoolObserver)
