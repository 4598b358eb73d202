#include <array>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "game/core/widgets/WorldInView.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameStartScope;

constexpr float kTop = 210, kBottom = 180; // of a screen 1080 wide

// An orthographic camera of half-height `size` at the origin keeping the
// rows from `low` to `high` in view.
KeepWorldInView* MakeView(float size, float low, float high) {
    auto* camera = Engine::SceneObject::Create("Camera")->AddComponent<Engine::Camera>();
    camera->orthographic(true);
    camera->orthographicSize(size);
    camera->transform()->position({0, 0, -10});
    auto* view = camera->sceneObject()->AddComponent<KeepWorldInView>();
    view->m_Top = kTop;
    view->m_Bottom = kBottom;
    view->m_Low = low;
    view->m_High = high;
    return view;
}

TEST(KeepWorldInView, KeepsTheCameraWhereTheRowsFitElseSlidesItElseGrowsIt) {
    enum class Expect { Kept, Widened, Slid, Grown };
    struct Case {
        const char* what;
        int width, height;
        float size, low, high;
        Expect expect;
    };
    const Case cases[] = {
        {"a phone: in view already", 540, 960, 9.6f, -4.3f, 6.9f, Expect::Kept},
        {"the reference screen", 1080, 1920, 3.0f, -2.32f, 2.3f, Expect::Kept},
        {"a taller phone", 540, 1260, 3.0f, -2.32f, 2.3f, Expect::Widened},
        {"a 9:19.5 phone", 540, 1170, 9.6f, -4.3f, 6.9f, Expect::Widened},
        {"short and wide, room for the rows lower down", 768, 1024, 9.6f, -4.3f, 6.9f, Expect::Slid},
        {"short and wide, no room for the rows", 768, 1024, 3.0f, -2.32f, 2.3f, Expect::Grown},
        {"the same shape larger", 960, 1280, 3.0f, -2.32f, 2.3f, Expect::Grown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStartScope scope;
        Engine::Screen::SetResolution(c.width, c.height);
        KeepWorldInView* view = MakeView(c.size, c.low, c.high);
        scope.RunFrames(1);
        const auto* camera = view->GetComponent<Engine::Camera>();
        const float y = camera->transform()->position().y;
        const float px = static_cast<float>(c.width) / 1080.0f;
        // Screen rows (pixels from the foot) of the band's top and foot.
        const float high = camera->WorldToScreenPoint({0, c.high, 0}).y;
        const float low = camera->WorldToScreenPoint({0, c.low, 0}).y;
        const float headerBottom = static_cast<float>(c.height) - kTop * px;
        const float bannerTop = kBottom * px;
        EXPECT_LE(high, headerBottom + 0.01f);
        EXPECT_GE(low, bannerTop - 0.01f);
        switch (c.expect) {
        case Expect::Kept:
            EXPECT_EQ(camera->orthographicSize(), c.size);
            EXPECT_EQ(y, 0.0f);
            break;
        case Expect::Widened: // as wide a view as on the reference screen, as high
            EXPECT_NEAR(camera->orthographicSize() * 2 * static_cast<float>(c.width) / static_cast<float>(c.height),
                        c.size * 2 * 1080.0f / 1920.0f, 1e-5f);
            EXPECT_EQ(y, 0.0f);
            break;
        case Expect::Slid: // the least: the top row right under the header
            EXPECT_EQ(camera->orthographicSize(), c.size);
            EXPECT_GT(y, 0.0f);
            EXPECT_NEAR(high, headerBottom, 0.01f);
            break;
        case Expect::Grown: // the rows fill the room
            EXPECT_GT(camera->orthographicSize(), c.size);
            EXPECT_NEAR(high, headerBottom, 0.01f);
            EXPECT_NEAR(low, bannerTop, 0.01f);
            break;
        }
        EXPECT_EQ(camera->transform()->position().x, 0.0f);
        EXPECT_EQ(camera->transform()->position().z, -10.0f);
    }
}

// A perspective camera looking straight down at the floor (screen up is
// world +z) keeps the floor's rows in view the same way: kept where they fit,
// slid along the floor, else moved up until they fill the room.
TEST(KeepWorldInView, APerspectiveCameraLookingDownSlidesAndRisesToKeepTheFloorsRows) {
    enum class Expect { Kept, Widened, Slid, Grown };
    struct Case {
        int width, height;
        float low, high;
        Expect expect;
    };
    const Case cases[] = {
        {540, 960, -4.5f, 4.5f, Expect::Kept},   {540, 1170, -4.5f, 4.5f, Expect::Widened},
        {768, 1024, -2.0f, 5.0f, Expect::Slid},  {768, 1024, -5.0f, 5.5f, Expect::Grown},
        {960, 1280, -5.0f, 5.5f, Expect::Grown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", rows " << c.low << " to " << c.high);
        GameStartScope scope;
        Engine::Screen::SetResolution(c.width, c.height);
        // Made inactive, so that the view wakes with its fields set.
        Engine::SceneObject* go = Engine::SceneObject::Create("Camera");
        go->SetActive(false);
        auto* camera = go->AddComponent<Engine::Camera>();
        camera->fieldOfView(60);
        camera->transform()->position({0, 11, 0});
        camera->transform()->rotation(Engine::Quaternion::Euler(90, 0, 0));
        auto* view = camera->sceneObject()->AddComponent<KeepWorldInView>();
        view->m_Top = kTop;
        view->m_Bottom = kBottom;
        view->m_Low = c.low;
        view->m_High = c.high;
        view->m_Distance = 11;
        go->SetActive(true);
        scope.RunFrames(1);
        const Engine::Vector3 at = camera->transform()->position();
        const float px = static_cast<float>(c.width) / 1080.0f;
        const float high = camera->WorldToScreenPoint({0, 0, c.high}).y;
        const float low = camera->WorldToScreenPoint({0, 0, c.low}).y;
        const float headerBottom = static_cast<float>(c.height) - kTop * px;
        const float bannerTop = kBottom * px;
        EXPECT_LE(high, headerBottom + 0.05f);
        EXPECT_GE(low, bannerTop - 0.05f);
        EXPECT_NEAR(at.x, 0.0f, 1e-5f);
        switch (c.expect) {
        case Expect::Kept:
            EXPECT_EQ(at.y, 11.0f);
            EXPECT_EQ(at.z, 0.0f);
            break;
        case Expect::Widened: // back until it sees the reference's width
            EXPECT_NEAR(view->size(),
                        11 * std::tan(30.0f * Engine::MathF::Deg2Rad) * (1080.0f * 1170.0f) / (1920.0f * 540.0f),
                        1e-4f);
            EXPECT_NEAR(at.z, 0.0f, 1e-5f);
            break;
        case Expect::Slid:
            EXPECT_NEAR(at.y, 11.0f, 1e-4f);
            EXPECT_GT(at.z, 0.0f);
            EXPECT_NEAR(high, headerBottom, 0.05f);
            break;
        case Expect::Grown:
            EXPECT_GT(at.y, 11.0f);
            EXPECT_NEAR(high, headerBottom, 0.05f);
            EXPECT_NEAR(low, bannerTop, 0.05f);
            break;
        }
        EXPECT_NEAR(view->size(), (at.y) * std::tan(30.0f * Engine::MathF::Deg2Rad), 1e-4f);
    }
}

// A board over the world on a canvas as wide as the reference (1080 units)
// and as tall as the screen: where the camera keeps its view the board keeps
// its place; elsewhere it moves and scales with the world under it.
TEST(StayOverWorld, StaysOverTheWorldPlaceItCoversOnTheReferenceScreen) {
    struct Case {
        int width, height;
        float size, low, high;
    };
    const Case cases[] = {
        {540, 960, 9.6f, -4.3f, 6.9f},   // kept: no change
        {768, 1024, 9.6f, -4.3f, 6.9f},  // slid
        {768, 1024, 3.0f, -2.32f, 2.3f}, // grown
        {540, 1170, 9.6f, -4.3f, 6.9f},  // a taller phone: widened, so not grown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", half-height " << c.size);
        GameStartScope scope;
        Engine::Screen::SetResolution(c.width, c.height);
        const float unitsPerPixel = 1080.0f / static_cast<float>(c.width);
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->sizeDelta({1080, static_cast<float>(c.height) * unitsPerPixel});
        Engine::RectTransform* board = Engine::RectTransform::Create("Board", canvas);
        board->sizeDelta({1080, 1920});
        board->anchoredPosition({120, -630});
        auto* follow = board->sceneObject()->AddComponent<StayOverWorld>();
        KeepWorldInView* view = MakeView(c.size, c.low, c.high);
        follow->m_View = Engine::Handle<KeepWorldInView>(view);
        scope.RunFrames(1);
        // The world point under the board's middle on the reference screen
        // (1920 canvas units to the camera's 2 x size).
        const float designUnit = 1920.0f / (2 * c.size);
        const Engine::Vector3 under(120 / designUnit, -630 / designUnit, 0);
        const auto* camera = view->GetComponent<Engine::Camera>();
        const Engine::Vector3 onScreen = camera->WorldToScreenPoint(under);
        EXPECT_NEAR(board->anchoredPosition().x, (onScreen.x - static_cast<float>(c.width) / 2) * unitsPerPixel, 0.01f);
        EXPECT_NEAR(board->anchoredPosition().y, (onScreen.y - static_cast<float>(c.height) / 2) * unitsPerPixel,
                    0.01f);
        // A world unit on the board now is as long as on the screen.
        const float unitNow = static_cast<float>(c.height) * unitsPerPixel / (2 * camera->orthographicSize());
        EXPECT_NEAR(board->transform()->localScale().x, unitNow / designUnit, 1e-5f);
        EXPECT_NEAR(board->transform()->localScale().y, unitNow / designUnit, 1e-5f);
        // Never drawn larger than on the reference screen.
        EXPECT_LE(board->transform()->localScale().x, 1.0f + 1e-6f);
        if (c.width == 540) {
            EXPECT_NEAR(board->anchoredPosition().y, -630.0f, 1e-3f);
            EXPECT_NEAR(board->transform()->localScale().x, 1.0f, 1e-6f);
        }
        if (c.height == 960) {
            EXPECT_EQ(board->anchoredPosition().y, -630.0f);
            EXPECT_EQ(board->transform()->localScale().x, 1.0f);
        }
    }
}

// A perspective camera tilted down 12 degrees and turned `yaw` (as the
// sushi's), at `at` under `rig` (or at the root), keeping the rows from -3.8
// to 5.3 in view, and a board over its world on a canvas 1080 units wide for
// a screen `width` x `height`.
struct TiltedScene {
    Engine::Camera* camera;
    Engine::RectTransform* board;
};
TiltedScene MakeTiltedScene(Engine::Transform* rig, Engine::Vector3 at, float yaw, int width, int height) {
    Engine::SceneObject* go =
        rig != nullptr ? Engine::SceneObject::Create("Camera", rig) : Engine::SceneObject::Create("Camera");
    go->SetActive(false);
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->fieldOfView(60);
    camera->transform()->localPosition(at);
    camera->transform()->rotation(Engine::Quaternion::Euler(12, yaw, 0));
    auto* view = go->AddComponent<KeepWorldInView>();
    view->m_Top = kTop;
    view->m_Bottom = kBottom;
    view->m_Low = -3.8f;
    view->m_High = 5.3f;
    view->m_Distance = 14.5f;
    Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
    canvas->sizeDelta({1080, static_cast<float>(height) * 1080.0f / static_cast<float>(width)});
    Engine::RectTransform* board = Engine::RectTransform::Create("Board", canvas);
    board->sizeDelta({1080, 1920});
    board->anchoredPosition({37.3f, -560.7f});
    auto* follow = board->sceneObject()->AddComponent<StayOverWorld>();
    follow->m_View = Engine::Handle<KeepWorldInView>(view);
    go->SetActive(true);
    return {camera, board};
}

// Once settled, a frame with nothing changed writes nothing: a tilted
// perspective camera (as the sushi's) slid or moved back, and a board over
// its world, keep bit for bit the place, size and scale they had.
TEST(StayOverWorld, ATiltedCameraAndItsBoardAreNotRewrittenWhenNothingChanged) {
    for (const auto [width, height] : {std::array<int, 2>{768, 1024}, std::array<int, 2>{960, 1280},
                                       std::array<int, 2>{540, 1170}, std::array<int, 2>{540, 960}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        GameStartScope scope;
        Engine::Screen::SetResolution(width, height);
        const auto [camera, board] = MakeTiltedScene(nullptr, {-2, 4.5f, -14}, 0, width, height);
        scope.RunFrames(2);
        const Engine::Vector3 at = camera->transform()->position();
        const Engine::Vector2 place = board->anchoredPosition();
        const Engine::Vector3 scale = board->transform()->localScale();
        scope.RunFrames(2);
        const Engine::Vector3 atNow = camera->transform()->position();
        const Engine::Vector2 placeNow = board->anchoredPosition();
        const Engine::Vector3 scaleNow = board->transform()->localScale();
        EXPECT_EQ(std::memcmp(&at, &atNow, sizeof at), 0) << "the camera was moved";
        EXPECT_EQ(std::memcmp(&place, &placeNow, sizeof place), 0) << "the board was moved";
        EXPECT_EQ(std::memcmp(&scale, &scaleNow, sizeof scale), 0) << "the board was scaled";
    }
}

// A camera turned a little sideways on a rig that pans: each frame the
// camera is slid back to its height, which float rounding leaves a hair off;
// the board over its world is not rewritten for that hair.
TEST(StayOverWorld, ABoardIsNotRewrittenForTheRoundingOfACameraSlidBackEachFrame) {
    GameStartScope scope;
    Engine::Screen::SetResolution(768, 1024);
    Engine::SceneObject* rig = Engine::SceneObject::Create("Rig");
    const Engine::RectTransform* board = MakeTiltedScene(rig->transform(), {0, 4.5f, -14}, 7, 768, 1024).board;
    scope.RunFrames(2);
    const Engine::Vector2 place = board->anchoredPosition();
    int rewritten = 0;
    for (int frame = 0; frame < 60; ++frame) {
        rig->transform()->position(rig->transform()->position() + Engine::Vector3(0.05f, 0, 0));
        scope.RunFrames(1);
        const Engine::Vector2 now = board->anchoredPosition();
        if (std::memcmp(&place, &now, sizeof now) != 0) ++rewritten;
        EXPECT_NEAR(now.y, place.y, 0.01f);
    }
    EXPECT_EQ(rewritten, 0);
}

// The camera is fitted once a frame however many boards follow it: a move
// made after this frame's fit stays until the next frame's.
TEST(KeepWorldInView, IsFittedOnceAFrame) {
    GameStartScope scope;
    Engine::Screen::SetResolution(768, 1024);
    KeepWorldInView* view = MakeView(9.6f, -4.3f, 6.9f);
    scope.RunFrames(1);
    Engine::Transform* t = view->transform();
    const Engine::Vector3 fitted = t->position();
    ASSERT_GT(fitted.y, 0.0f); // slid
    t->position({0, 0, -10});
    view->FitThisFrame();
    EXPECT_EQ(t->position().y, 0.0f);
    scope.RunFrames(1);
    EXPECT_EQ(t->position().y, fitted.y);
}

} // namespace
} // namespace Corbell::Game
