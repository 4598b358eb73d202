// World-anchored UI: projection through the main camera into the UI
// camera's space, the in-view rule, offsets, and following objects.
#include <gtest/gtest.h>

#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/world/WorldUI.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {
namespace {

// Screen 1080 x 1920. The main camera sees 2 * 5 world units of height
// (2.8125 of half width); the UI camera puts one world unit on one pixel.
class WorldUITest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the engine scope is already up for the objects
    // created here. The UI root is set up before the first UIMgr::S() call, whose result is
    // dropped because only having the manager in place matters.
    WorldUITest() {
        Engine::SceneObject* cam = Engine::SceneObject::Create("Main Camera");
        cam->tag("MainCamera");
        m_Main = cam->AddComponent<Engine::Camera>();
        m_Main->orthographic(true);
        m_Main->orthographicSize(5);
        cam->transform()->position({0, 0, -10});

        Engine::SceneObject* rootObject = Engine::SceneObject::Create("UIRoot");
        Engine::SceneObject* panels = Engine::SceneObject::Create("PanelRoot", rootObject->transform());
        Engine::SceneObject* hidden = Engine::SceneObject::Create("HideRoot", rootObject->transform());
        hidden->SetActive(false);
        Engine::SceneObject* uiCamObject = Engine::SceneObject::Create("UICamera", rootObject->transform());
        auto* uiCam = uiCamObject->AddComponent<Engine::Camera>();
        uiCam->orthographic(true);
        uiCam->orthographicSize(960);
        uiCamObject->transform()->position({0, 0, -100});
        rootObject->AddComponent<UIRoot>()->Setup(panels->transform(), hidden->transform(), uiCam, nullptr);
        UIMgr::S();

        m_Label = Engine::SceneObject::Create("Label", panels->transform())->transform();
    }
    // Moves the camera along x only. A point at world x = p then appears at (p - x) * 192 in the
    // UI.
    void MoveCamera(float x) { m_Main->transform()->position({x, 0, -10}); }
    Engine::Vector3 LabelAt() const { return m_Label->localPosition(); }

    // Declared before the engine scope, so the capture starts earlier and ends later than the
    // engine it listens to.
    LogCapture m_Log;
    Engine::EngineTestScope m_Engine;
    Engine::Camera* m_Main = nullptr;
    Engine::Transform* m_Label = nullptr;
};

// The half width is 5 * 1080 / 1920 = 2.8125. Vertically 960 / 5 gives the same 192, so one
// constant serves both axes.
constexpr float kUnitsPerPixel = 540.0f / 2.8125f;  // 192 pixels per world unit

TEST_F(WorldUITest, BindingFollowsAMovingWorldObject) {
    Engine::SceneObject* target = Engine::SceneObject::Create("Target");
    WorldUIBinding binding;
    // The last argument is an offset in world units, added before projection: one unit up becomes
    // 192 in the label's y, whatever x the target has. For x = -2 the label stands at -384.
    binding.Set(m_Label, target->transform(), {}, {0, 1, 0});
    EXPECT_EQ(binding.bindMode(), WorldUIBinding::BindMode::Transform);
    for (float x : {0.0f, 1.0f, -2.0f}) {
        target->transform()->position({x, 0, 0});
        binding.Update();
        EXPECT_NEAR(LabelAt().x, x * kUnitsPerPixel, 0.01f);
        EXPECT_NEAR(LabelAt().y, kUnitsPerPixel, 0.01f);
        EXPECT_FLOAT_EQ(LabelAt().z, 0.0f);
    }
    const int placed = binding.placeCount();
    binding.Update();  // nothing moved: the element is left alone
    EXPECT_EQ(binding.placeCount(), placed);
}

TEST_F(WorldUITest, NullElementOrObjectLeavesTheBindingUnbound) {
    WorldUIBinding binding;
    binding.Set(nullptr, Engine::Vector3{1, 1, 0}, {}, {});
    EXPECT_EQ(binding.bindMode(), WorldUIBinding::BindMode::None);
    // The cast picks the overload that takes a transform; a bare nullptr would not say which one
    // is meant.
    binding.Set(m_Label, static_cast<Engine::Transform*>(nullptr), {}, {});
    EXPECT_EQ(binding.bindMode(), WorldUIBinding::BindMode::None);
    // Updating an unbound binding must do nothing, which the place count of 0 confirms.
    binding.Update();
    EXPECT_EQ(binding.placeCount(), 0);
}

TEST_F(WorldUITest, BoundPositionStopsWhileOutOfViewAndFollowsWhenBack) {
    auto* pos = Engine::SceneObject::Create("Marker")->AddComponent<WorldUIBindPos>();
    pos->followPosition({1, 0, 0});
    pos->targetUI(m_Label);
    m_Engine.RunFrames(1);
    EXPECT_NEAR(LabelAt().x, kUnitsPerPixel, 0.01f);

    MoveCamera(0.5f);
    m_Engine.RunFrames(1);
    // With the camera at 0.5 the point is half a unit from the centre, so the label moves from 192
    // to 96.
    EXPECT_NEAR(LabelAt().x, 0.5f * kUnitsPerPixel, 0.01f);

    MoveCamera(-10);  // the point is far to the right now
    // The point is now 11 units right of the camera, a viewport x of 0.5 + 11 / 5.625, about 2.46.
    // That is out of view, so the label keeps its last position of 96.
    m_Engine.RunFrames(2);
    EXPECT_NEAR(LabelAt().x, 0.5f * kUnitsPerPixel, 0.01f);
    EXPECT_FLOAT_EQ(pos->zPos(), 10.0f);

    MoveCamera(0);
    m_Engine.RunFrames(1);
    EXPECT_NEAR(LabelAt().x, kUnitsPerPixel, 0.01f);
}

TEST_F(WorldUITest, UIOffsetHoldsWithAStillCameraAndAChangeMovesAtOnce) {
    auto* pos = Engine::SceneObject::Create("Marker")->AddComponent<WorldUIBindPos>();
    pos->uiOffset({0, 50, 0});
    pos->targetUI(m_Label);
    m_Engine.RunFrames(3);
    // The UI offset is added after projection and so counts in UI units: 50 stays 50 and is not
    // multiplied by 192.
    EXPECT_NEAR(LabelAt().y, 50.0f, 0.01f);
    // Three frames with a still camera place the label once.
    EXPECT_EQ(pos->binding()->placeCount(), 1);

    pos->uiOffset({0, -20, 0});
    m_Engine.RunFrames(1);
    // The new offset replaces the old one; adding them would give 30. The change alone causes the
    // second placement, as the camera has not moved.
    EXPECT_NEAR(LabelAt().y, -20.0f, 0.01f);
    EXPECT_EQ(pos->binding()->placeCount(), 2);
}

TEST_F(WorldUITest, InViewReachesAFifthOfTheScreenBeyondEachEdge) {
    auto* ui = Engine::SceneObject::Create("Probe")->AddComponent<WorldUIBindPos>();
    const float halfWidth = 2.8125f;
    struct Case {
        float viewportX;
        bool inView;
    };
    for (Case c : {Case{1.2f, true}, Case{1.21f, false}, Case{-0.2f, true}, Case{-0.21f, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.viewportX);
        // Turns a viewport x, 0 to 1 across the screen, into world x: 1.2 becomes 0.7 * 5.625 =
        // 3.9375, and 0.5 becomes the centre, 0.
        float x = (c.viewportX - 0.5f) * 2 * halfWidth;
        EXPECT_EQ(ui->IsWorldPositionInView({x, 0, 0}), c.inView);
    }
}

TEST_F(WorldUITest, FollowTargetMasksAxesAndAddsTheOffset) {
    Engine::SceneObject* target = Engine::SceneObject::Create("Target");
    target->transform()->position({2, 7, 4});
    auto* follow = Engine::SceneObject::Create("Follower")->AddComponent<FollowTarget>();
    follow->axis({1, 0, 1});
    follow->offset({0, 3, -1});
    follow->lookAtTarget(true);
    follow->target(target->transform());
    // No frame has run: setting the target places the follower at once. The axis mask drops the
    // target's y, so (2, 0, 4) plus the offset (0, 3, -1) gives (2, 3, 3).
    EXPECT_EQ(follow->transform()->position(), (Engine::Vector3{2, 3, 3}));
    target->transform()->position({-1, 9, 0});
    m_Engine.RunFrames(1);
    EXPECT_EQ(follow->transform()->position(), (Engine::Vector3{-1, 3, -1}));
    // Looking along -offset.
    Engine::Vector3 forward = follow->transform()->rotation() * Engine::Vector3::forward();
    // The reversed offset is (0, -3, 1) with length sqrt(10), so the unit vector's y is -3 /
    // sqrt(10), about -0.949.
    EXPECT_NEAR(forward.y, -3.0f / std::sqrt(10.0f), 1e-4f);

    follow->OnValidate();
    // Here y is 9 + 3 = 12: this placement takes the target's height although the axis mask has 0
    // for y.
    EXPECT_EQ(follow->transform()->position(), (Engine::Vector3{-1, 12, -1}));
}

TEST_F(WorldUITest, WorldMgrFindsTheRootOrSaysSo) {
    // The fixture creates no WorldRoot, so the lookup yields null and logs the failure once.
    EXPECT_EQ(WorldMgr::S()->worldRoot(), nullptr);
    EXPECT_EQ(m_Log.Count("Failed to Find WorldRoot!"), 1);
}

// Stands apart from the fixture with a scope of its own, so that the root exists before the
// manager is first asked for it.
TEST(WorldMgrRoot, TakesTheSceneRoot) {
    Engine::EngineTestScope engine;
    auto* root = Engine::SceneObject::Create("World")->AddComponent<WorldRoot>();
    EXPECT_EQ(WorldMgr::S()->worldRoot(), root);
    // Placed like the other managers, on "[Singleton]/Mgr".
    EXPECT_EQ(WorldMgr::S()->sceneObject()->name(), "Mgr");
    // A hard stop, because the next line goes through the parent pointer.
    ASSERT_NE(WorldMgr::S()->transform()->parent(), nullptr);
    EXPECT_EQ(WorldMgr::S()->transform()->parent()->sceneObject()->name(), "[Singleton]");
}

} // namespace
} // namespace Ostrel::testing
