/*
 * Drives the 2D physics world through scripted scenes and checks stepping, shape rebuilding,
 * contact hooks, layer rules and ray or overlap queries. The helpers create a scene object and
 * then add a shape to it; a Recorder on the same object writes down the hooks it hears, so tests
 * can count them. Space2DTest switches automatic stepping off, and a test moves time on with
 * Steps, so the number of hook calls can be predicted exactly. Tests that need frames use the
 * engine scope instead. World settings are static, shared by the helpers and the test bodies.
 */
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/Contact2D.h"
#include "platform/physics2d/Shape2D.h"
#include "platform/physics2d/Space2D.h"

#include "platform/engine/Layers.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// Records every contact hook it hears, as "kind:other".
class Recorder : public Component, public IContactHandler2D {
public:
    // Entries stay in the order heard, across the different kinds, so front() is the first hook
    // that arrived.
    std::vector<std::string> log;
    // Optional action run from the begin hooks, for contacts and triggers alike; left empty, it is
    // skipped.
    std::function<void(const Contact2D&)> onBegin;
    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

protected:
    void Note(const char* kind, const Contact2D& c) {
        // The other object can be gone by the time an end hook arrives; it is then written as "?"
        // instead of being asked for its name.
        log.push_back(std::string(kind) + ":" + (c.otherObject ? c.otherObject->name() : std::string("?")));
    }
    void OnContactBegin2D(const Contact2D& c) override {
        // Logged before onBegin runs, so the entry is there even if the action throws.
        Note("begin", c);
        if (onBegin) onBegin(c);
    }
    void OnContactStay2D(const Contact2D& c) override { Note("stay", c); }
    void OnContactEnd2D(const Contact2D& c) override { Note("end", c); }
    void OnTriggerBegin2D(const Contact2D& c) override {
        Note("tbegin", c);
        if (onBegin) onBegin(c);
    }
    void OnTriggerStay2D(const Contact2D& c) override { Note("tstay", c); }
    void OnTriggerEnd2D(const Contact2D& c) override { Note("tend", c); }
};

// This function hides the engine's Object in plain calls, but Object::Destroy further down still
// finds the engine's one, because name lookup before :: ignores functions.
SceneObject* Object(const std::string& name, Vector2 at, int layer = 0) {
    auto* go = SceneObject::Create(name);
    go->transform()->position(Vector3(at.x, at.y, 0));
    go->layer(layer);
    return go;
}

BoxShape2D* Box(SceneObject* go, Vector2 size) {
    auto* b = go->AddComponent<BoxShape2D>();
    b->size(size);
    return b;
}

CircleShape2D* Circle(SceneObject* go, float r) {
    auto* c = go->AddComponent<CircleShape2D>();
    c->radius(r);
    return c;
}

std::vector<std::string> Names(const std::vector<Shape2D*>& shapes) {
    std::vector<std::string> out;
    for (Shape2D* s : shapes) out.push_back(s->sceneObject()->name());
    return out;
}

struct Space2DTest : ::testing::Test {
    EngineTestScope engine;
    // With automatic stepping off, time in this world passes only through Steps. A derived fixture
    // that overrides SetUp has to call this one, as BallOnFloor does.
    void SetUp() override { Space2D::autoStep(false); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Space2D::Step(Space2D::fixedStep());
    }
};

// ---- stepping -----------------------------------------------------------------------------

std::vector<Vector3> RunBoxOfCircles() {
    // The scope is local, so two calls in one test start from two separate engine scopes. That is
    // also why the caller is a plain TEST, without the fixture's own scope.
    EngineTestScope engine;
    Box(Object("Floor", {0, -5}), {12, 1});
    Box(Object("Left", {-6, 0}), {1, 12});
    Box(Object("Right", {6, 0}), {1, 12});
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 50; ++i) {
        // Ten columns and five rows, slightly staggered. Ball 23 starts at x = -4 + 3 * 0.85 =
        // -1.45 and y = 2 * 0.9 + 2 * 0.05 = 1.9. Gaps of at least 0.8 between centres exceed the
        // diameter of 0.7, so no balls overlap at the start.
        auto* go = Object("Ball" + std::to_string(i), {-4.0f + (i % 10) * 0.85f, (i / 10) * 0.9f + 0.05f * (i % 3)});
        Circle(go, 0.35f);
        go->AddComponent<Body2D>();
        balls.push_back(go);
    }
    engine.RunFrames(300);
    std::vector<Vector3> out;
    for (SceneObject* b : balls) {
        // Position and angles go in as a pair: even indices hold positions, odd ones rotations.
        // The resting check in the caller relies on this by walking in twos.
        out.push_back(b->transform()->position());
        out.push_back(b->transform()->eulerAngles());
    }
    return out;
}

TEST(Space2DDeterminism, FiftyCirclesInABoxTwiceAreIdentical) {
    std::vector<Vector3> a = RunBoxOfCircles();
    std::vector<Vector3> b = RunBoxOfCircles();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared for exact equality, with no tolerance: the smallest difference between the two
        // runs counts as a failure.
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].z, b[i].z) << i;
    }
    // They fell and came to rest inside the box.
    for (size_t i = 0; i < a.size(); i += 2) {
        // The floor's top is at -5 + 0.5 = -4.5 and the walls' inner faces are at -5.5 and 5.5;
        // the limits lie 0.1 beyond them.
        EXPECT_GT(a[i].y, -4.6f);
        EXPECT_LT(a[i].y, 2.0f);
        EXPECT_GT(a[i].x, -5.6f);
        EXPECT_LT(a[i].x, 5.6f);
    }
}

TEST_F(Space2DTest, FixedStepsCarryTheRemainderAndTimeScaleZeroStops) {
    // Undoes the fixture's setting, since this test is about frames being turned into steps.
    Space2D::autoStep(true);
    auto* ball = Object("Ball", {0, 0});
    Circle(ball, 0.5f);
    auto* body = ball->AddComponent<Body2D>();
    body->gravityScale(0);
    body->velocity({1, 0});
    // 1/60 s frames: the first frame holds no full step, the second one.
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(ball->transform()->position().x, 0.0f);
    engine.RunFrames(1);
    // Two frames hold 0.0333 s, which is one step of 0.02 s with 0.0133 s carried over. At speed 1
    // the ball has moved 0.02.
    EXPECT_NEAR(ball->transform()->position().x, 0.02f, 1e-5f);
    Time::timeScale(0);
    engine.RunFrames(30);
    EXPECT_NEAR(ball->transform()->position().x, 0.02f, 1e-5f);
}

TEST_F(Space2DTest, KinematicBodiesFollowTheirTransformAndDynamicOnesWriteBack) {
    auto* ball = Object("Ball", {0, 3});
    Circle(ball, 0.5f);
    ball->AddComponent<Body2D>();
    auto* mover = Object("Mover", {5, 0});
    Box(mover, {1, 1});
    auto* kin = mover->AddComponent<Body2D>();
    kin->kind(BodyKind2D::Kinematic);
    Steps(10);
    EXPECT_LT(ball->transform()->position().y, 3.0f); // fell
    mover->transform()->position(Vector3(7, 1, 0));
    Steps(1);
    // The body takes over the transform's position during the step, and the query below finds its
    // box at the new place.
    EXPECT_FLOAT_EQ(kin->position().x, 7.0f);
    EXPECT_TRUE(Space2D::OverlapPoint({7, 1}) != nullptr);
    // A dynamic body placed by hand continues from there.
    ball->transform()->position(Vector3(-3, 10, 0));
    Steps(1);
    EXPECT_NEAR(ball->transform()->position().x, -3.0f, 1e-4f);
    EXPECT_LT(ball->transform()->position().y, 10.0f);
}

TEST_F(Space2DTest, ShapesScaleWithTheWorldScaleAndRadiusChangesRebuild) {
    auto* parent = Object("Parent", {0, 0});
    parent->transform()->localScale(Vector3(2, 2, 1));
    auto* child = SceneObject::Create("Child", parent->transform());
    child->transform()->localPosition(Vector3(1, 0, 0)); // world x = 2
    auto* c = Circle(child, 0.5f);                        // world radius 1
    // The circle spans x = 1 to 3, so 2.9 is inside and 3.1 outside. Radius 1 makes that 0 to 4,
    // and scale 1 then makes it 0 to 2. No step runs between, so the queries have to notice the
    // changes themselves.
    EXPECT_TRUE(Space2D::OverlapPoint({2.9f, 0}) != nullptr);
    EXPECT_TRUE(Space2D::OverlapPoint({3.1f, 0}) == nullptr);
    c->radius(1.0f);
    EXPECT_TRUE(Space2D::OverlapPoint({3.9f, 0}) != nullptr);
    parent->transform()->localScale(Vector3(1, 1, 1)); // x = 1, radius 1
    EXPECT_TRUE(Space2D::OverlapPoint({3.9f, 0}) == nullptr);
    EXPECT_TRUE(Space2D::OverlapPoint({1.9f, 0}) != nullptr);
}

// ---- bad input ----------------------------------------------------------------------------

TEST_F(Space2DTest, BadShapesMakeNothingAndAreLogged) {
    std::vector<std::string> lines;
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind) { lines.push_back(m); });

    auto* zero = Box(Object("ZeroBox", {0, 0}), {0, 1});
    auto* none = Circle(Object("ZeroCircle", {3, 0}), 0);
    auto* edge = Object("Edge", {6, 0})->AddComponent<EdgeShape2D>();
    edge->points({{1, 1}, {1, 1}});
    auto* poly = Object("Poly", {9, 0})->AddComponent<PolygonShape2D>();
    // The point (1, 0.2) dents the lower side. A refused outline answers false, and the valid
    // triangle set afterwards is the one the query finds.
    EXPECT_FALSE(poly->points({{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}})); // concave
    EXPECT_FALSE(poly->points(std::vector<Vector2>(9, Vector2{0, 0})));     // too many
    EXPECT_TRUE(poly->points({{0, 0}, {1, 0}, {0, 1}}));
    none->radius(std::nanf(""));
    // The NaN is refused and the earlier radius of 0 stays.
    EXPECT_EQ(none->radius(), 0.0f);

    // Two steps and several queries follow, yet the counts below expect one message per bad shape:
    // a fault is reported once, not on each step.
    Steps(2);
    EXPECT_TRUE(Space2D::OverlapPoint({0, 0}) == nullptr);
    EXPECT_TRUE(Space2D::OverlapPoint({3, 0}) == nullptr);
    EXPECT_TRUE(Space2D::CastRay({6, -1}, {0, 1}).shape == nullptr);
    EXPECT_TRUE(Space2D::OverlapPoint({9.2f, 0.2f}) != nullptr); // the triangle kept
    // The listener holds a reference to the local list, so it must be gone before the test
    // returns.
    LogSink::RemoveListener(id);

    auto count = [&](const std::string& needle) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; });
    };
    EXPECT_EQ(count("\"ZeroBox\": a zero size makes no shape"), 1);
    EXPECT_EQ(count("\"ZeroCircle\": a zero radius makes no shape"), 1);
    EXPECT_EQ(count("\"Edge\": fewer than two distinct points"), 1);
    EXPECT_EQ(count("not convex"), 1);
    EXPECT_EQ(count("9 points refused"), 1);
    EXPECT_EQ(count("must be finite"), 1);
    (void)zero;
}

// ---- contact hooks ------------------------------------------------------------------------

struct BallOnFloor : Space2DTest {
    SceneObject* floor = nullptr;
    SceneObject* ball = nullptr;
    Body2D* body = nullptr;
    Recorder* ballLog = nullptr;
    Recorder* floorLog = nullptr;
    void SetUp() override {
        Space2DTest::SetUp();
        floor = Object("Floor", {0, 0});
        Box(floor, {10, 1});
        floorLog = floor->AddComponent<Recorder>();
        ball = Object("Ball", {0, 0.9f});
        Circle(ball, 0.5f);
        body = ball->AddComponent<Body2D>();
        ballLog = ball->AddComponent<Recorder>();
    }
};

TEST_F(BallOnFloor, BeginsOnceStaysEachStepAndEndsWhenLifted) {
    Steps(30);
    EXPECT_EQ(ballLog->count("begin:Floor"), 1);
    EXPECT_EQ(floorLog->count("begin:Ball"), 1);
    int stays = ballLog->count("stay:Floor");
    EXPECT_GT(stays, 20);
    Steps(5);
    // A resting contact gives exactly one stay per step, so five steps add five.
    EXPECT_EQ(ballLog->count("stay:Floor"), stays + 5);
    ball->transform()->position(Vector3(0, 5, 0));
    Steps(1);
    EXPECT_EQ(ballLog->count("end:Floor"), 1);
    EXPECT_EQ(floorLog->count("end:Ball"), 1);
    EXPECT_EQ(ballLog->log.front(), "begin:Floor");
}

TEST_F(BallOnFloor, EndsWhenAShapeIsDisabledOrDestroyed) {
    Steps(30);
    ball->GetComponent<CircleShape2D>()->enabled(false);
    // The end hook comes with the next step, not from the call that disables the shape.
    Steps(1);
    EXPECT_EQ(floorLog->count("end:Ball"), 1);
    EXPECT_EQ(ballLog->count("end:Floor"), 1);
    ball->GetComponent<CircleShape2D>()->enabled(true);
    ball->transform()->position(Vector3(0, 0.9f, 0));
    body->velocity({0, 0});
    Steps(5);
    // Two begins in all: the first landing, and a new one after the shape was enabled and put back
    // on the floor.
    EXPECT_EQ(floorLog->count("begin:Ball"), 2);
    Object::Destroy(ball);
    engine.RunFrames(1); // the destroy happens at the frame's end
    Steps(1);
    EXPECT_EQ(floorLog->count("end:?"), 1); // the gone side reads empty
}

TEST_F(BallOnFloor, HandlersMayDestroyResizeAndPush) {
    // Inside the begin hook: push the ball up and grow it.
    ballLog->onBegin = [&](const Contact2D& c) {
        // The contact's own shape belongs to the object that hears the hook, here the ball; the
        // floor is the other side.
        ASSERT_TRUE(c.shape);
        c.shape->sceneObject()->GetComponent<Body2D>()->AddImpulse({0, 3});
        c.shape.As<CircleShape2D>()->radius(0.6f);
    };
    Steps(10);
    EXPECT_EQ(ballLog->count("begin:Floor"), 1);
    // Ten steps of 0.02 s cost about 2 m/s to gravity, so a speed still upwards shows that the
    // impulse given inside the hook took effect.
    EXPECT_GT(body->velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(ball->GetComponent<CircleShape2D>()->radius(), 0.6f);
    // A hook that throws is logged; the other side still hears.
    floorLog->onBegin = [](const Contact2D&) { throw std::runtime_error("boom"); };
    // The raw pointers to the ball, its body and its recorder must not be used once the hook has
    // destroyed it; the handle can still be asked whether its object lives.
    Handle<SceneObject> ballHandle(ball);
    ballLog->onBegin = [&](const Contact2D&) { Object::DestroyImmediate(ball); };
    // Leaves 4 s for the ball to come down again and land. The handle becomes invalid only if the
    // ball's hook ran, whatever the floor's hook threw.
    Steps(200);
    EXPECT_FALSE(ballHandle.IsValid());
}

TEST_F(Space2DTest, ATriggerMadeOverlappingBeginsOnceAndPushesNothing) {
    auto* ball = Object("Ball", {0, 0});
    Circle(ball, 0.5f);
    auto* body = ball->AddComponent<Body2D>();
    body->gravityScale(0);
    auto* log = ball->AddComponent<Recorder>();
    auto* zone = Object("Zone", {0, 0});
    Box(zone, {3, 3})->isTrigger(true);
    Steps(10);
    EXPECT_EQ(log->count("tbegin:Zone"), 1);
    // The step that begins a contact gives no stay, so ten steps make one begin and nine stays.
    EXPECT_EQ(log->count("tstay:Zone"), 9);
    EXPECT_EQ(log->count("begin:Zone"), 0);
    EXPECT_FLOAT_EQ(ball->transform()->position().x, 0.0f);
}

TEST_F(Space2DTest, TwoBodilessTriggersMeetAndPart) {
    auto* cutter = Object("Cutter", {-3, 0});
    Circle(cutter, 0.5f)->isTrigger(true);
    auto* log = cutter->AddComponent<Recorder>();
    auto* fruit = Object("Fruit", {0, 0});
    Box(fruit, {1, 1})->isTrigger(true);
    auto* fruitLog = fruit->AddComponent<Recorder>();
    // A kinematic pair meets the same way.
    auto* kin = Object("Kin", {20, 0});
    Circle(kin, 0.5f);
    kin->AddComponent<Body2D>()->kind(BodyKind2D::Kinematic);
    auto* kinLog = kin->AddComponent<Recorder>();
    auto* gate = Object("Gate", {20, 0});
    Box(gate, {1, 1})->isTrigger(true);
    Steps(1);
    // The cutter ends at x = -2.5 and the fruit starts at -0.5, so nothing is heard yet, while the
    // kinematic pair overlaps from the first step.
    EXPECT_TRUE(log->log.empty());
    EXPECT_EQ(kinLog->count("tbegin:Gate"), 1);
    cutter->transform()->position(Vector3(0, 0, 0));
    Steps(2);
    EXPECT_EQ(log->count("tbegin:Fruit"), 1);
    EXPECT_EQ(fruitLog->count("tbegin:Cutter"), 1);
    EXPECT_EQ(log->count("tstay:Fruit"), 1);
    cutter->transform()->position(Vector3(3, 0, 0));
    Steps(1);
    EXPECT_EQ(log->count("tend:Fruit"), 1);
}

TEST_F(Space2DTest, LayerMatrixKeepsLayersApart) {
    int line = Layers::NameToLayer("Line");
    // A negative number means the layer name is unknown, and it could not serve as a layer below.
    ASSERT_GE(line, 0);
    Layers::SetCollision2D(line, 0, false);
    auto* floor = Object("Floor", {0, 0}, line);
    Box(floor, {10, 1});
    auto* ball = Object("Ball", {0, 1});
    Circle(ball, 0.5f);
    ball->AddComponent<Body2D>();
    Steps(50);
    // If the layers collided, the ball would rest where it starts, at 0.5 + 0.5 = 1. One second of
    // free fall takes it far below the floor instead.
    EXPECT_LT(ball->transform()->position().y, -1.0f); // fell through
    Layers::SetCollision2D(line, 0, true);
}

// ---- queries ------------------------------------------------------------------------------

TEST_F(Space2DTest, ZeroDirectionRayAnswersTheShapeHoldingTheOrigin) {
    auto* box = Object("Box", {0, 0});
    Box(box, {2, 2});
    auto* zone = Object("Zone", {5, 0});
    Box(zone, {2, 2})->isTrigger(true);
    auto* hidden = Object("Hidden", {10, 0});
    Box(hidden, {2, 2});
    hidden->SetActive(false);
    auto* off = Object("Off", {15, 0});
    Box(off, {2, 2})->enabled(false);

    struct Case {
        Vector2 origin;
        const char* expected; // nullptr: no hit
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, "Box"}, // inside
        {{1.0f, 0.0f}, "Box"}, // on the edge
        {{5.0f, 0.0f}, "Zone"}, // in a trigger
        {{10.0f, 0.0f}, nullptr}, // inactive object
        {{15.0f, 0.0f}, nullptr}, // disabled shape
        {{3.0f, 0.0f}, nullptr}, // nothing there
    };
    for (const Case& c : cases) {
        // With no direction the ray acts as a point test: triggers and the very edge count as
        // hits, the distance is 0, and inactive objects or disabled shapes are passed over.
        RayHit2D hit = Space2D::CastRay(c.origin, {0, 0});
        if (c.expected == nullptr) {
            EXPECT_FALSE(hit) << c.origin.x;
        } else {
            ASSERT_TRUE(hit) << c.origin.x;
            EXPECT_EQ(hit.sceneObject()->name(), c.expected);
            EXPECT_EQ(hit.distance, 0.0f);
        }
    }
}

TEST_F(Space2DTest, RayHitsComeNearestFirstWithTiesInEntryOrderAndMasksSelect) {
    int target = Layers::NameToLayer("Target");
    Box(Object("Far", {6, 0}), {1, 1});
    Box(Object("Near", {3, 0}, target), {1, 1});
    Box(Object("TieA", {9, 0}), {1, 1});
    Box(Object("TieB", {9, 0}), {1, 1});
    auto all = Space2D::CastRayAll({0, 0}, {1, 0});
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.sceneObject()->name());
    // Far was created before Near, so distance decides first; creation order only settles the tie
    // between the two boxes at x = 9.
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Far", "TieA", "TieB"}));
    EXPECT_NEAR(all[0].distance, 2.5f, 1e-4f);
    EXPECT_NEAR(all[0].normal.x, -1.0f, 1e-4f);

    // Clearing the Target bit leaves out the nearest box. The distance limit comes before the mask
    // in the call, so it has to be spelled out.
    RayHit2D masked = Space2D::CastRay({0, 0}, {1, 0}, Space2D::kNoLimit, ~(1 << target));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked.sceneObject()->name(), "Far");
    EXPECT_FALSE(Space2D::CastRay({0, 0}, {1, 0}, 2.0f)); // too short
    RayHit2D line = Space2D::CastLine({0, 0}, {7, 0}, Layers::GetMask({"Default"}));
    ASSERT_TRUE(line);
    EXPECT_EQ(line.sceneObject()->name(), "Far");
    // The circle reaches down to y = 0.4, just below the boxes' top at 0.5.
    EXPECT_EQ(Names(Space2D::OverlapCircleAll({9, 0.9f}, 0.5f)), (std::vector<std::string>{"TieA", "TieB"}));
    EXPECT_EQ(Space2D::OverlapPoint({3, 0}, Layers::GetMask({"Default"})), nullptr);
}

TEST_F(Space2DTest, EdgeShapesAreOpenPolylinesHitFromBothSides) {
    auto* line = Object("Line", {0, 0})->AddComponent<EdgeShape2D>();
    line->points({{-2, 1}, {0, 0}, {2, 1}}); // a valley
    // Both rays meet the lowest point of the valley at the origin, one from above and one from
    // below, each after 3 units.
    EXPECT_NEAR(Space2D::CastRay({0, 3}, {0, -1}).distance, 3.0f, 1e-4f);
    EXPECT_NEAR(Space2D::CastRay({0, -3}, {0, 1}).distance, 3.0f, 1e-4f);
    EXPECT_EQ(Space2D::OverlapPoint({0, 0.5f}), nullptr); // an open line holds nothing
    auto* ball = Object("Ball", {1, 3});
    Circle(ball, 0.2f);
    ball->AddComponent<Body2D>();
    Steps(200);
    EXPECT_GT(ball->transform()->position().y, 0.0f); // rolled into the valley and stays there
    EXPECT_LT(std::fabs(ball->transform()->position().x), 0.5f);
}

TEST_F(Space2DTest, ResetEmptiesTheWorld) {
    Box(Object("Box", {0, 0}), {1, 1});
    Space2D::gravity({0, 0});
    World::Reset();
    EXPECT_TRUE(Space2D::shapes().empty());
    EXPECT_FLOAT_EQ(Space2D::gravity().y, -9.81f);
    // The fixture had switched this off, so true here shows that Reset restores the setting as
    // well as emptying the world.
    EXPECT_TRUE(Space2D::autoStep());
}

} // namespace
