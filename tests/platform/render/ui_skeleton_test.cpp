// Skeletons under a canvas: the canvas renderer draws a UI skeleton's mesh
// over its main texture, the skeleton's own atlas or a skin repacked into
// an atlas of its own.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "platform/anim2d/SkeletonComponents.h"
#include "platform/anim2d/SkinRepack.h"
#include "platform/assets/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Engine {
namespace {

// Two birds on a canvas: one in the skeleton's default skin, one wearing the
// autumn skin with a red square in its hand, repacked and drawn from the
// repacked atlas at 1.5 times the size.
class UISkeletonCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(400, 240);
        root = RectTransform::Create("Canvas");
        root->sceneObject()->AddComponent<Canvas>();
        RectTransform* back = RectTransform::Create("Back", root);
        back->SetAnchors({0, 0}, {1, 1});
        back->sizeDelta({0, 0});
        back->sceneObject()->AddComponent<Image>()->color({0.93f, 0.93f, 0.88f, 1});
        def = Resources::Default().Load<SkeletonDefinition>("Skeletons/Corbie");
        ASSERT_TRUE(def);
        plain = Bird("Plain", {-100, -90});
        dressed = Bird("Dressed", {90, -100});
        dressed->transform()->localScale(Vector3(1.5f, 1.5f, 1));

        SkinSet combined("combined");
        combined.AddFrom(*def->defaultSkin());
        combined.AddFrom(*def->FindSkin("autumn"));
        const int hand = def->SlotIndexOf("hand");
        auto red = std::make_shared<Texture2D>(20, 20, "red");
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) red->SetPixel32(x, y, {230, 30, 40, 255});
        auto sprite = Sprite::Create(red, Rect(0, 0, 20, 20));
        combined.SetPicture(hand, "m_food_1",
                            RemapToSprite(*combined.GetPicture(hand, "m_food_1"), *sprite, nullptr, false));
        packed = RepackSkin(combined, "packed", def->atlasMaterial().get());
        ASSERT_TRUE(packed);
        dressed->pose()->skin(packed.skin);
        dressed->pose()->ResetPose();
        dressed->atlasOverride(packed.atlas);
        renderer.RenderFrame(frame);
    }
    UISkeleton* Bird(const char* name, Vector2 at) {
        RectTransform* rt = RectTransform::Create(name, root);
        rt->sizeDelta({10, 10});
        rt->anchoredPosition(at);
        auto* s = rt->sceneObject()->AddComponent<UISkeleton>();
        s->definition(def);
        s->Reload(true);
        return s;
    }
    // The frame's pixel at a slot's rest position plus an offset (skeleton pixels).
    Color32 AtSlot(UISkeleton* s, const char* slot, Vector2 offset = {}) const {
        const SlotDefinition& d = def->slots()[static_cast<size_t>(def->SlotIndexOf(slot))];
        const float scale = s->transform()->localScale().x;
        const Vector2 at = RectTransform::Of(s->sceneObject())->anchoredPosition() + (d.position + offset) * scale;
        // The canvas is the screen: centre origin, y up.
        return frame.GetPixel(static_cast<int>(200 + at.x), static_cast<int>(120 - at.y));
    }

    EngineTestScope engine;
    RectTransform* root = nullptr;
    SkeletonDefinitionPtr def;
    UISkeleton* plain = nullptr;
    UISkeleton* dressed = nullptr;
    RepackResult packed;
    SoftwareRenderer renderer;
    Surface frame{400, 240};
};

TEST_F(UISkeletonCanvas, MatchesTheStoredPicture) { RenderTest::ExpectMatchesGolden(frame, "golden_ui_skeleton.png"); }

TEST_F(UISkeletonCanvas, EachBirdIsDrawnFromItsOwnAtlas) {
    EXPECT_EQ(plain->mainTexture(), def->atlas());
    EXPECT_EQ(dressed->mainTexture(), packed.atlas);
    EXPECT_EQ(plain->BuildMesh().vertices().size(), 5u * 4u); // five slots show a picture at rest
    EXPECT_EQ(dressed->BuildMesh().vertices().size(), 6u * 4u);

    Color32 blueHead = AtSlot(plain, "head", {-8, 8});
    EXPECT_GT(blueHead.b, 150);
    EXPECT_LT(blueHead.r, 90);
    Color32 orangeBody = AtSlot(dressed, "body", {20, 0});
    EXPECT_GT(orangeBody.r, 150);
    EXPECT_LT(orangeBody.b, 100);
    Color32 food = AtSlot(dressed, "hand");
    EXPECT_GT(food.r, 200);
    EXPECT_LT(food.g, 60);
    EXPECT_GT(AtSlot(plain, "hand").g, 200); // the default skin holds nothing: the background
}

TEST_F(UISkeletonCanvas, AClipKeyChangesTheDrawnPicture) {
    Color32 open = AtSlot(plain, "eye", {-3, 0});
    EXPECT_GT(open.r, 200); // the white of the eye
    plain->tracks()->SetAnimation(0, "blink", false);
    engine.RunFrames(1);
    renderer.RenderFrame(frame);
    Color32 shut = AtSlot(plain, "eye", {-3, 0});
    EXPECT_LT(shut.r + shut.g + shut.b, open.r + open.g + open.b - 150);
}

} // namespace
} // namespace Engine
