// Rect objects read from template files: fields left out take their
// defaults, so a file that gives only some of them places the object as the
// same file with every field written out would.
#include <string>

#include <fmt/format.h>

#include "platform/engine/serialize/ObjectTree.h"
#include "ui_fixture.h"

namespace Engine {
namespace {

using testing::UIFixture;

class RectTemplateTest : public UIFixture {
protected:
    // A template whose root fills the canvas and holds "Box", read with the
    // given RectTransform fields and transform member; answers Box's
    // bottom-left and top-right corners in the root's rect (origin at the
    // root's bottom-left corner).
    std::pair<Vector2, Vector2> BoxCorners(const std::string& boxFields, const std::string& boxTransform = "") {
        std::string text = fmt::format(R"({{ "objects": [ {{ "name": "Frame",
            "components": [ {{ "class": "RectTransform", "fields": {{ "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                      "sizeDelta": [0, 0], "anchoredPosition": [0, 0] }} }} ],
            "children": [ {{ "name": "Box", {}
                "components": [ {{ "class": "RectTransform", "fields": {{ {} }} }} ] }} ] }} ] }})",
                                       boxTransform.empty() ? "" : "\"transform\": " + boxTransform + ",", boxFields);
        SerializeError error;
        auto tree = ObjectTree::Parse(text, "Box.prefab.json", &error);
        EXPECT_TRUE(tree) << error.message;
        if (!tree) return {};
        SceneObject* frame = tree->Instantiate(m_Root->transform());
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        RectTransform* frameRect = RectTransform::Of(frame);
        RectTransform* box = RectTransform::Of(frame->transform()->Find("Box"));
        auto world = box->GetWorldCorners();
        Vector2 origin = frameRect->rect().min();
        Vector2 min = Vector2(frame->transform()->InverseTransformPoint(world[0])) - origin;
        Vector2 max = Vector2(frame->transform()->InverseTransformPoint(world[2])) - origin;
        Object::DestroyImmediate(frame);
        return {min, max};
    }

    Canvas* m_Root = MakeCanvas("Root");
};

struct TemplateCase {
    const char* name;
    const char* fields;    // Box's RectTransform fields
    const char* transform; // Box's transform member, or ""
    Vector2 min, max;      // expected corners in the 1080 x 1920 frame
};

TEST_F(RectTemplateTest, LeftOutFieldsTakeTheirDefaultsAndPlaceTheBoxAtItsAnchors) {
    const TemplateCase cases[] = {
        // Without an anchored position the pivot sits on the anchor point.
        {"anchors only, top-left", R"("anchorMin": [0, 1], "anchorMax": [0, 1])", "", {-50, 1870}, {50, 1970}},
        {"anchors only, bottom half",
         R"("anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0])",
         "",
         {0, 0},
         {1080, 960}},
        {"anchors and size, bottom-right",
         R"("anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [200, 80])",
         "",
         {980, -40},
         {1180, 40}},
        {"anchors and pivot, inside the top-left corner",
         R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1])",
         "",
         {0, 1820},
         {100, 1920}},
        {"the defaults written out",
         R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0.5, 0.5],
                                        "sizeDelta": [100, 100], "anchoredPosition": [0, 0])",
         "",
         {-50, 1870},
         {50, 1970}},
        {"every field written",
         R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                   "sizeDelta": [200, 80], "anchoredPosition": [20, -30])",
         "",
         {20, 1810},
         {220, 1890}},
        {"fields in another order",
         R"("anchoredPosition": [20, -30], "sizeDelta": [200, 80], "pivot": [0, 1],
                                       "anchorMax": [0, 1], "anchorMin": [0, 1])",
         "",
         {20, 1810},
         {220, 1890}},
        {"no fields at all: centred", "", "", {490, 910}, {590, 1010}},
        // A transform placed directly in the file (a parked object) stays there.
        {"parked by its transform",
         R"("anchorMin": [0, 1], "anchorMax": [0, 1])",
         R"({ "position": [5000, 6000, 0] })",
         {5490, 6910},
         {5590, 7010}},
        {"anchored position wins over the transform",
         R"("anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [50, -50])",
         R"({ "position": [5000, 6000, 0] })",
         {0, 1820},
         {100, 1920}},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto [min, max] = BoxCorners(c.fields, c.transform);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

TEST_F(RectTemplateTest, ABoxUnderAnInactiveParentSettlesAtItsAnchorsWhenShown) {
    const char* text = R"({ "objects": [ { "name": "Frame",
        "components": [ { "class": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
        "children": [ { "name": "Hidden", "active": false,
            "components": [ { "class": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
            "children": [ { "name": "Badge",
                "components": [ { "class": "RectTransform", "fields": { "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                                                          "sizeDelta": [60, 40] } } ] } ] } ] } ] })";
    SerializeError error;
    auto tree = ObjectTree::Parse(text, "Hidden.prefab.json", &error);
    ASSERT_TRUE(tree) << error.message;
    SceneObject* frame = tree->Instantiate(m_Root->transform());
    ASSERT_NE(frame, nullptr);
    Transform* hidden = frame->transform()->Find("Hidden");
    hidden->sceneObject()->SetActive(true);
    RectTransform* badge = RectTransform::Of(hidden->Find("Badge"));
    EXPECT_EQ(badge->anchoredPosition(), Vector2(0, 0));
    auto world = badge->GetWorldCorners();
    // The root canvas covers the screen: the badge sits in its top-right corner.
    EXPECT_EQ(Vector2(world[0]), Vector2(1020, 1880));
    EXPECT_EQ(Vector2(world[2]), Vector2(1080, 1920));
}

} // namespace
} // namespace Engine
