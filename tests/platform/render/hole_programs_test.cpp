// The hole programs: a dark graphic but for its opening.
#include <memory>

#include <gtest/gtest.h>

#include "platform/assets/Material.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/render/HolePrograms.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Engine {
namespace {

// Builds a material around a fresh shader whose program name is set by hand, so no shader file is
// looked up. HoleProgramOf reads that name back from the material to pick the program, and the
// property list is empty because each test sets the values it needs itself.
std::shared_ptr<Material> HoleMaterial(const char* program) {
    auto shader = std::make_shared<Shader>(std::string("Test/") + program, std::vector<ShaderProperty>{});
    shader->program(program);
    return std::make_shared<Material>(shader);
}

TEST(HolePrograms, TheMaskHoleCutsItsShapeInViewportUnits) {
    // A 200 x 100 screen: _Radio 0.5. The opening is centred at (0.5, 0.5)
    // with half extents 0.2 and 0.2, that is 40 and 20 pixels; the circle
    // through its corners has a radius of 44.7 pixels (0.447 of the height).
    struct Case {
        int shape;
        Vector2 at;
        float radium;
        // Dark means the graphic is drawn there, a Cover of 1; in the opening Cover is 0. The
        // points sit just to either side of a border so that the exact comparison holds: for shape
        // 1, 0.69 is 0.19 from the centre and open, 0.71 is 0.21 away and dark.
        bool dark;
    } cases[] = {
        {1, {0.5f, 0.5f}, 0, false},         {1, {0.69f, 0.69f}, 0, false},
        {1, {0.71f, 0.5f}, 0, true},         {1, {0.5f, 0.71f}, 0, true},
        {2, {0.69f, 0.69f}, 0, false}, // a circle through the square's corners
        {2, {0.5f, 0.5f + 0.44f}, 0, false}, {2, {0.5f, 0.5f + 0.46f}, 0, true},
        {3, {0.69f, 0.69f}, 0.1f, true}, // the rounded corner is cut off
        {3, {0.69f, 0.5f}, 0.1f, false},     {3, {0.5f, 0.69f}, 0.1f, false},
        {0, {0.5f, 0.5f}, 0, true}, // no shape: dark all over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " at " << c.at.x << "," << c.at.y);
        auto m = HoleMaterial("mask hole");
        m->SetFloat("_CenterX", 0.5f);
        m->SetFloat("_CenterY", 0.5f);
        m->SetFloat("_Width", 0.2f);
        m->SetFloat("_Height", 0.2f);
        // Height over width, 100 / 200. It lets the circle be round in pixels although both axes
        // run 0 to 1: (0.69, 0.69) is 38 and 19 pixels off centre, about 42.5 in all, so it falls
        // within the 44.7 radius.
        m->SetFloat("_Radio", 0.5f);
        m->SetInt("_Shape", c.shape);
        m->SetFloat("_Radium", c.radium);
        m->SetFloat("_CheckEdge", -1);
        HoleSampler hole(*m, HoleProgramOf(m.get()), {});
        EXPECT_EQ(hole.Cover(c.at, {}), c.dark ? 1.0f : 0.0f);
    }
}

TEST(HolePrograms, TheEdgeKeepsTheOpeningInsideItsRectangle) {
    auto m = HoleMaterial("mask hole");
    m->SetFloat("_CenterX", 0.5f);
    m->SetFloat("_CenterY", 0.5f);
    m->SetFloat("_Width", 0.3f);
    m->SetFloat("_Height", 0.3f);
    m->SetInt("_Shape", 1);
    m->SetFloat("_CheckEdge", 1);
    // The order is min x, min y, max x, max y. The shape alone would open y 0.2 to 0.8; the band
    // narrows that to 0.4 to 0.6, so 0.7 is dark.
    m->SetVector("_Edge", {0.0f, 0.4f, 1.0f, 0.6f}); // a band across the middle
    HoleSampler hole(*m, HoleProgram::MaskHole, {});
    EXPECT_EQ(hole.Cover({0.5f, 0.5f}, {}), 0.0f);
    EXPECT_EQ(hole.Cover({0.5f, 0.7f}, {}), 1.0f); // in the shape, beyond the edge
}

TEST(HolePrograms, CircleAndClipOpeningsAreInCanvasUnits) {
    auto circle = HoleMaterial("circle hole");
    circle->SetVector("_Center", {100, 50, 0, 0});
    circle->SetFloat("_Slider", 30);
    // These two programs go by the second argument of Cover, the canvas position; the mask hole
    // tests above pass only the first, the viewport position. With the centre at y 50 and a radius
    // of 30, y 79 is open and y 81 is dark.
    HoleSampler c(*circle, HoleProgramOf(circle.get()), {});
    EXPECT_EQ(c.Cover({}, {100, 79}), 0.0f);
    EXPECT_EQ(c.Cover({}, {100, 81}), 1.0f);
    auto clip = HoleMaterial("clip hole");
    clip->SetVector("_Center", {100, 50, 0, 0});
    // The offset is added to the centre: 100 - 100 puts the opening at (0, 50), and the unshifted
    // centre is dark.
    clip->SetVector("_Offset", {-100, 0, 0, 0});
    clip->SetFloat("_Silder", 10);
    HoleSampler k(*clip, HoleProgramOf(clip.get()), {});
    EXPECT_EQ(k.Cover({}, {0, 50}), 0.0f);
    EXPECT_EQ(k.Cover({}, {100, 50}), 1.0f);
    EXPECT_EQ(HoleProgramOf(HoleMaterial("default").get()), HoleProgram::None);
}

TEST(HolePrograms, AMaskImageIsDrawnDarkButForItsOpening) {
    EngineTestScope engine;
    Screen::SetResolution(200, 100);
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    RectTransform* back = RectTransform::Create("Back", root);
    back->SetAnchors({0, 0}, {1, 1});
    back->sizeDelta({0, 0});
    back->sceneObject()->AddComponent<Image>()->color(Color::white());
    // Created after Back under the same parent, so it is drawn over it: red 255 is the white back
    // seen through the opening, red 0 the black mask.
    RectTransform* mask = RectTransform::Create("Mask", root);
    mask->SetAnchors({0, 0}, {1, 1});
    mask->sizeDelta({0, 0});
    auto* raw = mask->sceneObject()->AddComponent<RawImage>();
    raw->color(Color::black());
    auto m = HoleMaterial("mask hole");
    m->SetFloat("_CenterX", 0.25f);
    m->SetFloat("_CenterY", 0.5f);
    m->SetFloat("_Width", 0.1f);
    m->SetFloat("_Height", 0.2f);
    m->SetFloat("_Radio", 0.5f);
    m->SetInt("_Shape", 1);
    raw->material(m);
    SoftwareRenderer renderer;
    Surface frame(200, 100);
    renderer.RenderFrame(frame);
    // The half extents are 0.1 x 200 and 0.2 x 100, both 20 pixels, so x and y 30 to 70 are open:
    // 32 is inside, 25 and 75 are not.
    EXPECT_EQ(frame.GetPixel(50, 50).r, 255); // the opening: 20 x 20 around (50, 50)
    EXPECT_EQ(frame.GetPixel(50, 32).r, 255);
    EXPECT_EQ(frame.GetPixel(50, 25).r, 0);
    EXPECT_EQ(frame.GetPixel(75, 50).r, 0);
    EXPECT_EQ(frame.GetPixel(150, 50).r, 0);
}

} // namespace
} // namespace Engine
