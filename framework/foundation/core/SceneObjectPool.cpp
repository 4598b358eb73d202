/*
 * Reuses scene objects copied from a template, with one named pool per template. InitPool builds a
 * container, picks the strategy and fills the cache; from then on Allocate pops the cache, or
 * copies the template when it is empty, and Recycle puts an object back or destroys it when the
 * cache is full. A group maps names to pools, and the manager owns a default group below its own
 * transform. Objects handed out are not tracked: a pool knows just its cached ones and how many it
 * has made.
 */
#include "framework/foundation/core/SceneObjectPool.h"

#include <algorithm>

#include "framework/foundation/core/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

using Engine::SceneObject;
using Engine::Handle;

void DefaultPoolStrategy::ProcessContainer(SceneObject* container) {
    if (container != nullptr) container->SetActive(false);
}

// ---- SceneObjectPool --------------------------------------------------------------------------

int SceneObjectPool::currentCount() const {
    if (!m_CacheStack) return 0;
    // Handles of destroyed objects stay in the stack until popped, so only live ones are counted:
    // three handles with one destroyed give 2, and a limit of 3 still lets another object in.
    return static_cast<int>(std::count_if(m_CacheStack->begin(), m_CacheStack->end(),
                                          [](const Handle<SceneObject>& h) { return h.IsValid(); }));
}

SceneObject* SceneObjectPool::container() const {
    Engine::Transform* root = m_Root.Get();
    return root != nullptr ? root->sceneObject() : nullptr;
}

void SceneObjectPool::maxCacheCount(int value) {
    m_MaxCount = value;
    if (value < 1 || !m_CacheStack) return;
    // A count above value, which is at least 1 here, means the stack is not empty, so back() is
    // valid. Lowering the limit to 3 with five live objects destroys the two nearest the top.
    while (currentCount() > value) {
        Handle<SceneObject> top = m_CacheStack->back();
        m_CacheStack->pop_back();
        if (SceneObject* go = top.Get()) Engine::Object::Destroy(go);
    }
}

void SceneObjectPool::InitPool(const std::string& poolName, Engine::Transform* parent, SceneObject* templateObject,
                               int maxCount, int initCount, ISceneObjectPoolStrategy* strategy) {
    if (m_Template) {
        Log::e("SceneObjectPool Already Init:" + m_PoolName);
        return;
    }
    if (templateObject == nullptr) return;
    m_Strategy = strategy != nullptr ? strategy : &DefaultPoolStrategy::S();
    m_PoolName = poolName;
    SceneObject* box = SceneObject::Create(poolName, parent);
    m_Root = box->transform();
    m_Strategy->ProcessContainer(box);
    // The fill below needs all of this in place: creating copies the template under m_Root, and
    // Recycle reads m_Root, m_Strategy and m_MaxCount.
    m_Template = templateObject;
    if (maxCount >= 1) {
        m_MaxCount = maxCount;
        // Without the cap the fill would make objects only for Recycle to destroy them: maxCount 5
        // with initCount 8 makes 5.
        initCount = std::min(initCount, maxCount);
    } else {
        m_MaxCount = maxCount;
    }
    for (int i = 0; i < initCount; ++i) {
        SceneObject* made = CreateNewSceneObject();
        if (made == nullptr) break;
        Recycle(made);
    }
}

SceneObject* SceneObjectPool::Allocate() {
    SceneObject* result = nullptr;
    while (result == nullptr && m_CacheStack && !m_CacheStack->empty()) {
        result = m_CacheStack->back().Get(); // destroyed elsewhere: skipped
        m_CacheStack->pop_back();
    }
    if (result == nullptr) {
        if (!m_Template) {
            Log::e("SceneObjectPool Not Init With Template:" + m_PoolName);
            return nullptr;
        }
        result = CreateNewSceneObject();
    }
    if (result != nullptr) m_Strategy->OnAllocate(result);
    return result;
}

bool SceneObjectPool::IsCached(const SceneObject* t) const {
    if (!m_CacheStack) return false;
    return std::any_of(m_CacheStack->begin(), m_CacheStack->end(),
                       [t](const Handle<SceneObject>& h) { return h.Get() == t; });
}

void SceneObjectPool::TellReset(SceneObject* t) {
    if (auto* com = t->GetComponent<PoolObjectComponent>()) com->OnReset2Cache();
}

void SceneObjectPool::Recycle(SceneObject* t) {
    // Null has to be out before IsCached: the handle of a destroyed object also yields null, so a
    // null argument could match it and be reported as recycled twice.
    if (t == nullptr) return;
    if (IsCached(t)) {
        Log::w("SceneObjectPool Recycle Twice:" + m_PoolName);
        return;
    }
    if (m_CacheStack && m_MaxCount >= 1 && currentCount() >= m_MaxCount) {
        TellReset(t);
        Engine::Object::Destroy(t);
        return;
    }
    if (!m_CacheStack) m_CacheStack = std::make_unique<std::vector<Handle<SceneObject>>>();
    t->transform()->SetParent(m_Root.Get(), true);
    if (m_Strategy != nullptr) m_Strategy->OnRecycle(t);
    m_CacheStack->push_back(Handle<SceneObject>(t));
    // Told last, when the object is already parented and cached, so a Recycle of it from inside
    // the hook is refused as a duplicate.
    TellReset(t);
}

SceneObject* SceneObjectPool::CreateNewSceneObject() {
    // The count covers each copy attempted and nothing lowers it: with a limit of 3 the fourth
    // call gives null, even if the first three objects were destroyed.
    if (m_MaxCreateCount >= 1 && m_CreateCount >= m_MaxCreateCount) return nullptr;
    SceneObject* tpl = m_Template.Get();
    if (tpl == nullptr) return nullptr;
    ++m_CreateCount;
    SceneObject* made = Engine::Object::Instantiate(tpl, m_Root.Get(), true);
    // The group's Recycle(obj) looks the pool up by this name, so an object renamed by its user
    // can no longer be returned that way.
    if (made != nullptr) made->name(m_PoolName);
    return made;
}

void SceneObjectPool::RemoveAllObject(bool destroySelf, bool destroyTemplate) {
    if (destroyTemplate) {
        if (SceneObject* tpl = m_Template.Get()) Engine::Object::Destroy(tpl);
        m_Template = nullptr;
    }
    if (destroySelf) {
        // Cached objects are not destroyed one by one here: Recycle put them below the container,
        // so just their handles are cleared. An allocated object that its user never moved is
        // still below the container as well.
        if (SceneObject* box = container()) Engine::Object::Destroy(box);
        m_Root = nullptr;
        if (m_CacheStack) m_CacheStack->clear();
        return;
    }
    while (m_CacheStack && !m_CacheStack->empty()) {
        Handle<SceneObject> top = m_CacheStack->back();
        m_CacheStack->pop_back();
        if (SceneObject* go = top.Get()) Engine::Object::Destroy(go);
    }
}

// ---- SceneObjectPoolGroup --------------------------------------------------------------------------

SceneObjectPoolGroup::SceneObjectPoolGroup(Engine::Transform* parent, ISceneObjectPoolStrategy* strategy)
    : m_Parent(parent), m_Strategy(strategy) {}

SceneObjectPool* SceneObjectPoolGroup::GetPool(const std::string& name) const {
    auto it = m_PoolMap.find(name);
    return it == m_PoolMap.end() ? nullptr : it->second.get();
}

void SceneObjectPoolGroup::AddPool(const std::string& poolName, SceneObject* templateObject, int maxCount,
                                   int initCount) {
    if (HasPool(poolName)) {
        Log::w("SceneObjectPool Already Init:" + poolName);
        return;
    }
    auto pool = std::make_unique<SceneObjectPool>();
    pool->InitPool(poolName, m_Parent.Get(), templateObject, maxCount, initCount, m_Strategy);
    m_PoolMap.emplace(poolName, std::move(pool));
}

bool SceneObjectPoolGroup::AddPool(std::unique_ptr<SceneObjectPool> pool) {
    if (!pool) return false;
    if (HasPool(pool->poolName())) {
        Log::w("SceneObjectPool Already Init:" + pool->poolName());
        return false;
    }
    std::string name = pool->poolName();
    m_PoolMap.emplace(name, std::move(pool));
    return true;
}

void SceneObjectPoolGroup::RemovePool(const std::string& poolName, bool destroyTemplate) {
    auto it = m_PoolMap.find(poolName);
    if (it == m_PoolMap.end()) return;
    // Erasing the entry frees just the pool's bookkeeping, which holds scene objects by handle, so
    // they have to be destroyed first.
    it->second->RemoveAllObject(true, destroyTemplate);
    m_PoolMap.erase(it);
}

void SceneObjectPoolGroup::RemoveAllPool(bool destroyTemplate) {
    for (auto& [name, pool] : m_PoolMap) pool->RemoveAllObject(true, destroyTemplate);
    m_PoolMap.clear();
}

SceneObject* SceneObjectPoolGroup::Allocate(const std::string& poolName) {
    SceneObjectPool* pool = GetPool(poolName);
    if (pool == nullptr) {
        Log::e("Allocate Not Find Pool:" + poolName);
        return nullptr;
    }
    return pool->Allocate();
}

void SceneObjectPoolGroup::Recycle(const std::string& poolName, SceneObject* obj) {
    SceneObjectPool* pool = GetPool(poolName);
    if (pool == nullptr) {
        Log::e("Recycle Not Find Pool:" + poolName);
        return;
    }
    pool->Recycle(obj);
}

void SceneObjectPoolGroup::Recycle(SceneObject* obj) {
    if (obj == nullptr) return;
    Recycle(obj->name(), obj);
}

// ---- SceneObjectPoolMgr --------------------------------------------------------------------------------

void SceneObjectPoolMgr::OnSingletonInit() {
    // The null strategy makes InitPool fall back to DefaultPoolStrategy. The forwarding calls
    // below use m_Group unchecked, so they need this hook to have run.
    m_Group = std::make_unique<SceneObjectPoolGroup>(transform(), nullptr);
}

// The new group is not linked to m_Group: the manager's calls by name and its RemoveAllPool do not
// reach these pools, so clearing them is up to the caller.
std::unique_ptr<SceneObjectPoolGroup> SceneObjectPoolMgr::CreatePoolGroup(ISceneObjectPoolStrategy* strategy) {
    return std::make_unique<SceneObjectPoolGroup>(transform(), strategy);
}

// The pool is not registered under its name; handing it to a group's AddPool makes it reachable by
// name.
std::unique_ptr<SceneObjectPool> SceneObjectPoolMgr::CreatePool(const std::string& poolName, SceneObject* templateObject,
                                                                int maxCount, int initCount,
                                                                ISceneObjectPoolStrategy* strategy) {
    auto pool = std::make_unique<SceneObjectPool>();
    pool->InitPool(poolName, transform(), templateObject, maxCount, initCount, strategy);
    return pool;
}

void SceneObjectPoolMgr::AddPool(const std::string& poolName, SceneObject* templateObject, int maxCount, int initCount) {
    m_Group->AddPool(poolName, templateObject, maxCount, initCount);
}
void SceneObjectPoolMgr::RemovePool(const std::string& poolName, bool destroyTemplate) {
    m_Group->RemovePool(poolName, destroyTemplate);
}
void SceneObjectPoolMgr::RemoveAllPool(bool destroyTemplate) { m_Group->RemoveAllPool(destroyTemplate); }
SceneObject* SceneObjectPoolMgr::Allocate(const std::string& poolName) { return m_Group->Allocate(poolName); }
void SceneObjectPoolMgr::Recycle(const std::string& poolName, SceneObject* obj) { m_Group->Recycle(poolName, obj); }
void SceneObjectPoolMgr::Recycle(SceneObject* obj) { m_Group->Recycle(obj); }

} // namespace Ostrel
