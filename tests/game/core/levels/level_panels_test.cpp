// The level map on its shipped template: the page of each level, the page
// turn, the button looks, the continue road and the wood button; a picture
// of the map is written to the build folder ("level-map.png").
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/core/levels/LevelItem.h"
#include "game/core/levels/LevelPanel.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/levels/between_fixture.h"

namespace Corbell::Game {
namespace {

using testing::BetweenTest;

// Opens the level map at a chosen player level and checks what it shows and where its buttons
// lead. A test sets the level, opens the panel, then reads back its items, pages and pixels, or
// the events and log lines a tap leaves behind. The recorded events gather over a whole test, so a
// test that compares the full list or its first entry clears it between the opening and the tap.
// The page arithmetic is checked apart from this, on static methods without a panel.
class LevelPanelTest : public BetweenTest {
protected:
    // The level is stored before the open, so the panel finds it while it builds its page; set
    // afterwards, it would leave the map showing the old level.
    LevelPanel* OpenMap(int level) {
        Player().UpdateLevel(level);
        return Open<LevelPanel>(UIID::LevelPanelABTest, Ostrel::EmptyArgs, false);
    }
};

TEST(LevelPanelPages, PageAndTurnFollowThePlayerLevel) {
    struct Case {
        int level;
        int page;
        bool turn;
    };
    // The rows sit on both sides of the page borders: 45 is still page 0, 46 turns to page 1, 89
    // ends that block of 44, and 90 turns back to page 0, so two pages alternate. Level 2 is no
    // turn although it comes early on its page.
    const Case cases[] = {{1, 0, false},  {2, 0, false},  {45, 0, false}, {46, 1, true},
                          {47, 1, false}, {89, 1, false}, {90, 0, true},  {128, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelPanel::PageOf(c.level, 44), c.page);
        EXPECT_EQ(LevelPanel::IsPageStart(c.level, 44), c.turn);
    }
    // A page of no levels counts as the usual 44, without dividing by zero.
    EXPECT_EQ(LevelPanel::PageOf(46, 0), 1);
    EXPECT_TRUE(LevelPanel::IsPageStart(46, 0));
}

TEST_F(LevelPanelTest, ButtonsShowPassedCurrentOrLockedAndAutoNumberingUsesTheirPlace) {
    LevelPanel* map = OpenMap(12);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->levelCount(), 44);
    // An assertion, not an expectation: the indexes used below would run past a shorter list. The
    // list is longer than the 44 of levelCount().
    ASSERT_EQ(map->levelItems().size(), 90u);
    struct Case {
        int index;
        bool locked, current, passed;
    };
    // Index is level minus one. With the player on level 12, index 10 is level 11 and passed,
    // index 11 is the current level, and index 12 is level 13, still locked.
    for (const Case& c : {Case{10, false, false, true}, Case{11, false, true, false}, Case{12, true, false, false}}) {
        LevelItem* item = map->levelItems()[static_cast<std::size_t>(c.index)].Get();
        SCOPED_TRACE(item->LevelNumber);
        EXPECT_EQ(item->levelText->text(), std::to_string(c.index + 1));
        EXPECT_EQ(Shown(item->levelGo.Get()), c.locked);
        EXPECT_EQ(Shown(item->currentGo.Get()), c.current);
        EXPECT_EQ(Shown(item->passGo.Get()), c.passed);
    }

    // Auto numbering: template number 0 at child index 3 with start 45 stands for 42, once.
    LevelItem* fourth = map->levelItems()[3].Get();
    fourth->LevelNumber = 0;
    fourth->isAutoSort = true;
    fourth->Init(45);
    // 42 is the start 45 less the child index 3.
    EXPECT_EQ(fourth->LevelNumber, 42);
    // Repeating Init with the same start must keep 42; a number worked out afresh from the 42
    // would move on with each call.
    fourth->Init(45);
    EXPECT_EQ(fourth->LevelNumber, 42);
    // The special look alone, and nothing without one.
    fourth->IsShowSpecialImg = true;
    fourth->Init(45);
    EXPECT_FALSE(Shown(fourth->levelGo.Get()) || Shown(fourth->currentGo.Get()) || Shown(fourth->passGo.Get()));
    // The number is still written although none of the three looks is shown.
    EXPECT_EQ(fourth->levelText->text(), "42");
}

TEST_F(LevelPanelTest, TheSelectedPageIsInViewAfterThePageTurn) {
    // These two levels are the turns in both directions: 46 goes from page 0 to page 1, 90 from
    // page 1 back to page 0.
    for (int level : {46, 90}) {
        SCOPED_TRACE(level);
        LevelPanel* map = OpenMap(level);
        ASSERT_NE(map, nullptr);
        const int page = level == 46 ? 1 : 0;
        EXPECT_EQ(map->page(), page);
        EXPECT_TRUE(Shown(map->newMapTips()));
        // The positions below are those after the turn has run: the selected page at x 0, the
        // other one a full screen width to the left, and the tips below the screen.
        scope.engine().AdvanceSeconds(5.5);
        EXPECT_NEAR(map->content(page)->anchoredPosition().x, 0, 0.5);
        EXPECT_NEAR(map->content(1 - page)->anchoredPosition().x, -Engine::Screen::width(), 0.5);
        EXPECT_LT(map->newMapTips()->anchoredPosition().y, -Engine::Screen::height());
        // The panel is closed and two frames are run so that the next round opens the map anew for
        // its own level.
        Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::LevelPanelABTest);
        scope.RunFrames(2);
    }
    // No turn inside a page: only the selected page shows.
    LevelPanel* map = OpenMap(47);
    EXPECT_TRUE(Shown(map->content(1)));
    EXPECT_FALSE(Shown(map->content(0)));
    EXPECT_FALSE(Shown(map->newMapTips()));
}

TEST_F(LevelPanelTest, TheWoodButtonShowsFromLevelFiveAndStartsTheWoodMode) {
    EXPECT_FALSE(Shown(OpenMap(4)->woodGameBtn()));
    Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::LevelPanelABTest);
    scope.RunFrames(2);
    LevelPanel* map = OpenMap(5);
    ASSERT_TRUE(Shown(map->woodGameBtn()));
    // Drops what the opening reported, so the whole list can be compared, order included.
    events.clear();
    // Invoked directly instead of through Tap, so the frame in which the panel goes away is run by
    // hand below.
    map->woodGameBtn()->onClick().Invoke();
    EXPECT_EQ(events, (std::vector<std::string>{
                          R"(c_enter_woodgame:{"item_level":"5"})",
                          R"(game_start:{"start_type":"newGame","game_type":"specialLevel","game_id":"10086"})"}));
    scope.RunFrames(1);
    EXPECT_FALSE(IsOpen(UIID::LevelPanelABTest));
}

TEST_F(LevelPanelTest, ContinueWithoutAMiniGameOpensTheNextChatLevel) {
    LevelPanel* map = OpenMap(4);
    Tap(map->continueBtn());
    EXPECT_FALSE(IsOpen(UIID::LevelPanelABTest));
    ASSERT_EQ(Events("game_start").size(), 1u);
    EXPECT_EQ(Events("game_start")[0],
              R"(game_start:{"start_type":"newGame","game_type":"mainGameLevel","game_id":"4"})");
    // The chat panel's row is not registered here: the open was asked for.
    EXPECT_EQ(log.Count("Not Find UIData for UIID:3"), 1);
}

TEST_F(LevelPanelTest, ContinueAsksForAnInterstitialFirstUnlessTheTestSwitchIsOn) {
    for (bool cheat : {false, true}) {
        SCOPED_TRACE(cheat);
        Cheat(cheat);
        LevelPanel* map = OpenMap(4);
        // Cleared after the opening, so events.front() further down is the first event of the tap
        // itself.
        events.clear();
        Tap(map->continueBtn());
        const std::vector<std::string> asked = Events("c_ads_inter_cilck");
        EXPECT_EQ(asked.size(), cheat ? 0u : 1u);
        if (!cheat) {
            EXPECT_EQ(asked[0], "c_ads_inter_cilck:ChoiceLevelPanel_Continue");
            EXPECT_EQ(events.front(), asked[0]); // before "game_start"
        }
        EXPECT_EQ(Events("game_start").size(), 1u); // the road goes on either way
        EXPECT_FALSE(IsOpen(UIID::LevelPanelABTest));
    }
    // The switch is put back off, as it was set through a shared helper and the loop ends with it
    // on.
    Cheat(false);
}

TEST_F(LevelPanelTest, TheTestSwitchLetsAButtonJumpToItsLevel) {
    Cheat(true);
    LevelPanel* map = OpenMap(3);
    // Index 9 is level 10, which lies ahead of the player's level 3; the tap goes to the item
    // itself and moves the player there.
    LevelItem* tenth = map->levelItems()[9].Get();
    ASSERT_NE(tenth->testLevelBtn(), nullptr);
    Tap(tenth);
    EXPECT_EQ(Player().GetLevel(), 10);
    EXPECT_FALSE(IsOpen(UIID::LevelPanelABTest));
    Cheat(false);
}

TEST_F(LevelPanelTest, LevelPanelAScrollsToThePlayerLevel) {
    Player().UpdateLevel(30);
    auto* panel = Open<LevelPanelA>(UIID::LevelPanelNormal, Ostrel::EmptyArgs, false);
    ASSERT_NE(panel, nullptr);
    // This panel lists 45 buttons, against the 90 of the map opened by OpenMap.
    EXPECT_EQ(panel->levelItems().size(), 45u);
    EXPECT_NEAR(panel->scrollView()->verticalNormalizedPosition(), 0.7, 0.01);
}

TEST_F(LevelPanelTest, TheMapIsDrawn) {
    OpenMap(12);
    ASSERT_TRUE(Screenshot("level-map.png"));
    // Level 1 (passed, deep green) at the bottom left; level 12 (current, deep
    // blue); level 13 locked, a pale grey.
    const Engine::Color32 passed = At(-400 + 45, -540);
    EXPECT_TRUE(passed.g > 110 && passed.r < 80) << int(passed.r) << "," << int(passed.g) << "," << int(passed.b);
    const Engine::Color32 current = At(-200 + 45, -540 + 2 * 150);
    EXPECT_TRUE(current.b > 180 && current.r < 90) << int(current.r) << "," << int(current.g) << "," << int(current.b);
    const Engine::Color32 locked = At(0 + 45, -540 + 2 * 150);
    EXPECT_TRUE(locked.r > 200 && std::abs(locked.r - locked.b) < 30)
        << int(locked.r) << "," << int(locked.g) << "," << int(locked.b);
    // with a grey padlock below its number
    const Engine::Color32 lock = At(0 + 8, -540 + 2 * 150 - 42);
    // Near-equal red and blue mean grey, and below 150 it is darker than the button face, which is
    // above 200.
    EXPECT_TRUE(lock.r < 150 && std::abs(lock.r - lock.b) < 40) << int(lock.r) << "," << int(lock.g) << "," << int(lock.b);
}

} // namespace
} // namespace Corbell::Game
