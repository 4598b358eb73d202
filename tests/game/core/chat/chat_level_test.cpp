/*
 * Plays chat conversations in MainGamePanel from a small level table given as text, and checks the
 * bubbles, the answer buttons, the saved level and the log. A test sets the player's level, opens
 * the panel, taps an answer and moves the clock by hand past the typing pause and the wait at the
 * end. A row's jump decides what follows: rows to show next, or the end of the level. The level
 * table, the player data and the UI manager are shared through static access, so the fixture fills
 * them before a panel opens. Further tests check bubble sizes and line balancing without opening
 * the panel.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "game/core/chat/ChatItems.h"
#include "game/core/chat/ChatMgr.h"
#include "game/core/chat/MainGamePanel.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/tables/TDLevelsTable.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/assets/Texture.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// Level 1: two answers, one wins after a reply, one loses at once.
// Level 2: its first partner row wins at once. Level 3: a broken jump.
constexpr const char* kLevels = "paragraph\tlevel\ticon\tpartner\ttitle\ttext\tpicture\tjump\n"
                                "int\tint\tstring\tstring\tstring\tstring\tstring\tstring\n"
                                "ParagraphID\tLevelID\tIcon\tName\tKeyword\tTalk\tPicturename\tJumpto\n"
                                "10\t1\thead_player\t\tFixture one\t\t\t\n"
                                "11\t1\thead_mia\tMia\t\tHello there\t\t12；13\n"
                                "12\t1\t\t\t\tHi Mia\t\t14\n"
                                "13\t1\t\t\t\tGo away\t\t0\n"
                                "14\t1\t\t\t\tNice to see you\tpic_cat\t1\n"
                                "20\t2\thead_player\t\tFixture two\t\t\t\n"
                                "21\t2\thead_leo\tLeo\t\tYou win already\t\t1\n"
                                "30\t3\thead_player\t\tFixture three\t\t\t\n"
                                "31\t3\thead_leo\tLeo\t\tPick one\t\t32;;99\n"
                                "32\t3\t\t\t\tThis one\t\t77\n";

// Both members are built before the constructor body runs, so the engine world and the log capture
// already exist when the tables and managers are set up.
class ChatLevelTest : public ::testing::Test {
protected:
    ChatLevelTest() {
        TDLevelsTable::ParseText(kLevels);
        UIDataModule::InitUIPath();
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::UIDataTable::AddPanelData(UIID::MainGamePanel, "", "GamePanels/MainGamePanel/MainGamePanel", true, 0);
        GameDataMgr::S().Init();
        ChatMgr::S().Init();
    }
    // The table is static and outlives the fixture, so a test's rows are replaced here instead of
    // being left for the next test.
    ~ChatLevelTest() override { TDLevelsTable::ParseText(""); }

    // OpenPanel receives just the panel's ID, so the level has to be in the player data before the
    // call. The result is null when no such panel is open or it has another type; a test that goes
    // on to use it should assert that first.
    MainGamePanel* Open(int level) {
        GameDataMgr::S().GetPlayerInfoData()->UpdateLevel(level);
        Ostrel::UIMgr::S()->OpenPanel(UIID::MainGamePanel);
        scope.RunFrames(2);
        return dynamic_cast<MainGamePanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel));
    }
    // Turns each direct child into one label, in child order: object name, then the side if it is
    // a chat item, then the first text found. A partner's bubble reads "Bubble_0:ai:Hello there";
    // a picture bubble stops at "Bubble_3:ai" because no text is found in it; answers and the
    // typing line carry no side.
    static std::vector<std::string> Children(Engine::RectTransform* parent) {
        std::vector<std::string> out;
        Engine::Transform* t = parent->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Engine::SceneObject* go = t->GetChild(i)->sceneObject();
            std::string label = go->name();
            if (auto* item = go->GetComponent<ChatItemBase>()) label += item->isUser() ? ":user" : ":ai";
            if (auto* text = go->GetComponentInChildren<Engine::Text>()) label += ":" + text->text();
            out.push_back(label);
        }
        return out;
    }
    // `index` is the button's place among the answers, not a row ID. The click handler is called
    // directly, so no input event or frame is involved. A failed assertion here leaves just this
    // helper, and the calling test runs on.
    void Tap(MainGamePanel* panel, int index) {
        Engine::Transform* answers = panel->answerItemParent()->transform();
        ASSERT_LT(index, answers->childCount());
        answers->GetChild(index)->sceneObject()->GetComponent<AnswerItem>()->button()->onClick().Invoke();
    }

    // Declared before the log, so the engine world starts first and is torn down last.
    GameStartScope scope;
    GameLogCapture log;
};

// Follows rows 11, 12 and 14. The full-width semicolon in "12；13" splits into two answers, and row
// 14 holds both a text and a picture, so one reply adds two bubbles.
TEST_F(ChatLevelTest, AWinningConversationPlaysTurnByTurnAndAdvancesTheSavedLevel) {
    MainGamePanel* panel = Open(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), "Fixture one");
    EXPECT_EQ(panel->userName(), "Mia");
    EXPECT_EQ(Children(panel->chatItemParent()), (std::vector<std::string>{"Bubble_0:ai:Hello there"}));
    EXPECT_EQ(Children(panel->answerItemParent()), (std::vector<std::string>{"Answer_0:Hi Mia", "Answer_1:Go away"}));

    Tap(panel, 0);
    scope.RunFrames(1);
    EXPECT_EQ(Children(panel->answerItemParent()), std::vector<std::string>{});
    EXPECT_EQ(panel->stateText()->text(), "MainGamePanel_Inputting"); // the key itself: no language table here
    EXPECT_EQ(Children(panel->chatItemParent()).back(), "WaitItem(Clone):• • •");
    scope.engine().AdvanceSeconds(0.8);
    EXPECT_EQ(Children(panel->chatItemParent()).size(), 3u); // partner, player, typing
    scope.engine().AdvanceSeconds(0.4);                      // 1 s of typing is over
    EXPECT_EQ(Children(panel->chatItemParent()),
              (std::vector<std::string>{"Bubble_0:ai:Hello there", "Bubble_1:user:Hi Mia",
                                        "Bubble_2:ai:Nice to see you", "Bubble_3:ai"})); // the picture bubble
    EXPECT_TRUE(panel->endRunning()); // "1": the end began without another answer

    // The end began about 1 s after the tap, and 1.2 s have passed. Another 2.5 s makes roughly
    // 2.7 s of waiting, short of 3 s; the next 1.0 s makes 3.7 s and passes it.
    scope.engine().AdvanceSeconds(2.5);
    EXPECT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetLevel(), 1); // still the 3 s wait
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetLevel(), 2);
    EXPECT_EQ(Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel), nullptr); // closed itself
    // Saved at once, not at the next minute's save.
    EXPECT_FALSE(GameDataMgr::S().GetPlayerInfoData()->GetIsDataDirty());
    // This fixture has no UIData for ID 21, so the attempt to open the next panel shows up as one
    // failure line in the log.
    EXPECT_EQ(log.Count("Failed to OpenPanel, Not Find UIData for UIID:21"), 1); // the level panel comes later
}

// Answer 1 is row 13, whose jump "0" loses: the level stays at 1 and the panel asked for is ID 18,
// again seen through the log.
TEST_F(ChatLevelTest, TheLosingAnswerEndsInTheFailedPanelAndClosingDuringTheWaitStopsTheEnd) {
    MainGamePanel* panel = Open(1);
    Tap(panel, 1);
    scope.engine().AdvanceSeconds(1.2);
    EXPECT_TRUE(panel->endRunning());
    scope.engine().AdvanceSeconds(3.2);
    EXPECT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetLevel(), 1);
    EXPECT_EQ(log.Count("Not Find UIData for UIID:18"), 1);

    // Row 21 jumps straight to "1", so the end is already running when the panel opens. Closing
    // the panel must cancel that wait: 4 s is longer than the 3 s needed, and a surviving wait
    // would have raised the level to 3.
    panel = Open(2); // wins at once
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->endRunning());
    Ostrel::UIMgr::S()->ClosePanel(panel);
    scope.engine().AdvanceSeconds(4);
    EXPECT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetLevel(), 2); // nothing of the end happened
}

// The level's pictures are read while it opens: the frame a picture bubble
// arrives loads no file and shows the picture already held.
TEST_F(ChatLevelTest, ALevelsPicturesAreLoadedWhenItOpensNotWhenTheirBubbleArrives) {
    // Parsing replaces the whole table, so the fixture's rows are passed again along with the new
    // level 4.
    TDLevelsTable::ParseText(std::string(kLevels) + "40\t4\thead_player\t\tFixture four\t\t\t\n" +
                             "41\t4\thead_mia\tMia\t\tLook at this\t\t42\n" + "42\t4\t\t\t\tShow me\t\t43\n" +
                             "43\t4\t\t\t\tHere\tpic_beach\t1\n");
    Engine::Resources& res = Engine::Resources::Default();
    // Without this check a picture already held from elsewhere would make the later IsLoaded test
    // pass for the wrong reason.
    ASSERT_FALSE(res.IsLoaded("Texture/pic_beach"));
    MainGamePanel* panel = Open(4);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(res.IsLoaded("Texture/pic_beach"));

    Tap(panel, 0);
    scope.engine().AdvanceSeconds(0.8); // the player's bubble and the typing line are in
    // Counted after the player's bubble and the typing line appeared, so whatever they loaded is
    // already included and any increase would come from the reply.
    const std::size_t loaded = res.loadedCount();
    scope.engine().AdvanceSeconds(0.4); // the reply and its picture arrive
    ASSERT_EQ(Children(panel->chatItemParent()).back(), "Bubble_3:ai");
    EXPECT_EQ(res.loadedCount(), loaded);
    Engine::Transform* bubbles = panel->chatItemParent()->transform();
    auto* picture = bubbles->GetChild(bubbles->childCount() - 1)->sceneObject()->GetComponent<ChatItemBase>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->chatImg()->texture(), res.Load<Engine::Texture2D>("Texture/pic_beach")); // the one held
}

TEST_F(ChatLevelTest, BrokenJumpsAreLoggedAndTheChatKeepsItsButtons) {
    MainGamePanel* panel = Open(3);
    // "32;;99" has an empty part and an ID with no row, yet one log line is expected in all.
    EXPECT_EQ(log.Count("跳转ID为null:"), 1);
    EXPECT_EQ(Children(panel->answerItemParent()), (std::vector<std::string>{"Answer_0:This one"})); // 99 skipped
    Tap(panel, 0);
    // Row 32 jumps to 77, which is looked up after the typing pause, so the clock must pass 1 s
    // before the message can be counted.
    scope.engine().AdvanceSeconds(1.2);
    EXPECT_EQ(log.Count("jumps to \"77\", which is no row of this level"), 1);
    EXPECT_FALSE(panel->endRunning());
    EXPECT_NE(Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel), nullptr);
}

TEST_F(ChatLevelTest, ABadRowOfTheLevelFileLeavesTheOtherLevelsPlayable) {
    // Hides the fixture's log, so the count below covers what is written from here on.
    GameLogCapture log;
    // Row 40's level number is too large for an int, and row 41 has three of the eight columns.
    // Each is refused by itself, hence two log lines, and level 1 still plays.
    TDLevelsTable::ParseText(std::string(kLevels) + "40\t99999999999999999999\thead_leo\tLeo\t\tLost\t\t1\n" +
                             "41\t4\thead_leo\n");
    EXPECT_EQ(log.Count("refused"), 2);
    MainGamePanel* panel = Open(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Children(panel->chatItemParent()), (std::vector<std::string>{"Bubble_0:ai:Hello there"}));
    EXPECT_EQ(Children(panel->answerItemParent()), (std::vector<std::string>{"Answer_0:Hi Mia", "Answer_1:Go away"}));
}

TEST_F(ChatLevelTest, PlayerLevelsMapToTableLevels) {
    struct Case {
        int player, table;
    };
    // The cases fit a cycle of 65: (player - 1) mod 65 + 1, so 128 gives 127 mod 65 = 62, plus 1 =
    // 63. Level 0 must wrap back to 65, while C++'s % alone would give -1 + 1 = 0.
    for (Case c : {Case{1, 1}, Case{65, 65}, Case{66, 1}, Case{128, 63}, Case{0, 65}})
        EXPECT_EQ(MainGamePanel::TableLevelOf(c.player), c.table) << c.player;
    // A level the table lacks plays the table's levels in turn.
    int table = 0;
    EXPECT_FALSE(MainGamePanel::RowsForPlayerLevel(5, &table).empty());
    EXPECT_EQ(table, 2); // levels 1, 2, 3: the fifth is the second again
    EXPECT_EQ(log.Count("Level 5 has no rows in the level table"), 1);
}

TEST_F(ChatLevelTest, TextBubblesSizeToTheirText) {
    auto tpl = Engine::Resources::Default().Load<Engine::TemplateAsset>("Prefabs/AIChatItem");
    ASSERT_NE(tpl, nullptr);
    Engine::SceneObject* go = tpl->Instantiate();
    auto* item = go->GetComponent<ChatItemBase>();
    ASSERT_NE(item, nullptr);
    item->UpdateChatTextContent("Short");
    // Read before the next update, which replaces the text; the last check compares against this
    // height.
    const float oneLine = item->chatText()->preferredHeight();
    // The background is the text height plus 30 but at least 89, and the whole item is 70 taller
    // than the background.
    EXPECT_FLOAT_EQ(item->chatTextBg()->sizeDelta().y, std::max(oneLine + 30, 89.0f));
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(go)->sizeDelta().y, std::max(oneLine + 30, 89.0f) + 70);
    item->UpdateChatTextContent(std::string(60, 'w')); // far wider than 400: wraps at 400
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(item->chatText())->rect().width, 400);
    EXPECT_FLOAT_EQ(item->chatTextBg()->rect().width, 464); // the template's room: 32 on each side
    EXPECT_GT(item->chatText()->preferredHeight(), oneLine);
}

// An answer that wraps is narrowed until its lines are of even length.
TEST(BalancedLineWidthTest, WrappedTextsGetEvenLines) {
    struct Case {
        std::string text;
        float width;
    };
    // At 38 units a character is 19 wide: 960 holds 50 characters.
    const std::vector<Case> cases = {
        {"Then they slipped into the lining. Feel along the hem, slowly.", 960}, // one word would be alone
        {"Write 'Happy 18th' instead, she will love it, I promise you that.", 960},
        {"A very long answer that wraps over three lines when the button is narrow enough to need it.", 700},
    };
    for (const Case& c : cases) {
        const auto full = Engine::Text::LayoutLines(c.text, 38, c.width, false);
        // Makes sure the case really wraps at full width; a text on one line would prove nothing
        // about balancing.
        ASSERT_GT(full.size(), 1u) << c.text;
        const float narrow = Engine::Text::BalancedWidth(c.text, 38, c.width, false);
        EXPECT_LE(narrow, c.width);
        const auto lines = Engine::Text::LayoutLines(c.text, 38, narrow, false);
        // Narrowing may move words between lines but must not add a line.
        EXPECT_EQ(lines.size(), full.size()) << c.text;
        // The shortest line must reach two thirds of the longest. At full width the first text
        // breaks into about 49 and 12 characters, and 36 is less than 98. Broken after "lining."
        // it gives 34 and 27, and 81 is at least 68.
        std::size_t shortest = lines.front().size(), longest = 0;
        for (const auto& l : lines) {
            shortest = std::min(shortest, l.size());
            longest = std::max(longest, l.size());
        }
        // No line is left with a word or two: the last keeps most of the length of the others.
        EXPECT_GE(shortest * 3, longest * 2) << c.text << " | " << lines.back();
    }
    // A text that fits keeps the whole width.
    EXPECT_FLOAT_EQ(Engine::Text::BalancedWidth("Did you check your coat pocket?", 38, 960, false), 960);
}

TEST_F(ChatLevelTest, AWrappingAnswerButtonShowsBalancedLines) {
    auto tpl = Engine::Resources::Default().Load<Engine::TemplateAsset>("Prefabs/AnswerItem");
    ASSERT_NE(tpl, nullptr);
    Engine::SceneObject* go = tpl->Instantiate();
    auto* item = go->GetComponent<AnswerItem>();
    ASSERT_NE(item, nullptr);
    const std::string talk = "Then they slipped into the lining. Feel along the hem, slowly.";
    // With a char pointer the second argument is a length, not a start, so this keeps the text
    // before the first data row: the three heading lines the parser needs.
    const std::string header(kLevels, std::string(kLevels).find("10\t1"));
    TDLevelsTable::ParseText(header + "40\t4\t\t\t\t" + talk + "\t\t0\n");
    // One row proves that the fixture's rows are gone, so front() is the long answer.
    ASSERT_EQ(TDLevelsTable::dataList().size(), 1u);
    item->Init(TDLevelsTable::dataList().front());
    const std::vector<std::string> lines = item->text()->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GE(lines[1].size() * 3, lines[0].size() * 2) << lines[1];
    // The breaks come from the narrowed width alone; the stored text gains no line breaks.
    EXPECT_EQ(item->text()->text(), talk);
}

} // namespace
} // namespace Corbell::Game
