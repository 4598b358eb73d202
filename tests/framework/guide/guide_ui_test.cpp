// Triggers and commands that work on panels, over a UI manager with test panels.
#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/guide/GuideCommands.h"
#include "framework/guide/GuideMgr.h"
#include "framework/guide/GuideTriggers.h"
#include "framework/guide/UINodeFinder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

class GuideUITest : public UITest {
protected:
    GuideUITest() {
        TopPanelTrigger::ResetBlackList();
        RegisterPanel(1, "Home");
        RegisterPanel(2, "Shop");
        RegisterPanel(3, "GuideHandPanel");
        RegisterPanel(4, "HighlightMaskPanel");
    }
    ~GuideUITest() override {
        TDGuideTable::Clear();
        TDGuideStepTable::Clear();
    }
    void Open(int id) {
        m_Mgr->OpenPanel(id);
        Frame(2);
        // Panel roots are UI nodes in the shipped templates.
        if (AbstractPanel* panel = m_Mgr->FindPanel(id); panel && !panel->GetComponent<Engine::RectTransform>())
            panel->sceneObject()->AddComponent<Engine::RectTransform>();
        EventSystem::S().Send(EngineEventID::OnPanelUpdate);
    }
    // A button at "Content/Go" of an open panel.
    Engine::Button* AddButton(int panelID, const std::string& name = "Go") {
        AbstractPanel* panel = m_Mgr->FindPanel(panelID);
        EXPECT_NE(panel, nullptr);
        Engine::Transform* content = panel->transform()->Find("Content");
        auto* go = Engine::SceneObject::Create(name, content);
        go->AddComponent<Engine::RectTransform>();
        return go->AddComponent<Engine::Button>();
    }
    static std::shared_ptr<UINodeFinder> Finder(const std::string& panel, const std::string& path = "") {
        auto f = std::make_shared<UINodeFinder>();
        f->SetParam(path.empty() ? MakeArgs(panel) : MakeArgs(panel, path));
        return f;
    }
    struct Reports {
        std::vector<bool> seen;
        TriggerListener listener{[this](bool ready, ITrigger*) { seen.push_back(ready); }};
    };
};

TEST_F(GuideUITest, TheFinderFindsTheRootOrAnActiveNodeOfAnOpenPanel) {
    Open(1);
    AddButton(1);
    struct Case {
        std::string panel, path;
        bool found;
    } cases[] = {
        {"Home", "", true},     {"Home", "Content/Go", true}, {"Home", "Content/Missing", false},
        {"Shop", "", false}, // not open
        {"Nowhere", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel + "/" + c.path);
        EXPECT_EQ(Finder(c.panel, c.path)->FindNode(true) != nullptr, c.found);
    }
    m_Mgr->FindPanel(1)->transform()->Find("Content/Go")->sceneObject()->SetActive(false);
    EXPECT_EQ(Finder("Home", "Content/Go")->FindNode(true), nullptr);
    UINodeFinder empty;
    empty.SetParam({});
    EXPECT_EQ(m_Log.Count("UINodeFinder Init With Invalid Param."), 1);
}

TEST_F(GuideUITest, TheTopPanelTriggerLooksPastTheGuidesOwnPanels) {
    TopPanelTrigger trigger;
    trigger.SetParam(MakeArgs(std::string("Home")));
    Reports r;
    trigger.Start(r.listener);
    Open(1);
    EXPECT_TRUE(trigger.isReady());
    Open(3);
    Open(4);
    EXPECT_TRUE(trigger.isReady()); // hand and mask on top still count as Home
    Open(2);
    EXPECT_FALSE(trigger.isReady());
    ASSERT_FALSE(r.seen.empty());
    EXPECT_FALSE(r.seen.back());
    trigger.Stop();
    const auto reports = r.seen.size();
    m_Mgr->ClosePanelAsUIID(2);
    Frame(2);
    EXPECT_EQ(r.seen.size(), reports);

    TopPanelTrigger unknown;
    unknown.SetParam(MakeArgs(std::string("NoSuchPanel")));
    EXPECT_EQ(unknown.uiID(), -1);
    EXPECT_FALSE(unknown.isReady());
}

TEST_F(GuideUITest, TheVisibleTriggerReportsInsideItsStartWhenTheNodeIsShown) {
    Open(1);
    UINodeVisibleTrigger visible;
    visible.SetParam(Args{RuntimeParamPtr(Finder("Home"))});
    Reports r;
    visible.Start(r.listener);
    EXPECT_EQ(r.seen, std::vector<bool>{true});
    UINodeInvisibleTrigger invisible;
    invisible.SetParam(Args{RuntimeParamPtr(Finder("Shop"))});
    Reports q;
    invisible.Start(q.listener);
    EXPECT_TRUE(q.seen.empty()); // no report at its start
    EXPECT_TRUE(invisible.isReady());
    Open(2);
    ASSERT_FALSE(q.seen.empty());
    EXPECT_FALSE(q.seen.back());
}

TEST_F(GuideUITest, AButtonCommandEndsItsStepAfterTheButtonsOwnAction) {
    // Guide 1 waits for Home on top, then for a click of its button.
    TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                            "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n"
                            "1\tTopPanelTrigger:Home\t\t\t0\n");
    TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n"
                                "10\t1\tUINodeVisibleTrigger:#0\tEventPauseCommand;ButtonCommand:#0\t"
                                "UINodeFinder:Home,Content/Go\t0\t1\n");
    GuideMgr* mgr = GuideMgr::S();
    mgr->StartGuideTrack();
    EXPECT_EQ(m_Log.Count("#Guide Start:1"), 0);
    Open(1);
    Engine::Button* button = AddButton(1);
    std::vector<std::string> order;
    button->onClick().AddListener([&] { order.push_back("own"); });
    EventSystem::S().Send(EngineEventID::OnPanelUpdate);
    Frame(2);
    EXPECT_EQ(m_Log.Count("#Guide Start:1"), 1);
    EXPECT_EQ(m_Log.Count("#GuideStep Start:10"), 1);
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::UnInteractive);
    button->onClick().AddListener([&] { order.push_back("later"); });
    button->Press();
    EXPECT_TRUE(mgr->IsGuideFinish(1));
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::None);
    EXPECT_EQ(order.front(), "own");
    button->Press();
    EXPECT_EQ(m_Log.Count("#Guide Finish:1"), 1);
}

TEST_F(GuideUITest, PlayAudioCommandWithoutAParameterWarns) {
    PlayAudioCommand command;
    command.SetParam({});
    EXPECT_EQ(m_Log.Count("PlayAudioCommand Init With Invalid Param."), 1);
    EXPECT_EQ(command.audioID(), -1);
}

} // namespace
} // namespace Ostrel::testing
