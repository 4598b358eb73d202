/*
 * Checks the table that maps UI numbers to panel and page data, and the counters on the UI root
 * that hand out sorting slots and parking places. The table and the path prefixes are static, so
 * the fixture clears them around each table test. Data is added first and then read back by number
 * or by short name, and warnings are counted in the captured log. The root's counters are tried on
 * a bare UIRoot component, without a manager.
 */
#include "framework/ui/UIData.h"

#include <gtest/gtest.h>

#include "framework/ui/UIDefine.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel {
namespace {

class UIDataTableTest : public ::testing::Test {
protected:
    // Cleared on the way in as well as on the way out, because entries registered elsewhere in the
    // same program would turn a first registration into a repeated one.
    UIDataTableTest() { UIDataTable::Clear(); }
    ~UIDataTableTest() override {
        UIDataTable::Clear();
        PanelData::PREFIX_PATH.clear();
        PageData::PREFIX_PATH.clear();
    }
    testing::LogCapture m_Log;
};

TEST_F(UIDataTableTest, SecondRegistrationKeepsTheFirstAndWarns) {
    UIDataTable::AddPanelData(3, "", "First/One", true, 0);
    UIDataTable::AddPanelData(3, "", "Second/Two", false, 2);
    ASSERT_NE(UIDataTable::Get(3), nullptr);
    EXPECT_EQ(UIDataTable::Get(3)->name(), "First/One");
    EXPECT_TRUE(UIDataTable::Get(3)->isSingleton());
    EXPECT_EQ(m_Log.Count("Already Add UIData:3"), 1);
    // The rejected entry must not be reachable by its name either, only the first one counts.
    EXPECT_EQ(UIDataTable::Get("Two"), nullptr);
    UIDataTable::Add(nullptr);  // ignored
}

TEST_F(UIDataTableTest, PathsAndShortNamesByMode) {
    PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
    // The mode counts at the moment of registration. Entry 1 is added with it on and keeps the
    // bare name "LosePanel" as its path, although the mode is off again by the time the path is
    // read. Entry 2 is added with it off, so its name replaces {0} in the prefix.
    UIDataTable::SetABMode(true);
    UIDataTable::AddPanelData(1, "", "Panels/LosePanel", true, 1);
    UIDataTable::SetABMode(false);
    UIDataTable::AddPanelData(2, "", "GamePanels/FaildPanel/FaildPanel", true, 0);
    UIDataTable::AddPanelData(EngineUI::MaskPanel, "", "Plain", true, 0);

    const UIData* bundle = UIDataTable::Get(1);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "LosePanel");
    EXPECT_EQ(bundle->fullPath(), "LosePanel");
    const UIData* packaged = UIDataTable::Get(2);
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->fullPath(), "Resources/UI/Panels/GamePanels/FaildPanel/FaildPanel");
    EXPECT_EQ(packaged->shortName(), "FaildPanel");
    EXPECT_EQ(UIDataTable::PanelName2UIID("FaildPanel"), 2);
    // A lookup by name returns the number of the enum value used at registration; a name that
    // nobody registered gives -1.
    EXPECT_EQ(UIDataTable::PanelName2UIID("Plain"), 100008);
    EXPECT_EQ(UIDataTable::PanelName2UIID("Nobody"), -1);
    EXPECT_EQ(UIDataTable::Get(99), nullptr);
}

TEST_F(UIDataTableTest, PagesAreMultiInstanceWithoutCacheAndEmptyPrefixGivesNoPath) {
    UIDataTable::AddPageData(7, "", "Pages/Tab");
    const UIData* page = UIDataTable::Get(7);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isSingleton());
    EXPECT_EQ(page->cacheCount(), -1);
    EXPECT_EQ(page->fullPath(), "");  // no page prefix set
}

TEST_F(UIDataTableTest, UnknownClassNameIsLoggedAndDropped) {
    UIDataTable::AddPanelData(5, "NoSuchPanelClass", "X/Y", true, 0);
    ASSERT_NE(UIDataTable::Get(5), nullptr);
    // Only the class name is dropped. The entry itself stays in the table with an empty class.
    EXPECT_EQ(UIDataTable::Get(5)->panelClassType(), "");
    EXPECT_EQ(m_Log.Count("NoSuchPanelClass"), 1);
}

TEST(UIRootTest, SlotsAndParkingCountersTakeBackOnlyTheHighest) {
    Engine::EngineTestScope engine;
    UIRoot* root = Engine::SceneObject::Create("root")->AddComponent<UIRoot>();
    EXPECT_EQ(root->RequireNextPanelSortingOrder(PanelType::Auto), 20);
    EXPECT_EQ(root->RequireNextPanelSortingOrder(PanelType::Auto), 30);
    EXPECT_EQ(root->RequireNextPanelSortingOrder(PanelType::Auto), 40);
    // The Auto counter holds the last slot given out and steps by 10. Giving back 30 while 40 is
    // the highest changes nothing; giving back 40 lowers the counter to 30, so the next request
    // gets 40 again. Bottom always gets 0, and Top counts on its own without moving the Auto
    // counter.
    root->ReleasePanelSortingOrder(30);
    EXPECT_EQ(root->autoPanelOrder(), 40);
    root->ReleasePanelSortingOrder(40);
    EXPECT_EQ(root->RequireNextPanelSortingOrder(PanelType::Auto), 40);
    EXPECT_EQ(root->RequireNextPanelSortingOrder(PanelType::Bottom), 0);
    EXPECT_EQ(root->RequireNextPanelSortingOrder(PanelType::Bottom), 0);
    EXPECT_EQ(root->RequireNextPanelSortingOrder(PanelType::Top), UIRoot::TOP_PANEL_INDEX + 10);
    EXPECT_EQ(root->autoPanelOrder(), 40);

    EXPECT_EQ(root->RequireNextFreePos(), Engine::Vector3(5000, 6000, 0));
    EXPECT_EQ(root->RequireNextFreePos(), Engine::Vector3(5000, 7000, 0));
    // Parking places follow the same rule along y in steps of 1000: 6000 is not the latest place,
    // so its return is ignored, while returning 7000 moves the counter back to 6000.
    root->ReleaseFreePos({5000, 6000, 0});
    EXPECT_EQ(root->nextFreePos().y, 7000);
    root->ReleaseFreePos({5000, 7000, 0});
    EXPECT_EQ(root->nextFreePos().y, 6000);
}

} // namespace
} // namespace Ostrel
