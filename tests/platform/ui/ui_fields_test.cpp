/*
 * Loads a small panel from JSON text and checks that its fields arrive in live UI components. The
 * text is parsed into a tree, the tree is instantiated under a root canvas, and the values are
 * read back from the components. The panel is then tapped by a scripted pointer and cloned, which
 * tests the references between its parts in use and after a copy.
 */
#include "ui_fixture.h"

#include "platform/engine/serialize/ObjectTree.h"

namespace Engine {
namespace {

using testing::UIFixture;

class UIFieldsTest : public UIFixture {};

// References are paths that start at the template's root name: "Panel/Ok" with "Image" is the
// Image on the Ok child. A renamed root or child needs its paths changed too.
constexpr const char* kPanel = R"({
  "objects": [ { "name": "Panel", "layer": 5,
    "components": [
      { "class": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
      { "class": "Canvas", "fields": { "overrideSorting": true, "sortingOrder": 40 } },
      { "class": "GraphicRaycaster" },
      { "class": "CanvasGroup", "fields": { "alpha": 0.5 } } ],
    "children": [
      { "name": "Ok", "layer": 5,
        "components": [
          { "class": "RectTransform", "fields": { "sizeDelta": [200, 80], "anchoredPosition": [0, -300] } },
          { "class": "Image", "fields": { "color": "#FF000080", "fillAmount": 0.5, "type": "Filled" } },
          { "class": "Button", "fields": { "targetGraphic": { "object": "Panel/Ok", "component": "Image" } } } ],
        "children": [
          { "name": "Label", "components": [
              { "class": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
              { "class": "Text", "fields": { "text": "OK", "fontSize": 32, "alignment": "MiddleCenter", "raycastTarget": false } } ] } ] },
      { "name": "List", "components": [
          { "class": "RectTransform", "fields": { "sizeDelta": [300, 400] } },
          { "class": "VerticalLayoutGroup", "fields": { "spacing": 8, "padding": { "left": 4, "top": 2 }, "childAlignment": "UpperCenter" } },
          { "class": "ScrollRect", "fields": { "content": { "object": "Panel/List", "component": "RectTransform" }, "horizontal": false, "movementType": "Clamped" } } ] } ] } ] })";

TEST_F(UIFieldsTest, PanelTemplatesReadTheUIFields) {
    Canvas* root = MakeCanvas("Root");
    SerializeError error;
    auto tree = ObjectTree::Parse(kPanel, "Panel.prefab.json", &error);
    ASSERT_TRUE(tree) << error.message;
    SceneObject* panel = tree->Instantiate(root->transform());
    ASSERT_NE(panel, nullptr);

    Canvas* canvas = panel->GetComponent<Canvas>();
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 40);
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->alpha(), 0.5f);
    Transform* ok = panel->transform()->Find("Ok");
    Image* img = ok->GetComponent<Image>();
    // The hex digits run red, green, blue, alpha. 80 is 128, so alpha is 128/255, about 0.502 and
    // not exactly 0.5.
    EXPECT_EQ(img->color(), Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(img->type(), Image::Type::Filled);
    EXPECT_EQ(img->fillAmount(), 0.5f);
    Button* button = ok->GetComponent<Button>();
    EXPECT_EQ(button->targetGraphic(), img);
    Text* label = ok->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->text(), "OK");
    EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(RectTransform::Of(ok)->anchoredPosition(), Vector2(0, -300));
    auto* v = panel->transform()->Find("List")->GetComponent<VerticalLayoutGroup>();
    EXPECT_EQ(v->padding().left, 4);
    EXPECT_EQ(v->childAlignment(), TextAnchor::UpperCenter);
    EXPECT_EQ(panel->transform()->Find("List")->GetComponent<ScrollRect>()->movementType(), ScrollRect::MovementType::Clamped);

    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    // Ok is 200 x 80, centred 300 below the middle of the screen, so it covers x 440 to 640 and y
    // 620 to 700. Label stretches over it but has raycastTarget off, so the hit is Ok. List, 400
    // tall at the centre, ends at y 760.
    EXPECT_EQ(TopAt({540, 960 - 300}), "Ok");
    InputScript::TapScreen({540, 960 - 300});
    // TapScreen only queues the tap; clicks can change once these frames run.
    PlayScript();
    EXPECT_EQ(clicks, 1);

    // A clone points at its own parts and starts without listeners.
    SceneObject* copy = Object::Instantiate(panel, root->transform());
    Transform* copyOk = copy->transform()->Find("Ok");
    EXPECT_EQ(copyOk->GetComponent<Button>()->targetGraphic(), copyOk->GetComponent<Image>());
    // The source button had one listener when it was copied, so 0 cannot come from an empty
    // source.
    EXPECT_EQ(copyOk->GetComponent<Button>()->onClick().listenerCount(), 0);
    EXPECT_EQ(RectTransform::Of(copyOk)->anchoredPosition(), Vector2(0, -300));
    auto* copyScroll = copy->transform()->Find("List")->GetComponent<ScrollRect>();
    EXPECT_EQ(copyScroll->content(), RectTransform::Of(copy->transform()->Find("List")));
}

} // namespace
} // namespace Engine
