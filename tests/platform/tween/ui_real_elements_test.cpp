// The UI shortcuts on the UI library's own elements.
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

namespace {

namespace Tweens = Engine::Tweens;
using Engine::Vector2;

// Runs seven tweens side by side, several on the same element but on different properties, so none
// may cancel or overwrite another.
TEST(UiRealElementsTest, FadeFillTextAndAnchoredMoves) {
    Engine::EngineTestScope engine;
    Engine::RectTransform* root = Engine::RectTransform::Create("panel");
    Engine::RectTransform* child = Engine::RectTransform::Create("child", root);
    auto* image = child->sceneObject()->AddComponent<Engine::Image>();
    auto* group = root->sceneObject()->AddComponent<Engine::CanvasGroup>();
    auto* raw = Engine::RectTransform::Create("raw", root)->sceneObject()->AddComponent<Engine::RawImage>();
    auto* label = Engine::RectTransform::Create("label", root)->sceneObject()->AddComponent<Engine::Text>();
    label->text("before");

    Tweens::Fade(image, 0.0f, 0.5f);
    Tweens::Fade(group, 0.25f, 0.5f);
    Tweens::Fade(raw, 0.5f, 0.5f);
    Tweens::FillAmount(image, 0.75f, 0.5f);
    Tweens::TextReveal(label, "Hello", 0.5f);
    // The label is emptied by the call itself, before any frame has run.
    EXPECT_EQ(label->text(), "");
    Tweens::AnchorMove(child, Vector2{30.0f, -40.0f}, 0.5f);
    Tweens::SizeDelta(child, Vector2{120.0f, 60.0f}, 0.5f);
    // 30 frames of 1/60 s make up the 0.5 s that the tweens share, so the checks below see end
    // values.
    engine.RunFrames(30);

    EXPECT_EQ(image->color().a, 0.0f);
    // Red is still 1 after the fade, which shows that the image fade changes alpha and leaves the
    // colour alone.
    EXPECT_EQ(image->color().r, 1.0f);
    EXPECT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(raw->color().a, 0.5f);
    EXPECT_EQ(image->fillAmount(), 0.75f);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_NEAR(child->anchoredPosition().x, 30.0f, 1e-4f);
    EXPECT_NEAR(child->anchoredPosition().y, -40.0f, 1e-4f);
    EXPECT_EQ(child->sizeDelta().x, 120.0f);
    EXPECT_EQ(child->sizeDelta().y, 60.0f);
}

} // namespace
