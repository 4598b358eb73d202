/*
 * Asks which graphics lie under a screen point and in what order from front to back. The tests
 * build canvases and graphics and then query NamesAt or TopAt, where an empty name means no hit.
 * The screen is 1080 x 1920 with its centre at (540, 960), and on an unscaled overlay canvas one
 * unit is one pixel, so offsets such as 540 + 30 compare directly with half widths. The last tests
 * go through cameras instead.
 */
#include "ui_fixture.h"

#include <functional>

namespace Engine {
namespace {

using testing::UIFixture;
using Names = std::vector<std::string>;

class RaycastTest : public UIFixture {};

TEST_F(RaycastTest, HitsAreOrderedByCanvasSortingOrderThenDrawOrder) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Image* back = MakeGraphic("Back", low);
    MakeGraphic("Front", back);  // child of Back: drawn after it
    MakeGraphic("Sibling", low); // later sibling of Back: drawn after both
    // Half of 50 is 25, so the point 30 to the right of the centre, used at the end, misses Popup
    // but still hits the other three.
    MakeGraphic("Popup", high, {0, 0}, {50, 50});
    EXPECT_EQ(NamesAt(kCentre), (Names{"Popup", "Sibling", "Front", "Back"}));

    // Raising the lower canvas above puts all of it in front.
    low->sortingOrder(10);
    EXPECT_EQ(NamesAt(kCentre), (Names{"Sibling", "Front", "Back", "Popup"}));

    // Moving a sibling first puts it behind.
    SceneObject::Find("Low/Sibling")->transform()->SetAsFirstSibling();
    EXPECT_EQ(NamesAt(kCentre), (Names{"Front", "Back", "Sibling", "Popup"}));

    // Outside a graphic's rect nothing of it is hit.
    EXPECT_EQ(NamesAt({540 + 30, 960}), (Names{"Front", "Back", "Sibling"}));
}

TEST_F(RaycastTest, NestedCanvasesSortByTheirOwnOrderOrTheirParents) {
    Canvas* root = MakeCanvas("Root", 0);
    Canvas* panelA = MakeNestedCanvas("PanelA", root, 30);
    Canvas* panelB = MakeNestedCanvas("PanelB", root, 20);
    MakeGraphic("A", panelA);
    MakeGraphic("B", panelB);
    MakeGraphic("Plain", root);
    // The orders 30 and 20 beat the root's 0, so A is in front of B and Plain although it comes
    // first in the hierarchy.
    EXPECT_EQ(NamesAt(kCentre), (Names{"A", "B", "Plain"}));
    EXPECT_EQ(panelA->renderSortingOrder(), 30);

    // Without override sorting a nested canvas draws with its parent, in
    // hierarchy order (B comes after A, Plain after both).
    panelA->overrideSorting(false);
    panelB->overrideSorting(false);
    EXPECT_EQ(panelB->renderSortingOrder(), 0);
    EXPECT_EQ(NamesAt(kCentre), (Names{"Plain", "B", "A"}));
}

TEST_F(RaycastTest, EqualSortingOrdersPutTheLaterRootCanvasInFront) {
    Canvas* first = MakeCanvas("First", 3);
    Canvas* second = MakeCanvas("Second", 3);
    MakeGraphic("One", first);
    MakeGraphic("Two", second);
    EXPECT_EQ(NamesAt(kCentre), (Names{"Two", "One"}));
}

// One way to make a graphic unhittable. The panel between the two arguments is reached as the
// target's parent.
struct NeverHitCase {
    const char* name;
    std::function<void(Image* target, Canvas* canvas)> change;
};

TEST_F(RaycastTest, HiddenInactiveNonTargetAndParkedGraphicsAreNeverHit) {
    const NeverHitCase cases[] = {
        {"inactive object", [](Image* g, Canvas*) { g->sceneObject()->SetActive(false); }},
        {"inactive parent", [](Image* g, Canvas*) { g->transform()->parent()->sceneObject()->SetActive(false); }},
        {"disabled graphic", [](Image* g, Canvas*) { g->enabled(false); }},
        {"not a raycast target", [](Image* g, Canvas*) { g->raycastTarget(false); }},
        {"on the hidden layer", [](Image* g, Canvas*) { g->sceneObject()->layer(UILayers::kHidden); }},
        {"parked out of sight", [](Image* g, Canvas*) {
             g->transform()->parent()->localPosition({5000, 6000, 0});
         }},
        {"group does not block", [](Image* g, Canvas*) {
             g->transform()->parent()->sceneObject()->AddComponent<CanvasGroup>()->blocksRaycasts(false);
         }},
        {"ray caster disabled", [](Image*, Canvas* c) { c->GetComponent<GraphicRaycaster>()->enabled(false); }},
        {"canvas disabled", [](Image*, Canvas* c) { c->enabled(false); }},
    };
    for (const NeverHitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset clears the scene between cases, the event system included, so m_Events has to be
        // set again before it is used.
        World::Reset();
        m_Events = SceneObject::Create("EventSystem")->AddComponent<UIEventSystem>();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* panel = MakeGraphic("Panel", canvas, {0, 0}, {400, 400});
        // Panel covers the same point and would otherwise be the answer once Target is out of the
        // way.
        panel->raycastTarget(false);
        Image* target = MakeGraphic("Target", panel);
        // The target has to be hit first, so that the empty answer below is due to the change
        // alone.
        ASSERT_EQ(TopAt(kCentre), "Target");
        c.change(target, canvas);
        EXPECT_EQ(TopAt(kCentre), "");
    }
}

TEST_F(RaycastTest, HitAreasWithoutGeometryAreHitOnTheHiddenLayer) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeGraphic("Back", canvas);
    EmptyGraphic* area = MakeGraphic<EmptyGraphic>("Area", canvas);
    // An Image on this layer is not hit, but this graphic builds no vertices and still catches the
    // pointer. As the later sibling it lies in front of Back.
    area->sceneObject()->layer(UILayers::kHidden);
    EXPECT_EQ(area->BuildMesh().currentVertCount(), 0);
    EXPECT_EQ(TopAt(kCentre), "Area");
    area->sceneObject()->transform()->localPosition({5000, 6000, 0});
    EXPECT_EQ(TopAt(kCentre), "Back") << "parked, it is out of sight";
}

TEST_F(RaycastTest, PointsOffTheScreenHitNothing) {
    Canvas* canvas = MakeCanvas("Canvas");
    // The rect reaches far beyond the screen, so the misses at x = -1 and y = 1921 come from the
    // screen bounds and not from the rect.
    MakeGraphic("Huge", canvas, {0, 0}, {5000, 5000});
    EXPECT_EQ(TopAt({10, 10}), "Huge");
    EXPECT_EQ(TopAt({-1, 10}), "");
    EXPECT_EQ(TopAt({10, 1921}), "");
}

TEST_F(RaycastTest, CanvasGroupIgnoringParentsStillBlocks) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* outer = canvas->sceneObject()->AddComponent<CanvasGroup>();
    outer->blocksRaycasts(false);
    outer->alpha(0.5f);
    Image* img = MakeGraphic("Img", canvas);
    EXPECT_EQ(TopAt(kCentre), "");
    auto* inner = img->sceneObject()->AddComponent<CanvasGroup>();
    // Ignoring the parents cuts off both settings of the outer group: hits are no longer let
    // through, and the alpha is 0.5 instead of 0.5 x 0.5 = 0.25.
    inner->ignoreParentGroups(true);
    inner->alpha(0.5f);
    EXPECT_EQ(TopAt(kCentre), "Img");
    EXPECT_NEAR(img->inheritedAlpha(), 0.5f, 1e-6);
}

TEST_F(RaycastTest, AlphaHitTestUsesTheSpritePixels) {
    // Left half opaque, right half transparent.
    auto tex = std::make_shared<Texture2D>(4, 4);
    // Only columns 0 and 1 are written; the right half relies on a new texture starting out
    // transparent.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) tex->SetPixel32(x, y, {255, 255, 255, 255});
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeGraphic("Round", canvas);
    img->sprite(Sprite::Create(tex, Rect(0, 0, 4, 4)));
    EXPECT_EQ(TopAt({540 + 30, 960}), "Round") << "no threshold: the whole rect";
    img->alphaHitTestMinimumThreshold(0.5f);
    EXPECT_EQ(TopAt({540 - 30, 960}), "Round");
    EXPECT_EQ(TopAt({540 + 30, 960}), "");
}

TEST_F(RaycastTest, MasksClipHitsToTheirRect) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* viewport = MakeGraphic("Viewport", canvas, {0, 0}, {100, 100});
    viewport->raycastTarget(false);
    viewport->sceneObject()->AddComponent<RectClip>();
    // The row reaches 150 to the side and the viewport only 50, so a point at 120 is on the row
    // but clipped.
    MakeGraphic("Row", viewport, {0, 0}, {300, 20});
    EXPECT_EQ(TopAt(kCentre), "Row");
    EXPECT_EQ(TopAt({540 + 120, 960}), "") << "outside the mask";
    SceneObject::Find("Canvas/Viewport")->GetComponent<RectClip>()->enabled(false);
    EXPECT_EQ(TopAt({540 + 120, 960}), "Row");
}

TEST_F(RaycastTest, WorldCanvasesAreHitThroughTheMainCamera) {
    SceneObject* camGo = SceneObject::Create("Main");
    // The canvas gets no camera of its own, so its event camera is the main one, found by this
    // tag.
    camGo->tag("MainCamera");
    Camera* cam = camGo->AddComponent<Camera>(); // perspective, looking along +z from the origin
    Canvas* canvas = MakeCanvas("Board");
    canvas->renderMode(RenderMode::WorldSpace);
    RectTransform* rt = RectTransform::Of(canvas);
    rt->sizeDelta({400, 400});
    rt->transform()->position({2, 0, 10});
    rt->transform()->localScale({0.01f, 0.01f, 0.01f}); // 4 x 4 world units
    MakeGraphic("Tile", canvas, {0, 0}, {100, 100});
    EXPECT_EQ(canvas->eventCamera(), cam);
    Vector3 s = cam->WorldToScreenPoint({2, 0, 10});
    EXPECT_EQ(TopAt({s.x, s.y}), "Tile");
    Vector3 off = cam->WorldToScreenPoint({2.6f, 0, 10}); // beyond the tile's half width of 0.5
    EXPECT_EQ(TopAt({off.x, off.y}), "");
    // Behind the camera nothing is hit.
    rt->transform()->position({2, 0, -10});
    // The ray through the same screen point runs forward from the camera, so a canvas at z = -10
    // is out of its reach.
    EXPECT_EQ(TopAt({s.x, s.y}), "");
}

TEST_F(RaycastTest, AMaskNeedsItsGraphicToClip) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* frame = MakeGraphic("Frame", canvas, {0, 0}, {100, 100});
    auto* mask = frame->sceneObject()->AddComponent<Mask>();
    MakeGraphic("Wide", frame, {0, 0}, {400, 20});
    EXPECT_EQ(TopAt({540 + 150, 960}), "");
    frame->enabled(false);
    EXPECT_TRUE(mask->MaskEnabled()) << "a disabled graphic still shapes the mask";
    EXPECT_EQ(TopAt({540 + 150, 960}), "");
    // This destroys the Image component, not its object. Mask and child live on, but without a
    // graphic the mask no longer clips.
    Object::DestroyImmediate(frame);
    EXPECT_FALSE(mask->MaskEnabled());
    EXPECT_EQ(TopAt({540 + 150, 960}), "Wide");
}

TEST_F(RaycastTest, CameraCanvasesAreHitThroughTheirCamera) {
    SceneObject* camGo = SceneObject::Create("UICamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographic(true);
    // The size is half the visible height, so 100 pixels make one unit and half of the 1080 pixels
    // is 5.4. The canvas plane lies 10 in front of the camera, at -50 + 10 = -40.
    cam->orthographicSize(9.6f); // 1920 px -> 19.2 units
    camGo->transform()->position({100, 0, -50});
    Canvas* canvas = MakeCanvas("CamCanvas");
    canvas->renderMode(RenderMode::ScreenSpaceCamera);
    canvas->worldCamera(cam);
    canvas->planeDistance(10);
    Canvas* overlay = MakeCanvas("Overlay", -100);
    MakeGraphic("InWorld", canvas, {200, 0}, {100, 100});
    MakeGraphic("OnTop", overlay, {200, 0}, {100, 100});
    auto corners = RectTransform::Of(canvas)->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 100 - 5.4f, 1e-3);
    EXPECT_NEAR(corners[0].z, -40, 1e-3);
    EXPECT_EQ(NamesAt({740, 960}), (Names{"OnTop", "InWorld"})) << "overlays are in front of camera canvases";
    // A layer the camera does not see is not hit on its canvas.
    cam->cullingMask(~(1 << UILayers::kUI));
    EXPECT_EQ(NamesAt({740, 960}), (Names{"OnTop"}));
    // The screen point of the object centre, as input scripts tap it.
    auto p = InputScript::ScreenPointOf("CamCanvas/InWorld");
    // The point follows from the object's position, so it is found even though the camera no
    // longer sees the layer.
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 740, 1e-2);
    EXPECT_NEAR(p->y, 960, 1e-2);
}

} // namespace
} // namespace Engine
