/*
 * Pins which callbacks a state machine runs in which Update, by letting each state write to a
 * shared trace. An ordinary request only marks the next state; the following Update exits the
 * current one and enters the new one, whose own update callback waits for the Update after that.
 * An immediate request does the switch inside the call. Tests empty the trace between steps, so
 * each comparison covers just the latest step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/woodblock/fsm/FSM.h"
#include "tests/game/core/game_test_support.h"

namespace Tamsworth::Game {
namespace {

// A machine of states A, B, C whose callbacks write a trace.
class FsmTrace : public ::testing::Test {
protected:
    // The callbacks copy the name, because the argument is gone by the time they run.
    void Add(const std::string& name, bool isDefault = false) {
        fsm.AddState(
            name, [this, name] { trace.push_back(name + ".enter"); }, [this, name] { trace.push_back(name + ".update"); },
            [this, name] { trace.push_back(name + ".exit"); }, isDefault);
    }
    // Returns the trace and leaves an empty one behind.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }

    FSM fsm;
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST_F(FsmTrace, WithoutADefaultNothingRunsUntilTheFirstRequest) {
    EXPECT_TRUE(fsm.IsEmpty());
    Add("A"), Add("B"), Add("C");
    fsm.Update();
    EXPECT_EQ(Take(), Trace{});
    EXPECT_EQ(fsm.GetCurrState(), "");
    fsm.SetNextState("B", false, false);
    fsm.Update();
    EXPECT_EQ(Take(), Trace{"B.enter"});
    fsm.Update();
    EXPECT_EQ(Take(), Trace{"B.update"});
}

TEST_F(FsmTrace, TheDefaultEntersOnTheFirstUpdateAndUpdatesOnTheSecond) {
    Add("A", true);
    Add("B", true); // only the first default is requested... and the last request wins
    // Both defaults ask for their state while being added, before any Update, so B takes the
    // pending place from A.
    EXPECT_EQ(fsm.GetNextState(), "B");
    fsm.Update();
    EXPECT_EQ(Take(), Trace{"B.enter"});
    fsm.Update();
    EXPECT_EQ(Take(), Trace{"B.update"});
}

TEST_F(FsmTrace, TheLastRequestWinsAndTheCurrentStateIsIgnoredUnlessRepeated) {
    Add("A", true), Add("B"), Add("C");
    fsm.Update();
    Take();
    fsm.SetNextState("B", false, false);
    fsm.SetNextState("C", false, false);
    fsm.SetNextState("A", false, false); // current: ignored, C stays pending
    EXPECT_EQ(fsm.GetNextState(), "C");
    fsm.Update();
    EXPECT_EQ(Take(), (Trace{"A.exit", "C.enter"}));
    EXPECT_EQ(fsm.GetPrevState(), "A");

    // The last argument lets the current state be requested again. It then exits and enters like
    // any other, and becomes its own previous state.
    fsm.SetNextState("C", false, true);
    fsm.Update();
    EXPECT_EQ(Take(), (Trace{"C.exit", "C.enter"}));
    EXPECT_EQ(fsm.GetPrevState(), "C");
}

TEST_F(FsmTrace, AnImmediateRequestInsideUpdateSwitchesBeforeItReturns) {
    Add("B");
    fsm.AddState(
        "A", [this] { trace.push_back("A.enter"); },
        [this] {
            trace.push_back("A.update.begin");
            fsm.SetNextState("B", true, false);
            trace.push_back("A.update.end");
        },
        [this] { trace.push_back("A.exit"); }, true);
    fsm.Update();
    fsm.Update();
    // A's callback goes on after A has exited and B has entered, so code behind an immediate
    // request already runs with B as the current state.
    EXPECT_EQ(Take(), (Trace{"A.enter", "A.update.begin", "A.exit", "B.enter", "A.update.end"}));
    EXPECT_EQ(fsm.GetCurrState(), "B");
}

TEST_F(FsmTrace, AnUnknownNameWarnsAndReRegisteringKeepsTheCurrentState) {
    Add("A", true);
    fsm.Update();
    Take();
    Corbell::Game::testing::GameLogCapture log;
    fsm.SetNextState("Nope", false, false);
    EXPECT_EQ(log.Count("FSM::SetNextState(Nope) state does not exist"), 1);
    EXPECT_EQ(fsm.GetNextState(), "");

    // Adding a name again swaps its callbacks in place. As A is already current, the default flag
    // raises no request and the new enter callback is not due.
    fsm.AddState("A", nullptr, [this] { trace.push_back("A.new-update"); }, nullptr, true);
    EXPECT_EQ(fsm.GetCurrState(), "A");
    EXPECT_EQ(fsm.GetNextState(), "");
    fsm.Update();
    EXPECT_EQ(Take(), Trace{"A.new-update"});
    // State A has the same hash as "a", so names differing only in case are not told apart by
    // hash.
    EXPECT_EQ(fsm.GetCurrStateHash(), FSM::NameHash("a"));
}

} // namespace
} // namespace Tamsworth::Game
