// FSMStateMachine<T>: a current state, the state before it, and a global
// state that runs beside the current one, for one entity.
//
//     FSMStateMachine<Monster*> machine(monster);
//     machine.SetCurrentState(std::make_shared<IdleState>());
//     machine.UpdateState(dt);            // global state first, then current
//     machine.RevertToPreviousState();
//
// Changing states calls Exit of the old and Enter of the new state at once.
// A stopped machine (`isRunning(false)`) keeps its states and skips
// UpdateState; writing `isRunning(true)` runs it again.
#pragma once

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/kit/FSMState.h"
#include "framework/foundation/kit/FSMStateFactory.h"
#include "framework/foundation/core/Log.h"

#include <memory>

namespace Ostrel {

template <class T>
class FSMStateMachine {
public:
    using StatePtr = std::shared_ptr<FSMState<T>>;
    using FactoryPtr = std::shared_ptr<FSMStateFactory<T>>;

    explicit FSMStateMachine(T entity) : m_Entity(std::move(entity)) {}
    virtual ~FSMStateMachine() = default;

    const StatePtr& currentState() const { return m_CurrentState; }
    const StatePtr& globalState() const { return m_GlobalState; }
    const StatePtr& previousState() const { return m_PreviousState; }
    const FactoryPtr& stateFactory() const { return m_StateFactory; }
    void stateFactory(FactoryPtr factory) { m_StateFactory = std::move(factory); }
    bool isRunning() const { return m_IsRunning; }
    void isRunning(bool value) { m_IsRunning = value; }
    T& entity() { return m_Entity; }

    // Sets entity and factory and forgets the states, without any hook.
    void ResetStateMachine(T entity, FactoryPtr factory) {
        m_Entity = std::move(entity);
        m_StateFactory = std::move(factory);
        m_CurrentState.reset();
        m_PreviousState.reset();
        m_GlobalState.reset();
    }

    void SetCurrentState(StatePtr state) {
        if (state == m_CurrentState) {
            Log::i("Change To SameState!");
            return;
        }
        if (m_CurrentState) {
            // Keep the old state alive through its Exit even if a hook resets the machine.
            StatePtr old = m_CurrentState;
            old->Exit(m_Entity);
            m_PreviousState = old;
        }
        m_CurrentState = std::move(state);
        if (m_CurrentState) {
            StatePtr entered = m_CurrentState;
            entered->Enter(m_Entity);
        }
        OnCurrentStateChange();
        OnPreviousStateChange();
    }

    // Setting the same global state again exits and re-enters it.
    void SetGlobalState(StatePtr state) {
        if (m_GlobalState) {
            StatePtr old = m_GlobalState;
            old->Exit(m_Entity);
        }
        m_GlobalState = std::move(state);
        if (m_GlobalState) {
            StatePtr entered = m_GlobalState;
            entered->Enter(m_Entity);
        }
        OnGlobalStateChange();
    }

    void RevertToPreviousState() { SetCurrentState(m_PreviousState); }

    void UpdateState(float dt) {
        if (!m_IsRunning) return;
        // Copies: a state may change the machine from its own Execute.
        if (StatePtr global = m_GlobalState) global->Execute(m_Entity, dt);
        if (StatePtr current = m_CurrentState) current->Execute(m_Entity, dt);
    }

    template <EventKey K>
    void SetCurrentStateByID(K key, bool forceCreate = false) {
        StatePtr state = m_StateFactory ? m_StateFactory->GetState(key, forceCreate) : nullptr;
        if (!state) {
            Log::w("Not Find State By ID:" + KeyText(key));
            return;
        }
        SetCurrentState(std::move(state));
    }

    template <EventKey K>
    void SetGlobalStateByID(K key, bool forceCreate = false) {
        StatePtr state = m_StateFactory ? m_StateFactory->GetState(key, forceCreate) : nullptr;
        if (!state) return;
        SetGlobalState(std::move(state));
    }

    virtual void SendMsg(int /*key*/, const Args& /*args*/) {}
    template <EventKey K>
        requires(!std::is_same_v<K, int>)
    void SendMsg(K key, const Args& args) { SendMsg(ToKey(key), args); }

protected:
    virtual void OnGlobalStateChange() {}
    virtual void OnCurrentStateChange() {}
    virtual void OnPreviousStateChange() {}

    T m_Entity;
    StatePtr m_CurrentState;
    StatePtr m_PreviousState;
    StatePtr m_GlobalState;
    FactoryPtr m_StateFactory;
    bool m_IsRunning = true;
};

} // namespace Ostrel
