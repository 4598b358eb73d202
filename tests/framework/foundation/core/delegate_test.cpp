/*
 * Tests Delegate, a comparable wrapper around one call target, and Run, an ordered chain of such
 * targets. Equality carries most of the weight, because a chain removes a target by finding an
 * equal one. Free functions and members compare by what they are bound to, while a wrapped
 * callable equals just its own copies. Targets write to a shared trace, so the order of calls is
 * checked as one list.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/Delegate.h"
#include "framework/foundation/core/Run.h"

namespace {

using Ostrel::Delegate;
using IntChain = Ostrel::Run<int>;
using VoidChain = Ostrel::Run<>;

// Set to the fixture's vector during a test and null outside it. The targets use it without a
// check, so they may be called only inside a DelegateTest.
std::vector<std::string>* g_Trace = nullptr;

void FreeA(int v) { g_Trace->push_back("A" + std::to_string(v)); }
void FreeB(int v) { g_Trace->push_back("B" + std::to_string(v)); }

struct Base {
    virtual ~Base() = default;
    std::string name;
    explicit Base(std::string n) : name(std::move(n)) {}
    void Hit(int v) { g_Trace->push_back(name + std::to_string(v)); }
    void Peek(int v) const { g_Trace->push_back("peek" + name + std::to_string(v)); }
    virtual void Virt(int v) { g_Trace->push_back("base" + std::to_string(v)); }
};
struct Other { int pad = 0; };
// With two bases, a Derived pointer and its Base pointer need not hold the same address, so
// binding a Base member to a Derived object has to convert the pointer.
struct Derived : Other, Base {
    Derived() : Base("d") {}
    void Virt(int v) override { g_Trace->push_back("derived" + std::to_string(v)); }
};

class DelegateTest : public ::testing::Test {
protected:
    void SetUp() override { g_Trace = &trace; }
    void TearDown() override { g_Trace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(DelegateTest, IdentityFollowsTheBinding) {
    Base x("x"), y("y");
    auto lambda = [](int) {};
    Delegate<void(int)> fromLambda(lambda);
    // Copying a delegate keeps the identity of its callable. Wrapping the same lambda again, as in
    // a case below, makes a new target that is not equal.
    Delegate<void(int)> copyOfLambda = fromLambda;

    struct Case {
        const char* what;
        Delegate<void(int)> a, b;
        bool equal;
    };
    const Case cases[] = {
        {"same free function", Delegate<void(int)>(&FreeA), Delegate<void(int)>{FreeA}, true},
        {"different free functions", Delegate<void(int)>(&FreeA), Delegate<void(int)>(&FreeB), false},
        {"same member, same object", {&x, &Base::Hit}, {&x, &Base::Hit}, true},
        {"same member, two objects", {&x, &Base::Hit}, {&y, &Base::Hit}, false},
        {"two members, same object", {&x, &Base::Hit}, {&x, &Base::Peek}, false},
        {"lambda and its copy", fromLambda, copyOfLambda, true},
        {"one lambda wrapped twice", Delegate<void(int)>(lambda), Delegate<void(int)>(lambda), false},
        {"empty and empty", {}, nullptr, true},
        {"empty and bound", {}, Delegate<void(int)>(&FreeA), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    }
}

TEST_F(DelegateTest, CallsTheBoundTarget) {
    Derived d;
    Base b("b");
    Delegate<void(int)>{&FreeA}(1);
    Delegate<void(int)>(&b, &Base::Hit)(2);
    Delegate<void(int)>(&b, &Base::Peek)(3);
    Delegate<void(int)>(&d, &Base::Virt)(4);  // virtual dispatch through a base adjusted pointer
    Delegate<void(int)>(&d, &Base::Hit)(5);
    int captured = 0;
    // The lambda captures by reference, so the 6 lands in the local variable and not in the trace.
    Delegate<void(int)>([&captured](int v) { captured = v; })(6);
    EXPECT_EQ(trace, (std::vector<std::string>{"A1", "b2", "peekb3", "derived4", "d5"}));
    EXPECT_EQ(captured, 6);

    // A derived object bound through the base member equals the base-pointer binding.
    Base* asBase = &d;
    EXPECT_TRUE((Delegate<void(int)>(&d, &Base::Hit) == Delegate<void(int)>(asBase, &Base::Hit)));
}

TEST_F(DelegateTest, TheDirectFormCallsWhatTheDelegateCalls) {
    Derived d;
    Base b("b");
    int captured = 0;
    struct Case {
        const char* what;
        Delegate<void(int)> delegate;
        bool direct; // a virtual target is only called through the delegate
    };
    const Case cases[] = {
        {"free function", Delegate<void(int)>(&FreeA), true},
        {"member", {&b, &Base::Hit}, true},
        {"const member", {&b, &Base::Peek}, true},
        {"member through an adjusted base", {&d, &Base::Hit}, true},
        {"callable", Delegate<void(int)>([&captured](int v) { captured += v; }), true},
        {"virtual member", {&d, &Base::Virt}, false},
    };
    for (const auto& c : cases) {
        trace.clear();
        captured = 0;
        c.delegate(7);
        // Copied before the trace is cleared, so the delegate's effect can be compared with that
        // of the direct call.
        const std::vector<std::string> byDelegate = trace;
        const int capturedByDelegate = captured;
        trace.clear();
        captured = 0;
        // Gives a plain function pointer and the self value to pass to it. For a virtual member fn
        // is null, so callers must check it before calling.
        const auto form = c.delegate.DirectForm();
        ASSERT_EQ(form.fn != nullptr, c.direct) << c.what;
        if (!c.direct) continue;
        form.fn(form.self, 7);
        EXPECT_EQ(trace, byDelegate) << c.what;
        EXPECT_EQ(captured, capturedByDelegate) << c.what;
    }
    // The callable's direct form stays valid in a copy after the first is gone.
    auto copy = std::make_unique<Delegate<void(int)>>([&captured](int v) { captured = v; });
    const Delegate<void(int)> kept = *copy;
    const auto form = kept.DirectForm();
    // Destroys the first delegate before the call. The form was taken from the copy, so kept must
    // stay alive for as long as the form is used.
    copy.reset();
    form.fn(form.self, 9);
    EXPECT_EQ(captured, 9);
}

TEST_F(DelegateTest, EmptyDelegateIsFalseAndThrowsWhenCalled) {
    // Three ways to be empty: nothing bound, a member bound to a null object, and a null function
    // pointer. None of them fails when it is built, only when it is called.
    Delegate<void(int)> none;
    Base* nobody = nullptr;
    Delegate<void(int)> onNull(nobody, &Base::Hit);
    void (*noFunction)(int) = nullptr;
    Delegate<void(int)> fromNullFunction(noFunction);
    for (const auto* d : {&none, &onNull, &fromNullFunction}) {
        EXPECT_FALSE(static_cast<bool>(*d));
        EXPECT_THROW((*d)(1), std::bad_function_call);
    }
}

TEST_F(DelegateTest, ChainAddsInOrderAndRemovesTheLastEqualTarget) {
    Base x("x");
    IntChain chain = IntChain(&FreeA);
    chain += IntChain(&x, &Base::Hit);
    chain += &FreeA;
    chain += &FreeB;
    chain(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"A1", "x1", "A1", "B1"}));

    trace.clear();
    // Removal searches from the end: A x A B becomes A x B. Removing the first A would have given
    // x A B.
    chain -= &FreeA;  // the later of the two
    chain(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"A2", "x2", "B2"}));

    trace.clear();
    // A newly built chain works for removal because its target has the same object and the same
    // member.
    chain -= IntChain(&x, &Base::Hit);
    chain -= [](int) {};  // a fresh lambda matches nothing
    chain(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"A3", "B3"}));

    chain -= &FreeA;
    chain -= &FreeB;
    // Removing the last target leaves the chain empty, so it tests false and throws when called,
    // just like an empty delegate.
    EXPECT_FALSE(static_cast<bool>(chain));
    EXPECT_THROW(chain(4), std::bad_function_call);
}

TEST_F(DelegateTest, ChainRemovesTheLastContiguousRun) {
    IntChain ab = IntChain(&FreeA) + IntChain(&FreeB);
    IntChain chain = ab + IntChain(&FreeA) + ab;  // A B A A B
    // The operand is matched as a whole run, from the end: A B A A B loses its last two entries
    // and A B A remains.
    chain -= ab;
    chain(0);
    EXPECT_EQ(trace, (std::vector<std::string>{"A0", "B0", "A0"}));

    trace.clear();
    IntChain ba = IntChain(&FreeB) + IntChain(&FreeA);
    // ab holds two targets and ba + ba holds four, so no run can match and the result still calls
    // A and then B.
    IntChain unchanged = ab - (ba + ba);  // longer than the chain: nothing happens
    unchanged(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"A1", "B1"}));
}

TEST_F(DelegateTest, ChainChangedDuringInvocationRunsAsItBegan) {
    VoidChain chain;
    std::vector<int> calls;
    VoidChain second = [&] { calls.push_back(2); };
    VoidChain first = [&] {
        calls.push_back(1);
        // The chain in progress still calls second, while the stored chain is already first
        // followed by the new "3".
        chain -= second;             // removing a later target does not stop this run
        chain += [&] { calls.push_back(3); };  // nor does adding one join it
    };
    chain += first;
    chain += second;
    chain();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    // Starts from first and "3". The removal finds nothing this time, and the "3" added now waits
    // for a third call.
    chain();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));  // the second "3" was added during this run
}

TEST_F(DelegateTest, ChainThatThrowsStopsAtTheThrowingTarget) {
    IntChain chain = IntChain(&FreeA);
    chain += [](int) { throw std::runtime_error("boom"); };
    chain += &FreeB;
    // The exception reaches the caller as thrown, and FreeB, which comes after the throwing
    // target, is not called.
    EXPECT_THROW(chain(1), std::runtime_error);
    EXPECT_EQ(trace, (std::vector<std::string>{"A1"}));
}

} // namespace
