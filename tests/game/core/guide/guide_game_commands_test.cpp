// The game's own guide commands: refused by the default registration, and
// what each does when a test registers it.
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/guide/GuideMgr.h"
#include "framework/tables/TDGuideTable.h"
#include "game/core/base/EventID.h"
#include "game/core/guide/GuideGameCommands.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

// Runs a single step on a bare engine without any panels, so the commands are judged only by the
// guide's state and the log. The destructor body runs before the members are destroyed, so the
// tables are cleared while the engine still exists.
class GuideGameCommandsTest : public ::testing::Test {
protected:
    ~GuideGameCommandsTest() override {
        Ostrel::TDGuideTable::Clear();
        Ostrel::TDGuideStepTable::Clear();
    }
    // One guide of one key step with the given commands, started at once.
    Ostrel::GuideMgr* Track(const std::string& commands, bool registerGameCommands = true) {
        Ostrel::GuideMgr* mgr = Ostrel::GuideMgr::S();
        // With false only the manager's own default commands are known, which is what the refusal
        // test needs. The registration must follow S(), whose start resets the factories.
        if (registerGameCommands) {
            Ostrel::GuideMgr::RegisterGuideCommand<EventCommand>();
            Ostrel::GuideMgr::RegisterGuideCommand<ScreenTouchCommand>();
            Ostrel::GuideMgr::RegisterGuideCommand<ShowMonsterCommand>();
        }
        // Three header lines, then guide 1 with an empty trigger and 0 as its required guide, so
        // nothing holds it back.
        Ostrel::TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                                        "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n"
                                        "1\tEmptyTrigger\t\t\t0\n");
        // The text is spliced into the Command column as it is, so it must hold no tab or newline.
        // Step 10 belongs to guide 1, requires no earlier step and is a key frame.
        Ostrel::TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                            "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n"
                                            "10\t1\tEmptyTrigger\t" +
                                            commands + "\t\t0\t1\n");
        mgr->StartGuideTrack();
        return mgr;
    }
    Engine::EngineTestScope engine;
    testing::GameLogCapture log;
};

TEST_F(GuideGameCommandsTest, TheDefaultRegistrationRefusesTheGamesCommands) {
    Track("EventCommand:Corbell.Game.EventID,OnGameSuccess", false);
    EXPECT_EQ(log.Count("Create Command Failed:EventCommand"), 1);
    // The factory is also asked directly for each of the six names, which needs no step or table
    // row for them.
    for (const char* name : {"UIClipCommand", "CharaWordsCommand", "ScreenTouchCommand", "ShowMonsterCommand",
                             "SkipGuideCommand", "EventCommand"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Ostrel::GuideCommandFactory::S().Create(name));
    }
}

// The parameters are a flat list of pairs, an enum type followed by a member name, so a
// well-formed list has an even length.
struct EventCase {
    std::string params;
    bool ends;
    int warnings; // the odd-list warning
};
class EventCommandTest : public GuideGameCommandsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventCommandTest, EndsItsStepAtTheFirstOfItsEvents) {
    Ostrel::GuideMgr* mgr = Track("EventCommand:" + GetParam().params);
    // The step has to be running before the event is sent, or the command would not be listening
    // yet.
    engine.RunFrames(2);
    EXPECT_FALSE(mgr->IsGuideFinish(1));
    Ostrel::EventSystem::S().Send(EventID::OnGameSuccess);
    // No frame runs between the send and this check, so the guide must finish inside Send itself.
    EXPECT_EQ(mgr->IsGuideFinish(1), GetParam().ends);
    EXPECT_EQ(log.Count("======EventCommandFinish====="), GetParam().ends ? 1 : 0);
    EXPECT_EQ(log.Count("=========event command params erro========="), GetParam().warnings);
}

// In the second row the later pair is the one that fires, so any listed event is enough. Three
// entries leave one without a partner: the list is warned about and even its valid first pair does
// not end the step. An unknown event name gives no such warning but never ends the step.
INSTANTIATE_TEST_SUITE_P(
    Lists, EventCommandTest,
    ::testing::Values(EventCase{"Corbell.Game.EventID,OnGameSuccess", true, 0},
                      EventCase{"Corbell.Game.EventID,OnGameFailure,Corbell.Game.EventID,OnGameSuccess", true, 0},
                      EventCase{"Corbell.Game.EventID,OnGameSuccess,Corbell.Game.EventID", false, 1},
                      EventCase{"Corbell.Game.EventID,NoSuchEvent", false, 0}));

TEST_F(GuideGameCommandsTest, AScreenTouchEndsItsStepAndTheMonsterNever) {
    // Both commands share one step, and the touch alone is enough to finish it while the monster
    // command is still running.
    Ostrel::GuideMgr* mgr = Track("ScreenTouchCommand;ShowMonsterCommand");
    engine.RunFrames(2);
    EXPECT_FALSE(mgr->IsGuideFinish(1));
    Engine::InputScript::TapScreen({100, 100});
    engine.RunFrames(3);
    EXPECT_TRUE(mgr->IsGuideFinish(1));
    EXPECT_EQ(log.Count("=======screen touched======"), 1);
    // A second tap after the finish would log again if the command were still subscribed to
    // touches.
    Engine::InputScript::TapScreen({100, 100});
    engine.RunFrames(3);
    EXPECT_EQ(log.Count("=======screen touched======"), 1) << "stopped listening at its finish";
}

} // namespace
} // namespace Corbell::Game
