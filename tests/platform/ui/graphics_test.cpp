/*
 * Checks the measuring and wrapping of text, the meshes of images and custom graphics, the
 * components that modify those meshes, and how a graphic finds its canvas and depth. The fixture
 * supplies one canvas under which the tests make their graphics. Sizes and meshes are asked for
 * directly and compared with values worked out by hand, while one test steps frames to see when
 * the kept mesh is renewed. The small graphics and modifiers defined here play the part of a
 * program's own components.
 */
#include "ui_fixture.h"

#include <cmath>
#include <limits>

namespace Engine {
namespace {

using testing::UIFixture;

class GraphicsTest : public UIFixture {
protected:
    // This initializer runs after UIFixture's constructor but before a SetUp, so MakeCanvas can
    // rely only on what that constructor has prepared.
    Canvas* m_Canvas = MakeCanvas("Canvas");
};

struct TextCase {
    const char* name;
    std::string text;
    int fontSize;
    float width; // rect width (wrapping)
    // The preferred width ignores wrapping, while the height counts the wrapped lines: 14
    // characters at size 10 give 70 wide, and three lines at width 40 give 36 high.
    float preferredWidth, preferredHeight;
};

TEST_F(GraphicsTest, TextSizesFollowTheFixedMetric) {
    // A plain character is half the font size wide, a CJK one the full size, and a line is 1.2
    // times the size tall. "Hello" at 20 is thus 5 x 10 = 50 by 24, and two CJK characters with
    // '!' are 20 + 20 + 10 = 50.
    const TextCase cases[] = {
        {"empty", "", 20, 1000, 0, 0},
        {"one line", "Hello", 20, 1000, 50, 24},
        {"widest line counts", "ab\nabcd\nabc", 10, 1000, 20, 36},
        {"wide characters", "\xe4\xbd\xa0\xe5\xa5\xbd!", 20, 1000, 50, 24}, // two CJK + '!'
        {"rich text tags take no room", "<b>Hi</b> <color=#ff0000>you</color>", 10, 1000, 30, 12},
        {"not a known tag", "<x>", 10, 1000, 15, 12},
        {"wraps at spaces", "aaaa bbbb cccc", 10, 40, 70, 36},
        {"breaks a word longer than the line", "abcdefghij", 10, 20, 50, 36},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = MakeGraphic<Text>(c.name, m_Canvas, {0, 0}, {c.width, 100});
        t->fontSize(c.fontSize);
        t->text(c.text);
        EXPECT_NEAR(t->preferredWidth(), c.preferredWidth, 1e-4);
        EXPECT_NEAR(t->preferredHeight(), c.preferredHeight, 1e-4);
    }
    EXPECT_EQ(Text::LayoutLines("aaaa bbbb cccc", 10, 40), (std::vector<std::string>{"aaaa", "bbbb", "cccc"}));
    // "aaaa bbbb" is nine characters, 45 wide at size 10: it fits into 50 but not into the 40
    // above.
    EXPECT_EQ(Text::LayoutLines("aaaa bbbb cccc", 10, 50), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
    // Broken UTF-8 counts byte by byte and never reads past the end.
    EXPECT_EQ(Text::MeasureWidth(std::string("\xe4\xbd", 2), 10), 10);
}

TEST_F(GraphicsTest, OverflowTextDoesNotWrapAndLineSpacingScalesHeight) {
    Text* t = MakeGraphic<Text>("Label", m_Canvas, {0, 0}, {30, 100});
    t->fontSize(10);
    t->text("aaaa bbbb");
    t->horizontalOverflow(HorizontalWrapMode::Overflow);
    // The text is 45 wide in a rect of 30, so it would wrap without Overflow.
    EXPECT_EQ(t->Lines().size(), 1u);
    t->lineSpacing(2);
    EXPECT_NEAR(t->preferredHeight(), 24, 1e-4);
}

TEST_F(GraphicsTest, TruncationShowsTheLinesWhoseWholeHeightTheRectHolds) {
    // "aaaa bbbb cccc" at font size 10 wraps at 40 into three lines 12 tall.
    struct Case {
        const char* name;
        float height;
        VerticalWrapMode mode;
        float lineSpacing;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"room for all", 36, VerticalWrapMode::Truncate, 1, {"aaaa", "bbbb", "cccc"}},
        {"a little short drops the last", 35.9f, VerticalWrapMode::Truncate, 1, {"aaaa", "bbbb"}},
        {"two whole lines", 24, VerticalWrapMode::Truncate, 1, {"aaaa", "bbbb"}},
        {"less than one line", 11, VerticalWrapMode::Truncate, 1, {}},
        {"overflow shows all", 11, VerticalWrapMode::Overflow, 1, {"aaaa", "bbbb", "cccc"}},
        {"line spacing makes lines taller", 36, VerticalWrapMode::Truncate, 2, {"aaaa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = MakeGraphic<Text>(c.name, m_Canvas, {0, 0}, {40, c.height});
        t->fontSize(10);
        t->text("aaaa bbbb cccc");
        t->verticalOverflow(c.mode);
        t->lineSpacing(c.lineSpacing);
        // Lines gives the wrapped text whatever the height; only ShownLines applies the
        // truncation.
        EXPECT_EQ(t->Lines().size(), 3u);
        EXPECT_EQ(t->ShownLines(), c.shown);
    }
}

TEST_F(GraphicsTest, FillAmountIsClampedAndCutsTheQuad) {
    Image* img = MakeGraphic("Bar", m_Canvas, {0, 0}, {200, 20});
    // NaN needs its own case: every ordering comparison with it is false, so a simple clamp could
    // let it through. It has to become 0.
    for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {1.7f, 1.0f}, {0.25f, 0.25f},
                           {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        img->fillAmount(in);
        EXPECT_EQ(img->fillAmount(), out);
    }
    // The amount cuts the quad once the type is Filled; the method chooses the direction.
    img->type(Image::Type::Filled);
    img->fillMethod(Image::FillMethod::Horizontal);
    img->fillAmount(0.25f);
    VertexHelper vh = img->BuildMesh();
    ASSERT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(vh.currentIndexCount(), 6);
    // The rect is 200 wide around its centre, from -100 to 100. A quarter of it is 50, so the
    // right edge lies at -50.
    EXPECT_EQ(vh.GetUIVertex(0).position.x, -100);
    EXPECT_EQ(vh.GetUIVertex(2).position.x, -50);
    img->fillAmount(0);
    // An empty fill gives no vertices at all, not a quad of no width.
    EXPECT_EQ(img->BuildMesh().currentVertCount(), 0);
}

TEST_F(GraphicsTest, SpriteSizesUseTheCanvasReferencePixelsPerUnit) {
    auto tex = std::make_shared<Texture2D>(128, 64);
    Image* img = MakeGraphic("Icon", m_Canvas, {0, 0}, {10, 10});
    EXPECT_EQ(img->preferredWidth(), 0) << "no sprite";
    img->sprite(Sprite::Create(tex, Rect(0, 0, 64, 32), {0.5f, 0.5f}, 200));
    // The sprite's pixels are divided by its own 200 pixels per unit and multiplied by the
    // canvas's 100: 64 / 200 x 100 = 32, and 32 pixels of height give 16.
    EXPECT_EQ(img->preferredWidth(), 32);
    EXPECT_EQ(img->preferredHeight(), 16);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(32, 16));
    img->overrideSprite(Sprite::Create(tex, Rect(0, 0, 128, 64)));
    // The override wins over the sprite set before, and its 128 pixels count one to one.
    EXPECT_EQ(img->preferredWidth(), 128);

    RawImage* raw = MakeGraphic<RawImage>("Photo", m_Canvas);
    raw->texture(tex);
    raw->uvRect({0, 0, 0.5f, 1});
    raw->SetNativeSize();
    // A raw image takes the part of the texture that uvRect shows: half of 128 by all of 64.
    EXPECT_EQ(raw->rectTransform()->rect().size(), Vector2(64, 64));
    EXPECT_EQ(raw->BuildMesh().GetUIVertex(2).uv0, Vector2(0.5f, 1));
}

// Custom geometry: a graphic with its own mesh, and a modifier that tints it.
class Triangle : public Graphic {
protected:
    void OnPopulateMesh(VertexHelper& vh) const override {
        vh.Clear();
        vh.AddVert({0, 0, 0}, color(), {0, 0});
        vh.AddVert({10, 0, 0}, color(), {1, 0});
        vh.AddVert({0, 10, 0}, color(), {0, 1});
        vh.AddTriangle(0, 1, 2);
        // A triangle with an index beyond the vertices is dropped whole, so the mesh keeps three
        // indices.
        vh.AddTriangle(0, 1, 7); // refused: no vertex 7
    }
};

class Tint : public Component, public IMeshModifier {
public:
    void ModifyMesh(VertexHelper& vh) override {
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            // v is a copy, so the new colour counts only once SetUIVertex writes it back.
            UIVertex v = vh.GetUIVertex(i);
            v.color = Color::red();
            vh.SetUIVertex(v, i);
        }
    }
};

TEST_F(GraphicsTest, CustomGeometryGoesThroughTheMeshModifiers) {
    Triangle* tri = MakeGraphic<Triangle>("Tri", m_Canvas);
    VertexHelper plain = tri->BuildMesh();
    EXPECT_EQ(plain.currentIndexCount(), 3);
    EXPECT_EQ(plain.GetUIVertex(1).color, Color::white());
    Tint* tint = tri->sceneObject()->AddComponent<Tint>();
    EXPECT_EQ(tri->BuildMesh().GetUIVertex(1).color, Color::red());
    // A disabled modifier is passed over, and BuildMesh starts from the graphic's own vertices, so
    // no red is left behind.
    tint->enabled(false);
    EXPECT_EQ(tri->BuildMesh().GetUIVertex(1).color, Color::white());
    unsigned before = tri->verticesVersion();
    tri->color(Color::blue());
    EXPECT_GT(tri->verticesVersion(), before);
}

// Draws the graphic's quad over four given corners, as a skewing effect does.
class Skew : public Component, public IMeshModifier {
public:
    void ModifyMesh(VertexHelper& vh) override {
        // The stream holds three vertices for each triangle, six for a quad. It has to be taken
        // before Clear empties the mesh.
        std::vector<UIVertex> stream = vh.GetUIVertexStream();
        if (stream.size() < 6) return;
        vh.Clear();
        Vector3 corners[4] = {{0, 0, 0}, {5, 10, 0}, {15, 10, 0}, {10, 0, 0}};
        // Entries 0, 1 and 2 are the first triangle, and 4 is the one corner that only the second
        // has; 3 and 5 repeat shared corners.
        int uvOf[4] = {0, 1, 2, 4};
        for (int i = 0; i < 4; ++i) vh.AddVert(corners[i], Color::white(), stream[static_cast<size_t>(uvOf[i])].uv0);
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(0, 2, 3);
    }
};

class CountingArea : public EmptyGraphic {
public:
    int updates = 0;
protected:
    // Changes the layer from inside the update on purpose: this must not count as a change to the
    // graphic, or it would be updated again every frame.
    void OnGeometryUpdated() override { ++updates; sceneObject()->layer(UILayers::kHidden); }
};

TEST_F(GraphicsTest, TheFrameUpdatesGeometryOnlyWhenAGraphicChanged) {
    Image* img = MakeGraphic("Img", m_Canvas);
    img->sceneObject()->AddComponent<Skew>();
    auto* area = MakeGraphic<CountingArea>("Area", m_Canvas);
    m_Engine.RunFrames(1);
    ASSERT_EQ(img->mesh().currentVertCount(), 4);
    EXPECT_EQ(img->mesh().GetUIVertex(1).position, Vector3(5, 10, 0));
    EXPECT_EQ(img->mesh().GetUIVertex(3).uv0, Vector2(1, 0)) << "uv of the stream's fifth vertex";
    EXPECT_EQ(area->updates, 1);
    EXPECT_EQ(area->sceneObject()->layer(), UILayers::kHidden);
    m_Engine.RunFrames(2);
    EXPECT_EQ(area->updates, 1) << "unchanged: no update";
    area->rectTransform()->sizeDelta({10, 10});
    m_Engine.RunFrames(1);
    EXPECT_EQ(area->updates, 2) << "a new rect is a change";
    area->color(Color::red());
    m_Engine.RunFrames(1);
    EXPECT_EQ(area->updates, 3);

    VertexHelper vh;
    // Three vertices make a triangle; the fourth starts one that is never completed and is left
    // out.
    vh.AddUIVertexTriangleStream({UIVertex{}, UIVertex{}, UIVertex{}, UIVertex{}});
    EXPECT_EQ(vh.currentVertCount(), 3);
    EXPECT_EQ(vh.currentIndexCount(), 3);
}

TEST_F(GraphicsTest, GraphicsFindTheirCanvasAndDepth) {
    Image* a = MakeGraphic("A", m_Canvas);
    Image* b = MakeGraphic("B", a);
    Image* c = MakeGraphic("C", m_Canvas);
    EXPECT_EQ(a->canvas(), m_Canvas);
    // Depth follows the hierarchy, parent before child and child before the parent's next sibling:
    // A, B, C. Without a canvas it is -1.
    EXPECT_LT(a->depth(), b->depth());
    EXPECT_LT(b->depth(), c->depth());
    RectTransform* loose = RectTransform::Create("Loose");
    Image* outside = loose->sceneObject()->AddComponent<Image>();
    EXPECT_EQ(outside->canvas(), nullptr);
    EXPECT_EQ(outside->depth(), -1);
    // Graphics and canvases bring their RectTransform with them.
    SceneObject* bare = SceneObject::Create("Bare", m_Canvas->transform());
    EXPECT_NE(bare->AddComponent<Text>()->rectTransform(), nullptr);
}

} // namespace
} // namespace Engine
