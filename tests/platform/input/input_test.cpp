/*
 * Follows input from a queue to what game code reads. InputScript holds events by frame, each
 * engine frame plays the next of them, and Input then answers for that frame: key edges, held
 * keys, touches, scroll and text. The tests therefore queue first, run frames and read in between,
 * each in an engine scope of its own. The closing tests fill the same queue from script text and
 * check the timing of its steps and the messages for bad lines.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace Engine {
namespace {

// What a component sees of one key in one frame.
struct KeyFrame {
    // The flags are independent: a key pressed and released within one frame has down and up set
    // but is not held.
    bool down, held, up;
    // Needed to compare whole vectors of frames in one expectation.
    bool operator==(const KeyFrame&) const = default;
};

// Runs the frames itself and reads after each one, so entry 0 is the state after the first frame
// from here, not the state on entry.
std::vector<KeyFrame> RecordKey(EngineTestScope& engine, KeyCode key, int frames) {
    std::vector<KeyFrame> out;
    for (int i = 0; i < frames; ++i) {
        engine.RunFrames(1);
        out.push_back({Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)});
    }
    return out;
}

TEST(InputKeys, PressAndHoldGoThroughDownHeldUp) {
    EngineTestScope engine;
    InputScript::PressKey(KeyCode::Escape, 3);
    // Three frames with the key down and one for its release.
    EXPECT_EQ(InputScript::pendingFrames(), 4);
    std::vector<KeyFrame> expected = {
        {true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    // The press was queued as Escape and is read back as the back key, so this also holds the two
    // to be the same key.
    EXPECT_EQ(RecordKey(engine, Input::kBackKey, 5), expected);
}

TEST(InputKeys, DownAndUpInOneFrameReadBothEdges) {
    EngineTestScope engine;
    // Both events share one frame. The held state follows the last event, while both edges are
    // kept, so a very quick press is not lost.
    InputScript::Frame({InputEvent::KeyDownOf(KeyCode::A), InputEvent::KeyUpOf(KeyCode::A)});
    std::vector<KeyFrame> expected = {{true, false, true}, {false, false, false}};
    EXPECT_EQ(RecordKey(engine, KeyCode::A, 2), expected);
}

TEST(InputKeys, RepeatedDownIsNotASecondPress) {
    EngineTestScope engine;
    // Each call queues a frame of its own. The second down finds the key already held and gives no
    // new edge, just another held frame.
    InputScript::KeyDown(KeyCode::Space);
    InputScript::KeyDown(KeyCode::Space);
    InputScript::KeyUp(KeyCode::Space);
    std::vector<KeyFrame> expected = {{true, true, false}, {false, true, false}, {false, false, true}};
    EXPECT_EQ(RecordKey(engine, KeyCode::Space, 3), expected);
}

TEST(InputPointer, TapGivesBeganThenEndedThenNothing) {
    EngineTestScope engine;
    // A hold of 2 makes three frames: began, stationary, ended.
    InputScript::TapScreen({100, 200}, 2);
    engine.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    engine.RunFrames(1);
    // An ended touch can still be read for the frame of its release, although the button no longer
    // counts as held. It is gone one frame later.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    engine.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0)) << "the pointer keeps its last position";
}

TEST(InputPointer, DragMovesInEqualStepsAndEndsAtTheTarget) {
    EngineTestScope engine;
    InputScript::Drag({0, 0}, {90, 30}, 3);
    // One frame for the press, three for the moves and one for the release.
    EXPECT_EQ(InputScript::pendingFrames(), 5);
    std::vector<Vector2> positions;
    std::vector<TouchPhase> phases;
    std::vector<Vector2> deltas;
    for (int i = 0; i < 5; ++i) {
        engine.RunFrames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        positions.push_back(Input::GetTouch(0).position);
        phases.push_back(Input::GetTouch(0).phase);
        deltas.push_back(Input::GetTouch(0).deltaPosition);
    }
    // Each step is a third of the way, (90, 30) / 3 = (30, 10). The release repeats the target, so
    // its delta is zero.
    EXPECT_EQ(positions, (std::vector<Vector2>{{0, 0}, {30, 10}, {60, 20}, {90, 30}, {90, 30}}));
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                               TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(deltas[1], Vector2(30, 10));
    EXPECT_EQ(deltas[4], Vector2(0, 0));
    // The press position stays where the finger went down, however far it has moved since.
    EXPECT_EQ(Input::GetTouch(0).pressPosition, Vector2(0, 0));
}

TEST(InputPointer, TwoFingersAreSeparateTouches) {
    EngineTestScope engine;
    // The last argument is the pointer's number. Putting both presses into one Frame call makes
    // them arrive together, whereas separate calls would queue two frames.
    InputScript::Frame({InputEvent::Pointer(InputEvent::Kind::PointerDown, {1, 1}, 0),
                        InputEvent::Pointer(InputEvent::Kind::PointerDown, {5, 5}, 1)});
    InputScript::PointerUp({6, 6}, 1);
    engine.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "only pointer 0 is the mouse";
    engine.RunFrames(1);
    // Finger 0 was never released, so it is still there after finger 1 has gone.
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(InputPointer, UpWithoutDownAndMoveWithoutTouchAreHarmless) {
    EngineTestScope engine;
    // Two frames: first a release with nothing pressed, which must give no button edge, then a
    // move with no finger down, which must not create a touch.
    InputScript::PointerUp({3, 3});
    InputScript::PointerMove({7, 8});
    engine.RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    engine.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector3(7, 8, 0)) << "a hovering pointer still moves";
}

TEST(InputScriptTest, TapObjectUsesTheLocatorAndRefusesMissingObjects) {
    EngineTestScope engine;
    SceneObject* root = SceneObject::Create("Root");
    SceneObject::Create("Button", root->transform())->transform()->localPosition({12, 34, 0});
    // The locator tells the script where on the screen an object is. Here the world position is
    // used directly as the screen point, so no camera or renderer is needed.
    InputScript::SetObjectLocator([](SceneObject* go) -> std::optional<Vector2> {
        return Vector2(go->transform()->position());
    });
    EXPECT_TRUE(InputScript::TapObject("Root/Button"));
    // The failing tap logs a line that is expected, so the terminal is silenced around it and
    // switched on again at once.
    LogSink::SetTerminalEnabled(false);
    EXPECT_FALSE(InputScript::TapObject("Root/Missing"));
    LogSink::SetTerminalEnabled(true);
    // Press and release of the tap that was found; the missing object queued nothing.
    EXPECT_EQ(InputScript::pendingFrames(), 2);
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 34));
    // The locator is static and would otherwise stay set for later tests.
    InputScript::SetObjectLocator(nullptr);
}

TEST(InputScriptTest, ScrollAndTextLastOneFrame) {
    EngineTestScope engine;
    // All three events fall into one frame, and the two texts are joined in their order.
    InputScript::Frame({InputEvent::ScrollOf({5, 5}, {0, -2}), InputEvent::TextOf("ab"), InputEvent::TextOf("c")});
    engine.RunFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -2));
    EXPECT_EQ(Input::inputString(), "abc");
    engine.RunFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::inputString(), "");
}

TEST(InputScriptTest, WorldResetDropsQueuedFramesAndHeldKeys) {
    {
        // This scope ends with B held and five idle frames still queued. The second scope finds
        // neither, so nothing carries over from one world to the next.
        EngineTestScope engine;
        InputScript::KeyDown(KeyCode::B);
        engine.RunFrames(1);
        InputScript::Wait(5);
        ASSERT_TRUE(Input::GetKey(KeyCode::B));
    }
    EngineTestScope engine;
    EXPECT_EQ(InputScript::pendingFrames(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
}

TEST(InputScriptTest, AWaitOfAnyLengthIsOneQueuedEntry) {
    EngineTestScope engine;
    // As many frames as an int holds: queued at once, in no memory to speak of.
    InputScript::Wait(std::numeric_limits<int>::max());
    EXPECT_EQ(InputScript::pendingFrames(), std::numeric_limits<int>::max());
    engine.RunFrames(3);
    // Played frames are taken off the count of the entry, one for each engine frame.
    EXPECT_EQ(InputScript::pendingFrames(), std::numeric_limits<int>::max() - 3);
    // Without this the rest of the huge wait would have to play before the tap below.
    InputScript::Clear();

    // A held tap's frames between down and up are one entry too, and play in order.
    InputScript::TapScreen({4, 4}, 1000);
    InputScript::PressKey(KeyCode::Escape);
    // The tap takes 1000 frames held and one for the release, the key press one down and one up:
    // 1001 + 2 = 1003.
    EXPECT_EQ(InputScript::pendingFrames(), 1003);
    // The touch is held through frame 1000, ends in frame 1001, and Escape goes down in frame
    // 1002, which leaves just the key's release in the queue.
    engine.RunFrames(1000);
    EXPECT_EQ(Input::touchCount(), 1) << "still held";
    engine.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 1) << "the up frame";
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(InputScript::pendingFrames(), 1);
}

TEST(InputFrameListener, RunsAfterTheStateIsMadeAndBeforeUpdates) {
    EngineTestScope engine;
    std::vector<std::string> seen;
    // The listener reads the key state itself, so "down" in the first frame shows that the state
    // was already made when it ran.
    int id = Input::AddFrameListener([&] { seen.push_back(Input::GetKeyDown(KeyCode::Return) ? "down" : "-"); });
    InputScript::PressKey(KeyCode::Return);
    engine.RunFrames(2);
    Input::RemoveFrameListener(id);
    engine.RunFrames(1);
    // The third frame runs after the listener's removal and so adds no entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "-"}));
}

TEST(KeyCodeNames, NamedAndNumbered) {
    EXPECT_EQ(KeyCodeName(KeyCode::Escape), "Escape");
    EXPECT_EQ(KeyCodeName(KeyCode::Q), "Q");
    EXPECT_EQ(KeyCodeName(KeyCode::F5), "F5");
    EXPECT_EQ(KeyCodeName(KeyCode::Alpha7), "Alpha7");
    // A value without a name still gives a readable text with its number.
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(999)), "KeyCode(999)");
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

// Runs scripts written as text. The locator takes an object's position as its screen point, as in
// the test of TapObject, so objects placed at known coordinates can be tapped.
class ScriptFileTest : public ::testing::Test {
protected:
    ScriptFileTest() {
        InputScript::SetObjectLocator([](SceneObject* go) -> std::optional<Vector2> {
            return Vector2(go->transform()->position());
        });
    }
    // Runs before the engine member is destroyed, so the static locator does not outlast the
    // fixture.
    ~ScriptFileTest() override { InputScript::SetObjectLocator(nullptr); }

    // Pointer-down positions and key downs, frame by frame.
    std::vector<std::string> Record(int frames) {
        // One string for each frame, its parts joined if several things happen at once, or "-" for
        // a frame without a press, release or text. Releases of Escape and pointer moves are not
        // shown and so read as "-".
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            m_Engine.RunFrames(1);
            std::string f;
            // Just x is recorded, cut to a whole number, so the tests tell taps apart by x alone.
            if (Input::GetMouseButtonDown(0)) f += "down@" + std::to_string(int(Input::mousePosition().x));
            if (Input::GetMouseButtonUp(0)) f += "up";
            if (Input::GetKeyDown(KeyCode::Escape)) f += "esc";
            if (!Input::inputString().empty()) f += "text:" + Input::inputString();
            out.push_back(f.empty() ? "-" : f);
        }
        return out;
    }
    EngineTestScope m_Engine;
};

TEST_F(ScriptFileTest, ParsedScriptsQueueTheirSteps) {
    std::string error;
    ASSERT_TRUE(InputScript::Parse("# a comment\n"
                                   "tap 10 20\n"
                                   "\n"
                                   "back\n"
                                   "wait 1\n"
                                   "text hello there\r\n"
                                   "drag 0 0 30 0 3\n",
                                   &error))
        << error;
    // By step: the tap takes two frames, back two with its release unseen, the wait one, the text
    // one and the drag five. That is eleven, and the twelfth shows the queue empty. The comment
    // and the blank line queue nothing, and the carriage return is not part of the text.
    EXPECT_EQ(Record(12), (std::vector<std::string>{"down@10", "up", "esc", "-", "-", "text:hello there", "down@0", "-",
                                                    "-", "-", "up", "-"}));
}

TEST_F(ScriptFileTest, ObjectsAreFoundWhenTheirStepPlays) {
    // Parsing succeeds although the object does not exist yet. In a waitfor line the last word is
    // the frame limit and the words before it are the path, so names may hold spaces.
    ASSERT_TRUE(InputScript::Parse("waitfor Menu/Play Button 5\ntap Menu/Play Button\n"));
    // Uses up two of the five frames allowed before the objects appear.
    m_Engine.RunFrames(2);
    SceneObject* menu = SceneObject::Create("Menu");
    SceneObject::Create("Play Button", menu->transform())->transform()->localPosition({70, 0, 0});
    // The wait ends as soon as it finds the button: one idle frame, then the press at x = 70, then
    // the release. The limit's remaining frames are not waited out.
    EXPECT_EQ(Record(3), (std::vector<std::string>{"-", "down@70", "up"}));

    // A wait that runs out, and a tap of a missing object, are logged and skipped.
    std::vector<std::string> errors;
    // Collects just the error lines. It captures a local vector by reference, so it is removed
    // before the test ends.
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind t) {
        if (t == LogKind::Error) errors.push_back(m);
    });
    // This silences the terminal but not the listeners, so both errors are still collected.
    LogSink::SetTerminalEnabled(false);
    ASSERT_TRUE(InputScript::Parse("waitfor Nowhere 2\ntap Nowhere\nkey Escape\n"));
    // The wait of two frames and the failed tap give three idle frames together; Escape still
    // follows, so a failed step does not end the script.
    EXPECT_EQ(Record(5), (std::vector<std::string>{"-", "-", "-", "esc", "-"}));
    LogSink::SetTerminalEnabled(true);
    LogSink::RemoveListener(id);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ScriptFileTest, BadLinesQueueNothing) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"tap 1 2\nfly away\n", "line 2: unknown command \"fly\""},
        {"drag 1 2 3\n", "line 1: drag needs x1 y1 x2 y2 frames"},
        {"drag 1 2 3 4 0\n", "line 1: drag needs x1 y1 x2 y2 frames"},
        {"key Hyper\n", "line 1: key needs a key name (Escape, Return, A, F1, ...) and optional frames"},
        {"wait -3\n", "line 1: wait needs a frame count"},
        {"wait 99999999999\n", "line 1: wait needs a frame count"},
        {"tap\n", "line 1: tap needs an object path or a screen point"},
        // However the frames are made, a script holds at most an hour of them.
        {"wait 200000\nwait 15999\ntap 1 1\n",
         "line 3: the script passes 216000 frames here (at most 60 minutes at 60 frames a second)"},
        {"drag 0 0 1 1 216000\n",
         "line 1: the script passes 216000 frames here (at most 60 minutes at 60 frames a second)"},
        {"wait 216001\n", "line 1: wait needs a frame count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(InputScript::pendingFrames(), 0);
    }
}

} // namespace
} // namespace Engine
