/*
 * Checks how an event system registers, calls and removes listeners, above all when listeners
 * change the lists while a send is walking them. The fixture owns one event system and four
 * listeners that append their names to a shared call list and then run an action chosen by the
 * test. Most checks compare that list with the expected order of calls. Log lines are captured
 * too, so refused registrations can be seen. Table-driven tests reuse the one event system and
 * therefore reset it before each case.
 */
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ostrel::Args;
using Ostrel::EngineEventID;
using Ostrel::EventSystem;
using Ostrel::OnEvent;

class EventSystemTest : public ::testing::Test {
public:
    // A named listener whose behaviour during a call the test chooses.
    struct Listener {
        EventSystemTest* test;
        std::string name;
        std::function<void()> action;
        void OnEvent(int key, const Args& param) {
            // Recorded before the action runs, so a listener that throws or removes itself still
            // shows up in the list.
            test->calls.push_back(name);
            test->lastKey = key;
            // Only the address is kept, to check which array object arrived. The array may be gone
            // once the send is over, so don't read through this pointer.
            test->lastParam = &param;
            if (action) action();
        }
        // The return type needs its namespace, because inside Listener the plain name OnEvent
        // means the member function above.
        Ostrel::OnEvent Fn() { return {this, &Listener::OnEvent}; }
    };

    void SetUp() override {
        Engine::LogSink::SetTerminalEnabled(false);
        // The callback captures this fixture, so the returned id must be kept and removed in
        // TearDown; otherwise later log lines would be written into a destroyed object.
        m_LogListener = Engine::LogSink::AddListener(
            [this](const std::string& m, const std::string&, Engine::LogKind) { logs.push_back(m); });
    }
    void TearDown() override {
        Engine::LogSink::RemoveListener(m_LogListener);
        Engine::LogSink::SetTerminalEnabled(true);
    }

    EventSystem events;
    std::vector<std::string> calls;
    std::vector<std::string> logs;
    int lastKey = 0;
    const Args* lastParam = nullptr;
    Listener a{this, "A", {}}, b{this, "B", {}}, c{this, "C", {}}, d{this, "D", {}};

private:
    int m_LogListener = 0;
};

TEST_F(EventSystemTest, DuplicateRegistrationIsRefusedWithTheKeysName) {
    EXPECT_TRUE(events.Register(EngineEventID::OnApplicationQuit, a.Fn()));
    EXPECT_FALSE(events.Register(EngineEventID::OnApplicationQuit, a.Fn()));
    EXPECT_TRUE(events.Register(42, b.Fn()));
    EXPECT_FALSE(events.Register(42, b.Fn()));
    // The refusal names the key as the caller gave it: the enum's name for an enum key, digits for
    // an int.
    EXPECT_EQ(logs, (std::vector<std::string>{"Already Register Same Event:OnApplicationQuit",
                                              "Already Register Same Event:42"}));
    events.Send(EngineEventID::OnApplicationQuit);
    events.Send(42);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventSystemTest, ListenerIdentityIsFunctionAndObject) {
    Listener twin{this, "A", {}};  // same member function, another object
    EXPECT_TRUE(events.Register(1, a.Fn()));
    EXPECT_TRUE(events.Register(1, twin.Fn()));
    auto lambda = [this](int, const Args&) { calls.push_back("L"); };
    OnEvent once(lambda);
    EXPECT_TRUE(events.Register(1, once));
    EXPECT_FALSE(events.Register(1, once));        // a copy of the same lambda delegate
    EXPECT_TRUE(events.Register(1, OnEvent(lambda)));  // a separately made one is another listener
    events.Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A", "L", "L"}));

    calls.clear();
    // Removal goes by the same identity as registration. Taking out this delegate and a leaves the
    // twin and the separately made lambda delegate, hence A and L.
    events.UnRegister(1, once);
    events.UnRegister(1, a.Fn());
    events.Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "L"}));
}

TEST_F(EventSystemTest, SendReportsWhetherTheKeyWasEverRegistered) {
    EXPECT_FALSE(events.Send(7));
    events.UnRegister(7, a.Fn());  // never registered: nothing happens
    EXPECT_FALSE(events.Send(7));
    events.Register(7, a.Fn());
    events.UnRegister(7, a.Fn());
    // Unregistering the last listener leaves the key known, so the send reports true although
    // nobody is called.
    EXPECT_TRUE(events.Send(7));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(logs.empty());
}

TEST_F(EventSystemTest, EnumAndIntKeysOfOneValueMeetAndArgumentsArriveAsSent) {
    events.Register(EngineEventID::OnApplicationPauseChange, a.Fn());
    events.Register(1000004, b.Fn());
    Args paused = Ostrel::MakeArgs(true);
    EXPECT_TRUE(events.Send(1000004, paused));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(lastKey, 1000004);
    EXPECT_EQ(lastParam, &paused);  // the same array object for every listener
    events.Send(EngineEventID::OnApplicationPauseChange);
    // A send without arguments passes the shared empty array instead of a new one.
    EXPECT_EQ(lastParam, &Ostrel::EmptyArgs);
    EXPECT_EQ(&EventSystem::s_EmptyParam, &Ostrel::EmptyArgs);
}

TEST_F(EventSystemTest, ChangesDuringASendFollowTheWalkContract) {
    struct Case {
        const char* what;
        std::function<void(EventSystemTest&)> arrange;  // sets the listeners' actions
        // Calls expected in the send during which the lists change, and in the one after it, which
        // shows the state that was left behind.
        std::vector<std::string> firstSend, secondSend;
    };
    const Case cases[] = {
        {"A removes itself",
         [](EventSystemTest& t) { t.a.action = [&t] { t.events.UnRegister(1, t.a.Fn()); }; },
         {"A", "B", "C"}, {"B", "C"}},
        {"A removes B",
         [](EventSystemTest& t) { t.a.action = [&t] { t.events.UnRegister(1, t.b.Fn()); }; },
         {"A", "C"}, {"A", "C"}},
        {"A adds D",
         [](EventSystemTest& t) {
             // D joins the end of the list while A is being called, and the same walk still
             // reaches it.
             t.a.action = [&t] {
                 t.events.Register(1, t.d.Fn());
                 t.a.action = nullptr;
             };
         },
         {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        {"A removes itself and its successor",
         [](EventSystemTest& t) {
             // Both the current entry and the next one vanish under the walk, which must go on
             // with C.
             t.a.action = [&t] {
                 t.events.UnRegister(1, t.a.Fn());
                 t.events.UnRegister(1, t.b.Fn());
             };
         },
         {"A", "C"}, {"C"}},
        {"B removes the last listener and itself",
         [](EventSystemTest& t) {
             // Nothing is left after B, so the walk has to end there; C was removed before its
             // turn and is not called.
             t.b.action = [&t] {
                 t.events.UnRegister(1, t.c.Fn());
                 t.events.UnRegister(1, t.b.Fn());
             };
         },
         {"A", "B"}, {"A"}},
        {"C re-registering itself is refused",
         [](EventSystemTest& t) { t.c.action = [&t] { t.events.Register(1, t.c.Fn()); }; },
         {"A", "B", "C"}, {"A", "B", "C"}},
        {"A sends the key again and B removes itself in the inner send",
         [](EventSystemTest& t) {
             // The outer send calls A, whose inner send calls A, B and C. B removes itself there,
             // so the outer walk resumes after A, skips B and calls C: A, A, B, C, C.
             t.a.action = [&t] {
                 t.a.action = nullptr;
                 t.events.Send(1);
             };
             t.b.action = [&t] { t.events.UnRegister(1, t.b.Fn()); };
         },
         {"A", "A", "B", "C", "C"}, {"A", "C"}},
    };
    for (const auto& testCase : cases) {
        // The cases share one event system and key 1, so listeners left by the previous case must
        // go first.
        events.OnCacheReset();
        calls.clear();
        // Cleared before arrange runs, since each case sets only the actions it needs.
        a.action = b.action = c.action = d.action = nullptr;
        events.Register(1, a.Fn());
        events.Register(1, b.Fn());
        events.Register(1, c.Fn());
        testCase.arrange(*this);
        events.Send(1);
        EXPECT_EQ(calls, testCase.firstSend) << testCase.what;
        calls.clear();
        events.Send(1);
        EXPECT_EQ(calls, testCase.secondSend) << testCase.what << " (next send)";
    }
}

TEST_F(EventSystemTest, ThrowingListenerEndsTheSendAndLeavesTheListsSound) {
    events.Register(1, a.Fn());
    events.Register(1, b.Fn());
    events.Register(1, c.Fn());
    a.action = [this] { events.UnRegister(1, a.Fn()); };
    b.action = [] { throw std::runtime_error("listener failed"); };
    // The exception passes through Send to its caller, and C is not reached.
    EXPECT_THROW(events.Send(1), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    // A's removal took place before the throw and still holds: three listeners less one.
    EXPECT_EQ(events.ListenerCount(1), 2);
    calls.clear();
    b.action = nullptr;
    // The aborted send must not disturb later ones: this walk starts at the front and reaches both
    // remaining listeners.
    events.Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "C"}));
}

TEST_F(EventSystemTest, CacheResetForgetsEverythingEvenMidSend) {
    events.Register(1, a.Fn());
    events.Register(2, b.Fn());
    events.OnCacheReset();
    EXPECT_FALSE(events.Send(1));
    EXPECT_FALSE(events.Send(2));

    events.Register(1, a.Fn());
    events.Register(1, b.Fn());
    events.Register(2, c.Fn());
    a.action = [this] { events.OnCacheReset(); };
    // The key was known when the send began, so the result is true, but B is no longer called
    // after the reset.
    EXPECT_TRUE(events.Send(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(events.Send(1));
    EXPECT_FALSE(events.Send(2));
}

TEST_F(EventSystemTest, ResetInANestedSendOfAnotherKeyEndsWithTheOutermostSend) {
    struct Case {
        const char* what;
        bool innerThrows;
    };
    for (const Case& testCase : {Case{"returns", false}, Case{"throws", true}}) {
        events.OnCacheReset();
        calls.clear();
        events.Register(1, a.Fn());
        events.Register(1, b.Fn());
        events.Register(2, c.Fn());
        events.Register(2, d.Fn());
        // This nests a send of key 2 inside the send of key 1. When C then resets the system,
        // neither D in the inner walk nor B in the outer one may still be called, which leaves A,
        // C.
        a.action = [this] { events.Send(2); };
        c.action = [this, &testCase] {
            events.OnCacheReset();
            // The exception unwinds through both sends, so the reset has to be completed on that
            // path as well as on a normal return.
            if (testCase.innerThrows) throw std::runtime_error("listener failed");
        };
        if (testCase.innerThrows) {
            EXPECT_THROW(events.Send(1), std::runtime_error) << testCase.what;
        } else {
            EXPECT_TRUE(events.Send(1)) << testCase.what;
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"})) << testCase.what;
        EXPECT_FALSE(events.Send(1)) << testCase.what;
        EXPECT_FALSE(events.Send(2)) << testCase.what;
        a.action = c.action = nullptr;
        calls.clear();
        // Forgotten keys can be registered afresh, and only the new listener is called: D does not
        // come back.
        EXPECT_TRUE(events.Register(2, c.Fn())) << testCase.what;
        EXPECT_TRUE(events.Send(2)) << testCase.what;
        EXPECT_EQ(calls, (std::vector<std::string>{"C"})) << testCase.what;
    }
}

TEST_F(EventSystemTest, KeysSharingARecentKeySlotStayApart) {
    // Every key is sent before anything is registered, so an unsuccessful lookup that was
    // remembered must not hide the registrations that follow.
    for (int key = -17; key <= 33; ++key) EXPECT_FALSE(events.Send(key)) << key;
    events.Register(0, a.Fn());
    // The keys 0, 16, -16 and 32 lie multiples of 16 apart, so they agree in their low four bits
    // and would collide in a table indexed by those bits.
    events.Register(16, b.Fn());
    events.Register(-16, c.Fn());
    // In the second round each key is looked up again after the others were sent in between, so an
    // entry taken over by another key would show as a wrong or missing call.
    for (int round = 0; round < 2; ++round) {
        calls.clear();
        events.Send(16);
        events.Send(0);
        events.Send(-16);
        // No listener was registered for 32, so it must add no call, even straight after the sends
        // of keys it may collide with.
        events.Send(32);
        EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "C"}));
    }
    EXPECT_FALSE(events.Send(1));
}

TEST_F(EventSystemTest, AKeyThatLosesItsLastListenerAfterASendSendsToNobody) {
    struct Case {
        const char* what;
        std::function<void(EventSystemTest&)> empty; // leaves key 1, sent before, with no listener
        std::vector<std::string> callsMeanwhile;
        // The expected result of the next send: true while the key is known with an empty list,
        // false once a reset has forgotten it.
        bool stillRegistered;
    };
    const Case cases[] = {
        {"unregistered outside a send", [](EventSystemTest& t) { t.events.UnRegister(1, t.a.Fn()); }, {}, true},
        {"its listener removes itself in a send",
         [](EventSystemTest& t) {
             t.a.action = [&t] { t.events.UnRegister(1, t.a.Fn()); };
             t.events.Send(1);
         },
         {"A"},
         true},
        {"a send of another key resets the system and sends it",
         [](EventSystemTest& t) {
             t.events.Register(2, t.b.Fn());
             // The inner send of key 1 comes after the reset but before the send of key 2 has
             // ended. It reports true yet must not call A, so B is the only call recorded.
             t.b.action = [&t] {
                 t.events.OnCacheReset();
                 EXPECT_TRUE(t.events.Send(1)); // forgotten only when the send of 2 ends
             };
             t.events.Send(2);
         },
         {"B"},
         false},
    };
    for (const auto& testCase : cases) {
        events.OnCacheReset();
        a.action = b.action = nullptr;
        events.Register(1, a.Fn());
        events.Send(1); // the key is now a recent one
        calls.clear();
        testCase.empty(*this);
        EXPECT_EQ(calls, testCase.callsMeanwhile) << testCase.what;
        a.action = b.action = nullptr;
        calls.clear();
        EXPECT_EQ(events.Send(1), testCase.stillRegistered) << testCase.what;
        EXPECT_TRUE(calls.empty()) << testCase.what;
        EXPECT_EQ(events.ListenerCount(1), 0) << testCase.what;
        // A listener added after the key ran empty must be found at once; the two sends check the
        // first lookup and a repeated one.
        events.Register(1, c.Fn());
        EXPECT_TRUE(events.Send(1)) << testCase.what;
        EXPECT_TRUE(events.Send(1)) << testCase.what;
        EXPECT_EQ(calls, (std::vector<std::string>{"C", "C"})) << testCase.what;
    }
}

// Every kind of listener a delegate can hold is called, and can take itself
// out during a send.
struct Hooked {
    virtual ~Hooked() = default;
    virtual void OnEvent(int key, const Args& param) = 0;
};
struct Padding {
    long pad = 0;
};
struct VirtualListener : Padding, Hooked {
    std::vector<std::string>* calls = nullptr;
    EventSystem* events = nullptr;
    void OnEvent(int key, const Args&) override {
        calls->push_back("virtual" + std::to_string(key));
        // The delegate is built from the same base pointer and base member function as at
        // registration, because removal finds a listener by that pair. Calling it still dispatches
        // to this override.
        events->UnRegister(key, Ostrel::OnEvent(static_cast<Hooked*>(this), &Hooked::OnEvent));
    }
};
// A free function has no object to hold state, so the test lends it its own call list here and
// clears the pointer before that list is destroyed.
std::vector<std::string>* g_FreeCalls = nullptr;
void FreeListener(int key, const Args&) { g_FreeCalls->push_back("free" + std::to_string(key)); }

TEST_F(EventSystemTest, FreeCallableAndVirtualListenersAreCalledAndRemovable) {
    g_FreeCalls = &calls;
    VirtualListener hooked;
    hooked.calls = &calls;
    hooked.events = &events;
    const OnEvent lambda([this](int key, const Args& param) {
        calls.push_back("lambda" + std::to_string(key) + ":" + std::to_string(param.size()));
        events.UnRegister(key, OnEvent(&FreeListener)); // the next listener, not yet called
    });
    events.Register(5, OnEvent(&FreeListener));
    events.Register(5, OnEvent(static_cast<Hooked*>(&hooked), &Hooked::OnEvent));
    events.Register(5, lambda);
    events.Register(5, OnEvent(&FreeListener)); // refused: the same listener
    EXPECT_EQ(events.ListenerCount(5), 3);
    // The free listener is called first, the virtual one removes itself, and the lambda then
    // removes the free one, which has already had its turn. Only the lambda remains, and it saw
    // two arguments.
    events.Send(5, Ostrel::MakeArgs(1, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"free5", "virtual5", "lambda5:2"}));
    EXPECT_EQ(events.ListenerCount(5), 1);
    calls.clear();
    events.Register(5, OnEvent(&FreeListener));
    // Registered again, the free listener now stands behind the lambda, which removes it before
    // its turn. No arguments were sent, hence the 0.
    events.Send(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"lambda5:0"})); // it took the free one out again
    g_FreeCalls = nullptr;
}

TEST_F(EventSystemTest, NullListenerIsRefused) {
    // The refused registration doesn't make the key known either, so the send below reports false.
    // One line is logged in all.
    EXPECT_FALSE(events.Register(3, OnEvent()));
    EXPECT_FALSE(events.Send(3));
    ASSERT_EQ(logs.size(), 1u);
}

TEST_F(EventSystemTest, GlobalInstanceIsOne) {
    EXPECT_EQ(&EventSystem::S(), &EventSystem::S());
}

} // namespace
