// The exit confirmation and the simple panels. The game registers no
// template for EngineUI::ExitPanel; these tests register one.
#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/KeyCodeEventInfo.h"
#include "framework/ui/panels/SimplePanels.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "tests/framework/ui/panels_test_support.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// Serves the shipped exit and mask templates and notes the banner events in the order they come.
// The mask is registered for every test, the exit panel by those that need it.
class ExitPanelTest : public UITest {
protected:
    ExitPanelTest() {
        m_Templates.Put("Common/ExitPanel", CommonTemplate("ExitPanel"));
        m_Templates.Put("Common/MaskPanel", CommonTemplate("MaskPanel"));
        UIDataTable::AddPanelData(EngineUI::MaskPanel, "MaskPanel", "Common/MaskPanel", true, 1);
        EventSystem::S().Register(EngineEventID::OnNeedHideBanner, OnEvent(this, &ExitPanelTest::OnBanner));
        EventSystem::S().Register(EngineEventID::OnNeedShowBanner, OnEvent(this, &ExitPanelTest::OnBanner));
    }
    ~ExitPanelTest() override {
        // The event system outlives the fixture, so both handlers must go before it does. Each is
        // built anew from the same object and method, which means removal relies on handlers
        // comparing equal by these two.
        EventSystem::S().UnRegister(EngineEventID::OnNeedHideBanner, OnEvent(this, &ExitPanelTest::OnBanner));
        EventSystem::S().UnRegister(EngineEventID::OnNeedShowBanner, OnEvent(this, &ExitPanelTest::OnBanner));
    }
    // Kept out of the constructor so that one test can open the exit panel while its id is still
    // unknown to the table.
    void RegisterExit() { UIDataTable::AddPanelData(EngineUI::ExitPanel, "ExitPanel", "Common/ExitPanel", true, 0); }
    void OnBanner(int key, const Args&) {
        // One handler serves both events and tells them apart by the key; with the two
        // registrations above, a key other than hide means show.
        banners.push_back(key == ToKey(EngineEventID::OnNeedHideBanner) ? "hide" : "show");
    }
    ExitPanel* Exit() { return dynamic_cast<ExitPanel*>(m_Mgr->FindPanel(EngineUI::ExitPanel)); }
    // The panel must be one the manager currently has an entry for, since neither pointer is
    // checked.
    int SortIndexOf(AbstractPanel* p) { return m_Mgr->FindPanelInfoByPanelID(p->panelID())->sortIndex(); }

    std::vector<std::string> banners;
};

TEST_F(ExitPanelTest, UnregisteredExitPanelOpensNothing) {
    m_Mgr->OpenPanel(EngineUI::ExitPanel);
    Frame();
    EXPECT_EQ(Exit(), nullptr);
    // A missing registration ends in one log line that names the id, and no panel appears.
    EXPECT_EQ(m_Log.Count("Not Find UIData for UIID:100010"), 1);
}

TEST_F(ExitPanelTest, OpensOverAMaskAndHidesTheBanner) {
    RegisterExit();
    m_Mgr->OpenPanel(EngineUI::ExitPanel);
    Frame(2);
    ExitPanel* exit = Exit();
    ASSERT_NE(exit, nullptr);
    // The test asks for the exit panel alone; the mask is opened along with it.
    AbstractPanel* mask = m_Mgr->FindPanel(EngineUI::MaskPanel);
    ASSERT_NE(dynamic_cast<MaskPanel*>(mask), nullptr);
    // The mask lies directly beneath: with the exit panel at index 3 it would be at 2, with no
    // other panel between them.
    EXPECT_EQ(SortIndexOf(mask), SortIndexOf(exit) - 1);
    EXPECT_EQ(banners, std::vector<std::string>{"hide"});

    exit->cancelButton()->Press();
    Frame();
    // Cancel takes the mask away together with the exit panel and sends the show event, but does
    // not ask the application to quit.
    EXPECT_EQ(Exit(), nullptr);
    EXPECT_EQ(m_Mgr->FindPanel(EngineUI::MaskPanel), nullptr);
    EXPECT_EQ(banners, (std::vector<std::string>{"hide", "show"}));
    EXPECT_FALSE(Engine::Application::quitRequested());
}

TEST_F(ExitPanelTest, BackKeyClosesItAndStopsThere) {
    RegisterExit();
    // Opened first, so it lies under the exit panel. If the key were passed on, its journal would
    // show it.
    RegisterPanel(1, "below", true, 0, "\"backResult\": 2");
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(EngineUI::ExitPanel);
    Frame(2);
    ASSERT_NE(Exit(), nullptr);
    // Removes the hooks written while opening, so that any line from the lower panel must come
    // from the key.
    Journal().clear();

    KeyCodeEventInfo info;
    // The arguments carry a pointer to the local info, so the mark set by the receiver can be read
    // as soon as Send returns.
    EventSystem::S().Send(EngineEventID::BackKeyDown, MakeArgs(&info));
    EXPECT_TRUE(info.IsProcess());
    EXPECT_TRUE(JournalOf("below").empty());
    Frame();
    EXPECT_EQ(Exit(), nullptr);
    EXPECT_NE(Find(1), nullptr);
}

TEST_F(ExitPanelTest, OkAsksTheApplicationToQuit) {
    RegisterExit();
    m_Mgr->OpenPanel(EngineUI::ExitPanel);
    Frame(2);
    ASSERT_NE(Exit(), nullptr);
    // The request is made during the press itself; no frame is needed before checking it.
    Exit()->okButton()->Press();
    EXPECT_TRUE(Engine::Application::quitRequested());
}

TEST_F(ExitPanelTest, SimplePanelTemplatesCarryTheirClasses) {
    m_Templates.Put("Common/UIParticalPanel", CommonTemplate("UIParticalPanel"));
    UIDataTable::AddPanelData(4, "UIParticalPanel", "Common/UIParticalPanel", true, 0);
    m_Mgr->OpenPanel(EngineUI::MaskPanel);
    m_Mgr->OpenPanel(4);
    Frame();
    EXPECT_NE(dynamic_cast<MaskPanel*>(m_Mgr->FindPanel(EngineUI::MaskPanel)), nullptr);
    EXPECT_NE(dynamic_cast<UIParticalPanel*>(m_Mgr->FindPanel(4)), nullptr);
    // This mask value takes interaction away from the panels below but leaves them visible.
    EXPECT_EQ(m_Mgr->FindPanel(EngineUI::MaskPanel)->hideMask(), PanelHideMask::UnInteractive);
}

} // namespace
} // namespace Ostrel::testing
