/*
 * Checks the game-side helpers: triangle and overlap queries, rounded powers, resting bodies, enum
 * text, list helpers, UTC stamps and the test for a pointer over a UI node. For the queries the
 * fixture places small named colliders at chosen points and turns the results back into names, so
 * that both the selection and its order are compared. The pointer test stands apart and builds its
 * own canvas and event system.
 */
#include "framework/foundation/kit/EngineExtensions.h"
#include "framework/foundation/kit/GameExtensionsBase.h"
#include "framework/foundation/kit/StringHelperBase.h"

#include "framework/foundation/log_capture.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Corbell::Game::EngineExtensions;
using GameExtensions = Corbell::Game::GameExtensionsBase;
using StringHelper = Corbell::Game::StringHelperBase;
using namespace Engine;

// The type the queries are asked for; a collider whose node lacks it must not appear in a result.
struct Marker : Component {};

struct GameExtensionsTest : ::testing::Test {
    EngineTestScope engine;
    Marker* Place(const std::string& name, Vector3 at) {
        auto* go = SceneObject::Create(name);
        go->transform()->position(at);
        // The sphere reaches 0.1 beyond its centre, so points meant to lie outside are placed
        // further than that from the border.
        go->AddComponent<SphereCollider>()->radius(0.1f);
        return go->AddComponent<Marker>();
    }
    static std::vector<std::string> Names(const std::vector<Marker*>& ms) {
        std::vector<std::string> out;
        for (Marker* m : ms) out.push_back(m->sceneObject()->name());
        return out;
    }
};

TEST_F(GameExtensionsTest, TriangleTestIsInTheHorizontalPlaneWithEdges) {
    // A right triangle with legs of 4 on x and z, so a point with positive x and z is inside while
    // x + z is at most 4: (2, 0, 2) lies on the long edge and counts, (3, 0, 3) does not. The
    // height is ignored, as the point at y = 10 shows.
    const Vector3 a{0, 0, 0}, b{4, 0, 0}, c{0, 0, 4};
    struct Case { Vector3 p; bool inside; };
    const Case cases[] = {
        {{1, 0, 1}, true}, {{0, 0, 0}, true}, {{2, 0, 0}, true}, {{2, 0, 2}, true},
        {{1, 10, 1}, true}, {{3, 0, 3}, false}, {{-0.5f, 0, 1}, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(EngineExtensions::IsINTriangle(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y << "," << k.p.z;
    }
    EXPECT_FLOAT_EQ(EngineExtensions::TriangleArea(0, 0, 4, 0, 0, 4), 8.0f);
}

TEST_F(GameExtensionsTest, PowerIsRoundedToTwoDecimals) {
    // 1.5 to the power 3 is 3.375, which rounds to 3.38.
    EXPECT_DOUBLE_EQ(EngineExtensions::GetPowNumber(1.5f, 3), 3.38);
    EXPECT_DOUBLE_EQ(EngineExtensions::GetPowNumber(2, 0), 1.0);
    // A negative exponent is treated like zero and gives 1, not 0.5.
    EXPECT_DOUBLE_EQ(EngineExtensions::GetPowNumber(2, -1), 1.0);
    EXPECT_DOUBLE_EQ(EngineExtensions::GetPowNumber(0.1f, 2), 0.01);
}

TEST_F(GameExtensionsTest, QuietBodies) {
    auto* root = SceneObject::Create("root");
    auto* body = SceneObject::Create("child", root->transform())->AddComponent<Rigidbody>();
    // A tree without bodies counts as quiet, so a wait for rest ends at once there.
    EXPECT_TRUE(EngineExtensions::IsAllRigidBodyQuiet(SceneObject::Create("empty")));
    body->useGravity(false);
    // The limit of 0.5 holds for each axis and includes the limit itself. The length of this
    // velocity is about 0.71, so a test on the length would fail it.
    body->velocity({0.5f, 0, -0.5f});
    EXPECT_TRUE(EngineExtensions::IsAllRigidBodyQuiet(root));
    body->velocity({0.51f, 0, 0});
    EXPECT_FALSE(EngineExtensions::IsAllRigidBodyQuiet(root));
}

TEST_F(GameExtensionsTest, SphereAndBandQueries) {
    // The band runs from z = 0 to 10 and is 2 wide, so 1 to each side. The colliders behind,
    // beyond and wide miss it by 0.4 even at their nearest edge, while nearSide at x = 0.9 is
    // within.
    Place("inside", {0, 0, 5});
    Place("nearSide", {0.9f, 0, 5});
    Place("behind", {0, 0, -0.5f});
    Place("beyond", {0, 0, 10.5f});
    Place("wide", {1.5f, 0, 5});
    SceneObject::Create("noMarker")->AddComponent<SphereCollider>();

    EXPECT_EQ(Names(EngineExtensions::CheckInSphere<Marker>({0, 0, 5}, 1.0f)), (std::vector<std::string>{"inside", "nearSide"}));
    // Back to front.
    EXPECT_EQ(Names(EngineExtensions::CheckInRect<Marker>({0, 0, 0}, {0, 0, 10}, 2.0f)),
              (std::vector<std::string>{"nearSide", "inside"}));
}

TEST_F(GameExtensionsTest, SectorQueryKeepsTheFourSidedFigure) {
    const float deg = 3.14159265f / 180.0f;
    Place("halfway", {0, 0, 5});
    Place("fortyOff", {2.5f * std::sin(40 * deg), 0, 2.5f * std::cos(40 * deg)});
    // An angle of 90 means 45 to each side, so 40 degrees is in and 50 is out. At distance 2 this
    // centre is about 0.17 from the border, more than the collider's radius of 0.1.
    Place("fiftyOff", {2.0f * std::sin(50 * deg), 0, 2.0f * std::cos(50 * deg)});
    Place("behind", {0, 0, -1});
    Place("beyond", {0, 0, 10.5f});
    EXPECT_EQ(Names(EngineExtensions::CheckInTriangle<Marker>({0, 0, 0}, {0, 0, 10}, 90)),
              (std::vector<std::string>{"halfway", "fortyOff"}));
}

// The value 12 has no neighbours in the enum, so the text " 12 " below can succeed through the
// number alone.
enum class EventID : int { OnCoinChange = 0, OnPassSmallGame = 12 };
OSTREL_ENUM_NAMES(EventID, OnCoinChange, OnPassSmallGame)

TEST_F(GameExtensionsTest, EnumParsingOfATableCellGivesAFailureValue) {
    Ostrel::testing::LogCapture log;
    EXPECT_EQ(StringHelper::ParseStringToEnum("OnPassSmallGame", EventID::OnCoinChange), EventID::OnPassSmallGame);
    // The second argument is returned when parsing fails. A value of -1 belongs to no name, so it
    // cannot be mistaken for OnCoinChange, which is 0. The failure is also logged.
    EXPECT_EQ(StringHelper::ParseStringToEnum("onpasssmallgame", static_cast<EventID>(-1)), static_cast<EventID>(-1));
    EXPECT_EQ(log.Count("Parse Enum Failed:onpasssmallgame"), 1);
    EXPECT_FALSE(StringHelper::TryParseStringToEnum<EventID>("").has_value());
    EXPECT_EQ(StringHelper::TryParseStringToEnum<EventID>(" 12 "), EventID::OnPassSmallGame);
    EXPECT_THROW(GameExtensions::GetStringEnum<EventID>("nope"), std::invalid_argument);

    std::vector<int> items{3, 1, 2};
    auto mixed = GameExtensions::GetRandomList(items);
    // The list passed in is emptied, as its items move into the result.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(mixed.size(), 3u);
    EXPECT_EQ(GameExtensions::SubArray(std::vector<int>{1, 2, 3}, 2, 1), (std::vector<int>{3}));
    auto* go = SceneObject::Create("x");
    Marker* m = GameExtensions::AddMissingComponent<Marker>(go);
    // The second call returns the component already there and does not add another.
    EXPECT_EQ(GameExtensions::AddMissingComponent<Marker>(go), m);
}

TEST_F(GameExtensionsTest, UtcTimeStamps) {
    // Five hours of offset would show in both stamps if local time slipped in; they stay at the
    // UTC value.
    WallClock::SetUtcOffset(5 * 3600);
    EXPECT_EQ(EngineExtensions::GetTimeStamp(), "1704110400000");
    EXPECT_EQ(EngineExtensions::GetTimeSecondsStamp(), "1704110400");
    auto* go = SceneObject::Create("r");
    // Scale and position are moved away from their defaults first, so the checks after Reset
    // cannot pass by chance.
    go->transform()->localScale({2, 2, 2});
    go->transform()->localPosition({1, 2, 3});
    EngineExtensions::Reset(go);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
}

} // namespace

#include "platform/input/Input.h"
#include "platform/ui/UI.h"

namespace {

TEST(EngineExtensionsClick, AnswersFromTheCurrentPointerOnly) {
    using namespace Engine;
    EngineTestScope engine;
    // The pointer lookup needs an event system and, on the canvas, a raycaster; without them no
    // node would be hit.
    SceneObject::Create("EventSystem")->AddComponent<UIEventSystem>();
    RectTransform* canvasRt = RectTransform::Create("Canvas");
    canvasRt->sceneObject()->AddComponent<Canvas>();
    canvasRt->sceneObject()->AddComponent<GraphicRaycaster>();
    RectTransform* panel = RectTransform::Create("Panel", canvasRt->transform());
    panel->sizeDelta({200, 200});
    RectTransform* icon = RectTransform::Create("Icon", panel->transform());
    icon->sizeDelta({100, 100});
    // The icon carries the one graphic in this scene. The panel has none, so it is found through
    // its child.
    icon->sceneObject()->AddComponent<Image>();

    Input::Feed(InputEvent::Pointer(InputEvent::Kind::PointerMove, {540, 960}));
    // A fed event takes effect when a frame runs, so each pointer move is followed by one.
    engine.RunFrames(1);
    EXPECT_TRUE(EngineExtensions::CheckClickOn(panel->transform()));
    EXPECT_TRUE(EngineExtensions::CheckClickOn(icon->transform()));
    Input::Feed(InputEvent::Pointer(InputEvent::Kind::PointerMove, {10, 10}));
    engine.RunFrames(1);
    EXPECT_FALSE(EngineExtensions::CheckClickOn(panel->transform()));
    EXPECT_FALSE(EngineExtensions::CheckClickOn(canvasRt->transform())); // no parent
}

} // namespace
