/*
 * Checks how a scroll view turns normalised positions, drags, wheel steps and taps into movement
 * of its content. The constructor builds one view, with vertical scrolling only, for each test.
 * Tests then set a position directly, or script a gesture with InputScript, run it with PlayScript
 * and read the content's anchored y. That y is 0 with the top edge shown and 600 at the bottom,
 * while the normalised position runs the other way, from 1 down to 0.
 */
#include "ui_fixture.h"

namespace Engine {
namespace {

using testing::UIFixture;

// A 300 x 400 viewport in the middle of the screen with 300 x 1000 content
// pinned to its top edge: 600 units hidden vertically.
class ScrollRectTest : public UIFixture {
protected:
    ScrollRectTest() {
        Canvas* canvas = MakeCanvas("Canvas");
        Image* view = MakeGraphic("View", canvas, {0, 0}, {300, 400});
        // The clip confines the content to the view for hits as well, which the last test relies
        // on.
        view->sceneObject()->AddComponent<RectClip>();
        m_Scroll = view->sceneObject()->AddComponent<ScrollRect>();
        m_Content = RectTransform::Create("Content", RectTransform::Of(view));
        // Stretching across the top edge takes the width from the view. With the pivot also on the
        // top edge, anchoredPosition.y is exactly the distance scrolled.
        m_Content->SetAnchors({0, 1}, {1, 1});
        m_Content->pivot({0.5f, 1});
        m_Content->sizeDelta({0, 1000});
        m_Content->anchoredPosition({0, 0});
        m_Scroll->content(m_Content);
        m_Scroll->horizontal(false);
        // Added after the set-up, so m_Changes holds just the moves a test makes. Only the
        // vertical part is kept.
        m_Scroll->onValueChanged().AddListener([this](Vector2 p) { m_Changes.push_back(p.y); });
    }
    ScrollRect* m_Scroll = nullptr;
    RectTransform* m_Content = nullptr;
    std::vector<float> m_Changes;
};

TEST_F(ScrollRectTest, NormalisedPositionsMapToContentOffsets) {
    EXPECT_FLOAT_EQ(m_Scroll->verticalNormalizedPosition(), 1.0f) << "top edge shown";
    struct Case { float normalised, anchoredY; };
    // The offset is (1 - normalised) * 600, so 0.25 gives 450. The row for 1 comes last because
    // the view starts there: setting it first would move nothing and send no notice.
    for (Case c : {Case{0, 600}, Case{0.5f, 300}, Case{0.25f, 450}, Case{1, 0}}) {
        SCOPED_TRACE(c.normalised);
        m_Scroll->verticalNormalizedPosition(c.normalised);
        EXPECT_NEAR(m_Content->anchoredPosition().y, c.anchoredY, 1e-3);
        EXPECT_NEAR(m_Scroll->verticalNormalizedPosition(), c.normalised, 1e-5);
    }
    EXPECT_EQ(m_Changes, (std::vector<float>{0, 0.5f, 0.25f, 1}));
    m_Scroll->verticalNormalizedPosition(1);
    EXPECT_EQ(m_Changes.size(), 4u) << "no move, no notice";
    // Horizontal scrolling is off: the x position stays whatever is asked.
    m_Scroll->horizontalNormalizedPosition(0.7f);
    EXPECT_EQ(m_Content->anchoredPosition().x, 0);
}

TEST_F(ScrollRectTest, ContentNoLargerThanTheViewReadsZero) {
    // At 300 the content is shorter than the 400 view, so there is no hidden length to divide by.
    // The position reads 0, even though the top edge is shown.
    m_Content->sizeDelta({0, 300});
    EXPECT_EQ(m_Scroll->verticalNormalizedPosition(), 0.0f);
    m_Scroll->verticalNormalizedPosition(0.3f);
    EXPECT_EQ(m_Content->anchoredPosition().y, 0) << "nothing to scroll";
}

TEST_F(ScrollRectTest, DragMovesTheContentOneToOneAndClampedStopsAtTheEdge) {
    m_Scroll->movementType(ScrollRect::MovementType::Clamped);
    m_Scroll->inertia(false);
    // Steps of 50: the drag begins at the first step (past the 10 px
    // threshold) and the content follows the finger from there.
    InputScript::Drag(kCentre, kCentre + Vector2(0, 200), 4);
    PlayScript();
    // Four steps of 50 less the one that begins the drag leave 150.
    EXPECT_NEAR(m_Content->anchoredPosition().y, 150, 1e-3);
    EXPECT_NEAR(m_Scroll->verticalNormalizedPosition(), 1 - 150.0f / 600, 1e-5);
    ASSERT_FALSE(m_Changes.empty());
    EXPECT_NEAR(m_Changes.back(), 1 - 150.0f / 600, 1e-5);

    // The content begins this drag at 150, where the first one left it, and 600 is as far as it
    // can go.
    InputScript::Drag(kCentre, kCentre + Vector2(0, 900), 2);
    PlayScript();
    EXPECT_NEAR(m_Content->anchoredPosition().y, 600, 1e-3) << "clamped at the bottom edge";
    EXPECT_FALSE(m_Scroll->isDragging());
}

TEST_F(ScrollRectTest, ElasticOverscrollSpringsBackAndInertiaGlides) {
    m_Scroll->movementType(ScrollRect::MovementType::Elastic);
    m_Scroll->inertia(false);
    InputScript::Drag(kCentre, kCentre - Vector2(0, 100), 2); // pull down past the top
    PlayScript();
    float pulled = m_Content->anchoredPosition().y;
    // A negative y means the content's top edge has been pulled below the view's top edge.
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100) << "rubber-banding gives less than the finger moved";
    // The spring works with inertia off: the pull back to the edge does not depend on release
    // speed.
    m_Engine.AdvanceSeconds(2);
    EXPECT_NEAR(m_Content->anchoredPosition().y, 0, 0.5f);

    m_Scroll->inertia(true);
    // Inertia is tested from near the top and upwards, so the content stays well inside 0..600 and
    // the spring has no part in the glide.
    InputScript::Drag(kCentre, kCentre + Vector2(0, 120), 3);
    PlayScript();
    float released = m_Content->anchoredPosition().y;
    m_Engine.RunFrames(10);
    EXPECT_GT(m_Content->anchoredPosition().y, released) << "the content glides on";
    m_Scroll->StopMovement();
    float stopped = m_Content->anchoredPosition().y;
    m_Engine.RunFrames(5);
    // Compared exactly, since a stopped view must not creep at all.
    EXPECT_EQ(m_Content->anchoredPosition().y, stopped);
}

TEST_F(ScrollRectTest, WheelScrollingMovesBySensitivity) {
    m_Scroll->movementType(ScrollRect::MovementType::Clamped);
    m_Scroll->scrollSensitivity(30);
    InputScript::Scroll(kCentre, {0, -2}); // wheel down: content moves up
    PlayScript();
    // Two notches times a sensitivity of 30. The ten notches back would be 300, far more than the
    // 60 there is to return.
    EXPECT_NEAR(m_Content->anchoredPosition().y, 60, 1e-3);
    InputScript::Scroll(kCentre, {0, 10});
    PlayScript();
    EXPECT_NEAR(m_Content->anchoredPosition().y, 0, 1e-3) << "clamped at the top";
}

TEST_F(ScrollRectTest, ButtonsInsideScrollOnDragAndClickOnTap) {
    m_Scroll->movementType(ScrollRect::MovementType::Clamped);
    m_Scroll->inertia(false);
    Image* item = MakeGraphic("Item", m_Content, {0, 0}, {300, 100});
    RectTransform::Of(item)->SetAnchors({0.5f, 1}, {0.5f, 1});
    // Placed again after the anchors change, because the position given to MakeGraphic was meant
    // for other anchors.
    RectTransform::Of(item)->anchoredPosition({0, -100}); // centred 100 below the top
    auto* button = item->sceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    // Lets a layout pass place the new item before its screen point is looked up.
    m_Engine.RunFrames(1);
    ASSERT_TRUE(InputScript::TapObject("Canvas/View/Content/Item"));
    PlayScript();
    EXPECT_EQ(clicks, 1);
    auto p = InputScript::ScreenPointOf("Canvas/View/Content/Item");
    // Steps of 20: the first begins the drag and the other three move the content by 60. Press and
    // release both fall on the button, but a press that became a drag must not count as a click.
    InputScript::Drag(*p, *p + Vector2(0, 80), 4);
    PlayScript();
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(m_Content->anchoredPosition().y, 60, 1e-3);
    // Scrolled out of the viewport: the mask keeps it from being tapped.
    m_Scroll->verticalNormalizedPosition(0);
    // The content is now 600 up, which puts the item's centre 500 above the view's top edge.
    EXPECT_FALSE(RectClip::IsVisibleThroughMasks(item));
    InputScript::TapObject("Canvas/View/Content/Item");
    PlayScript();
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace Engine
