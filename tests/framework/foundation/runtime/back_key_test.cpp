/*
 * Drives the back key and keyboard monitors through scripted input and whole engine frames, then
 * checks what the callbacks saw. A back press reaches the tracker in the owner's LateUpdate, goes
 * out as a BackKeyDown event carrying a shared info object, and falls to the default listener only
 * if no listener marked that info. The monitor tests reuse the same owner and note each callback
 * with its frame number, so timing is checked as well as order.
 */
#include "framework/foundation/runtime/KeyCodeTracker.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/KeyboardInputter.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"

namespace Ostrel {
namespace {

// The owner of a tracker and an inputter, as the game's input module is:
// both run after each frame's updates.
class InputOwner : public Engine::Component {
public:
    KeyCodeTracker tracker;
    KeyboardInputter keys;

protected:
    void LateUpdate() override {
        tracker.LateUpdate();
        keys.LateUpdate();
    }
};

class BackKeyTest : public ::testing::Test {
protected:
    BackKeyTest() {
        m_Owner = Engine::SceneObject::Create("Input")->AddComponent<InputOwner>();
        m_Owner->tracker.SetDefaultProcessListener(Ostrel::Run<>([this] { ++m_DefaultRuns; }));
        EventSystem::S().Register(EngineEventID::BackKeyDown, m_Listener);
    }
    // The listener captures this, so it has to leave the shared event system before the fixture's
    // members are destroyed.
    ~BackKeyTest() override { EventSystem::S().UnRegister(EngineEventID::BackKeyDown, m_Listener); }

    void PressBack(bool handled) {
        m_Handle = handled;
        Engine::InputScript::PressBackKey();
        // Runs as many frames as the script still has pending, so the press is fully consumed
        // before the caller checks anything.
        m_Engine.RunFrames(Engine::InputScript::pendingFrames());
    }

    Engine::EngineTestScope m_Engine;
    InputOwner* m_Owner = nullptr;
    int m_DefaultRuns = 0;
    bool m_Handle = false;
    std::vector<bool> m_SeenProcessed;  // the info's mark as each send arrived
    OnEvent m_Listener{[this](int, const Args& args) {
        // A failed ASSERT_NE returns from this lambda only; the test body goes on.
        KeyCodeEventInfo* info = ArgOr<KeyCodeEventInfo*>(args, 0, nullptr);
        ASSERT_NE(info, nullptr);
        // Recorded before Process() below, so it shows the mark as sent and not this listener's
        // own.
        m_SeenProcessed.push_back(info->IsProcess());
        if (m_Handle) info->Process();
    }};
};

TEST_F(BackKeyTest, DefaultListenerRunsOnEveryOtherUnhandledPress) {
    // The rows form one sequence, not independent cases: defaultRuns is a running total and record
    // carries over from the press before, so rows can't be reordered.
    struct Case {
        bool handled;
        int defaultRuns;
        bool record;
    };
    const Case presses[] = {
        {true, 0, false},   // handled: nothing else happens
        {false, 1, true},   // first unhandled: default listener, record left
        {true, 1, true},    // handled: the record stays
        {false, 1, false},  // unhandled with a record: only clears it
        {false, 2, true},
    };
    int n = 0;
    for (const Case& c : presses) {
        PressBack(c.handled);
        EXPECT_EQ(m_DefaultRuns, c.defaultRuns) << "press " << n;
        EXPECT_EQ(m_Owner->tracker.hasPressRecord(), c.record) << "press " << n;
        ++n;
    }
    // Two of the five presses were marked as processed, so a mark left over from the press before
    // would show up here as true.
    EXPECT_EQ(m_SeenProcessed, std::vector<bool>(5, false)) << "each press starts unprocessed";
}

TEST_F(BackKeyTest, ProcessKeyDownWithoutListenersStillRunsTheDefault) {
    EventSystem::S().UnRegister(EngineEventID::BackKeyDown, m_Listener);
    m_Owner->tracker.ProcessKeyDown();
    EXPECT_EQ(m_DefaultRuns, 1);
    EXPECT_FALSE(m_Owner->tracker.backKeyDownInfo().IsProcess());
}

// ---- keyboard monitors -------------------------------------------------------------------

class KeyMonitorTest : public BackKeyTest {
protected:
    // Registers a monitor of F5 that notes "b@frame", "p@frame", "e@frame".
    void Watch(bool begin = true, bool end = true, bool press = true) {
        auto note = [this](char what) {
            // The inner parentheses matter: "@" + to_string makes a string first, whereas what +
            // "@" alone would be pointer arithmetic on the literal.
            return Ostrel::Run<>([this, what] { m_Calls.push_back(what + ("@" + std::to_string(Engine::Time::frameCount()))); });
        };
        m_Owner->keys.RegisterKeyCodeMonitor(Engine::KeyCode::F5, begin ? note('b') : nullptr, end ? note('e') : nullptr,
                                             press ? note('p') : nullptr);
    }
    std::vector<std::string> m_Calls;
};

TEST_F(KeyMonitorTest, PressOfThreeFramesGivesBeginTwoHoldsAndEnd) {
    Watch();
    Engine::InputScript::PressKey(Engine::KeyCode::F5, 3);  // down in frame 1, up in frame 4
    // Two frames more than the press needs, to show that nothing follows the end.
    m_Engine.RunFrames(6);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"b@1", "p@2", "p@3", "e@4"}));
}

TEST_F(KeyMonitorTest, EndOnlyMonitorHearsTheReleaseOnly) {
    Watch(false, true, false);
    Engine::InputScript::PressKey(Engine::KeyCode::F5, 4);
    m_Engine.RunFrames(8);
    // Down in frames 1 to 4, so the release is seen in frame 5.
    EXPECT_EQ(m_Calls, std::vector<std::string>{"e@5"});
}

TEST_F(KeyMonitorTest, DisabledInputterRunsNothingAndResumesIdle) {
    Watch();
    m_Owner->keys.isEnabled(false);
    Engine::InputScript::PressKey(Engine::KeyCode::F5, 5);  // held in frames 1..5
    m_Engine.RunFrames(2);
    EXPECT_TRUE(m_Calls.empty());
    m_Owner->keys.isEnabled(true);
    m_Engine.RunFrames(4);
    // The begin comes in frame 3, the first enabled one, although the key went down in frame 1;
    // frames 4 and 5 are holds and 6 is the release.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"b@3", "p@4", "p@5", "e@6"}));
}

TEST_F(KeyMonitorTest, ReleaseForgetsEveryMonitor) {
    Watch();
    // An identical registration isn't merged with the first one: both count.
    Watch();
    EXPECT_EQ(m_Owner->keys.monitorCount(), 2);
    m_Owner->keys.Release();
    Engine::InputScript::PressKey(Engine::KeyCode::F5, 2);
    m_Engine.RunFrames(4);
    EXPECT_TRUE(m_Calls.empty());
}

} // namespace
} // namespace Ostrel
