/*
 * Drives the input module with fed key events on a simulated clock and checks what comes out:
 * float messages for the back key, log lines and saved values for F1. The fixture feeds a press
 * and its release in separate frames, then the tests read the result from the float panel or the
 * captured log. The last test calls the observer manager directly and reads order, duplicates and
 * failures from one list that its recorders share.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/foundation/runtime/KeyCodeEventInfo.h"
#include "framework/ui/FloatMessage.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "game/core/input/InputMgr.h"
#include "game/core/input/InputModule.h"
#include "game/core/input/MeasureUnitHelper.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class TestRoot : public Ostrel::AbstractModuleMgr {};

class InputModuleTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the engine scope exists before the
    // panel table is filled. The hint needs the float panel's row to open at all.
    InputModuleTest() {
        Ostrel::PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::UIDataTable::AddPanelData(Ostrel::EngineUI::FloatMessagePanel, "", "Common/FloatMessagePanel1", true,
                                          1);
    }
    ~InputModuleTest() override { Ostrel::PanelData::PREFIX_PATH.clear(); }

    // Each call makes a new root object, so a test that calls it twice gets a module added after
    // the state it changed in between.
    InputModule* AddModule() {
        auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
        return root->AddCom<InputModule>();
    }
    // One key press and release, a frame each, then `after` seconds.
    void Press(Engine::KeyCode key, double after = 0) {
        Engine::Input::Feed(Engine::InputEvent::KeyDownOf(key));
        scope.RunFrames(1);
        Engine::Input::Feed(Engine::InputEvent::KeyUpOf(key));
        scope.RunFrames(1);
        if (after > 0) scope.engine().AdvanceSeconds(after);
    }
    // A panel that is not open counts as zero items, so a zero does not tell a closed panel from
    // an empty one.
    int FloatItems() {
        auto* panel = dynamic_cast<Ostrel::FloatMessagePanel*>(
            Ostrel::UIMgr::S()->FindPanel(Ostrel::EngineUI::FloatMessagePanel));
        return panel != nullptr ? panel->animItemCount() : 0;
    }

    // Declared before the log capture, so it is built first and torn down last.
    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(InputModuleTest, UnhandledBackKeyShowsTheHintOnEveryOtherPressWhenTheChannelAsks) {
    Engine::Prefs::SetInt(InputModule::kExitKey, 1);
    AddModule();
    scope.engine().AdvanceSeconds(1); // past the float panel's send interval since start-up
    std::vector<int> shown;
    for (int press = 0; press < 3; ++press) {
        Press(Engine::Input::kBackKey);
        scope.RunFrames(3); // the panel loads and starts its item
        shown.push_back(FloatItems());
        // Without this wait the item of one press would still be counted at the next.
        scope.engine().AdvanceSeconds(3); // the item fades and the panel closes
    }
    // The first press shows the hint and leaves a record, the second clears the record silently,
    // and the third starts again. The three seconds between presses do not reset it.
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1}));
}

TEST_F(InputModuleTest, BackKeyShowsNothingWhenHandledOrWhenTheChannelDoesNotAsk) {
    AddModule();
    scope.engine().AdvanceSeconds(1);
    // Set after the module was added, and the hint still appears below, so the value is not fixed
    // when the module is created.
    Engine::Prefs::SetInt(InputModule::kExitKey, 1);
    struct Taker {
        void On(int, const Ostrel::Args& args) {
            if (auto* info = Ostrel::ArgOr<Ostrel::KeyCodeEventInfo*>(args, 0, nullptr)) info->Process();
        }
    } taker;
    Ostrel::EventSystem::S().Register(Ostrel::EngineEventID::BackKeyDown, Ostrel::OnEvent(&taker, &Taker::On));
    Press(Engine::Input::kBackKey); // a panel took it
    scope.RunFrames(10);
    EXPECT_EQ(FloatItems(), 0);
    Ostrel::EventSystem::S().UnRegister(Ostrel::EngineEventID::BackKeyDown, Ostrel::OnEvent(&taker, &Taker::On));

    // The handled press left no record: had it counted, this press would be the second and show
    // nothing.
    Press(Engine::Input::kBackKey); // the first unhandled press
    scope.RunFrames(10);
    EXPECT_EQ(FloatItems(), 1);
    scope.engine().AdvanceSeconds(3);

    Engine::Prefs::SetInt(InputModule::kExitKey, 0);
    Press(Engine::Input::kBackKey); // the second only clears the record
    Press(Engine::Input::kBackKey); // the third would show, but the channel does not ask
    scope.RunFrames(10);
    EXPECT_EQ(FloatItems(), 0);
}

TEST_F(InputModuleTest, DeveloperKeyF1ActsOnReleaseOutsideReleaseModeOnly) {
    Ostrel::AppConfig* config = Ostrel::AppConfig::S();
    ASSERT_NE(config, nullptr);
    // The mode lives on the shared config object, so it is kept here and put back at the end.
    const Ostrel::APP_MODE before = config->appMode();
    // One billion is stored. F1 takes away 50 thousands and 500 units, which borrows down to 0,
    // 999, 949, 500 and is logged as 999.949M.
    Engine::Prefs::SetInt(MeasureUnitHelper::BILL_COUNT_KEY, 1);

    config->appMode(Ostrel::APP_MODE::ReleaseMode);
    AddModule();
    Press(Engine::KeyCode::F1);
    EXPECT_EQ(log.Count("999.949M"), 0);
    EXPECT_EQ(Engine::Prefs::GetInt(MeasureUnitHelper::BILL_COUNT_KEY), 1);

    config->appMode(Ostrel::APP_MODE::TestMode);
    AddModule();
    Engine::Input::Feed(Engine::InputEvent::KeyDownOf(Engine::KeyCode::F1));
    scope.RunFrames(1);
    EXPECT_EQ(log.Count("999.949M"), 0); // not on the press
    Engine::Input::Feed(Engine::InputEvent::KeyUpOf(Engine::KeyCode::F1));
    scope.RunFrames(1);
    EXPECT_EQ(log.Count("999.949M"), 1);
    config->appMode(before);
}

// ---- InputMgr ----

struct Recorder : IInputObserver {
    explicit Recorder(std::vector<std::string>* out, std::string name, bool throws = false)
        : m_Out(out), m_Name(std::move(name)), m_Throws(throws) {}
    // Records before it throws, so a throwing observer still proves that it was called.
    void Note(const char* what) {
        m_Out->push_back(m_Name + ":" + what);
        if (m_Throws) throw std::runtime_error("observer broke");
    }
    void On_TouchStart(const Engine::Gesture&) override { Note("start"); }
    void On_TouchDown(const Engine::Gesture&) override { Note("down"); }
    void On_TouchUp(const Engine::Gesture&) override { Note("up"); }
    void On_Swipe(const Engine::Gesture&) override { Note("swipe"); }
    void On_Drag(const Engine::Gesture&, bool) override { Note("drag"); }
    void On_LongTap(const Engine::Gesture&) override { Note("long"); }
    std::vector<std::string>* m_Out;
    std::string m_Name;
    bool m_Throws;
};

TEST(InputMgr, FansOutInOrderPastAThrowingObserverAndHonoursTheDragSwitch) {
    GameStartScope scope;
    GameLogCapture log;
    std::vector<std::string> calls;
    // The throwing observer is added first, so the entries of the second show that the round goes
    // on after a failure.
    Recorder a(&calls, "a", true), b(&calls, "b");
    InputMgr mgr;
    mgr.AddTouchObserver(&a);
    mgr.AddTouchObserver(&b);
    mgr.AddTouchObserver(&a); // once only
    EXPECT_EQ(mgr.observerCount(), 2);

    Engine::Gesture g;
    mgr.On_TouchDown(g);
    mgr.On_Drag(g);
    mgr.IsDragEnabled(false);
    mgr.On_Drag(g);
    mgr.On_Swipe(g);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:down", "b:down", "a:drag", "b:drag", "a:swipe", "b:swipe"}));
    // Three failures: the down, the first drag and the swipe. The drag sent while the switch was
    // off reached nobody.
    EXPECT_EQ(log.Count("observer failed"), 3);

    mgr.RemoveTouchObserver(&a);
    calls.clear();
    // One removal is enough although the observer was added twice.
    mgr.On_LongTap(g);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:long"}));
}

} // namespace
} // namespace Corbell::Game
