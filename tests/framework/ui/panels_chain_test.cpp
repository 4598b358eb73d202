// Panels opened in a chain: earlier ones hide, closing the top shows the one
// below; entries hidden or closed before their panel arrived.
#include <gtest/gtest.h>

#include "framework/ui/panels/PanelChain.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// Panels 1 to 3 serve as chain entries and panel 9 as their master or root. The chain belongs to
// the fixture, so each test starts with an empty one.
class PanelChainTest : public UITest {
protected:
    PanelChainTest() {
        RegisterPanel(1, "a");
        RegisterPanel(2, "b");
        RegisterPanel(3, "c");
        RegisterPanel(9, "master");
    }
    // False for a missing panel as well as for a hidden one; where the difference matters, a test
    // checks Find separately.
    bool Visible(int uiID) { return Find(uiID) != nullptr && Find(uiID)->customVisibleFlag(); }
    PanelChain m_Chain;
};

TEST_F(PanelChainTest, OpeningHidesEarlierEntriesAndClosingTheTopShowsTheOneBelow) {
    m_Chain.Open(1, nullptr);
    Frame();
    m_Chain.Open(2, nullptr);
    Frame();
    m_Chain.Open(3, nullptr, MakeArgs(7));
    Frame();
    EXPECT_EQ(m_Chain.panelCount(), 3);
    EXPECT_FALSE(Visible(1));
    EXPECT_FALSE(Visible(2));
    EXPECT_TRUE(Visible(3));
    ASSERT_EQ(Find(3)->openArgs.size(), 1u);
    EXPECT_EQ(*ArgAs<int>(Find(3)->openArgs[0], 0), 7);

    // From entries 1, 2, 3 the close removes 3 and shows 2. Entry 1 stays hidden, because just the
    // entry directly below the top comes back.
    m_Chain.CloseTopPanel();
    Frame();
    EXPECT_EQ(Find(3), nullptr);
    EXPECT_TRUE(Visible(2));
    EXPECT_FALSE(Visible(1));
    EXPECT_EQ(m_Chain.panelCount(), 2);

    m_Chain.CloseTopPanel();
    m_Chain.CloseTopPanel();
    m_Chain.CloseTopPanel();  // empty: nothing
    Frame();
    EXPECT_EQ(m_Chain.panelCount(), 0);
    EXPECT_EQ(Find(1), nullptr);
}

TEST_F(PanelChainTest, AnEntryHiddenBeforeItsPanelArrivedArrivesHidden) {
    m_Chain.Open(1, nullptr);
    m_Chain.Open(2, nullptr);  // hides the first before the pass brought it
    Frame();
    // Proves that the panel did arrive, so the following check means hidden and not absent.
    ASSERT_NE(Find(1), nullptr);
    EXPECT_FALSE(Visible(1));
    EXPECT_TRUE(Visible(2));
}

TEST_F(PanelChainTest, AnEntryClosedBeforeItsPanelArrivedClosesItOnArrival) {
    m_Chain.Open(1, nullptr);
    Frame();
    m_Chain.Open(2, nullptr);
    // The entry leaves the chain at once and panel 1 becomes the top again, while the open request
    // for panel 2 is still under way.
    m_Chain.CloseTopPanel();  // before the pass
    Frame(2);
    EXPECT_EQ(Find(2), nullptr);
    EXPECT_TRUE(Visible(1));
}

TEST_F(PanelChainTest, DependantEntriesCloseThroughTheirMaster) {
    m_Mgr->OpenPanel(9);
    Frame();
    AbstractPanel* master = Find(9);
    ASSERT_NE(master, nullptr);
    // Another master holds the same panel too.
    m_Mgr->OpenPanel(1);
    Frame();
    // Panel 1 becomes the first master of panel 2, and the chain then adds panel 9 as the second,
    // which gives the count of 2. Closing the entry takes away the chain's share alone, leaving 1,
    // so the panel stays open and visible.
    m_Mgr->OpenDependPanel(Find(1)->panelID(), 2, {});
    Frame();
    m_Chain.Open(2, master);
    Frame();
    ASSERT_NE(Find(2), nullptr);
    EXPECT_EQ(m_Mgr->FindPanelInfoByPanelID(Find(2)->panelID())->masterCount(), 2);

    m_Chain.CloseTopPanel();
    Frame();
    ASSERT_NE(Find(2), nullptr);  // still held by the other master
    EXPECT_EQ(m_Mgr->FindPanelInfoByPanelID(Find(2)->panelID())->masterCount(), 1);
    EXPECT_TRUE(Visible(2));
}

TEST_F(PanelChainTest, CloseRootPanelClosesOnlyTheRoot) {
    m_Mgr->OpenPanel(9);
    Frame();
    // The root is kept apart from the entries: it adds nothing to the panel count, and closing it
    // leaves entry 1 open.
    m_Chain.rootPanel(Find(9));
    m_Chain.Open(1, nullptr);
    Frame();
    m_Chain.CloseRootPanel();
    Frame();
    EXPECT_EQ(Find(9), nullptr);
    EXPECT_NE(Find(1), nullptr);
    EXPECT_EQ(m_Chain.panelCount(), 1);
}

} // namespace
} // namespace Ostrel::testing
