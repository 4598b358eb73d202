// Named pools of scene objects made from a template.
//
//   auto* mgr = SceneObjectPoolMgr::S();
//   mgr->AddPool("FloatLine", templateObject, /*maxCount*/ -1, /*initCount*/ 5);
//   SceneObject* line = mgr->Allocate("FloatLine");   // below the pool's container; move it where it belongs
//   ...
//   mgr->Recycle(line);                              // by its name, which is the pool's name
//
// A pool keeps its cached objects below a container object of its own; the
// default strategy deactivates the container, so cached objects are inactive
// in the scene. A cache limit (maxCacheCount) of 1 or more destroys objects
// recycled into a full cache; a creation limit (maxCreateCount) of 1 or more
// makes Allocate give null once that many were made. Below 1 means no limit
// for both. An object recycled while already cached is refused with a
// warning, so it is never cached twice.
//
// Pools hold their objects by handle: an object destroyed elsewhere simply
// drops out. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Handle.h"

namespace Ostrel {

class ISceneObjectPoolStrategy {
public:
    virtual ~ISceneObjectPoolStrategy() = default;
    virtual void ProcessContainer(Engine::SceneObject* container) = 0;
    virtual void OnAllocate(Engine::SceneObject* result) = 0;
    virtual void OnRecycle(Engine::SceneObject* result) = 0;
};

// Deactivates the container; leaves the objects alone.
class DefaultPoolStrategy : public TSingleton<DefaultPoolStrategy>, public ISceneObjectPoolStrategy {
public:
    DefaultPoolStrategy() = default;
    void ProcessContainer(Engine::SceneObject* container) override;
    void OnAllocate(Engine::SceneObject*) override {}
    void OnRecycle(Engine::SceneObject*) override {}
};

// A pooled object may carry one; it hears when its object enters the cache
// or is thrown away because the cache is full.
class PoolObjectComponent : public Engine::Component {
public:
    virtual void OnReset2Cache() {}
};

class SceneObjectPool {
public:
    SceneObjectPool() = default;
    SceneObjectPool(const SceneObjectPool&) = delete;
    SceneObjectPool& operator=(const SceneObjectPool&) = delete;

    const std::string& poolName() const { return m_PoolName; }
    // Cached objects (0 before the first recycle).
    int currentCount() const;
    int maxCacheCount() const { return m_MaxCount; }
    // A limit of 1 or more below the cached count destroys the surplus from
    // the top of the cache.
    void maxCacheCount(int value);
    int maxCreateCount() const { return m_MaxCreateCount; }
    void maxCreateCount(int value) { m_MaxCreateCount = value; }
    int createCount() const { return m_CreateCount; }
    Engine::SceneObject* container() const;
    bool isInitialised() const { return static_cast<bool>(m_Template); }

    void InitPool(const std::string& poolName, Engine::Transform* parent, Engine::SceneObject* templateObject,
                  int maxCount, int initCount, ISceneObjectPoolStrategy* strategy);
    Engine::SceneObject* Allocate();
    void Recycle(Engine::SceneObject* t);
    Engine::SceneObject* CreateNewSceneObject();
    void RemoveAllObject(bool destroySelf, bool destroyTemplate);

private:
    bool IsCached(const Engine::SceneObject* t) const;
    static void TellReset(Engine::SceneObject* t);

    std::string m_PoolName;
    Engine::Handle<Engine::Transform> m_Root;
    Engine::Handle<Engine::SceneObject> m_Template;
    int m_MaxCount = 10;
    int m_MaxCreateCount = -1;
    ISceneObjectPoolStrategy* m_Strategy = nullptr;
    std::unique_ptr<std::vector<Engine::Handle<Engine::SceneObject>>> m_CacheStack; // top is the back
    int m_CreateCount = 0;
};

class SceneObjectPoolGroup {
public:
    SceneObjectPoolGroup(Engine::Transform* parent, ISceneObjectPoolStrategy* strategy);

    bool HasPool(const std::string& name) const { return m_PoolMap.count(name) != 0; }
    SceneObjectPool* GetPool(const std::string& name) const;
    void AddPool(const std::string& poolName, Engine::SceneObject* templateObject, int maxCount, int initCount);
    // Takes an existing pool under its name; refused (logged) when taken.
    bool AddPool(std::unique_ptr<SceneObjectPool> pool);
    void RemovePool(const std::string& poolName, bool destroyTemplate);
    void RemoveAllPool(bool destroyTemplate);
    Engine::SceneObject* Allocate(const std::string& poolName);
    void Recycle(const std::string& poolName, Engine::SceneObject* obj);
    void Recycle(Engine::SceneObject* obj);
    int poolCount() const { return static_cast<int>(m_PoolMap.size()); }

private:
    Engine::Handle<Engine::Transform> m_Parent;
    ISceneObjectPoolStrategy* m_Strategy = nullptr;
    std::map<std::string, std::unique_ptr<SceneObjectPool>> m_PoolMap;
};

class SceneObjectPoolMgr : public TMonoSingleton<SceneObjectPoolMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::SceneObjectPoolMgr;

    SceneObjectPoolMgr() = default;
    SceneObjectPoolMgr(const SceneObjectPoolMgr&) : SceneObjectPoolMgr() {}

    void OnSingletonInit() override;
    SceneObjectPoolGroup* group() const { return m_Group.get(); }

    // A new group or pool under the manager's object; the caller keeps it.
    std::unique_ptr<SceneObjectPoolGroup> CreatePoolGroup(ISceneObjectPoolStrategy* strategy);
    std::unique_ptr<SceneObjectPool> CreatePool(const std::string& poolName, Engine::SceneObject* templateObject,
                                                int maxCount, int initCount, ISceneObjectPoolStrategy* strategy);

    void AddPool(const std::string& poolName, Engine::SceneObject* templateObject, int maxCount, int initCount);
    void RemovePool(const std::string& poolName, bool destroyTemplate);
    void RemoveAllPool(bool destroyTemplate);
    Engine::SceneObject* Allocate(const std::string& poolName);
    void Recycle(const std::string& poolName, Engine::SceneObject* obj);
    void Recycle(Engine::SceneObject* obj);

private:
    std::unique_ptr<SceneObjectPoolGroup> m_Group;
};

} // namespace Ostrel
