// Recycling list views: windows, reuse, snapping, jumps and hit-tests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "framework/ui/widgets/UGridListView.h"
#include "framework/ui/widgets/USimpleDiffSizeListView.h"
#include "framework/ui/widgets/USimpleListView.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/input/InputScript.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

using namespace Ostrel;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

// Records clicks and progress of a view.
template <class Base>
class Recording : public Base {
public:
    std::vector<int> clicks;
    // Starts below zero, so a check for a value above zero passes only after OnProgress has been
    // called.
    float progress = -1;
    using Base::GetStartIndex;
    using Base::GetMaxShowItemNum;

protected:
    void OnClick(int index) override { clicks.push_back(index); }
    void OnProgress(float p) override { progress = p; }
};

// Item sizes per index: heights alternate 50 and 100.
class AlternatingItemView : public IUListItemView {
public:
    Vector2 GetItemSize(int index) override { return {200, index % 2 == 0 ? 50.0f : 100.0f}; }
};

// Shared set-up for the list tests: a canvas, a template item and a scroll view with the list on
// it. The renderer given to the list appends each index to rendered, so a test clears that vector,
// scrolls and then sees exactly which cells were filled anew.
class WidgetsList : public ::testing::Test {
protected:
    // Declared first so that the engine exists before the constructor body creates the canvas in
    // it.
    Engine::EngineTestScope engine;
    RectTransform* canvas = nullptr;
    std::vector<int> rendered;

    WidgetsList() {
        canvas = RectTransform::Create("Canvas");
        canvas->sceneObject()->AddComponent<Engine::Canvas>();
    }

    // Makes a plain item template of the given size and hands it on. The template is switched off,
    // so it does not show up beside the cells.
    template <class V>
    V* MakeList(Vector2 viewSize, Vector2 item, Layout layout, Vector2 spacing = {}) {
        RectTransform* tpl = RectTransform::Create("Item", canvas->transform());
        tpl->sizeDelta(item);
        tpl->sceneObject()->AddComponent<IUListItemView>();
        tpl->sceneObject()->SetActive(false);
        return MakeListWith<V>(viewSize, tpl->sceneObject(), layout, spacing);
    }

    // The scroll rect is added before the list, which works through it. Clamped movement keeps the
    // content inside its bounds, so there is no elastic bounce to disturb the expected positions.
    template <class V>
    V* MakeListWith(Vector2 viewSize, Engine::SceneObject* tpl, Layout layout, Vector2 spacing) {
        RectTransform* view = RectTransform::Create("List", canvas->transform());
        view->sizeDelta(viewSize);
        view->sceneObject()->AddComponent<Engine::ScrollRect>()->movementType(Engine::ScrollRect::MovementType::Clamped);
        V* list = view->sceneObject()->template AddComponent<V>();
        list->itemTemplate = tpl;
        list->layout = layout;
        list->spacing = spacing;
        list->SetCellRenderer([this](RectTransform*, int index) { rendered.push_back(index); });
        return list;
    }

    // Half-open: a is included and b is not, so Range(50, 58) is the eight indices 50 to 57.
    static std::vector<int> Range(int a, int b) {
        std::vector<int> v;
        for (int i = a; i < b; ++i) v.push_back(i);
        return v;
    }

    // Looks at the direct children of the content and skips inactive ones, so cells kept for reuse
    // are not counted as shown.
    static int ActiveCells(IUListView* list) {
        int n = 0;
        Engine::Transform* c = list->content->transform();
        for (int i = 0; i < c->childCount(); ++i) n += c->GetChild(i)->sceneObject()->activeOwn() ? 1 : 0;
        return n;
    }

    // Moves the content directly, without a drag, then runs a frame so the list can work out its
    // window again. Positive y scrolls a vertical list down.
    void ScrollTo(IUListView* list, Vector2 anchored) {
        list->content->anchoredPosition(anchored);
        engine.RunFrames(1);
    }
};

} // namespace

TEST_F(WidgetsList, HundredItemsWithEightCellsRecycleWhileScrolling) {
    auto* list = MakeList<Recording<USimpleListView>>({300, 700}, {100, 100}, Layout::Vertical);
    list->SetDataCount(100);
    // Seven lines fill the 700 units, and one more cell covers the line that comes into view when
    // the offset lies between two lines.
    EXPECT_EQ(rendered, Range(0, 8));
    EXPECT_EQ(list->cellCount(), 8);
    EXPECT_NEAR(list->content->rect().height, 10000, 1e-3f);
    // The step between two neighbouring items on the 0 to 1 scroll scale: 1 / (count - 1).
    EXPECT_NEAR(list->cellPrecent(), 1.0f / 99, 1e-7f);

    rendered.clear();
    ScrollTo(list, {0, 50}); // less than one line
    EXPECT_TRUE(rendered.empty());

    ScrollTo(list, {0, 100});
    // The window moves from 0-7 to 1-8. Seven cells keep their content, and the one that held item
    // 0 is filled again as item 8.
    EXPECT_EQ(rendered, std::vector<int>{8});
    EXPECT_EQ(list->GetCellRootByIndex(0), nullptr);

    rendered.clear();
    ScrollTo(list, {0, 5000});
    EXPECT_EQ(rendered, Range(50, 58));
    EXPECT_EQ(list->cellCount(), 8); // reused, never more
    EXPECT_EQ(ActiveCells(list), 8);
    RectTransform* cell = list->GetCellRootByIndex(50);
    ASSERT_NE(cell, nullptr);
    // Measured from the centre of the 10000 high content: its top is at 5000 and item 50 has its
    // centre 5050 below that.
    EXPECT_NEAR(cell->anchoredPosition().y, -50, 1e-3f);
    EXPECT_NEAR(cell->anchoredPosition().x, -100, 1e-3f); // left aligned in a 300 wide content
    EXPECT_GT(list->progress, 0.0f);

    // Scrolling on makes no objects once the largest window exists.
    size_t live = Engine::World::LiveObjectCount();
    // Steps of 37 do not divide the line height of 100, so the offsets fall at many different
    // places within a line.
    for (int y = 5000; y <= 9000; y += 37) ScrollTo(list, {0, static_cast<float>(y)});
    EXPECT_EQ(Engine::World::LiveObjectCount(), live);
    EXPECT_EQ(list->cellCount(), 8);

    // A jump half way (vertical 0.5 of 9300 hidden units) shows the window at 4650.
    rendered.clear();
    list->Jump2Index(50);
    EXPECT_NEAR(list->content->anchoredPosition().y, 4650, 1e-1f);
    // An offset of 4650 is 46 whole lines. This window shares no index with the one before the
    // jump, so all eight cells are filled again.
    EXPECT_EQ(rendered, Range(46, 54));
    ScrollTo(list, {0, 5000});

    rendered.clear();
    list->ForceUpdateList(); // shown indices are not rendered again
    EXPECT_TRUE(rendered.empty());
    // The scroll offset survives the call: the window filled again is still the one at 5000.
    list->SetDataCount(100); // a new count forgets every rendered index
    EXPECT_EQ(rendered, Range(50, 58));
}

TEST_F(WidgetsList, SnappingJumpsAndDrags) {
    auto* list = MakeList<USimpleListView>({300, 200}, {100, 100}, Layout::Vertical);
    list->SetDataCount(4);
    auto* scroll = list->m_ScrollRect.Get();
    // Four items lie 1/3 apart on the scroll scale, and a target of 0.34 is drawn to the nearest
    // of these steps.
    list->Move2Target(0.34f);
    EXPECT_TRUE(list->isSnapping());
    engine.AdvanceSeconds(0.25);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f / 3, 1e-4f);
    EXPECT_FALSE(list->isSnapping());

    list->Move2Target(1.0f);
    // A few frames only, so the snap is still on its way when the drag begins.
    engine.RunFrames(3);
    Engine::PointerEventData e;
    list->OnBeginDrag(e); // a drag stops the snap where it is
    EXPECT_FALSE(list->isSnapping());
    float held = scroll->verticalNormalizedPosition();
    engine.AdvanceSeconds(0.5);
    // Compared exactly: any remaining movement of the snap would change the value.
    EXPECT_EQ(scroll->verticalNormalizedPosition(), held);

    list->autoAdjustPosition(true);
    // 0.7 * 3 = 2.1 rounds to 2, so the end of the drag has to settle at 2/3.
    scroll->verticalNormalizedPosition(0.7f);
    list->OnEndDrag(e);
    engine.AdvanceSeconds(0.25);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 2.0f / 3, 1e-4f);

    list->SetDataCount(10);
    struct Case { int index; float pos; };
    // The position is index / count, kept between 0.001 and 0.999: 5 / 10 gives 0.5, while 0 and
    // 10 land on the two limits.
    for (Case c : {Case{5, 0.5f}, Case{0, 0.001f}, Case{10, 0.999f}}) {
        list->Jump2Index(c.index);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.pos, 1e-4f) << c.index;
    }
}

TEST_F(WidgetsList, EmptyAndSingleItemListsStayStill) {
    auto* list = MakeList<USimpleListView>({300, 200}, {100, 100}, Layout::Vertical);
    // Creates cells first, so that going to zero items has something to hide.
    list->SetDataCount(3);
    list->SetDataCount(0);
    // The step formula gives 1 / (0 - 1) = -1 for an empty list. It is no usable step, so jumping
    // and snapping must leave the content alone.
    EXPECT_FLOAT_EQ(list->cellPrecent(), -1.0f);
    EXPECT_EQ(ActiveCells(list), 0);
    Vector2 before = list->content->anchoredPosition();
    list->Jump2Index(3); // 0 items: no 0 / 0
    list->Move2Target(0.5f);
    engine.AdvanceSeconds(0.3);
    EXPECT_EQ(list->content->anchoredPosition(), before);
    EXPECT_FALSE(std::isnan(list->content->anchoredPosition().y));

    list->SetDataCount(1);
    // With one item the step is 1 / 0, which is infinite in floating point. Move2Target must not
    // start a snap with it.
    EXPECT_TRUE(std::isinf(list->cellPrecent()));
    list->Move2Target(0.5f);
    EXPECT_FALSE(list->isSnapping());
    EXPECT_EQ(ActiveCells(list), 1);
}

TEST_F(WidgetsList, HorizontalListJumpsOnItsOwnAxis) {
    auto* list = MakeList<USimpleListView>({200, 100}, {100, 100}, Layout::Horizontal);
    list->alignment = Alignment::Mid;
    list->SetDataCount(10);
    auto* scroll = list->m_ScrollRect.Get();
    // The list sets the scroll rect's axes from its own layout; the test never touches them.
    EXPECT_TRUE(scroll->horizontal());
    EXPECT_FALSE(scroll->vertical());
    list->Jump2Index(5);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    // 800 hidden units: half way is 400 to the left, start index 4.
    EXPECT_NEAR(list->content->anchoredPosition().x, -400, 1e-2f);
    engine.RunFrames(1);
    RectTransform* cell = list->GetCellRootByIndex(4);
    ASSERT_NE(cell, nullptr);
    // Half a cell, less half of the 1000 wide content, plus four cells before it: -50.
    EXPECT_NEAR(cell->anchoredPosition().x, 50 - 500 + 400, 1e-3f);
    EXPECT_NEAR(cell->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(WidgetsList, GridPlacementAndOneLineScroll) {
    auto* list = MakeList<Recording<UGridListView>>({330, 200}, {100, 50}, Layout::Vertical, {10, 10});
    list->SetDataCount(30);
    // Three cells and two gaps take 320 of the 330 units, and a fourth cell would not fit.
    EXPECT_EQ(list->numPerRow, 3);
    // Six lines of three cells, which is more than the view of 200 can show at once.
    EXPECT_EQ(list->GetMaxShowItemNum(), 18);
    EXPECT_NEAR(list->content->rect().height, 10 * 50 + 9 * 10, 1e-3f);
    EXPECT_EQ(rendered, Range(0, 18));
    struct Case { int index; float x, y; };
    float top = 590.0f / 2;
    for (Case c : {Case{0, -115, top - 25}, Case{2, 105, top - 25}, Case{4, -5, top - 85}, Case{9, -115, top - 205}}) {
        RectTransform* cell = list->GetCellRootByIndex(c.index);
        ASSERT_NE(cell, nullptr) << c.index;
        EXPECT_NEAR(cell->anchoredPosition().x, c.x, 1e-3f) << c.index;
        EXPECT_NEAR(cell->anchoredPosition().y, c.y, 1e-3f) << c.index;
    }

    rendered.clear();
    ScrollTo(list, {0, 60}); // one line down
    EXPECT_EQ(list->GetStartIndex(), 3);
    // The window moves by a whole line, from 0-17 to 3-20, so the three cells of the first line
    // are reused for 18 to 20.
    EXPECT_EQ(rendered, Range(18, 21));
    for (int i : {0, 1, 2}) EXPECT_EQ(list->GetCellRootByIndex(i), nullptr);
    EXPECT_EQ(list->cellCount(), 18);

    list->SetDataCount(10);
    // Ten items need four lines, the last holding a single item: 200 for the cells and 30 for the
    // gaps.
    EXPECT_NEAR(list->content->rect().height, 4 * 50 + 3 * 10, 1e-3f);
}

// Items fill a column from top to bottom before the next one starts. Two cells and a gap take 110
// of the 120 units, so seven items need four columns.
TEST_F(WidgetsList, HorizontalGridIsColumnMajor) {
    auto* list = MakeList<UGridListView>({200, 120}, {50, 50}, Layout::Horizontal, {10, 10});
    list->SetDataCount(7);
    EXPECT_EQ(list->numPerColumn, 2);
    EXPECT_NEAR(list->content->rect().width, 4 * 50 + 3 * 10, 1e-3f);
    RectTransform* c3 = list->GetCellRootByIndex(3);
    ASSERT_NE(c3, nullptr);
    // Item 3 is the second cell of the second column: one step of 60 to the right of the first
    // cell and one step down.
    EXPECT_NEAR(c3->anchoredPosition().x, 25 - 115 + 60, 1e-3f);
    EXPECT_NEAR(c3->anchoredPosition().y, 60 - 25 - 60, 1e-3f);
}

TEST_F(WidgetsList, GridTooSmallForOneItemLogsAndStillLaysOut) {
    Ostrel::testing::LogCapture logs;
    auto* list = MakeList<UGridListView>({50, 50}, {100, 100}, Layout::Vertical);
    list->SetDataCount(5);
    EXPECT_EQ(logs.Count("ScrollRect size is too small to contain even one item"), 1);
    // The computed count stays 0 and can be read as such, while the layout goes on with one item
    // per row: 5 * 100 = 500 high.
    EXPECT_EQ(list->numPerRow, 0);
    EXPECT_EQ(rendered, Range(0, 2));
    EXPECT_NEAR(list->content->rect().height, 500, 1e-3f); // one item per row
}

TEST_F(WidgetsList, ClickHitsTheItemUnderThePointer) {
    auto* list = MakeList<Recording<UGridListView>>({330, 200}, {100, 50}, Layout::Vertical, {10, 10});
    list->SetDataCount(10);
    // The pointer positions below are built from this corner of the view. The content starts there
    // too, so its centre lies 165 to the right and 115 down.
    Engine::Vector3 corner = RectTransform::Of(list)->GetWorldCorners()[1];
    Vector2 topLeft{corner.x, corner.y};
    Engine::PointerEventData e;
    // Item 4 sits at (-5, 30) from the centre of the 330 x 230 content.
    e.position = topLeft + Vector2{165 - 5, -115 + 30};
    list->OnPointerClick(e);
    // 49 across and 24 down is just inside the cell, whose half size is 50 x 25. The next click,
    // at 52, is already past its edge.
    e.position = topLeft + Vector2{165 - 5 + 49, -115 + 30 - 24};
    list->OnPointerClick(e);
    e.position = topLeft + Vector2{165 - 5 + 52, -115 + 30}; // in the spacing
    list->OnPointerClick(e);
    EXPECT_EQ(list->clicks, (std::vector<int>{4, 4}));

    // The content is 230 high in a view of 200, so 30 is as far as this list can scroll.
    ScrollTo(list, {0, 30});
    e.position = topLeft + Vector2{165 - 115, -115 + 90 + 30}; // item 0, scrolled up by 30
    list->OnPointerClick(e);
    EXPECT_EQ(list->clicks.back(), 0);
}

TEST_F(WidgetsList, ItemsOfDifferentSizes) {
    RectTransform* tpl = RectTransform::Create("Item", canvas->transform());
    tpl->sizeDelta({200, 50});
    tpl->sceneObject()->AddComponent<AlternatingItemView>();
    tpl->sceneObject()->SetActive(false);
    auto* list = MakeListWith<Recording<USimpleDiffSizeListView>>({200, 200}, tpl->sceneObject(), Layout::Vertical, {});
    list->SetDataCount(10);
    // Five items of 50 and five of 100. The sizes come from the item view's GetItemSize, not from
    // the template's own 50.
    EXPECT_NEAR(list->content->rect().height, 750, 1e-3f);
    RectTransform* c0 = list->GetCellRootByIndex(0);
    RectTransform* c1 = list->GetCellRootByIndex(1);
    ASSERT_TRUE(c0 && c1);
    EXPECT_NEAR(c0->anchoredPosition().y, 350, 1e-3f);
    // From the top at 375, item 0 takes 50 and half of item 1 takes another 50, which gives 275.
    EXPECT_NEAR(c1->anchoredPosition().y, 275, 1e-3f);

    rendered.clear();
    ScrollTo(list, {0, 120});
    // Item 0 ends at 50 and item 1 covers 50 to 150, so an offset of 120 falls in item 1.
    EXPECT_EQ(list->GetStartIndex(), 1);
    // The view reaches from 120 to 320, and item 4 begins at 300. The size of the window therefore
    // depends on the offset when the items differ.
    EXPECT_EQ(list->GetMaxShowItemNum(), 4);
    for (int i = 1; i <= 4; ++i) EXPECT_NE(list->GetCellRootByIndex(i), nullptr) << i;
    EXPECT_EQ(list->GetCellRootByIndex(0), nullptr);
}

TEST_F(WidgetsList, TemplateSetsTheDeclaredFieldsAndTheListWorksFromIt) {
    // The list names its template by object path, and Item comes after List in the tree, so the
    // reference points to an object that is listed later.
    const char* json = R"({"objects": [{"name": "Panel", "components": [{"class": "RectTransform",
        "fields": {"sizeDelta": [330, 200]}}], "children": [
      {"name": "List", "components": [
        {"class": "RectTransform", "fields": {"sizeDelta": [330, 200]}},
        {"class": "ScrollRect"},
        {"class": "UGridListView", "fields": {"itemTemplate": {"object": "Panel/Item"}, "layout": "Horizontal",
          "spacing": [10, 10], "padding": [1, 2], "m_MaxCol": 2, "m_IsAutoAdjustPosition": true}}]},
      {"name": "Item", "active": false, "components": [
        {"class": "RectTransform", "fields": {"sizeDelta": [50, 50]}}, {"class": "IUListItemView"}]}]}]})";
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::Parse(json, "list.prefab.json", &error);
    ASSERT_TRUE(tree) << error.message;
    Engine::SceneObject* panel = tree->Instantiate(canvas->transform(), false);
    auto* list = panel->transform()->Find("List")->sceneObject()->GetComponent<UGridListView>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->layout, Layout::Horizontal);
    EXPECT_TRUE(list->autoAdjustPosition());
    // No cell renderer is set in this test; the cells are still created and placed.
    list->SetDataCount(5);
    // The height of 200 has room for three cells with their gaps (170), so the two come from
    // m_MaxCol.
    EXPECT_EQ(list->numPerColumn, 2);
    RectTransform* c2 = list->GetCellRootByIndex(2);
    ASSERT_NE(c2, nullptr);
    // Item 2 opens the second column. The padding of 1 and 2 is added to x and y as a plain shift.
    EXPECT_NEAR(c2->anchoredPosition().x, 25 - 85 + 60 + 1, 1e-3f); // 3 columns: 170 wide
    EXPECT_NEAR(c2->anchoredPosition().y, 100 - 25 + 2, 1e-3f);
}

TEST_F(WidgetsList, TapsAndDragsThroughTheEventSystem) {
    // Scripted pointer input reaches the list by way of an event system and a raycaster on the
    // canvas, so both are set up before it.
    Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::UIEventSystem>();
    canvas->sceneObject()->AddComponent<Engine::GraphicRaycaster>();
    auto* list = MakeList<Recording<UGridListView>>({330, 200}, {100, 50}, Layout::Vertical, {10, 10});
    list->needMask = true; // its image makes the view a hit area
    list->SetDataCount(30);
    ASSERT_NE(list->GetComponent<Engine::Mask>(), nullptr);
    // The midpoint of two opposite corners, which does not depend on the pivot.
    auto centre = [](RectTransform* rt) {
        auto c = rt->GetWorldCorners();
        return Vector2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    };
    Engine::InputScript::TapScreen(centre(list->GetCellRootByIndex(4)));
    // Plays the scripted input to its end and runs one more frame.
    engine.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(list->clicks, std::vector<int>{4});

    rendered.clear();
    Vector2 from = centre(RectTransform::Of(list));
    Engine::InputScript::Drag(from, from + Vector2{0, 150}, 10);
    engine.RunFrames(Engine::InputScript::pendingFrames() + 1);
    float y = list->content->anchoredPosition().y;
    EXPECT_GT(y, 100.0f);
    // Whole lines of 60 that were scrolled past, times three items per line: an offset of 130
    // would give index 6.
    EXPECT_EQ(list->GetStartIndex(), 3 * static_cast<int>(y / 60));
    EXPECT_FALSE(rendered.empty());
    EXPECT_EQ(list->clicks.size(), 1u); // a drag is no click
    EXPECT_EQ(list->cellCount(), 18);
}

// A drag made with the pointer, through the UI event system, ends in a snap
// to the nearest cell; the glide it leaves does not pull the list off again.
TEST_F(WidgetsList, ARealDragSnapsToTheNearestCell) {
    Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::UIEventSystem>();
    canvas->sceneObject()->AddComponent<Engine::GraphicRaycaster>();
    canvas->sceneObject()->layer(Engine::UILayers::kUI);
    RectTransform* tpl = RectTransform::Create("Item", canvas->transform());
    tpl->sizeDelta({100, 100});
    tpl->sceneObject()->AddComponent<UListItemView>();
    tpl->sceneObject()->SetActive(false);
    auto* list = MakeListWith<USimpleListView>({300, 200}, tpl->sceneObject(), Layout::Vertical, {});
    list->sceneObject()->layer(Engine::UILayers::kUI);
    list->sceneObject()->AddComponent<Engine::Image>();  // what the pointer hits
    list->SetDataCount(4);
    list->autoAdjustPosition(true);
    auto* scroll = list->m_ScrollRect.Get();
    // The check for a glide after the snap means something only if the scroll rect has inertia, so
    // the test stops here without it.
    ASSERT_TRUE(scroll->inertia());
    // 1 is the top of a vertical list, so dragging upwards lowers the value.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

    const Vector2 centre{540, 960};
    Engine::InputScript::Drag(centre, centre + Vector2(0, 130), 3);
    // Runs just the scripted frames, without the extra one of the tap test, so that the snap is
    // seen while it is still going.
    engine.RunFrames(Engine::InputScript::pendingFrames());
    const float released = scroll->verticalNormalizedPosition();
    EXPECT_LT(released, 0.9f) << "the drag moved the list";
    EXPECT_TRUE(list->isSnapping()) << "the end of the drag started the snap";
    engine.AdvanceSeconds(0.5);
    EXPECT_FALSE(list->isSnapping());
    const float snapped = scroll->verticalNormalizedPosition();
    // The expected stop is worked out from where the drag ended: a release at 0.4 would give 1.2,
    // rounded to 1, so 1/3.
    EXPECT_NEAR(snapped, std::nearbyint(released * 3) / 3, 1e-4f);
    engine.AdvanceSeconds(0.5);
    // Compared exactly after another half second, since speed left over from the drag would still
    // be moving the content.
    EXPECT_EQ(scroll->verticalNormalizedPosition(), snapped) << "no glide after the snap";

    // Without the switch the drag is left where it ends.
    list->autoAdjustPosition(false);
    Engine::InputScript::Drag(centre, centre + Vector2(0, 40), 3);
    engine.RunFrames(Engine::InputScript::pendingFrames());
    EXPECT_FALSE(list->isSnapping());
}
