// FSMState<T>: one state of a finite-state machine for an entity of type T
// (usually a pointer to the entity). The hooks are empty; override the ones
// a state needs. `stateName()` defaults to the state's own class name.
#pragma once

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/ClassName.h"

#include <string>

namespace Ostrel {

template <class T>
class FSMState {
public:
    virtual ~FSMState() = default;
    virtual std::string stateName() const { return SimpleClassNameOf(*this); }
    virtual void Enter(T& /*entity*/) {}
    virtual void Execute(T& /*entity*/, float /*dt*/) {}
    virtual void Exit(T& /*entity*/) {}
    virtual void OnMsg(T& /*entity*/, int /*key*/, const Args& /*args*/) {}
};

// A plain record of a transition between two named states.
template <class T>
class FSMStateTransition {
public:
    FSMStateTransition(std::string sourceStateName, std::string targetStateName)
        : m_SourceStateName(std::move(sourceStateName)), m_TargetStateName(std::move(targetStateName)) {}
    const std::string& sourceStateName() const { return m_SourceStateName; }
    const std::string& targetStateName() const { return m_TargetStateName; }

private:
    std::string m_SourceStateName;
    std::string m_TargetStateName;
};

} // namespace Ostrel
