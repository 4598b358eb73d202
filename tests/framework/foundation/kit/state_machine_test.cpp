/*
 * Tests a state machine and the factory that supplies its states by id. Recording states append
 * each hook call to their entity, so the tests read the order of Enter, Execute and Exit from
 * Entity::calls. A change of state exits the old one before entering the new one and remembers the
 * old one for going back. The factory returns a registered or cached state, or builds one with a
 * creator; the machine asks it when a state is set by id.
 */
#include "framework/foundation/kit/FSMStateMachine.h"

#include "framework/foundation/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ostrel::FSMState;
using Ostrel::FSMStateFactory;
using Ostrel::FSMStateMachine;

// Stands in for the object that owns the machine. The machine is given a pointer to it, so the
// entity is declared before the machine in each test and outlives it.
struct Entity {
    std::vector<std::string> calls;
};
using Machine = FSMStateMachine<Entity*>;
using StatePtr = Machine::StatePtr;

class Recording : public FSMState<Entity*> {
public:
    explicit Recording(std::string name) : m_Name(std::move(name)) {}
    std::string stateName() const override { return m_Name; }
    void Enter(Entity*& e) override { e->calls.push_back(m_Name + " enter"); }
    void Execute(Entity*& e, float) override { e->calls.push_back(m_Name + " execute"); }
    void Exit(Entity*& e) override { e->calls.push_back(m_Name + " exit"); }

private:
    std::string m_Name;
};

// Overrides nothing, which shows that the hooks have default bodies and that the name falls back
// to the class name.
class DefaultNamed : public FSMState<Entity*> {};

// The numbers matter: the factory accepts a plain int as well, and 1 must find the same entry as
// Idle.
enum class MonsterState : int { Idle = 1, Walk = 2, Missing = 9 };
OSTREL_ENUM_NAMES(MonsterState, Idle, Walk, Missing)

TEST(FSMStateMachine, HooksRunInOrderAndRevertGoesBack) {
    Entity entity;
    Machine machine(&entity);
    auto a = std::make_shared<Recording>("A");
    auto b = std::make_shared<Recording>("B");
    machine.SetCurrentState(a);
    machine.SetCurrentState(b);
    machine.RevertToPreviousState();
    EXPECT_EQ(entity.calls, (std::vector<std::string>{"A enter", "A exit", "B enter", "B exit", "A enter"}));
    EXPECT_EQ(machine.currentState(), a);
    // Going back is itself a change of state, so b becomes the previous one and a second revert
    // would return to b.
    EXPECT_EQ(machine.previousState(), b);

    Ostrel::testing::LogCapture log;
    entity.calls.clear();
    machine.SetCurrentState(a);
    // Setting the current state again runs no hooks and logs instead, unlike the global state,
    // which exits and enters again.
    EXPECT_TRUE(entity.calls.empty());
    EXPECT_EQ(log.Count("Change To SameState!"), 1);

    // Setting null exits the current state and leaves none.
    machine.SetCurrentState(nullptr);
    EXPECT_EQ(entity.calls, (std::vector<std::string>{"A exit"}));
    EXPECT_EQ(machine.currentState(), nullptr);
    EXPECT_EQ(machine.previousState(), a);
    EXPECT_EQ(DefaultNamed().stateName(), "DefaultNamed");
}

TEST(FSMStateMachine, UpdateRunsGlobalFirstAndStopsWhileNotRunning) {
    Entity entity;
    Machine machine(&entity);
    machine.SetCurrentState(std::make_shared<Recording>("C"));
    auto global = std::make_shared<Recording>("G");
    machine.SetGlobalState(global);
    machine.SetGlobalState(global); // the same one again: exit and enter
    entity.calls.clear();
    machine.UpdateState(0.1f);
    EXPECT_EQ(entity.calls, (std::vector<std::string>{"G execute", "C execute"}));

    entity.calls.clear();
    machine.isRunning(false);
    machine.UpdateState(0.1f);
    EXPECT_TRUE(entity.calls.empty());
    EXPECT_FALSE(machine.isRunning());
    // Writing true runs it again (the written value is what counts).
    machine.isRunning(true);
    EXPECT_TRUE(machine.isRunning());
    machine.UpdateState(0.1f);
    EXPECT_EQ(entity.calls.size(), 2u);
}

// A state that moves the machine on from inside its own update.
class Hand : public FSMState<Entity*> {
public:
    // The machine is a plain pointer because the machine holds this state, while the next state is
    // shared and kept alive until it is needed.
    Hand(Machine* m, StatePtr next) : m_Machine(m), m_Next(std::move(next)) {}
    void Execute(Entity*& e, float) override {
        e->calls.push_back("hand execute");
        // The machine replaces its current state while that state's Execute is still on the stack,
        // so something must keep this object alive until the call returns.
        m_Machine->SetCurrentState(m_Next);
    }
    void Exit(Entity*& e) override { e->calls.push_back("hand exit"); }

private:
    Machine* m_Machine;
    StatePtr m_Next;
};

TEST(FSMStateMachine, TransitionInsideAnUpdate) {
    Entity entity;
    Machine machine(&entity);
    auto next = std::make_shared<Recording>("N");
    // The test keeps no pointer to this state, so after the change it lives on through the
    // machine's previous state.
    machine.SetCurrentState(std::make_shared<Hand>(&machine, next));
    machine.UpdateState(0.1f);
    // There is no "N execute": the new state is entered during this update but first executed in a
    // later one.
    EXPECT_EQ(entity.calls, (std::vector<std::string>{"hand execute", "hand exit", "N enter"}));
    EXPECT_EQ(machine.currentState(), next);
    ASSERT_NE(machine.previousState(), nullptr);
}

TEST(FSMStateFactory, CachesUnlessAlwaysCreate) {
    // Run in both modes: a caching factory gives the same object twice, while one that always
    // creates gives two.
    for (bool always : {false, true}) {
        FSMStateFactory<Entity*> factory(always);
        factory.RegisterCreator(MonsterState::Idle, [] { return StatePtr(std::make_shared<Recording>("I")); });
        StatePtr first = factory.GetState(MonsterState::Idle);
        StatePtr second = factory.GetState(1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first == second, !always) << always;
        // The second argument asks for a new state even where a cached one exists.
        EXPECT_NE(factory.GetState(MonsterState::Idle, true), first);
    }
}

TEST(FSMStateFactory, MissingKeysAndNullCreators) {
    Ostrel::testing::LogCapture log;
    FSMStateFactory<Entity*> factory;
    EXPECT_EQ(factory.GetState(MonsterState::Missing), nullptr);
    EXPECT_EQ(log.lines().size(), 0u); // no creator map at all: silent

    factory.RegisterCreator(MonsterState::Idle, FSMStateFactory<Entity*>::StateCreator());
    EXPECT_EQ(log.Count("Can not register null State Creator."), 1);
    factory.RegisterCreator(MonsterState::Walk, [] { return StatePtr(std::make_shared<Recording>("W")); });
    // Once a creator is registered, a missing key is logged under its enum name, where the same
    // request was silent before.
    EXPECT_EQ(factory.GetState(MonsterState::Missing), nullptr);
    EXPECT_EQ(log.Count("Not Find State Creator For: Missing"), 1);

    // A registered state wins over the creator; a second one is ignored.
    auto ready = std::make_shared<Recording>("R");
    factory.RegisterState(MonsterState::Walk, ready);
    factory.RegisterState(MonsterState::Walk, std::make_shared<Recording>("R2"));
    EXPECT_EQ(factory.GetState(MonsterState::Walk), ready);
    factory.UnRegisterCreator(MonsterState::Walk);
    // Asking for a new state passes over the registered one, and with the creator gone nothing can
    // build it, so the result is null.
    EXPECT_EQ(factory.GetState(MonsterState::Walk, true), nullptr);
}

TEST(FSMStateMachine, StatesById) {
    Ostrel::testing::LogCapture log;
    Entity entity;
    Machine machine(&entity);
    // No factory has been set yet, so the lookup fails with a log line and the program goes on.
    machine.SetCurrentStateByID(MonsterState::Idle);
    EXPECT_EQ(log.Count("Not Find State By ID:Idle"), 1);

    auto factory = std::make_shared<FSMStateFactory<Entity*>>();
    factory->RegisterCreator(MonsterState::Idle, [] { return StatePtr(std::make_shared<Recording>("I")); });
    machine.stateFactory(factory);
    machine.SetCurrentStateByID(MonsterState::Idle);
    machine.SetGlobalStateByID(MonsterState::Idle);
    ASSERT_NE(machine.currentState(), nullptr);
    // Both lookups return the same cached object, so one state serves as current and global and is
    // entered once in each role.
    EXPECT_EQ(machine.currentState(), machine.globalState());
    EXPECT_EQ(entity.calls, (std::vector<std::string>{"I enter", "I enter"}));

    Entity other;
    machine.ResetStateMachine(&other, nullptr);
    EXPECT_EQ(machine.currentState(), nullptr);
    EXPECT_EQ(machine.globalState(), nullptr);
    EXPECT_EQ(machine.entity(), &other);
    // The reset drops both states without running any hook on the new entity.
    EXPECT_TRUE(other.calls.empty());
}

} // namespace
