/*
 * Drives a panel and a page attached to it through open, hide, close and destroy, and checks the
 * hooks that both write into one shared journal. The fixture registers the two in the static
 * UIData table; tests then open the panel through the manager and run frames, because a newly
 * opened panel can be found after the next pass. Journal lines carry a panel or page prefix, which
 * makes the order across the two checkable. Setup writes to the same journal, so tests that
 * compare the whole of it clear it first.
 */
#include "framework/ui/AbstractPage.h"

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/SceneObject.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

constexpr int kPanel = 1;
constexpr int kPage = 50;

class PageTest : public UITest {
protected:
    PageTest() {
        RegisterPanel(kPanel, "panel", true, 1);
        m_Templates.Put("Test/page", MakeTemplate("page", "TestPage", "{\"tag\": \"page\"}"));
        UIDataTable::AddPageData(kPage, "TestPage", "Test/page");
    }

    // Opens the panel and attaches one single-instance page to it.
    TestPage* OpenWithPage() {
        // The frame between the two steps matters: Find has no panel to attach to until the pass
        // has brought it. The attach callback writes into a local by reference, so it has to run
        // before this method returns; if it has not, the result is null.
        m_Mgr->OpenPanel(kPanel);
        Frame();
        TestPanel* panel = Find(kPanel);
        TestPage* page = nullptr;
        panel->AttachPage(kPage, panel->transform(), [&](AbstractPage* p) { page = dynamic_cast<TestPage*>(p); }, true);
        Frame();
        return page;
    }

    // The life-cycle hooks in the journal, without creation, sorting and visibility.
    static std::vector<std::string> LifeCycle() {
        std::vector<std::string> out;
        for (const std::string& line : Journal()) {
            // Matches parts of a line, whatever its prefix, and keeps the remaining lines in their
            // order. For example panel.OnOpen stays, while any line containing Sorting is dropped.
            if (line.find("Sorting") != std::string::npos || line.find("OnBecome") != std::string::npos ||
                line.find("OnUIInit") != std::string::npos)
                continue;
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(PageTest, HooksRunInOrderForOpenAndClose) {
    ASSERT_NE(OpenWithPage(), nullptr);
    // The first round of open and close puts the panel into the cache, and clearing the journal
    // leaves just the hooks of the reopening.
    m_Mgr->ClosePanelAsUIID(kPanel);
    Frame();
    Journal().clear();
    m_Mgr->OpenPanel(kPanel, [](AbstractPanel*) { Journal().push_back("listener"); });
    Frame();
    // A cached panel hands itself to the listener at once; the hooks follow at the pass.
    EXPECT_EQ(LifeCycle(), (std::vector<std::string>{
                               "listener", "panel.OnOpen", "panel.OnViewEvent(OnPanelOpen)", "page.OnOpen",
                               "page.OnViewEvent(OnPanelOpen)", "panel.OnPanelOpen", "panel.OnParamUpdate",
                               "panel.OnViewEvent(OnParamUpdate)", "page.OnParamUpdate",
                               "page.OnViewEvent(OnParamUpdate)"}));
    Journal().clear();
    m_Mgr->ClosePanelAsUIID(kPanel);
    EXPECT_EQ(LifeCycle(), (std::vector<std::string>{"panel.OnClose", "panel.OnViewEvent(OnPanelClose)",
                                                     "page.OnClose", "page.OnViewEvent(OnPanelClose)"}));
    m_Mgr->ClosePanel(Find(kPanel));  // already cached: nothing
    // The journal was not cleared after the first close, so its four lines are still there and a
    // repeated close would show up as more than four.
    EXPECT_EQ(LifeCycle().size(), 4u);
}

TEST_F(PageTest, ThrowingOpenCodeIsLoggedAndTheRestOfTheOpenGoesOn) {
    // Drops the fixture's registration so that the same id can be given a template whose panel
    // throws in OnPanelOpen.
    UIDataTable::Clear();
    RegisterPanel(kPanel, "panel", true, 0, "\"throwIn\": \"OnPanelOpen\"");
    bool called = false;
    m_Mgr->OpenPanel(kPanel, [&](AbstractPanel*) { called = true; });
    Frame();
    EXPECT_EQ(m_Log.Count("panel fails in OnPanelOpen"), 1);
    std::vector<std::string> hooks = JournalOf("panel");
    // Both the later hook and the open listener must still run after the exception, and the panel
    // stays open.
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "OnParamUpdate"), hooks.end());
    EXPECT_TRUE(called);
    EXPECT_NE(Find(kPanel), nullptr);
}

TEST_F(PageTest, PageClosesItsRootPanelAndSendsViewEventsWithItsArguments) {
    TestPage* page = OpenWithPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->panelID(), Find(kPanel)->panelID());
    EXPECT_EQ(page->uiName(), "page");

    page->viewEvents.clear();
    page->SendViewEvent(ViewEvent::DumpTest, MakeArgs(7));
    ASSERT_EQ(page->viewEvents.size(), 1u);
    EXPECT_EQ(page->viewEvents[0].first, ViewEvent::DumpTest);
    // The arguments arrive nested: slot 0 of what the page receives is itself an Args, and slot 0
    // of that one holds the 7.
    const Args* sent = ArgAs<Args>(page->viewEvents[0].second, 0);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(ArgOr<int>(*sent, 0, 0), 7);
    std::vector<std::string> hooks = JournalOf("panel");
    // The same event also reaches the root panel, as the last hook it has noted so far.
    EXPECT_EQ(hooks.back(), "OnViewEvent(DumpTest)");

    page->HideSelfPanel();
    Frame();
    // Hiding moves the panel's object to layer 10, and showing it brings it back to layer 5.
    EXPECT_EQ(Find(kPanel)->sceneObject()->layer(), 10);
    page->ShowSelfPanel();
    Frame();
    EXPECT_EQ(Find(kPanel)->sceneObject()->layer(), 5);

    page->CloseSelfPanel();
    Frame();
    EXPECT_EQ(m_Mgr->FindPanel(kPanel), nullptr);
    EXPECT_FALSE(page->hasOpen());
}

TEST_F(PageTest, SingleInstancePageLoadsOnceAndOthersEachTime) {
    TestPage* first = OpenWithPage();
    TestPanel* panel = Find(kPanel);
    AbstractPage* second = nullptr;
    // No frame runs before the check, so for a page already loaded as single instance the callback
    // must come within the call, with the first page and without a second load.
    panel->AttachPage(kPage, panel->transform(), [&](AbstractPage* p) { second = p; }, true);
    EXPECT_EQ(second, first);
    EXPECT_EQ(m_Templates.loads("Test/page"), 1);
    EXPECT_EQ(panel->GetPage(kPage), first);

    AbstractPage* other = nullptr;
    // Without the single-instance flag the same id gives a separate page, which is already open
    // because its panel is.
    panel->AttachPage(kPage, panel->transform(), [&](AbstractPage* p) { other = p; }, false);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_TRUE(other->hasOpen());
}

TEST_F(PageTest, EventsRegisteredByAPageAreRemovedAtItsClose) {
    TestPage* page = OpenWithPage();
    int calls = 0;
    // The first send counts 1. The close removes the handler without waiting for a frame, so the
    // second send adds nothing.
    page->RegisterEvent(12345, OnEvent([&](int, const Args&) { ++calls; }));
    EventSystem::S().Send(12345);
    m_Mgr->ClosePanelAsUIID(kPanel);
    EventSystem::S().Send(12345);
    EXPECT_EQ(calls, 1);
}

TEST_F(PageTest, MissingSpriteWarnsWithoutLoading) {
    TestPage* page = OpenWithPage();
    page->parentPage(nullptr);
    // A miss gives null and one warning, and the load count for the name stays 0.
    EXPECT_EQ(page->FindSprite("star", false), nullptr);
    EXPECT_EQ(m_Log.Count("Not Find Sprite:star"), 1);
    EXPECT_EQ(m_Templates.loads("star"), 0);
}

TEST_F(PageTest, HideMaskSetToItsValueAsksForNoPass) {
    m_Mgr->OpenPanel(kPanel);
    // Lets the updates caused by the opening itself pass before counting starts.
    Frame(3);
    int updates = 0;
    OnEvent counter([&](int, const Args&) { ++updates; });
    EventSystem::S().Register(EngineEventID::OnPanelUpdate, counter);
    Find(kPanel)->hideMask(PanelHideMask::None);
    Frame();
    EXPECT_EQ(updates, 0);
    Find(kPanel)->hideMask(PanelHideMask::Hide);
    Frame();
    EXPECT_EQ(updates, 1);
    // The handler refers to a local of this test while the event system is shared, so it must be
    // removed before the test returns.
    EventSystem::S().UnRegister(EngineEventID::OnPanelUpdate, counter);
}

TEST_F(PageTest, DestroyingDuringQuitRunsNoCloseSteps) {
    OpenWithPage();
    Journal().clear();
    // The flag is static. It has to be set before the destroy for the close hooks to be skipped,
    // and set back afterwards for the tests that follow.
    MonoSingleton::isApplicationQuit(true);
    Engine::Object::Destroy(Find(kPanel)->sceneObject());
    Frame();
    EXPECT_TRUE(LifeCycle().empty());
    EXPECT_TRUE(m_Logger.lines.empty());
    MonoSingleton::isApplicationQuit(false);
}

} // namespace
} // namespace Ostrel::testing
