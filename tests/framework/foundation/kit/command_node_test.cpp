/*
 * Tests how command nodes report their end and how CommandGroup and CommandSequence combine them.
 * A group starts all its members together and finishes after the last one; a sequence starts a
 * step only when the one before it has finished. Step stands in for real work: its start is
 * written to a shared log and its end is triggered by the test, or happens inside Start. Each test
 * then compares the order of starts in the log and the number of times the listener was called.
 */
#include "framework/foundation/kit/CommandNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ostrel::CommandGroup;
using Ostrel::CommandNode;
using Ostrel::CommandSequence;

// A step that records its start and finishes when told (or at once).
class Step : public CommandNode {
public:
    Step(std::string name, std::vector<std::string>* log, bool finishAtStart = false)
        : m_Name(std::move(name)), m_Log(log), m_FinishAtStart(finishAtStart) {}
    // The name is logged before finishing, because FinishCommand can start the next step at once
    // and its name must come later in the log.
    void Start() override {
        m_Log->push_back(m_Name);
        if (m_FinishAtStart) FinishCommand();
    }
    // Lets a test end the step from outside, even more than once, to check that containers ignore
    // repeated finishes.
    void Finish() { FinishCommand(); }

private:
    std::string m_Name;
    // Not owned; it points to the fixture's log, which outlives the steps made in a test body.
    std::vector<std::string>* m_Log;
    bool m_FinishAtStart;
};

struct Fixture : ::testing::Test {
    std::vector<std::string> log;
    int finishes = 0;
    std::shared_ptr<Step> Make(const std::string& name, bool atStart = false) {
        return std::make_shared<Step>(name, &log, atStart);
    }
    // Both containers of a test may share this one counter, so a test that listens to two of them
    // expects the sum.
    void Listen(CommandNode& node) {
        node.SetCommandNodeEventListener([this](CommandNode*) { ++finishes; });
    }
};

using CommandGroupTest = Fixture;
using CommandSequenceTest = Fixture;

TEST_F(CommandGroupTest, FinishesOnceWhenTheLastMemberFinishes) {
    auto a = Make("1"), b = Make("2"), c = Make("3");
    CommandGroup group;
    group.Add(a);
    group.Add(b);
    group.Add(c);
    Listen(group);
    group.Start();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
    b->Finish();
    c->Finish();
    // Three members and three finishes so far: simply counting down would end the group here
    // although a is still running.
    c->Finish(); // a second finish of the same member does not count
    EXPECT_EQ(finishes, 0);
    a->Finish();
    EXPECT_EQ(finishes, 1);
    a->Finish(); // after the group finished
    EXPECT_EQ(finishes, 1);
}

TEST_F(CommandGroupTest, MemberFinishingInItsStartStillWaitsForTheOthers) {
    auto quick = Make("q", true), slow = Make("s");
    CommandGroup group;
    group.Add(quick);
    group.Add(slow);
    Listen(group);
    // The quick member finishes while the group is still starting the others. The group must
    // already expect two finishes by then, or it would end before the slow one starts.
    group.Start();
    EXPECT_EQ(finishes, 0);
    slow->Finish();
    EXPECT_EQ(finishes, 1);
    // A restart resets the pending count.
    group.Start();
    slow->Finish();
    EXPECT_EQ(finishes, 2);
}

TEST_F(CommandSequenceTest, EmptyContainersFinishAtStart) {
    CommandGroup group;
    Listen(group);
    group.Start();
    CommandSequence seq;
    Listen(seq);
    seq.Start();
    EXPECT_EQ(finishes, 2);
}

TEST_F(CommandSequenceTest, AppendedStepsRunOneAfterAnother) {
    auto a = Make("a"), b = Make("b");
    CommandSequence seq;
    seq.Append(a).Append(b);
    Listen(seq);
    seq.Start();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    a->Finish();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    a->Finish(); // a finishes again: the sequence does not move on twice
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(finishes, 0);
    b->Finish();
    EXPECT_EQ(finishes, 1);
    b->Finish();
    EXPECT_EQ(finishes, 1);
}

TEST_F(CommandSequenceTest, JoinedStepRunsBesideTheStepBeforeIt) {
    auto a = Make("a"), b = Make("b"), c = Make("c");
    CommandSequence seq;
    seq.Append(a).Join(b).Append(c);
    Listen(seq);
    seq.Start();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // The second slot holds both a and c's predecessor b, so c may not start while a is still
    // running.
    b->Finish();
    EXPECT_EQ(log.size(), 2u);
    a->Finish();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    c->Finish();
    EXPECT_EQ(finishes, 1);
    // The joined group took a's place as the first step.
    EXPECT_EQ(typeid(*seq.firstCommand()), typeid(CommandGroup));
}

TEST_F(CommandSequenceTest, JoinAfterAppendInTheMiddleAndJoinFirst) {
    {
        auto a = Make("a"), b = Make("b"), c = Make("c"), d = Make("d", true);
        CommandSequence seq;
        // Both joins attach to b, the latest step, so the second slot becomes b, c and d together
        // while a still runs alone. The slot ends only with b, as d finishes in its start and c is
        // finished first.
        seq.Append(a).Append(b).Join(c).Join(d);
        Listen(seq);
        seq.Start();
        a->Finish();
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
        c->Finish();
        EXPECT_EQ(finishes, 0);
        b->Finish();
        EXPECT_EQ(finishes, 1);
    }
    // Only the log is cleared; the finish count carries on, so the next block expects 2.
    log.clear();
    {
        auto a = Make("a"), b = Make("b");
        CommandSequence seq;
        // With no step before it, the first Join acts like Append, and the second runs beside it.
        seq.Join(a).Join(b);
        Listen(seq);
        seq.Start();
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
        a->Finish();
        b->Finish();
        EXPECT_EQ(finishes, 2);
    }
}

TEST_F(CommandSequenceTest, NestedSequenceInAGroupAndRestart) {
    auto a = Make("a"), b = Make("b", true), c = Make("c");
    auto inner = std::make_shared<CommandSequence>();
    inner->Append(a).Append(b);
    CommandGroup group;
    group.Add(inner);
    group.Add(c);
    Listen(group);
    group.Start();
    c->Finish();
    a->Finish(); // b finishes inside its start, so the inner sequence ends
    EXPECT_EQ(finishes, 1);
    // The group starts the inner sequence and c at once, so c is logged before b, which has to
    // wait for a.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "b"}));
    log.clear();
    // The restart must take the inner sequence back to its first step, so a is logged again and b
    // is not yet.
    group.Start();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(CommandSequenceTest, StepsOutlivingTheirContainerFinishHarmlessly) {
    auto a = Make("a"), b = Make("b");
    {
        CommandSequence seq;
        seq.Append(a);
        CommandGroup group;
        group.Add(b);
        seq.Start();
        group.Start();
    }
    // The containers are gone, but a and b are still held here. Finishing them must not call into
    // a destroyed container, and the log stays as it was.
    a->Finish();
    b->Finish();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

} // namespace
