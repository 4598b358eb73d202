// FSMStateFactory<T>: makes states from creators registered under integer
// keys (any enum or integer key; it is converted to int).
//
//     auto factory = std::make_shared<FSMStateFactory<Monster*>>(false);
//     factory->RegisterCreator(MonsterState::Idle, [] { return std::make_shared<IdleState>(); });
//     machine.stateFactory(factory);
//     machine.SetCurrentStateByID(MonsterState::Idle);
//
// Without `alwaysCreate` a state is made once per key and cached; with it
// (or with `forceCreate`) every request makes a fresh state. States are
// shared: the cache and the machine (current, previous, global) hold them.
// A key keeps its first creator; a second registration is ignored.
#pragma once

#include "framework/foundation/core/Delegate.h"
#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/kit/FSMState.h"
#include "framework/foundation/core/Log.h"

#include <map>
#include <memory>

namespace Ostrel {

template <class T>
class FSMStateFactory {
public:
    using StatePtr = std::shared_ptr<FSMState<T>>;
    using StateCreator = Delegate<StatePtr()>;

    explicit FSMStateFactory(bool alwaysCreate = false) : m_AlwaysCreate(alwaysCreate) {}

    template <EventKey K>
    void RegisterCreator(K key, StateCreator creator) {
        if (!creator) {
            Log::e("Can not register null State Creator.");
            return;
        }
        if (!m_CreatorMap) m_CreatorMap = std::make_unique<std::map<int, StateCreator>>();
        m_CreatorMap->emplace(ToKey(key), std::move(creator));
    }

    template <EventKey K>
    void UnRegisterCreator(K key) {
        if (m_CreatorMap) m_CreatorMap->erase(ToKey(key));
    }

    // A cached key keeps its first state; null is ignored.
    template <EventKey K>
    void RegisterState(K key, StatePtr state) {
        if (!state) return;
        if (!m_StateCache) m_StateCache = std::make_unique<std::map<int, StatePtr>>();
        m_StateCache->emplace(ToKey(key), std::move(state));
    }

    template <EventKey K>
    StatePtr GetState(K key, bool forceCreate = false) {
        const int k = ToKey(key);
        if (forceCreate || m_AlwaysCreate) {
            if (!m_CreatorMap) return nullptr;
            auto it = m_CreatorMap->find(k);
            if (it != m_CreatorMap->end()) return it->second();
        } else {
            if (m_StateCache) {
                auto cached = m_StateCache->find(k);
                if (cached != m_StateCache->end()) return cached->second;
            }
            if (!m_CreatorMap) return nullptr;
            auto it = m_CreatorMap->find(k);
            if (it != m_CreatorMap->end()) {
                StatePtr state = it->second();
                RegisterState(k, state);
                return state;
            }
        }
        Log::w("Not Find State Creator For: " + KeyText(key));
        return nullptr;
    }

    bool alwaysCreate() const { return m_AlwaysCreate; }

private:
    bool m_AlwaysCreate = false;
    std::unique_ptr<std::map<int, StatePtr>> m_StateCache;
    std::unique_ptr<std::map<int, StateCreator>> m_CreatorMap;
};

} // namespace Ostrel
