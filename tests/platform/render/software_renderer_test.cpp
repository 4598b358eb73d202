#include "platform/render/SoftwareRenderer.h"

#include "RenderTestUtil.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace Engine {
namespace {

// Reads the record of the last RenderFrame, so a frame must have been rendered since the scene
// last changed. The object must not be null.
bool Drew(const SoftwareRenderer& r, const SceneObject* go) {
    const auto& drawn = r.lastFrame();
    return std::any_of(drawn.begin(), drawn.end(), [&](const auto& d) { return d.objectId == go->id(); });
}

// The list is in drawing order, so a higher index lies further in front. The result is -1 if the
// object was not drawn, and its first entry if it was drawn more than once.
int DrawIndex(const SoftwareRenderer& r, const SceneObject* go) {
    const auto& drawn = r.lastFrame();
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i].objectId == go->id()) return static_cast<int>(i);
    return -1;
}

class GoldenScene : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(240, 320);
        ASSERT_TRUE(RenderTest::BuildGoldenScene());
        engine.RunFrames(2);
        // The frame has the size of the screen, so one screen point is one pixel. At(45, 100)
        // reads row 320 - 1 - 100 = 219.
        frame.Resize(Screen::width(), Screen::height());
        renderer.RenderFrame(frame);
    }
    // A screen point (bottom-left origin) on the frame.
    Color32 At(int x, int y) const { return frame.GetPixel(x, frame.height() - 1 - y); }

    EngineTestScope engine;
    SoftwareRenderer renderer;
    Surface frame;
};

TEST_F(GoldenScene, MatchesTheStoredPicture) { RenderTest::ExpectMatchesGolden(frame, "golden_scene.png"); }

TEST_F(GoldenScene, HiddenParkedAndInactiveObjectsAreNotDrawn) {
    for (const char* path : {"Back/HiddenLayer", "Back/Parked"}) {
        SceneObject* go = SceneObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        EXPECT_FALSE(Drew(renderer, go)) << path;
    }
    // Their colour (magenta) appears nowhere.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            Color32 c = frame.GetPixel(x, y);
            // ASSERT stops at the first magenta pixel, where EXPECT would report thousands of
            // them.
            ASSERT_FALSE(c.r == 255 && c.g == 0 && c.b == 255) << x << "," << y;
        }
    // Shows that the record does hold drawn objects, so the checks for absence above mean
    // something.
    EXPECT_TRUE(Drew(renderer, SceneObject::Find("Back/Card")));
}

TEST_F(GoldenScene, SortingOrderBeatsSearchOrder) {
    // Front comes first in the file but sorts above Back.
    EXPECT_GT(DrawIndex(renderer, SceneObject::Find("Front/Badge")), DrawIndex(renderer, SceneObject::Find("Back/Card")));
}

TEST_F(GoldenScene, MaskClipsItsChildren) {
    // The window spans x 125..225 on screen (reference 480 wide at half
    // scale); its child reaches beyond and is cut at the window's right edge.
    Color32 inside = At(223, 130);
    // Both points lie 2 pixels from the edge at 225, one on either side, so smoothing of the edge
    // itself cannot decide the result.
    Color32 beyond = At(227, 130);
    EXPECT_EQ(inside.r, 0xE0);
    EXPECT_NE(beyond.r, 0xE0);
}

TEST_F(GoldenScene, CanvasGroupAlphaFades) {
    // Green at half alpha over the dark panel.
    Color32 c = At(45, 100);
    // Half of each colour gives (224 + 42) / 2 = 133, and 2 levels are allowed for rounding.
    EXPECT_NEAR(c.g, (0xE0 + 0x2A) / 2, 2);
}

// ---- draw order ---------------------------------------------------------------

struct OrderCase {
    const char* name;
    int orderA, orderB;      // sorting orders of canvas A and canvas B
    bool bNestedInA;         // B is a canvas below A's object
    bool bOverrides;         // B overrides sorting (nested only)
    bool aInFront;           // which colour shows where both overlap
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DrawOrder : public ::testing::TestWithParam<OrderCase> {};

// Canvas A holds a red square and canvas B a blue one, both 60 x 60 around the middle of the
// screen. The colour at (50, 50) therefore tells which canvas was drawn last.
TEST_P(DrawOrder, FollowsCanvasSorting) {
    const OrderCase& c = GetParam();
    EngineTestScope engine;
    Screen::SetResolution(100, 100);
    auto makeCanvas = [](const char* name, int order, Transform* parent) {
        RectTransform* rt = RectTransform::Create(name, parent);
        auto* canvas = rt->sceneObject()->AddComponent<Canvas>();
        canvas->sortingOrder(order);
        return canvas;
    };
    auto makeSquare = [](Canvas* canvas, Color color) {
        RectTransform* rt = RectTransform::Create("Square", canvas->transform());
        rt->sizeDelta({60, 60});
        rt->sceneObject()->AddComponent<Image>()->color(color);
        return rt->sceneObject();
    };
    // A is created before B, and the equal-order case depends on this: with both orders at 0 the
    // later canvas is expected in front.
    Canvas* a = makeCanvas("A", c.orderA, nullptr);
    makeSquare(a, Color::red());
    Canvas* b = makeCanvas("B", c.orderB, c.bNestedInA ? a->transform() : nullptr);
    b->overrideSorting(c.bOverrides);
    // B is created after A's square and would otherwise be A's last child, in front even without
    // an override. Moved to the first place it lies behind by sibling order, so the nested case
    // with order 5 comes to the front only if the override counts.
    if (c.bNestedInA) {
        // The nested canvas sits before A's square among A's children.
        b->transform()->SetSiblingIndex(0);
        RectTransform::Of(b->sceneObject())->sizeDelta({100, 100});
    }
    makeSquare(b, Color::blue());

    SoftwareRenderer renderer;
    Surface frame(100, 100);
    renderer.RenderFrame(frame);
    Color32 mid = frame.GetPixel(50, 50);
    // Both squares are opaque, so exactly one of the two channels reaches 255. An empty middle
    // would fail one of these checks.
    EXPECT_EQ(mid.r == 255, c.aInFront) << c.name;
    EXPECT_EQ(mid.b == 255, !c.aInFront) << c.name;
}

// Orders 0 and 5 appear twice for a nested B: without the override the 5 is ignored and A's red
// shows, with it B's blue shows. In the last case -1 sorts below A's 3, so an overriding child
// goes behind its parent canvas.
INSTANTIATE_TEST_SUITE_P(Canvases, DrawOrder,
                         ::testing::Values(
                             OrderCase{"higher order in front", 2, 1, false, false, true},
                             OrderCase{"lower order behind", 0, 1, false, false, false},
                             OrderCase{"equal order: later in search order in front", 0, 0, false, false, false},
                             OrderCase{"nested without override: sibling order", 0, 5, true, false, true},
                             OrderCase{"nested with override: its own order", 0, 5, true, true, false},
                             OrderCase{"nested override below its parent", 3, -1, true, true, true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "higher order in front" becomes "higher_order_in_front".
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string n = info.param.name;
                             std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return n;
                         });

TEST(SoftwareRenderer, OverlayCanvasesDrawOverCameraCanvases) {
    EngineTestScope engine;
    Screen::SetResolution(100, 100);
    auto* camGo = SceneObject::Create("Main Camera");
    camGo->tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic(true);
    cam->clearFlags(CameraClearFlags::SolidColor);
    cam->backgroundColor(Color::black());
    camGo->transform()->position({0, 0, -10});

    // The sorting orders are set against the expected result: by number alone, -5 would put the
    // overlay behind the camera canvas with its 10.
    RectTransform* overlay = RectTransform::Create("Overlay");
    overlay->sceneObject()->AddComponent<Canvas>()->sortingOrder(-5);
    RectTransform* onCamera = RectTransform::Create("OnCamera");
    auto* camCanvas = onCamera->sceneObject()->AddComponent<Canvas>();
    camCanvas->renderMode(RenderMode::ScreenSpaceCamera);
    camCanvas->worldCamera(cam);
    camCanvas->sortingOrder(10);
    camCanvas->planeDistance(5);
    for (auto [rt, color] : {std::pair{overlay, Color::red()}, std::pair{onCamera, Color::blue()}}) {
        RectTransform* sq = RectTransform::Create("Square", rt);
        // Anchors at opposite corners with no extra size stretch the square over its whole canvas,
        // so both squares cover the middle pixel.
        sq->SetAnchors({0, 0}, {1, 1});
        sq->sizeDelta({0, 0});
        sq->sceneObject()->AddComponent<Image>()->color(color);
    }
    SoftwareRenderer renderer;
    Surface frame(100, 100);
    renderer.RenderFrame(frame);
    EXPECT_EQ(frame.GetPixel(50, 50).r, 255);
    // An ASSERT, because the next line reads entry 0. The camera canvas's square must come first
    // in drawing order, which puts the overlay on top.
    ASSERT_EQ(renderer.lastFrame().size(), 2u);
    EXPECT_EQ(renderer.lastFrame()[0].objectId, onCamera->transform()->GetChild(0)->sceneObject()->id());
}

TEST(SoftwareRenderer, ScalesTheScreenOntoASmallerTarget) {
    EngineTestScope engine;
    Screen::SetResolution(200, 200);
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    RectTransform* sq = RectTransform::Create("Left", root);
    sq->SetAnchors({0, 0}, {0.5f, 1});
    sq->sizeDelta({0, 0});
    sq->sceneObject()->AddComponent<Image>()->color(Color::green());
    SoftwareRenderer renderer;
    Surface frame(50, 50);
    renderer.RenderFrame(frame);
    // The scale is 50 / 200 = 0.25, so the left half, 100 points wide, ends at column 25. Column
    // 24 is the last green one and 25 the first without it.
    EXPECT_EQ(frame.GetPixel(24, 10).g, 255);
    EXPECT_EQ(frame.GetPixel(25, 10).g, 0);
}

TEST(SoftwareRenderer, ToggleShowsItsCheckmarkOnlyWhileOn) {
    EngineTestScope engine;
    Screen::SetResolution(100, 100);
    // The taps below go through the UI event system and the raycaster on the canvas, so both are
    // needed besides the toggle itself.
    SceneObject::Create("EventSystem")->AddComponent<UIEventSystem>();
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    root->sceneObject()->AddComponent<GraphicRaycaster>();
    RectTransform* box = RectTransform::Create("Box", root);
    box->sizeDelta({60, 60});
    box->sceneObject()->AddComponent<Image>()->color(Color::red());
    auto* toggle = box->sceneObject()->AddComponent<Toggle>();
    RectTransform* mark = RectTransform::Create("Mark", box);
    mark->sizeDelta({20, 20});
    auto* check = mark->sceneObject()->AddComponent<Image>();
    check->color(Color::blue());
    // The mark lies over the middle of the box. As a raycast target it could take a tap meant for
    // the box.
    check->raycastTarget(false);
    // Hands the mark to the toggle, which from then on shows or hides it according to isOn.
    toggle->graphic(check);

    SoftwareRenderer renderer;
    Surface frame(100, 100);
    // Renders anew on each call, so the colour shows the present state. Later direct reads of the
    // frame see the picture from the latest call.
    auto centre = [&] {
        renderer.RenderFrame(frame);
        return frame.GetPixel(50, 50);
    };
    // Off: the box shows through where the mark would be; the mark is not drawn.
    EXPECT_EQ(centre(), Color32(255, 0, 0, 255));
    EXPECT_FALSE(Drew(renderer, mark->sceneObject()));
    // Tapped on, then off again.
    for (bool on : {true, false}) {
        InputScript::TapObject("Canvas/Box");
        // A scripted tap is spread over frames; running the pending ones completes it before isOn
        // is read.
        engine.RunFrames(InputScript::pendingFrames());
        ASSERT_EQ(toggle->isOn(), on);
        EXPECT_EQ(centre(), on ? Color32(0, 0, 255, 255) : Color32(255, 0, 0, 255));
        // The box covers x 20 to 80 and the mark 40 to 60, so column 25 shows the box in either
        // state.
        EXPECT_EQ(frame.GetPixel(25, 50), Color32(255, 0, 0, 255)); // the box beside the mark
    }
    // A part-way render alpha blends the mark over the box.
    check->renderAlpha(0.5f);
    // The loop leaves the toggle off, so the mark shows here only through the alpha just set by
    // hand; no engine frame runs in between. Half of 255 is 127.5 for both channels, hence the
    // tolerance.
    Color32 half = centre();
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.b, 127, 2);
}

TEST(SoftwareRenderer, MaskWithoutItsGraphicStillClips) {
    EngineTestScope engine;
    Screen::SetResolution(100, 100);
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    RectTransform* window = RectTransform::Create("Window", root);
    window->sizeDelta({40, 40});
    window->sceneObject()->AddComponent<Image>()->color(Color::red());
    window->sceneObject()->AddComponent<Mask>()->showMaskGraphic(false);
    RectTransform* child = RectTransform::Create("Child", window);
    // The child spans x 10 to 90 but the window only 30 to 70. Column 75 therefore lies inside the
    // child and outside the mask.
    child->sizeDelta({80, 20});
    child->sceneObject()->AddComponent<Image>()->color(Color::blue());
    SoftwareRenderer renderer;
    Surface frame(100, 100);
    renderer.RenderFrame(frame);
    EXPECT_EQ(frame.GetPixel(50, 40).r, 0);   // the mask's own graphic is hidden
    EXPECT_EQ(frame.GetPixel(50, 50).b, 255); // the child inside the window
    EXPECT_EQ(frame.GetPixel(75, 50).b, 0);   // and cut beyond it
}

// A 20-unit text at the top left of a 200 x 100 screen, 100 wide.
Text* LeftLabel(const std::string& value) {
    Screen::SetResolution(200, 100);
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    RectTransform* rt = RectTransform::Create("Label", root);
    rt->SetAnchors({0, 0}, {0, 1});
    rt->pivot({0, 0.5f});
    rt->sizeDelta({100, 0});
    auto* text = rt->sceneObject()->AddComponent<Text>();
    text->fontSize(20);
    text->text(value);
    text->alignment(TextAnchor::UpperLeft);
    return text;
}

TEST(SoftwareRenderer, TextFollowsTheLayoutMetric) {
    EngineTestScope engine;
    LeftLabel("WWWWWWWWWW"); // the rect is the metric's width of it; wider in the font
    SoftwareRenderer renderer;
    Surface frame(200, 100);
    renderer.RenderFrame(frame);
    // Ink stays inside the first line box (24 px high) and the rect (100 px).
    int minX = 1000, maxX = -1, maxY = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (frame.GetPixel(x, y).r > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "no text was drawn";
    EXPECT_LE(maxX, 100);
    EXPECT_GE(maxX, 90);
    EXPECT_LT(maxY, 24);
}

// The lines of one text share one size: a line that must shrink to fit
// shrinks the others with it, and its glyphs keep their shape.
TEST(SoftwareRenderer, ALineThatMustShrinkShrinksEveryLineOfItsText) {
    EngineTestScope engine;
    Text* text = LeftLabel("WWWWWWWWWW\nWWWWW"); // the first is wider in the font than the rect, the second fits
    SoftwareRenderer renderer;
    Surface frame(200, 100);
    renderer.RenderFrame(frame);
    // Each line's ink: its width and height, from its 24 px line box.
    auto ink = [&](int y0, int y1) {
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 200; ++x)
                if (frame.GetPixel(x, y).r > 0) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        return std::pair<int, int>{maxX - minX + 1, maxY - minY + 1};
    };
    const auto [w1, h1] = ink(0, 24);
    const auto [w2, h2] = ink(24, 48);
    ASSERT_GT(w1, 0);
    ASSERT_GT(w2, 0);
    EXPECT_LE(w1, 101);
    EXPECT_NEAR(w2 * 2, w1, 4) << "half the letters, half the width: the same letter size";
    EXPECT_NEAR(h1, h2, 1);
    // Shrunk, not squeezed: the glyphs are lower than the font draws them at 20 px.
    text->text("WWWWW");
    Surface alone(200, 100);
    renderer.RenderFrame(alone);
    int fullHeight = 0;
    for (int x = 0; x < 200; ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < 24; ++y)
            if (alone.GetPixel(x, y).r > 0) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top >= 0) fullHeight = std::max(fullHeight, bottom - top + 1);
    }
    EXPECT_LT(h1, fullHeight);
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(SoftwareRenderer, ColourTagsColourTheirRunsAcrossWrappedLines) {
    EngineTestScope engine;
    Screen::SetResolution(200, 100);
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    RectTransform* rt = RectTransform::Create("Label", root);
    rt->sizeDelta({200, 100});
    auto* text = rt->sceneObject()->AddComponent<Text>();
    text->fontSize(20);
    text->color(Color::white());
    text->alignment(TextAnchor::UpperLeft);
    // The metric (10 px a letter here) breaks after the first word, so the red run starts line two.
    text->text("HHHHHHHHHH <color=#FF0000>HHHHHHHHHHH HHH</color> HHH");
    SoftwareRenderer renderer;
    Surface frame(200, 100);
    renderer.RenderFrame(frame);
    // Counts ink in a half-open block of pixels. Strong red with little green is red text, and
    // strong red with strong green is white text; green from 64 to 128 counts as neither, which
    // leaves out blended edge pixels.
    auto inkIn = [&](int y0, int y1, int x0, int x1, bool red) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color32 c = frame.GetPixel(x, y);
                if (c.r > 128 && (red ? c.g < 64 : c.g > 128)) ++n;
            }
        return n;
    };
    std::vector<std::string> lines = text->Lines();
    // At 10 px a letter the first word, a space and the 11 red letters need 220 px, more than the
    // 200 available, so the line breaks there. The rest is 11 + 1 + 3 + 1 + 3 = 19 letters, or 190
    // px, and fits on line two. The tags themselves take no room.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(inkIn(0, 24, 0, 40, false), 0);   // line one starts white
    EXPECT_EQ(inkIn(0, 24, 0, 40, true), 0);
    // Columns 0 to 30 cover about the first three letters of line two, well inside the red run.
    EXPECT_GT(inkIn(24, 48, 0, 30, true), 0);   // line two starts red
    EXPECT_EQ(inkIn(24, 48, 0, 30, false), 0);
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

// A 12 x 12 sprite: a 3-pixel yellow border around green, border 3 on all sides.
std::shared_ptr<Sprite> FramedSprite() {
    auto tex = std::make_shared<Texture2D>(12, 12, "framed");
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool edge = x < 3 || y < 3 || x >= 9 || y >= 9;
            tex->SetPixel32(x, y, edge ? Color32{255, 255, 0, 255} : Color32{0, 255, 0, 255});
        }
    // Point filtering keeps the step between yellow and green hard, so a pixel can be matched to
    // an exact colour.
    tex->filterMode(FilterMode::Point);
    return Sprite::Create(tex, Rect(0, 0, 12, 12), {0.5f, 0.5f}, 100, Vector4(3, 3, 3, 3));
}

struct ImageCase {
    const char* name;
    Image::Type type;
    bool preserveAspect;
    int x;          // a column of the 60 x 40 rect, from its left edge, on its middle row
    char expected;  // 'y' border, 'g' centre, '-' nothing drawn
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class ImageTypes : public ::testing::TestWithParam<ImageCase> {};

// Draws the framed sprite in a 60 x 40 rect and sorts one pixel of its middle row into border,
// centre or nothing. That row runs through the green part of the sprite, so what a case sees
// depends on its column.
TEST_P(ImageTypes, DrawTheSpriteAsTheTypeSays) {
    const ImageCase& c = GetParam();
    EngineTestScope engine;
    Screen::SetResolution(100, 100);
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    RectTransform* rt = RectTransform::Create("Image", root);
    rt->sizeDelta({60, 40}); // x 20..80, y 30..70 on screen
    auto* image = rt->sceneObject()->AddComponent<Image>();
    image->sprite(FramedSprite());
    image->type(c.type);
    image->preserveAspect(c.preserveAspect);
    SoftwareRenderer renderer;
    Surface frame(100, 100);
    renderer.RenderFrame(frame);
    Color32 p = frame.GetPixel(20 + c.x, 50);
    // Exact colours are required. A blended colour gives '?', which no case expects, so it fails.
    char got = p.r == 255 && p.g == 255 ? 'y' : p.r == 0 && p.g == 255 ? 'g' : p.r == 0 && p.g == 0 ? '-' : '?';
    EXPECT_EQ(got, c.expected) << c.name;
}

// With the aspect kept, 12 x 12 grows to 40 x 40 and leaves (60 - 40) / 2 = 10 empty columns on
// either side, so column 5 is blank. The border is then 3 * 40 / 12 = 10 columns wide, and column
// 12 falls in it. For the tiled case, column 13 is texel 13 - 12 = 1.
INSTANTIATE_TEST_SUITE_P(Sprites, ImageTypes,
                         ::testing::Values(
                             // Simple stretches the sprite 5 x across: the border is 15 columns wide.
                             ImageCase{"simple_border_stretches", Image::Type::Simple, false, 10, 'y'},
                             // Sliced keeps the 3-pixel border.
                             ImageCase{"sliced_border_keeps_its_size", Image::Type::Sliced, false, 1, 'y'},
                             ImageCase{"sliced_centre_stretches", Image::Type::Sliced, false, 10, 'g'},
                             // Tiled repeats every 12 pixels: column 13 is the second tile's border.
                             ImageCase{"tiled_first_tile_centre", Image::Type::Tiled, false, 6, 'g'},
                             ImageCase{"tiled_second_tile_border", Image::Type::Tiled, false, 13, 'y'},
                             // Preserve aspect: a 40 x 40 square centred in the rect.
                             ImageCase{"aspect_leaves_the_sides", Image::Type::Simple, true, 5, '-'},
                             ImageCase{"aspect_square_border", Image::Type::Simple, true, 12, 'y'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoftwareRenderer, TruncatedTextDropsLinesThatDoNotFit) {
    EngineTestScope engine;
    Screen::SetResolution(200, 100);
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    RectTransform* rt = RectTransform::Create("Label", root);
    rt->sizeDelta({200, 30}); // y 35..65: room for one 24-pixel line
    auto* text = rt->sceneObject()->AddComponent<Text>();
    text->fontSize(20);
    text->alignment(TextAnchor::UpperLeft);
    text->text("first\nsecond");
    SoftwareRenderer renderer;
    Surface frame(200, 100);
    // One text and one renderer serve both modes, so a changed mode must take effect at the next
    // RenderFrame without an engine frame.
    for (VerticalWrapMode mode : {VerticalWrapMode::Truncate, VerticalWrapMode::Overflow}) {
        text->verticalOverflow(mode);
        renderer.RenderFrame(frame);
        // Rows are scanned downwards, so the last hit is the lowest row with ink; -1 means none.
        int lowest = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (frame.GetPixel(x, y).r > 0) lowest = y;
        // The first line takes rows 35 to 58. A second one would reach row 82, past the rect's end
        // at 65, so Truncate must leave no ink from row 59 on, while Overflow must draw there.
        if (mode == VerticalWrapMode::Truncate) EXPECT_LT(lowest, 35 + 24);
        else EXPECT_GE(lowest, 35 + 24);
    }
}

} // namespace
} // namespace Engine
