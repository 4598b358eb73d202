// ClosePanelMask played with taps on the simulated clock: a tap outside
// the panel's content closes it unless one of the rules holds it back.
#include <functional>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "game/core/widgets/ClosePanelMask.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/InputScript.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// One row of the rule table: the state to build before the tap and what must hold after it. The
// rows below are filled by position, so a new field has to go in at the same place in each of
// them.
struct MaskCase {
    const char* name;
    double waitSeconds; // after the mask started, before the tap
    // Runs on a mask that has already started, so a row can change its fields or take its panel
    // away. An empty function leaves the defaults.
    std::function<void(ClosePanelMask&)> setUp;
    bool otherOnTop;
    bool updateInTapFrame;
    bool closed;
    // Also decides whether a listener is set at all: a row that expects 0 calls runs without one.
    int listenerCalls;
};

class ClosePanelMaskTest : public ::testing::TestWithParam<MaskCase> {
protected:
    void SetUp() override {
        UIDataModule::RegisterStaticPanel();
        Ostrel::UIMgr::S()->OpenTopPanel(UIID::LogoPanel, Ostrel::PanelListener());
        scope.RunFrames(2);
        logo = Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel);
        ASSERT_NE(logo, nullptr);
        // The content: a small box under the panel carrying the mask.
        Engine::RectTransform* box =
            Engine::RectTransform::Create("Content", logo->GetComponent<Engine::RectTransform>());
        // The box is only 100 by 100, so the tap at (20, 20) falls outside the content.
        box->sizeDelta({100, 100});
        mask = box->sceneObject()->AddComponent<ClosePanelMask>();
        mask->panel(logo);
        mask->AddWhiteObject(box->transform(), true); // and the panel's ray caster, as a template lists it
        // The waits in the table count from this frame.
        scope.RunFrames(1);                           // its start
    }
    bool LogoOpen() { return Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel) != nullptr; }

    GameStartScope scope;
    GameLogCapture log;
    Ostrel::AbstractPanel* logo = nullptr;
    ClosePanelMask* mask = nullptr;
};

TEST_P(ClosePanelMaskTest, ATapOutsideFollowsTheRules) {
    const MaskCase& c = GetParam();
    ASSERT_NE(mask, nullptr);
    int calls = 0;
    if (c.setUp) c.setUp(*mask);
    if (c.listenerCalls > 0) mask->SetOnClickEmptyListener(Ostrel::Run<>([&] { ++calls; }));
    // The wait comes before the other panel opens. With 1.2 s already past the delay, only the
    // panel on top can hold the tap back in those rows.
    scope.engine().AdvanceSeconds(c.waitSeconds);
    if (c.otherOnTop) {
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::UIDataTable::AddPanelData(Ostrel::EngineUI::MsgBoxPanel, "", "Common/MsgBoxPanel", true, 1);
        Ostrel::UIMgr::S()->OpenTopPanel(Ostrel::EngineUI::MsgBoxPanel, Ostrel::PanelListener());
        scope.RunFrames(3);
        ASSERT_NE(Ostrel::UIMgr::S()->FindPanel(Ostrel::EngineUI::MsgBoxPanel), nullptr);
    }
    Engine::InputScript::PointerDown({20, 20});
    scope.RunFrames(1);
    Engine::InputScript::PointerUp({20, 20});
    // Marked between the release and the frame that handles it, so that the update and the tap
    // meet in one frame.
    if (c.updateInTapFrame) Ostrel::UIMgr::S()->SetPanelSortingOrderDirty();
    scope.RunFrames(2);
    EXPECT_EQ(!LogoOpen(), c.closed) << c.name;
    EXPECT_EQ(calls, c.listenerCalls) << c.name;
}

// Some rows pair up around one rule: 0.5 s is too early by default, yet 0.3 s is enough once
// m_Delay is 0.2. The two rows with another panel on top differ only in m_CheckOnlyTop.
INSTANTIATE_TEST_SUITE_P(
    Rules, ClosePanelMaskTest,
    ::testing::Values(MaskCase{"within the first second", 0.5, {}, false, false, false, 0},
                      MaskCase{"after the delay", 1.2, {}, false, false, true, 0},
                      MaskCase{"a shorter delay", 0.3, [](ClosePanelMask& m) { m.m_Delay = 0.2f; }, false, false, true,
                               0},
                      MaskCase{"a panel update in the tap frame", 1.2, {}, false, true, false, 0},
                      MaskCase{"another panel on top", 1.2, {}, true, false, false, 0},
                      MaskCase{"another on top, top not checked", 1.2,
                               [](ClosePanelMask& m) { m.m_CheckOnlyTop = false; }, true, false, true, 0},
                      MaskCase{"a listener instead", 1.2, {}, false, false, false, 1},
                      MaskCase{"no panel", 1.2, [](ClosePanelMask& m) { m.panel(nullptr); }, false, false, false, 0}),
    [](const ::testing::TestParamInfo<MaskCase>& info) {
        // Test names may hold only letters, digits and underscores, so "after the delay" becomes
        // "after_the_delay". Row names must stay distinct after this change.
        std::string n;
        for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

} // namespace
} // namespace Corbell::Game
