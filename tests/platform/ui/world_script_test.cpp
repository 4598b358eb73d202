/*
 * Checks that input script commands given in world coordinates move the pointer to the matching
 * screen points. A script is parsed into queued frames, the engine plays them, and a recorder
 * component notes the pointer state and position as it goes. The positions are compared with the
 * camera's own projection, under an orthographic and a perspective camera. Other tests cover a
 * point that fails during play and lines that fail to parse.
 */
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIEventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

// Records the primary pointer each frame: "down x y", "move x y", "up x y".
class PointerLog : public Component {
public:
    std::vector<std::string> log;
    std::vector<Vector2> points;

protected:
    void Update() override {
        Vector3 p = Input::mousePosition();
        // Down and up are tested before the held state, so a press frame is logged as "down".
        // "move" means held, even when the pointer stays still.
        const char* what = Input::GetMouseButtonDown(0) ? "down" : Input::GetMouseButtonUp(0) ? "up"
                           : Input::GetMouseButton(0)   ? "move"
                                                        : nullptr;
        // Idle frames add nothing to either list, so log[i] and points[i] describe the same event.
        if (what == nullptr) return;
        log.push_back(what);
        points.push_back({p.x, p.y});
    }
};

struct CameraCase {
    const char* name;
    bool orthographic;
};

class WorldScript : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        Screen::SetResolution(200, 400);
        auto* go = SceneObject::Create("Main Camera");
        go->tag("MainCamera");
        go->transform()->position(Vector3(0, 0, -10));
        camera = go->AddComponent<Camera>();
        camera->orthographic(GetParam().orthographic);
        camera->orthographicSize(5);
        camera->fieldOfView(60);
        recorder = SceneObject::Create("Recorder")->AddComponent<PointerLog>();
    }
    Vector2 Expected(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    EngineTestScope engine;
    Camera* camera = nullptr;
    PointerLog* recorder = nullptr;
};

TEST_P(WorldScript, PathsLandOnTheScreenPointsOfTheirWorldPoints) {
    auto* target = SceneObject::Create("Target");
    target->transform()->position(Vector3(2, -3, 0));
    std::string error;
    // A point without z lies at z 0, and a name stands for that object's position. The number in
    // path counts frames per leg, so two legs of 2 give four moves.
    ASSERT_TRUE(InputScript::Parse("tapw 1,2\n"
                                   "holdw Target 3\n"
                                   "path 2 -1,-1,0 1,-1,0 1,1,5\n"
                                   "dragw 0,0 Target 2\n",
                                   &error))
        << error;
    // The extra frame would expose a stray event after the script ends, since the log must match
    // exactly.
    engine.RunFrames(InputScript::pendingFrames() + 1);
    std::vector<std::string> expectedLog = {"down", "up",                               // tapw
                                            "down", "move", "move", "up",               // holdw 3 frames
                                            "down", "move", "move", "move", "move", "up", // path: 2 legs of 2
                                            "down", "move", "move", "up"};              // dragw
    ASSERT_EQ(recorder->log, expectedLog);
    // Path points are interpolated in world space: halfway from (1,-1,0) to (1,1,5) is (1,0,2.5).
    // Perspective tells this from screen interpolation, as y over depth would average -1/10 and
    // 1/15 instead of giving 0. The drag is at its target from the first move.
    const Vector3 world[] = {{1, 2, 0},   {1, 2, 0},   {2, -3, 0}, {2, -3, 0}, {2, -3, 0}, {2, -3, 0},
                             {-1, -1, 0}, {0, -1, 0},  {1, -1, 0}, {1, 0, 2.5f}, {1, 1, 5}, {1, 1, 5},
                             {0, 0, 0},   {2, -3, 0},  {2, -3, 0}, {2, -3, 0}};
    // The log check above must pass first: it fixes 16 events, the length of world.
    for (size_t i = 0; i < recorder->points.size(); ++i) {
        Vector2 e = Expected(world[i]);
        EXPECT_NEAR(recorder->points[i].x, e.x, 0.01f) << GetParam().name << " event " << i;
        EXPECT_NEAR(recorder->points[i].y, e.y, 0.01f) << GetParam().name << " event " << i;
    }
}

TEST_P(WorldScript, APointBehindTheCameraIsAnErrorNamingTheLine) {
    std::vector<std::string> errors;
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind k) {
        if (k == LogKind::Error) errors.push_back(m);
    });
    std::string error;
    // Parsing succeeds because the form is valid. The camera stands at z -10, so z -20 is behind
    // it, which is reported while the frames run.
    ASSERT_TRUE(InputScript::Parse("wait 1\ntapw 0,0,-20\n", &error)) << error;
    engine.RunFrames(InputScript::pendingFrames() + 1);
    LogSink::RemoveListener(id);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("line 2: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("behind the camera"), std::string::npos) << errors[0];
    EXPECT_TRUE(recorder->log.empty()); // neither down nor up went out
}

INSTANTIATE_TEST_SUITE_P(BothCameras, WorldScript,
                         ::testing::Values(CameraCase{"orthographic", true}, CameraCase{"perspective", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldScriptParse, BadWorldLinesQueueNothing) {
    EngineTestScope engine;
    struct Case {
        const char* text;
        const char* error;
    };
    // These lack a point or frame count, give path a single point, or use a count that is not a
    // number.
    const Case cases[] = {
        {"tapw\n", "line 1: tapw needs"},
        {"wait 1\nholdw 1,2\n", "line 2: holdw needs"},
        {"dragw 1,2 3,4\n", "line 1: dragw needs"},
        {"path 5 1,2\n", "line 1: path needs"},
        {"path x 1,2 3,4\n", "line 1: path needs"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // A valid line before the bad one is dropped too: "wait 1" leaves no frames queued.
        EXPECT_EQ(InputScript::pendingFrames(), 0);
    }
}

} // namespace
} // namespace Engine
