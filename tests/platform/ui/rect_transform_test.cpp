/*
 * Checks rect layout, canvas scaling, screen orientation and camera conversions against numbers
 * worked out by hand. The rect tests build one parent, hang children from it, and compare the
 * local rect with the world corners, where corner 0 is the bottom-left and corner 2 the top-right
 * before any rotation. The scaler test sets a screen size, adds a scaler to a new root canvas and
 * reads the resulting factor and size. Screen is reached through static calls, so a size or
 * rotation switch set in one step carries over to the next until it is set again or reset.
 */
#include "ui_fixture.h"

#include <cmath>

namespace Engine {
namespace {

using testing::UIFixture;

class RectTransformTest : public UIFixture {
protected:
    // A 400 x 200 parent whose pivot sits at the world origin.
    RectTransform* MakeParent() {
        // With no parent rect given and the pivot in the middle, the edges lie at x -200..200 and
        // y -100..100; the expected corners in the tests below are counted from these edges.
        RectTransform* p = RectTransform::Create("Parent");
        p->sizeDelta({400, 200});
        p->anchoredPosition({0, 0});
        return p;
    }
};

struct RectCase {
    const char* name;
    // Anchors are fractions of the parent's rect and the pivot a fraction of the rect's own, from
    // (0, 0) bottom-left to (1, 1) top-right. sizeDelta is added to the span between the anchors,
    // and anchoredPosition runs from the anchor point to the pivot.
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Measured from the pivot, so its corner is minus pivot times size: a 60 x 40 rect with pivot
    // (1, 1) starts at (-60, -40).
    Rect expectedRect;        // local
    Vector2 expectedWorldMin; // bottom-left world corner
};

TEST_F(RectTransformTest, RectAndCornersFollowAnchorsPivotAndSize) {
    // For the top-right case the anchor is the parent's corner (200, 100); moving by (-5, -5) puts
    // the pivot at (195, 95), and taking off the 60 x 40 size gives (135, 55). For the inset case
    // the anchors span 400 x 200, so a sizeDelta of (-20, -10) leaves 380 x 190.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {-50, -25}},
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {-200, -100}},
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {-190, -95}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {60, 40}, {-5, -5}, {-60, -40, 60, 40}, {135, 55}},
        {"bottom-left, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {3, 4}, {0, 0, 10, 10}, {-197, -96}},
        {"top stretch bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {-200, -30, 400, 30}, {-200, 70}},
    };
    RectTransform* parent = MakeParent();
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = RectTransform::Create(c.name, parent);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->pivot(c.pivot);
        rt->sizeDelta(c.sizeDelta);
        rt->anchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rt->rect(), c.expectedRect);
        auto corners = rt->GetWorldCorners();
        EXPECT_EQ(Vector2(corners[0]), c.expectedWorldMin);
        // The parent is neither scaled nor turned, so the size in the world equals the local one.
        EXPECT_EQ(Vector2(corners[2]) - Vector2(corners[0]), c.expectedRect.size());
        EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredChildOnItsCornerButDirectMovesWin) {
    RectTransform* parent = MakeParent();
    RectTransform* badge = RectTransform::Create("Badge", parent);
    // Both anchors sit on the parent's top-right corner, (200, 100), so an anchored position of
    // (-10, -10) gives the local position (190, 90).
    badge->SetAnchors({1, 1}, {1, 1});
    badge->sizeDelta({20, 20});
    badge->anchoredPosition({-10, -10});
    EXPECT_EQ(Vector2(badge->transform()->localPosition()), Vector2(190, 90));

    // The corner moves to (300, 150). The anchored position is what stays fixed, so the badge's
    // transform has to follow to (290, 140).
    parent->sizeDelta({600, 300});
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(Vector2(badge->transform()->localPosition()), Vector2(290, 140));

    // Parking a panel moves the transform itself: the anchored position follows.
    badge->transform()->localPosition({5000, 6000, 0});
    // Worked back from the corner at (300, 150): 5000 - 300 and 6000 - 150.
    EXPECT_EQ(badge->anchoredPosition(), Vector2(4700, 5850));
    // The parked offset is now kept like any other: corner (200, 100) plus (4700, 5850) is (4900,
    // 5950). No RectTransform read comes before the transform is checked this time, which is why
    // Sync is called.
    parent->sizeDelta({400, 200});
    badge->Sync(); // a read of the rect, or the frame's layout pass under a canvas
    EXPECT_EQ(Vector2(badge->transform()->localPosition()), Vector2(4900, 5950));
}

TEST_F(RectTransformTest, ANewChildStartsAtAnchoredPositionZeroUnderAnOffCentrePivot) {
    RectTransform* parent = MakeParent();
    parent->pivot({0, 1}); // its rect now hangs below and right of the world origin
    // The parent's rect now spans x 0..400 and y -200..0, with its centre at (200, -100). The
    // child's default 100 x 100 size puts its bottom-left corner 50 left of and 50 below that
    // centre.
    RectTransform* child = RectTransform::Create("Child", parent);
    EXPECT_EQ(child->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(Vector2(child->GetWorldCorners()[0]), Vector2(150, -150)); // centred on the parent's rect
    // Changing the anchors keeps the anchored position at zero, so the child itself moves: its
    // pivot goes to the parent's top-left corner, the world origin.
    child->SetAnchors({0, 1}, {0, 1});
    EXPECT_EQ(Vector2(child->GetWorldCorners()[0]), Vector2(-50, -50)); // centred on its top-left corner
}

TEST_F(RectTransformTest, OffsetsMoveTheEdgesOfAStretchedRect) {
    RectTransform* parent = MakeParent();
    RectTransform* rt = RectTransform::Create("Panel", parent);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->sizeDelta({0, 0});
    rt->anchoredPosition({0, 0});
    // offsetMin is the way from the lower-left anchor to the rect's lower-left corner, offsetMax
    // the same at the upper right; setting one must leave the other as it was. The width becomes
    // 400 - 10 - 30 = 360 and the height 200 - 20 - 40 = 140.
    rt->offsetMin({10, 20});
    rt->offsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rt->rect().size(), Vector2(360, 140));
    auto c = rt->GetWorldCorners();
    EXPECT_EQ(Vector2(c[0]), Vector2(-190, -80));
    EXPECT_EQ(Vector2(c[2]), Vector2(170, 60));

    // The anchors stay stretched, so the width is reached through sizeDelta: 100 wanted less the
    // 400 between the anchors is -300.
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_EQ(rt->rect().width, 100);
    EXPECT_EQ(rt->sizeDelta().x, -300);
}

TEST_F(RectTransformTest, ScaledAndRotatedParentsCarryTheCorners) {
    RectTransform* parent = MakeParent();
    parent->transform()->localScale({2, 2, 1});
    parent->transform()->localEulerAngles({0, 0, 90});
    RectTransform* rt = RectTransform::Create("Child", parent);
    rt->sizeDelta({10, 20});
    rt->anchoredPosition({5, 0});
    auto c = rt->GetWorldCorners();
    // Local (0..10, -10..10) scaled by 2, turned 90 degrees: x' = -y, y' = x.
    EXPECT_NEAR(c[0].x, 20, 1e-3);
    EXPECT_NEAR(c[0].y, 0, 1e-3);
    EXPECT_NEAR(c[2].x, -20, 1e-3);
    EXPECT_NEAR(c[2].y, 20, 1e-3);
}

struct ScalerCase {
    const char* name;
    int screenW, screenH;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    // 0 follows the width and 1 the height. The shrink case passes 0 and still expects the
    // height's ratio, so that mode does not go by this value.
    float matchValue;
    float expectedScale;
};

TEST_F(RectTransformTest, CanvasScalerSetsTheRootCanvasSize) {
    // Against the 720 x 1280 reference the width ratio is 1080 / 720 = 1.5 and the height ratio
    // 1920 / 1280 = 1.5, or 2400 / 1280 = 1.875 on the tall screen. Expand takes the smaller ratio
    // and shrink the larger. Halfway gives about 1.6771, where a plain average would give 1.6875;
    // the 1e-4 tolerance tells them apart.
    const ScalerCase cases[] = {
        {"constant pixel size", 1080, 1920, CanvasScaler::ScaleMode::ConstantPixelSize, {}, 0, 1.0f},
        {"match width", 1080, 1920, CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f},
        {"match height", 1080, 1920, CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f},
        {"tall screen, match height", 1080, 2400, CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1.875f},
        {"tall screen, halfway (log blend)", 1080, 2400, CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.5f * 1.875f)},
        {"expand", 1080, 2400, CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, 1.5f},
        {"shrink", 1080, 2400, CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, 1.875f},
    };
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetResolution(c.screenW, c.screenH);
        Canvas* canvas = MakeCanvas(c.name);
        auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode(c.mode);
        scaler->referenceResolution({720, 1280});
        scaler->screenMatchMode(c.match);
        scaler->matchWidthOrHeight(c.matchValue);
        // No frame has run since the scaler was added, so the factor must already reflect its
        // settings when read.
        EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4);
        // The canvas size is the screen divided by the factor: matching height on the tall screen
        // gives 576 x 1280 units, which the canvas's scale turns back into 1080 x 2400 in the
        // world.
        Rect r = RectTransform::Of(canvas)->rect();
        EXPECT_NEAR(r.width, c.screenW / c.expectedScale, 1e-2);
        EXPECT_NEAR(r.height, c.screenH / c.expectedScale, 1e-2);
        // The canvas still covers the screen exactly.
        auto corners = RectTransform::Of(canvas)->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, 0, 1e-2);
        EXPECT_NEAR(corners[2].y, c.screenH, 1e-2);
    }
    Screen::ResetToDefaults();
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
}

TEST_F(RectTransformTest, ScreenOrientationFollowsTheSides) {
    Screen::SetResolution(1920, 1080);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    // A side of zero or less is raised to 1.
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
}

// A fixed orientation turns the display; automatic rotation is recorded.
TEST_F(RectTransformTest, AFixedOrientationTurnsTheSidesAndRotationSwitchesAreKept) {
    struct Case {
        ScreenOrientation set;
        int width, height;
    };
    // The order of the rows matters, because each starts from the sides the one before left.
    // LandscapeLeft swaps 1080 x 1920, LandscapeRight finds the sides already wide and keeps them,
    // and Portrait swaps them back.
    const Case cases[] = {
        {ScreenOrientation::LandscapeLeft, 1920, 1080},  {ScreenOrientation::LandscapeRight, 1920, 1080},
        {ScreenOrientation::Portrait, 1080, 1920},       {ScreenOrientation::PortraitUpsideDown, 1080, 1920},
        {ScreenOrientation::AutoRotation, 1080, 1920},   // no fixed side: the display stays as it is
    };
    for (const Case& c : cases) {
        Screen::orientation(c.set);
        EXPECT_EQ(Screen::orientation(), c.set);
        EXPECT_EQ(Screen::width(), c.width) << static_cast<int>(c.set);
        EXPECT_EQ(Screen::height(), c.height) << static_cast<int>(c.set);
    }
    for (ScreenOrientation o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
                                ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight})
        EXPECT_TRUE(Screen::RotationAllowed(o)) << "all allowed at start";
    Screen::AllowRotation(ScreenOrientation::Portrait, false);
    Screen::AllowRotation(ScreenOrientation::AutoRotation, false);  // not a target: ignored
    EXPECT_FALSE(Screen::RotationAllowed(ScreenOrientation::Portrait));
    EXPECT_TRUE(Screen::RotationAllowed(ScreenOrientation::LandscapeLeft));
    EXPECT_FALSE(Screen::RotationAllowed(ScreenOrientation::AutoRotation));
    // The reset brings back the rotation switches as well as the screen size.
    Screen::ResetToDefaults();
    EXPECT_TRUE(Screen::RotationAllowed(ScreenOrientation::Portrait));
}

TEST(CameraTest, ConversionsRoundTripForOrthographicAndPerspective) {
    // A plain TEST has no fixture to start the engine, so the scope comes first and lasts until
    // the test ends.
    EngineTestScope engine;
    SceneObject* go = SceneObject::Create("Cam");
    go->tag("MainCamera");
    Camera* cam = go->AddComponent<Camera>();
    go->transform()->position({1, 2, -10});
    EXPECT_EQ(Camera::main(), cam);
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic(ortho);
        cam->orthographicSize(4);
        Vector3 world{3, -1, 5};
        Vector3 screen = cam->WorldToScreenPoint(world);
        // The screen point's z is the distance in front of the camera, from -10 to 5.
        // ScreenToWorldPoint needs it to find the point again along the view ray in perspective.
        EXPECT_NEAR(screen.z, 15, 1e-4);
        Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, world.x, 1e-3);
        EXPECT_NEAR(back.y, world.y, 1e-3);
        EXPECT_NEAR(back.z, world.z, 1e-3);
        // This point is straight ahead of the camera at (1, 2, -10), so it falls in the middle of
        // the view under both projections.
        Vector3 centre = cam->WorldToViewportPoint({1, 2, 0});
        EXPECT_NEAR(centre.x, 0.5f, 1e-5);
        EXPECT_NEAR(centre.y, 0.5f, 1e-5);
    }
    // Orthographic: the top edge of the view is orthographicSize above the centre.
    cam->orthographic(true);
    Vector3 top = cam->ViewportToWorldPoint({0.5f, 1, 10});
    // The camera's y of 2 plus the orthographic size of 4.
    EXPECT_NEAR(top.y, 6, 1e-4);
    EXPECT_NEAR(cam->aspect(), 1080.0f / 1920.0f, 1e-6);
    // With a target texture the pixel size and aspect come from the texture instead of the screen:
    // 256 / 128 = 2.
    cam->targetTexture(std::make_shared<RenderTexture>(256, 128));
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6);
    cam->Render();
    EXPECT_EQ(cam->targetTexture()->renderCount(), 1);
    // The main camera is found by its present tag, so taking the tag away leaves none.
    go->tag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
} // namespace Engine
