/*
 * Drives the game state manager through its transitions with a recording observer, and builds task
 * items from table rows that the tests write in memory. A task reads its row by id from a table
 * found by class name, creates its checkers and reward handlers by name as well, and then waits
 * for the events the row lists. The tests send those events through the event system and look at
 * the task and at the captured log. The rows sit in one static map that outlives a test, so the
 * tests use different ids.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/state/GameStateMgr.h"
#include "game/core/state/TaskItem.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {

// A task table of the tests: rows by id.
struct TestTaskTable {
    // The tests fill a row by position, so the order of these fields matters. A field may hold a
    // list separated by "|", and the entries of type and value belong together by position.
    struct Row {
        std::string conditionType, conditionValue, event, rewardType, rewardValue;
    };
    static std::map<int, Row>& Rows() {
        // Built at the first call, so the map exists even when another static initializer asks for
        // it first.
        static std::map<int, Row> rows;
        return rows;
    }
    // Indexing the map adds an empty row for an unknown id, so these getters answer an empty
    // string there and never fail.
    static std::string GetConditionType(int id) { return Rows()[id].conditionType; }
    static std::string GetConditionValue(int id) { return Rows()[id].conditionValue; }
    static std::string GetEvent(int id) { return Rows()[id].event; }
    static std::string GetRewardType(int id) { return Rows()[id].rewardType; }
    static std::string GetRewardValue(int id) { return Rows()[id].rewardValue; }
};
CORBELL_TASK_TABLE(TestTaskTable)

// A condition that is never met, to keep a task open.
class NeverChecker : public ConditionCheckerBase<float> {};
// A condition type gets the suffix "Checker" before the lookup, so "Never" in a row leads to this
// class.
CORBELL_TASK_CHECKER(NeverChecker)

// A checker whose values are whatever text a table or a save gives.
class TextChecker : public ConditionCheckerBase<std::string> {
public:
    // Set directly by a test, so that a current value can be given without a task or an event.
    std::string current;
    std::string GetCurrentValue() override { return current; }
};

namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// Notes each callback together with the manager's state at that moment, as in "start3@1" for a
// start of level 3 reported in state 1.
struct Recorder : IGameStateObserver {
    // Must be set before the first transition, because Note reads the state through it.
    GameStateMgr* mgr = nullptr;
    std::vector<std::string> calls;
    void Note(std::string what) { calls.push_back(what + "@" + std::to_string(static_cast<int>(mgr->gameState()))); }
    void OnGameInit() override {}
    void OnGameStart(int level) override { Note("start" + std::to_string(level)); }
    void OnGamePlaying() override { Note("playing"); }
    void OnGamePaused() override { Note("paused"); }
    void OnGameResumed() override { Note("resumed"); }
    void OnGameOver(int level, int star) override { Note("over" + std::to_string(level) + "/" + std::to_string(star)); }
    void OnGameRestarted() override { Note("restarted"); }
    void OnPlayerDead() override { Note("dead"); }
    void OnPlayRevived() override { Note("revived"); }
};

TEST(GameStateMgr, TransitionsReportTheirStateAndLeaveTheNext) {
    GameStartScope scope;
    GameLogCapture log;
    GameStateMgr& mgr = GameStateMgr::ResetInstance();
    Recorder r;
    r.mgr = &mgr;
    mgr.AddObserver(&r);
    // The second add of the same observer only logs. The exact call list below would show doubled
    // entries if it had been stored twice.
    mgr.AddObserver(&r);
    EXPECT_EQ(log.Count("This observer has been added before"), 1);

    using S = GameStateMgr::GameState;
    struct Step {
        std::function<void()> call;
        S after;
    };
    // The order matters, since each call starts from the state the call before it left.
    const std::vector<Step> steps = {
        {[&] { mgr.StartGame(3); }, S::Playing},    {[&] { mgr.PauseGame(); }, S::Paused},
        {[&] { mgr.ResumeGame(); }, S::Playing},    {[&] { mgr.PlayerDead(); }, S::PlayerDead},
        {[&] { mgr.PlayerRevived(); }, S::Playing}, {[&] { mgr.RestartGame(); }, S::Playing},
        {[&] { mgr.EndGame(3, 2); }, S::GameOver},
    };
    for (const Step& s : steps) {
        s.call();
        EXPECT_EQ(mgr.gameState(), s.after);
    }
    // The number is the state inside the callback, not the one left afterwards: "resumed@4" and
    // "revived@7" differ although both calls end in Playing. OnGamePlaying is not reported on any
    // of these ways into Playing.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"start3@1", "paused@3", "resumed@4", "dead@6", "revived@7",
                                                 "restarted@5", "over3/2@8"}));
    // The manager was given a pointer to a local, so it is taken out before the recorder goes out
    // of scope. The second removal finds nothing and only logs.
    mgr.RemoveObserver(&r);
    mgr.RemoveObserver(&r);
    EXPECT_EQ(log.Count("This observer is not in list"), 1);
}

TEST(TaskItem, ValueTextsBecomeTypedArguments) {
    // The form of the text picks the type: an exponent gives a double, a plain decimal point a
    // float, digits alone an int, and other text stays a string.
    EXPECT_TRUE(std::holds_alternative<double>(ParseTaskArg("1.5E+3")));
    EXPECT_DOUBLE_EQ(std::get<double>(ParseTaskArg("1.5E+3")), 1500);
    EXPECT_TRUE(std::holds_alternative<float>(ParseTaskArg("2.5")));
    EXPECT_EQ(std::get<int>(ParseTaskArg("10")), 10);
    EXPECT_EQ(std::get<std::string>(ParseTaskArg("a_b")), "a_b");
    // An underscore in the number keeps it a string, even with a valid exponent behind it.
    EXPECT_EQ(std::get<std::string>(ParseTaskArg("1_5E+3")), "1_5E+3");
}

TEST(TaskItem, ADefaultTaskFinishesAtItsFirstEventAndUnknownNamesAreSkipped) {
    GameStartScope scope;
    GameLogCapture log;
    // Default pairs with 5 and Missing with 1. The second entry of each list has no class or event
    // behind it, so one condition, one reward and one event remain.
    TestTaskTable::Rows()[1] = {"Default|Missing", "5|1", "OnLevelPassed|NoSuchEvent", "Default|Gone", "3|4"};
    int changes = 0;
    TaskItem task(1, "TestTaskTable", [&](TaskItem&) { ++changes; });
    EXPECT_EQ(task.conditionCount(), 1u);
    EXPECT_EQ(task.rewardCount(), 1u);
    EXPECT_EQ(task.events(), (std::vector<EventID>{EventID::OnLevelPassed}));
    EXPECT_EQ(log.Count("ParseTaskConditions but class not found: Corbell.Game.MissingChecker"), 1);
    EXPECT_EQ(log.Count("ParseRewards but class not found: Corbell.Game.GoneRewardHandler"), 1);
    EXPECT_EQ(task.GetTargetValue(), "5");

    // One event is enough although the target is "5", because the default condition does not count
    // up to its value.
    Ostrel::EventSystem::S().Send(EventID::OnLevelPassed);
    EXPECT_TRUE(task.IsFinished());
    EXPECT_EQ(log.Count("Task:1 is finished: True"), 1);
    Ostrel::EventSystem::S().Send(EventID::OnLevelPassed); // no longer listening
    EXPECT_EQ(changes, 1);
}

TEST(TaskItem, ProgressOfValuesThatAreNotNumbersIsNone) {
    struct Case {
        const char* current;
        const char* target;
        float percent;
    };
    // The share is current divided by target, so 5 of 10 gives 0.5. A text that is no number, a
    // target of zero and a value beyond the float range such as 1e99 all give 0 instead of an
    // error or infinity.
    const Case cases[] = {
        {"5", "10", 0.5f}, {"2.5", "10", 0.25f}, {"many", "10", 0.0f}, {"5", "ten", 0.0f},
        {"5", "0", 0.0f},  {"1e99", "10", 0.0f}, {"5", "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " of " + c.target);
        TextChecker checker;
        checker.Init(c.target);
        checker.current = c.current;
        EXPECT_FLOAT_EQ(checker.GetProgressPercent(), c.percent);
    }
}

TEST(TaskItem, TasksWithoutConditionsOrTablesAnswerEmpty) {
    GameStartScope scope;
    GameLogCapture log;
    // An empty condition column makes no checker, so the values read as empty, yet the task still
    // listens for its event.
    TestTaskTable::Rows()[2] = {"", "", "OnTimeRefresh", "", ""};
    TaskItem open(2, "TestTaskTable", nullptr);
    EXPECT_EQ(open.GetCurValue(), "");
    EXPECT_EQ(open.GetProgressPercent(), 0.0f);
    Ostrel::EventSystem::S().Send(EventID::OnTimeRefresh);
    EXPECT_TRUE(open.IsFinished()); // nothing to meet

    // The event is the same one that finished the task above, so only the checker keeps this task
    // open.
    TestTaskTable::Rows()[3] = {"Never", "2.5", "OnTimeRefresh", "", ""};
    TaskItem never(3, "TestTaskTable", nullptr);
    Ostrel::EventSystem::S().Send(EventID::OnTimeRefresh);
    EXPECT_FALSE(never.IsFinished());
    EXPECT_EQ(never.GetProgressPercent(), 0.0f); // no current value

    // An unknown table name is logged once and leaves a task without conditions; the constructor
    // does not fail.
    TaskItem missing(4, "NoSuchTable", nullptr);
    EXPECT_EQ(log.Count("TaskTableType is null"), 1);
    EXPECT_EQ(missing.conditionCount(), 0u);
}

} // namespace
} // namespace Corbell::Game
