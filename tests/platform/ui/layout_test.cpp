/*
 * Builds small trees of boxes under a canvas, runs a layout pass and compares positions and sizes
 * with values worked out by hand. The pass comes from Canvas::ForceUpdateCanvases or from running
 * a frame, and stands between a changed setting and the reading of the rects it affects. Child
 * positions are mostly read through FromTopLeft, so the expected numbers do not depend on pivots
 * or anchors.
 */
#include "ui_fixture.h"

namespace Engine {
namespace {

using testing::UIFixture;

class LayoutTest : public UIFixture {
protected:
    RectTransform* MakeBox(const std::string& name, Component* parent, Vector2 size) {
        RectTransform* rt = RectTransform::Create(name, parent->transform());
        rt->sizeDelta(size);
        return rt;
    }
    // Centre of a child relative to the group's top-left corner (y down is negative).
    static Vector2 FromTopLeft(RectTransform* group, RectTransform* child) {
        // The two rects are relative to different origins, so the child's centre goes through
        // world space into the group's space before the corner is subtracted. A 50 x 40 child
        // behind a padding of 5 gives (30, -25).
        Rect g = group->rect();
        Vector2 topLeft{g.xMin(), g.yMax()};
        Vector2 centre = Vector2(group->WorldToLocal(child->LocalToWorld(Vector3(child->rect().center()))));
        return centre - topLeft;
    }
    Canvas* m_Canvas = MakeCanvas("Canvas");
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithSpacingPaddingAndAlignment) {
    RectTransform* group = MakeBox("Group", m_Canvas, {200, 300});
    auto* v = group->sceneObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing(10);
    v->padding({5, 5, 5, 5});
    v->childForceExpandWidth(false);
    v->childForceExpandHeight(false);
    RectTransform* a = MakeBox("A", group, {50, 40});
    RectTransform* hidden = MakeBox("Hidden", group, {50, 500});
    // If it took part, this box of height 500 would push B far down and show in preferredHeight.
    hidden->sceneObject()->SetActive(false);
    RectTransform* b = MakeBox("B", group, {80, 60});
    RectTransform* ignored = MakeBox("Ignored", group, {10, 10});
    ignored->sceneObject()->AddComponent<LayoutElement>()->ignoreLayout(true);
    ignored->anchoredPosition({33, 44});

    struct Case { TextAnchor align; Vector2 a, b; };
    // The boxes need 40 + 10 + 60 = 110 of the 290 inside the padding. LowerLeft moves them by the
    // spare 180, so A's centre is at -(5 + 180 + 20) = -205; MiddleRight moves them by half of it,
    // to -115. Sideways, the children align by their own widths: 200 - 5 - 25 = 170 for A and 200
    // - 5 - 40 = 155 for B.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {30, -25}, {45, -85}},
        {TextAnchor::UpperCenter, {100, -25}, {100, -85}},
        {TextAnchor::MiddleRight, {170, -115}, {155, -175}},
        {TextAnchor::LowerLeft, {30, -205}, {45, -265}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        v->childAlignment(c.align);
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(FromTopLeft(group, a), c.a);
        EXPECT_EQ(FromTopLeft(group, b), c.b);
        EXPECT_EQ(b->rect().size(), Vector2(80, 60)) << "sizes are the children's own";
    }
    EXPECT_EQ(ignored->anchoredPosition(), Vector2(33, 44));
    EXPECT_EQ(v->preferredHeight(), 5 + 40 + 10 + 60 + 5);
    EXPECT_EQ(v->preferredWidth(), 5 + 80 + 5);
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareWidthByFlexibleSize) {
    RectTransform* group = MakeBox("Row", m_Canvas, {400, 100});
    auto* h = group->sceneObject()->AddComponent<HorizontalLayoutGroup>();
    h->childControlWidth(true);
    h->childControlHeight(true);
    // Without forced expansion Fixed has no share in the spare width and stays at its preferred
    // 80.
    h->childForceExpandWidth(false);
    h->spacing(20);
    RectTransform* fixed = MakeBox("Fixed", group, {0, 0});
    auto* le = fixed->sceneObject()->AddComponent<LayoutElement>();
    le->preferredWidth(80);
    RectTransform* grow1 = MakeBox("Grow1", group, {0, 0});
    grow1->sceneObject()->AddComponent<LayoutElement>()->flexibleWidth(1);
    RectTransform* grow3 = MakeBox("Grow3", group, {0, 0});
    grow3->sceneObject()->AddComponent<LayoutElement>()->flexibleWidth(3);
    m_Engine.RunFrames(1); // the frame's layout pass
    // 400 - 80 - 2 x 20 = 280 spare, shared 1 : 3.
    EXPECT_EQ(fixed->rect().width, 80);
    EXPECT_EQ(grow1->rect().width, 70);
    EXPECT_EQ(grow3->rect().width, 210);
    EXPECT_EQ(grow3->rect().height, 100) << "controlled height fills the row";
    EXPECT_EQ(FromTopLeft(group, grow3).x, 80 + 20 + 70 + 20 + 105);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    RectTransform* grid = MakeBox("Grid", m_Canvas, {400, 400});
    auto* g = grid->sceneObject()->AddComponent<GridLayoutGroup>();
    g->cellSize({100, 50});
    g->spacing({10, 10});
    g->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->constraintCount(3);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(MakeBox("Cell" + std::to_string(i), grid, {1, 1}));
    Canvas::ForceUpdateCanvases();
    // Cells are 110 apart across and 60 down: cell 2 is centred at 2 x 110 + 50 = 270, cell 6 in
    // the third row at -(2 x 60 + 25) = -145. The 1 x 1 boxes take on the cell size.
    EXPECT_EQ(FromTopLeft(grid, cells[0]), Vector2(50, -25));
    EXPECT_EQ(FromTopLeft(grid, cells[2]), Vector2(270, -25));
    EXPECT_EQ(FromTopLeft(grid, cells[3]), Vector2(50, -85));
    EXPECT_EQ(FromTopLeft(grid, cells[6]), Vector2(50, -145));
    EXPECT_EQ(cells[6]->rect().size(), Vector2(100, 50));
    EXPECT_EQ(g->preferredWidth(), 320);
    EXPECT_EQ(g->preferredHeight(), 170);

    g->startCorner(GridLayoutGroup::Corner::UpperRight);
    Canvas::ForceUpdateCanvases();
    // The order is mirrored within the block of three columns, 320 wide, not within the 400 of the
    // grid: cell 0 takes the former place of cell 2.
    EXPECT_EQ(FromTopLeft(grid, cells[0]), Vector2(270, -25));

    g->startCorner(GridLayoutGroup::Corner::UpperLeft);
    g->startAxis(GridLayoutGroup::Axis::Vertical);
    g->constraint(GridLayoutGroup::Constraint::FixedRowCount);
    g->constraintCount(2);
    Canvas::ForceUpdateCanvases();
    // Two rows are now filled downwards first, so cell 2 opens the second column at 110 + 50 =
    // 160.
    EXPECT_EQ(FromTopLeft(grid, cells[1]), Vector2(50, -85));
    EXPECT_EQ(FromTopLeft(grid, cells[2]), Vector2(160, -25));
}

TEST_F(LayoutTest, FlexibleGridFitsColumnsToItsWidthAndSurvivesEmptyCells) {
    RectTransform* grid = MakeBox("Grid", m_Canvas, {330, 400});
    auto* g = grid->sceneObject()->AddComponent<GridLayoutGroup>();
    g->cellSize({100, 100});
    g->spacing({10, 10});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeBox("Cell" + std::to_string(i), grid, {1, 1}));
    Canvas::ForceUpdateCanvases();
    // Three columns need 320 and a fourth would need 430. Five cells then make two rows, 2 x 100 +
    // 10 = 210 high.
    EXPECT_EQ(FromTopLeft(grid, cells[2]), Vector2(270, -50)) << "three columns fit in 330";
    EXPECT_EQ(FromTopLeft(grid, cells[3]), Vector2(50, -160));
    EXPECT_EQ(g->minHeight(), 210);
    // Cells without size, and no children at all, lay out without harm.
    g->cellSize({0, 0});
    // With size and spacing both zero the step between cells is zero, so the column count cannot
    // come from dividing the width by it. The pass still has to finish.
    g->spacing({0, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(cells[4]->rect().size(), Vector2(0, 0));
    for (RectTransform* c : cells) c->sceneObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(g->preferredHeight(), 0);
}

TEST_F(LayoutTest, ContentSizeFitterWrapsAGroupAndATextLabel) {
    RectTransform* content = MakeBox("Content", m_Canvas, {300, 10});
    content->pivot({0.5f, 1});
    auto* v = content->sceneObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing(4);
    v->padding({0, 0, 8, 8});
    v->childControlHeight(true);
    v->childForceExpandHeight(false);
    auto* fit = content->sceneObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) MakeBox("Row" + std::to_string(i), content, {300, 0})
        ->sceneObject()->AddComponent<LayoutElement>()->preferredHeight(50);
    // The label's height depends on its width: at 10 per letter a line holds 30 of the 40 letters.
    // As the fourth child it also brings a third gap of 4.
    Text* label = MakeGraphic<Text>("Label", content, {0, 0}, {300, 0});
    label->fontSize(20);
    label->text(std::string(40, 'x')); // 400 wide at 20 px: two lines in 300
    m_Engine.RunFrames(1);
    // 8 + 3 x 50 + 2 lines x 24 + 3 x 4 + 8
    EXPECT_EQ(label->rectTransform()->rect().height, 48);
    EXPECT_EQ(content->rect().height, 8 + 150 + 48 + 12 + 8);
    EXPECT_EQ(content->rect().width, 300) << "the horizontal axis stays unconstrained";

    label->sceneObject()->SetActive(false);
    m_Engine.RunFrames(1);
    // Hiding the label takes away its 48 and one gap of 4, so the height falls from 226 to 174.
    EXPECT_EQ(content->rect().height, 8 + 150 + 8 + 8);
}

TEST_F(LayoutTest, LayoutElementPriorityWinsOverGraphicSizes) {
    Image* img = MakeGraphic("Icon", m_Canvas);
    img->sprite(Sprite::Create(std::make_shared<Texture2D>(64, 32), Rect(0, 0, 64, 32)));
    RectTransform* rt = RectTransform::Of(img);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(rt, 0), 64);
    auto* le = img->sceneObject()->AddComponent<LayoutElement>();
    le->preferredWidth(10);
    // The element's 10 replaces the image's 64 instead of competing with it, and the minimum then
    // lifts it to 20. Axis 0 is the width and axis 1 the height, for which the element sets
    // nothing.
    le->minWidth(20);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(rt, 0), 20) << "preferred is at least min";
    EXPECT_EQ(LayoutUtility::GetPreferredSize(rt, 1), 32) << "unset values fall back to the graphic";
    le->enabled(false);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(rt, 0), 64);
}

} // namespace
} // namespace Engine
