/*
 * Drives the panel manager through whole frames and checks order, visibility, caching, dependants,
 * pages and failures. A typical test registers data and a template, opens or closes by number, and
 * then runs Frame(), because sorting, masks and first opens are settled in a pass during the frame
 * and not in the call. Results are read from the active list, which runs from bottom to top, from
 * each panel's record, and from the journal of hooks that a test panel keeps under its tag. Slots
 * and parking places are counters on the shared UI root, so several tests check that they return
 * to their old value.
 */
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/KeyCodeEventInfo.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/graphics/WorldRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Text.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// The values are the UI numbers themselves and must match the ones given to RegisterPanel. The
// manager's calls take these names or plain integers alike.
enum class TestUI : int { A = 1, B = 2, C = 3, Top = 4, Bottom = 5, Multi = 6, Cached = 7, Master = 8, Dep = 9 };

class UIMgrTest : public UITest {
protected:
    // Index 0 is the lowest panel and the last index the top-most one.
    int Sorted(int index) const { return m_Mgr->activePanelInfoList()[index]->uiID(); }
    // Looks up by the instance's own panel ID, not by its UI number, so it finds the right record
    // even when one UI is open twice. The panel must not be null.
    PanelInfo* Record(TestPanel* panel) const { return m_Mgr->FindPanelInfoByPanelID(panel->panelID()); }
};

TEST_F(UIMgrTest, BandsOrderPanelsAndIdsGrowFromOne) {
    // Number 2 is registered but never opened, which is why four panels are counted and not five.
    for (int id = 1; id <= 5; ++id) RegisterPanel(id, "p" + std::to_string(id), true, 0, "", 1);
    m_Mgr->OpenPanel(TestUI::A);
    m_Mgr->OpenTopPanel(TestUI::Top, {});
    m_Mgr->OpenBottomPanel(TestUI::Bottom, {});
    m_Mgr->OpenPanel(TestUI::C);
    Frame();

    ASSERT_EQ(m_Mgr->GetPanelCount(), 4);
    EXPECT_EQ(Sorted(0), 5);
    EXPECT_EQ(Sorted(1), 1);
    EXPECT_EQ(Sorted(2), 3);
    EXPECT_EQ(Sorted(3), 4);
    // The sort index is the slot a panel was given and may have gaps. The canvas orders checked
    // further down are worked out afresh from the sorted list, so they run 0, 10, 20, 30 without
    // regard to the slot values.
    EXPECT_EQ(Record(Find(1))->sortIndex(), 20);
    EXPECT_EQ(Record(Find(3))->sortIndex(), 30);
    EXPECT_EQ(Record(Find(4))->sortIndex(), UIRoot::TOP_PANEL_INDEX + 10);
    EXPECT_EQ(Record(Find(5))->sortIndex(), 0);
    EXPECT_EQ(Find(1)->panelID(), 1);
    // Panel IDs follow the order of opening, not the sorting: Bottom was opened third and gets 3,
    // although it is drawn lowest.
    EXPECT_EQ(Find(5)->panelID(), 3);
    // Dense canvas orders, one canvas each, bottom first.
    EXPECT_EQ(Find(5)->GetComponent<Engine::Canvas>()->sortingOrder(), 0);
    EXPECT_EQ(Find(1)->GetComponent<Engine::Canvas>()->sortingOrder(), 10);
    EXPECT_EQ(Find(3)->GetComponent<Engine::Canvas>()->sortingOrder(), 20);
    EXPECT_EQ(Find(4)->GetComponent<Engine::Canvas>()->sortingOrder(), 30);
    // The order among siblings follows the sorting too, so the top-most of four panels is the last
    // child.
    EXPECT_EQ(Find(4)->transform()->GetSiblingIndex(), 3);

    // The top-most Auto slot comes back; a lower one does not.
    m_Mgr->ClosePanelAsUIID(TestUI::C);
    m_Mgr->OpenPanel(TestUI::C);
    EXPECT_EQ(Record(Find(3))->sortIndex(), 30);
    // A holds slot 20 while C holds 30, so closing A leaves the counter at 30.
    m_Mgr->ClosePanelAsUIID(TestUI::A);
    EXPECT_EQ(m_Root->autoPanelOrder(), 30);
}

TEST_F(UIMgrTest, PanelWithThreeCanvasesSpacesThemAndTheNextStartsAtItsMaximum) {
    RegisterPanel(1, "three", true, 0, "", 3);
    RegisterPanel(2, "next", true, 0, "", 1);
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    Frame();
    std::vector<Engine::Canvas*> canvases = Find(1)->GetComponentsInChildren<Engine::Canvas>(true);
    ASSERT_EQ(canvases.size(), 3u);
    EXPECT_EQ(canvases[0]->sortingOrder(), 0);
    EXPECT_EQ(canvases[1]->sortingOrder(), 10);
    EXPECT_EQ(canvases[2]->sortingOrder(), 20);
    EXPECT_TRUE(canvases[2]->overrideSorting());
    // The maximum is the first order free for the next panel, not the order of the last canvas:
    // three canvases at 0, 10 and 20 give 30, and the next panel starts exactly there.
    EXPECT_EQ(Find(1)->maxSortingOrder(), 30);
    EXPECT_EQ(Find(2)->GetComponent<Engine::Canvas>()->sortingOrder(), 30);
}

TEST_F(UIMgrTest, WorldRenderersInAPanelFollowItsCanvasOrder) {
    // Describes a child with a renderer and an observer that ties the renderer's order to a canvas
    // plus an offset. Both links are paths from the panel's top object, so the child must sit
    // directly under "fx".
    const auto observer = [](const char* object, const char* canvasPath, const char* rendererClass, int offset) {
        return nlohmann::json{
            {"name", object},
            {"components",
             {{{"class", rendererClass}},
              {{"class", "SortingOrderObserver"},
               {"fields",
                {{"m_TargetCanvas", {{"object", canvasPath}, {"component", "Canvas"}}},
                 {"m_OrderOffset", offset},
                 {"m_Renderer", {{"object", std::string("fx/") + object}, {"component", rendererClass}}}}}}}}};
    };
    nlohmann::json off = observer("Off", "fx", "SpriteRenderer", 5);
    off["active"] = false;
    const nlohmann::json root = {
        {"name", "fx"},
        {"components", {{{"class", "Canvas"}}, {{"class", "FixtureTestPanel"}, {"fields", {{"tag", "fx"}}}}}},
        {"children",
         {{{"name", "Layer1"}, {"components", {{{"class", "Canvas"}}}}},
          observer("Sparks", "fx/Layer1", "EffectRenderer", 2),
          observer("Smoke", "fx", "SpriteRenderer", -1),
          off}}};
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::Parse(nlohmann::json{{"objects", {root}}}.dump(), "fx.prefab.json", &error);
    ASSERT_TRUE(tree) << error.message;
    // Stored under the same path that the panel data names in the next line, which is how the
    // manager finds it.
    m_Templates.Put("Test/fx", std::make_shared<Engine::TemplateAsset>(tree));
    UIDataTable::AddPanelData(2, "FixtureTestPanel", "Test/fx", true, 0);
    // This panel goes underneath and takes canvas order 0, so "fx" starts at 10 and its inner
    // canvas gets 20. Without it, an observer that ignored its canvas's shift would be harder to
    // notice.
    RegisterPanel(1, "below", true, 0, "", 1);

    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    Frame();
    TestPanel* fx = Find(2);
    ASSERT_NE(fx, nullptr);
    // Asks for the common renderer base class, so the same helper reads both the effect and the
    // sprite renderers.
    const auto orderOf = [&](const char* child) {
        return fx->transform()->Find(child)->sceneObject()->GetComponent<Engine::WorldRenderer>()->sortingOrder();
    };
    EXPECT_EQ(fx->GetComponent<Engine::Canvas>()->sortingOrder(), 10);
    EXPECT_EQ(orderOf("Sparks"), 22) << "its layer's canvas + 2";
    EXPECT_EQ(orderOf("Smoke"), 9) << "just below the panel";
    EXPECT_EQ(orderOf("Off"), 0) << "an inactive observer is left alone";

    m_Mgr->ClosePanelAsUIID(1); // the panel moves down to the bottom
    Frame();
    // With the lower panel gone the canvases are at 0 and 10, which gives 10 + 2 = 12 and 0 - 1 =
    // -1.
    EXPECT_EQ(orderOf("Sparks"), 12);
    EXPECT_EQ(orderOf("Smoke"), -1);
    fx->transform()->Find("Off")->sceneObject()->SetActive(true);
    // Read without running another frame: switching the object on is enough to apply 0 + 5.
    EXPECT_EQ(orderOf("Off"), 5) << "shown later, it follows at once";
}

TEST_F(UIMgrTest, UnregisteredOpenTakesNothingAndCallsNoListener) {
    bool called = false;
    m_Mgr->OpenPanel(42, [&](AbstractPanel*) { called = true; });
    Frame();
    EXPECT_FALSE(called);
    EXPECT_EQ(m_Mgr->GetPanelCount(), 0);
    // 10 is the counter's value before any Auto slot is given out, so the failed open has not used
    // one up.
    EXPECT_EQ(m_Root->autoPanelOrder(), 10);
    EXPECT_EQ(m_Log.Count("Failed to OpenPanel, Not Find UIData for UIID:42"), 1);
}

TEST_F(UIMgrTest, SingleInstanceReopenReusesThePanelAndRunsTheOpenHookAgain) {
    RegisterPanel(1, "a");
    RegisterPanel(2, "b");
    m_Mgr->OpenPanel(1, MakeArgs(1));
    m_Mgr->OpenPanel(2);
    Frame();
    TestPanel* first = Find(1);
    ASSERT_NE(first, nullptr);

    AbstractPanel* given = nullptr;
    // The panel is already open, so the listener gets the existing instance inside the call. The
    // new arguments and the move to the top arrive with the next pass.
    m_Mgr->OpenPanel(1, [&](AbstractPanel* p) { given = p; }, MakeArgs(2));
    EXPECT_EQ(given, first);  // at once, before the pass
    Frame();
    EXPECT_EQ(m_Mgr->GetPanelCount(), 2);
    EXPECT_EQ(Sorted(1), 1);  // moved to the top of its band
    ASSERT_EQ(first->openArgs.size(), 2u);
    EXPECT_EQ(ArgOr<int>(first->openArgs[1], 0, 0), 2);
    std::vector<std::string> hooks = JournalOf("a");
    // OnOpen belongs to the first opening only, while OnPanelOpen runs for each open call and
    // receives that call's arguments.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "OnOpen"), 1);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "OnPanelOpen"), 2);
}

TEST_F(UIMgrTest, MultiInstanceOpensTwoRecords) {
    RegisterPanel(6, "m", false);
    m_Mgr->OpenPanel(TestUI::Multi);
    m_Mgr->OpenPanel(TestUI::Multi);
    Frame();
    ASSERT_EQ(m_Mgr->GetPanelCount(), 2);
    PanelInfo* a = m_Mgr->activePanelInfoList()[0];
    PanelInfo* b = m_Mgr->activePanelInfoList()[1];
    EXPECT_NE(a->panelID(), b->panelID());
    EXPECT_NE(a->abstractPanel(), b->abstractPanel());
}

TEST_F(UIMgrTest, CacheKeepsTheMostRecentPanelAndDestroysPastTheCount) {
    RegisterPanel(7, "c", false, 1);
    m_Mgr->OpenPanel(TestUI::Cached);
    Frame();
    TestPanel* panel = Find(7);
    // A handle becomes false when its object is destroyed. A plain pointer could not show the
    // difference between a cached panel and a destroyed one.
    Engine::Handle<TestPanel> handle = panel;
    const int panelID = panel->panelID();
    m_Mgr->ClosePanelAsUIID(TestUI::Cached);
    Frame();
    ASSERT_TRUE(handle);
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 1);
    // A cached panel is not switched off but moved to layer 10 and parked far off at the next free
    // place. It no longer counts as open, so FindPanel does not return it.
    EXPECT_EQ(handle->sceneObject()->layer(), 10);
    EXPECT_EQ(handle->transform()->localPosition(), Engine::Vector3(5000, 6000, 0));
    EXPECT_EQ(m_Mgr->FindPanel(TestUI::Cached), nullptr);

    m_Mgr->OpenPanel(TestUI::Cached);
    Frame();
    EXPECT_EQ(Find(7), handle.Get());
    // Coming from the cache it is the same instance with the same panel ID, and the template was
    // loaded only once. Layer 5 is the one used for panels on show.
    EXPECT_EQ(handle->panelID(), panelID);
    EXPECT_EQ(m_Templates.loads("Test/c"), 1);
    EXPECT_EQ(handle->sceneObject()->layer(), 5);
    EXPECT_EQ(m_Root->nextFreePos().y, 5000);  // the parking place came back

    // Two open: closing the first destroys it, closing the second caches it.
    m_Mgr->OpenPanel(TestUI::Cached);
    Frame();
    ASSERT_EQ(m_Mgr->GetPanelCount(), 2);
    Engine::Handle<AbstractPanel> lower = m_Mgr->activePanelInfoList()[0]->abstractPanel();
    Engine::Handle<AbstractPanel> upper = m_Mgr->activePanelInfoList()[1]->abstractPanel();
    m_Mgr->ClosePanel(lower.Get());
    m_Mgr->ClosePanel(upper.Get());
    Frame();
    EXPECT_FALSE(lower);
    EXPECT_TRUE(upper);
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 1);
}

TEST_F(UIMgrTest, ShortCacheKeepsAPanelUntilCleaned) {
    RegisterPanel(1, "s", true, 0);
    // The panel data allows no caching (count 0), so it is this mark that keeps the closed panel
    // alive. Taking the mark away with true as the second argument also gets rid of the cached
    // instance.
    m_Mgr->ShortCachePanel(1);
    m_Mgr->OpenPanel(1);
    Frame();
    Engine::Handle<AbstractPanel> panel = Find(1);
    m_Mgr->ClosePanelAsUIID(1);
    Frame();
    EXPECT_TRUE(panel);
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 1);
    m_Mgr->UnShortCachePanel(1, true);
    Frame();
    EXPECT_FALSE(panel);
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 0);
}

TEST_F(UIMgrTest, DependantSortsAboveItsMasterAndFollowsItsMasters) {
    RegisterPanel(8, "master");
    RegisterPanel(2, "other");
    RegisterPanel(9, "dep");
    m_Mgr->OpenPanel(TestUI::Master);
    m_Mgr->OpenPanel(2);
    Frame();
    const int master = Find(8)->panelID();
    const int other = Find(2)->panelID();
    // A dependant takes no slot of its own: it sorts at its master's index plus an offset, which
    // is 1 when none is given. The master has slot 20, so the dependant gets 21.
    m_Mgr->OpenDependPanel(master, TestUI::Dep, {}, MakeArgs(std::string("from master")));
    Frame();
    PanelInfo* dep = Record(Find(9));
    EXPECT_EQ(dep->sortIndex(), 21);
    EXPECT_EQ(dep->nextMaster(), master);

    // A second master above: shown under it; when it closes, back under the first.
    m_Mgr->OpenDependPanel(other, TestUI::Dep, {}, 5, MakeArgs(std::string("from other")));
    Frame();
    // The second master has slot 30 and the call asks for an offset of 5, hence 35. The same
    // record is used for both masters, since this UI has a single instance.
    EXPECT_EQ(dep->sortIndex(), 35);
    m_Mgr->ClosePanelAsUIID(2);
    Frame();
    ASSERT_NE(Find(9), nullptr);
    EXPECT_EQ(dep->sortIndex(), 21);
    // Falling back to the first master opens the panel again with the arguments that this master
    // gave, so they have to be kept for each master.
    EXPECT_EQ(*ArgAs<std::string>(Find(9)->openArgs.back(), 0), "from master");

    m_Mgr->ClosePanelAsUIID(TestUI::Master);
    Frame();
    // Closing the last master closes the dependant with it.
    EXPECT_EQ(m_Mgr->GetPanelCount(), 0);
    EXPECT_EQ(m_Log.Count("OpenDependPanel Not Find PanelID:77"), 0);
    m_Mgr->OpenDependPanel(77, TestUI::Dep, {});
    EXPECT_EQ(m_Log.Count("OpenDependPanel Not Find PanelID:77"), 1);
}

TEST_F(UIMgrTest, ClosingAPanelOpenByItselfAndAsDependantClosesItCompletely) {
    RegisterPanel(8, "master");
    RegisterPanel(9, "dep");
    m_Mgr->OpenPanel(9);
    m_Mgr->OpenPanel(8);
    Frame();
    m_Mgr->OpenDependPanel(Find(8)->panelID(), 9, {});
    Frame();
    // The panel is held open twice, by its own open and by its master. Closing by UI number must
    // undo both, and only the master is left.
    m_Mgr->ClosePanelAsUIID(9);
    Frame();
    EXPECT_EQ(m_Mgr->FindPanel(9), nullptr);
    EXPECT_EQ(m_Mgr->GetPanelCount(), 1);
}

TEST_F(UIMgrTest, HideMaskHidesEverythingBelowAndDelaysTheirFirstOpen) {
    RegisterPanel(1, "low");
    RegisterPanel(2, "cover", true, 0, "\"m_HideMask\": \"Hide\"");
    RegisterPanel(3, "late");
    m_Mgr->OpenPanel(1);
    Frame();
    m_Mgr->OpenPanel(2);
    Frame();
    TestPanel* low = Find(1);
    EXPECT_EQ(low->sceneObject()->layer(), 10);
    // A panel covered by a Hide mask is parked just like a cached one, yet it stays in the active
    // list.
    EXPECT_EQ(low->transform()->localPosition(), Engine::Vector3(5000, 6000, 0));
    EXPECT_EQ(Find(2)->sceneObject()->layer(), 5);

    // Opened below the cover (Bottom band): not shown, not opened, no listener.
    bool called = false;
    m_Mgr->OpenBottomPanel(3, [&](AbstractPanel*) { called = true; });
    Frame();
    // The instance already exists at this point, but it is inactive and none of its hooks has run.
    TestPanel* late = Find(3);
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(late->sceneObject()->activeOwn());
    EXPECT_TRUE(JournalOf("late").empty());
    EXPECT_FALSE(called);

    m_Mgr->ClosePanelAsUIID(2);
    Frame();
    // With the cover gone the postponed first open is made up for: the hooks start with OnUIInit
    // and the stored listener is called. The covered panel returns to the shown layer and its
    // parking place is given back.
    EXPECT_TRUE(called);
    EXPECT_TRUE(late->sceneObject()->activeOwn());
    EXPECT_EQ(JournalOf("late").front(), "OnUIInit");
    EXPECT_EQ(low->sceneObject()->layer(), 5);
    EXPECT_EQ(m_Root->nextFreePos().y, 5000);
}

TEST_F(UIMgrTest, TopHideMaskUnInteractiveFreezesEveryPanel) {
    RegisterPanel(1, "a");
    m_Mgr->OpenPanel(1);
    Frame();
    Engine::GraphicRaycaster* caster = Find(1)->sceneObject()->AddComponent<Engine::GraphicRaycaster>();
    // This mask belongs to the manager and works as if it lay above the top panel, so even the
    // top-most one is affected. UnInteractive leaves panels visible but switches off their
    // raycasters; None switches them on again.
    m_Mgr->topPanelHideMask(PanelHideMask::UnInteractive);
    Frame();
    EXPECT_FALSE(caster->enabled());
    EXPECT_EQ(Record(Find(1))->panelState(), PanelInfo::ePanelState::OnlyVisible);
    m_Mgr->topPanelHideMask(PanelHideMask::None);
    Frame();
    EXPECT_TRUE(caster->enabled());
    EXPECT_EQ(Record(Find(1))->panelState(), PanelInfo::ePanelState::Interactive);
}

TEST_F(UIMgrTest, CustomVisibilityOffHidesAPanelAndItsMaskReachesNobody) {
    RegisterPanel(1, "low");
    RegisterPanel(2, "cover", true, 0, "\"m_HideMask\": \"Hide\"");
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    Frame();
    // The cover hides itself, and its own Hide mask must then stop working, so the panel below
    // stays on the shown layer.
    m_Mgr->SetPanelVisible(2, false);
    Frame();
    EXPECT_EQ(Find(2)->sceneObject()->layer(), 10);
    EXPECT_EQ(Find(1)->sceneObject()->layer(), 5);
}

// One answer of the top panel and what must follow from it. The number goes into the template's
// backResult field. Its two bits act separately: 1 stops the walk to lower panels and 2 marks the
// key as processed, so 3 does both and 0 does neither.
struct BackKeyCase {
    const char* name;
    int topResult;
    bool lowerAsked;
    bool processed;
};

class UIMgrBackKeyTest : public UIMgrTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(UIMgrBackKeyTest, OfferedFromTheTopDown) {
    const BackKeyCase& c = GetParam();
    RegisterPanel(1, "low");
    RegisterPanel(2, "top", true, 0, "\"backResult\": " + std::to_string(c.topResult));
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    Frame();
    KeyCodeEventInfo info;
    // The event carries a pointer to the local info and is handled before Send returns, so the
    // result can be read straight after it without a frame.
    EventSystem::S().Send(EngineEventID::BackKeyDown, MakeArgs(&info));
    EXPECT_EQ(JournalOf("top").back(), "OnBackKeyDown");
    // Compares two truth values, so the case fails both when the lower panel is wrongly left out
    // and when it is wrongly asked.
    EXPECT_EQ(JournalOf("low").back() == "OnBackKeyDown", c.lowerAsked);
    EXPECT_EQ(info.IsProcess(), c.processed);
}

INSTANTIATE_TEST_SUITE_P(Results, UIMgrBackKeyTest,
                         ::testing::Values(BackKeyCase{"ProcessAndBlock", 3, false, true},
                                           BackKeyCase{"Process", 2, true, true},
                                           BackKeyCase{"Block", 1, false, false},
                                           BackKeyCase{"None", 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIMgrTest, ThrowingBackKeyHookIsLoggedAndTheLowerPanelIsAsked) {
    // The lower panel answers 2, so the processed flag checked at the end can only come from it:
    // the throwing hook counts as no answer and the walk goes on.
    RegisterPanel(1, "low", true, 0, "\"backResult\": 2");
    RegisterPanel(2, "top", true, 0, "\"throwIn\": \"OnBackKeyDown\"");
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    Frame();
    KeyCodeEventInfo info;
    EventSystem::S().Send(EngineEventID::BackKeyDown, MakeArgs(&info));
    EXPECT_EQ(m_Log.Count("top fails in OnBackKeyDown"), 1);
    EXPECT_TRUE(info.IsProcess());
}

TEST_F(UIMgrTest, PanelUpdateFollowsEachPassAndReportsReachTheLogger) {
    RegisterPanel(1, "a", true, 0, "\"m_PanelEventLogType\": \"Repeat\"");
    RegisterPanel(2, "quiet");
    int updates = 0;
    OnEvent counter([&](int, const Args&) { ++updates; });
    EventSystem::S().Register(EngineEventID::OnPanelUpdate, counter);
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    Frame();
    EXPECT_GE(updates, 1);
    const int afterOpen = updates;
    Frame(3);
    EXPECT_LE(updates, afterOpen + 1);  // the start hook asks for one more pass, then quiet
    m_Mgr->ClosePanelAsUIID(1);
    m_Mgr->ClosePanelAsUIID(2);
    Frame();
    // The counter writes to a local variable, so it has to be unregistered before the test
    // returns.
    EventSystem::S().UnRegister(EngineEventID::OnPanelUpdate, counter);
    // Only the panel whose template sets the log type reports its opening and closing; the quiet
    // one leaves no line.
    EXPECT_EQ(m_Logger.lines, (std::vector<std::string>{"open a 3", "close a 3"}));
}

TEST_F(UIMgrTest, FindTopPanelWithFilters) {
    // With nothing open the answer is -1. The type has to be written out, because it cannot be
    // deduced from a null pointer.
    EXPECT_EQ(m_Mgr->FindTopPanel<int>(nullptr, true), -1);
    RegisterPanel(1, "a");
    RegisterPanel(2, "b");
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    Frame();
    std::vector<int> both{1, 2};
    std::vector<int> onlyB{2};
    EXPECT_EQ(m_Mgr->FindTopPanel<int>(nullptr, true), 2);
    // The flag decides how the list is read: with true only listed panels count, with false the
    // listed ones are skipped. Skipping both leaves nothing, so -1; skipping only 2 leaves 1. A
    // null list filters nothing.
    EXPECT_EQ(m_Mgr->FindTopPanel(&both, false), -1);
    EXPECT_EQ(m_Mgr->FindTopPanel(&onlyB, false), 1);
    EXPECT_EQ(m_Mgr->FindTopPanel(&onlyB, true), 2);
}

TEST_F(UIMgrTest, DestroyAllPanelHonoursTheFilterAndEmptiesTheCache) {
    RegisterPanel(1, "keep");
    RegisterPanel(2, "gone");
    RegisterPanel(3, "cached", true, 1);
    m_Mgr->OpenPanel(1);
    m_Mgr->OpenPanel(2);
    m_Mgr->OpenPanel(3);
    Frame();
    Engine::Handle<AbstractPanel> cached = Find(3);
    m_Mgr->ClosePanelAsUIID(3);
    // The filter gets two numbers, the second being the UI number, and returns true for panels to
    // destroy, so only panel 1 survives. Panel 3 was closed just before and sits in the cache,
    // which is emptied as well.
    m_Mgr->DestroyAllPanel([](int, int uiID) { return uiID != 1; });
    Frame();
    EXPECT_EQ(m_Mgr->GetPanelCount(), 1);
    EXPECT_NE(m_Mgr->FindPanel(1), nullptr);
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 0);
    EXPECT_FALSE(cached);
}

TEST_F(UIMgrTest, PanelDestroyedFromOutsideLeavesTheManager) {
    RegisterPanel(8, "master");
    RegisterPanel(9, "dep");
    m_Mgr->OpenPanel(8);
    Frame();
    m_Mgr->OpenDependPanel(Find(8)->panelID(), 9, {});
    Frame();
    // The object is destroyed directly, without a close call. The manager must notice this, drop
    // the master's record and close the dependant along with it.
    Engine::Object::Destroy(Find(8)->sceneObject());
    Frame(2);
    EXPECT_EQ(m_Mgr->GetPanelCount(), 0);
}

// ---- faults mended --------------------------------------------------------------------

TEST_F(UIMgrTest, PanelReopeningItselfWhileOpeningDoesNotHangTheFrame) {
    RegisterPanel(1, "loop");
    // The listener runs after the first open hook, so the hook set in it takes effect only from
    // the next open on. From then on each open asks for another one, and the pass has to give up
    // after a limited number of restarts.
    m_Mgr->OpenPanel(1, [](AbstractPanel* p) {
        static_cast<TestPanel*>(p)->onPanelOpen = [](TestPanel&, const Args&) { UIMgr::S()->OpenPanel(1); };
    });
    Frame();  // the first open binds the loop hook
    m_Mgr->OpenPanel(1);
    Frame();
    EXPECT_GE(m_Log.Count("ReSortPanel Restart Too Many Times, Panel:loop"), 1);
    // Without removing the hook, the following frames would run into the same loop again.
    Find(1)->onPanelOpen = nullptr;
    Frame(2);
    EXPECT_NE(Find(1), nullptr);
}

TEST_F(UIMgrTest, FailedTemplateLoadIsLoggedAndALaterOpenLoadsAgain) {
    UIDataTable::AddPanelData(1, "FixtureTestPanel", "Test/missing", true, 0);
    int calls = 0;
    // The first open fails in the loader. The failure is logged once and is not remembered, so
    // after the template has been added the second open loads anew: two loads and two listener
    // calls in total.
    m_Mgr->OpenPanel(1, [&](AbstractPanel*) { ++calls; });
    Frame();
    EXPECT_EQ(m_Log.Count("UIID:1"), 1);
    EXPECT_EQ(m_Mgr->FindPanel(1), nullptr);

    m_Templates.Put("Test/missing", MakeTemplate("missing", "FixtureTestPanel", "{\"tag\": \"missing\"}"));
    m_Mgr->OpenPanel(1, [&](AbstractPanel*) { ++calls; });
    Frame();
    EXPECT_NE(m_Mgr->FindPanel(1), nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(m_Templates.loads("Test/missing"), 2);
}

TEST_F(UIMgrTest, CachedPanelDestroyedByOtherCodeIsLoadedAgainAtTheNextOpen) {
    RegisterPanel(7, "c", false, 1);
    m_Mgr->OpenPanel(TestUI::Cached);
    Frame();
    Engine::Handle<TestPanel> handle = Find(7);
    m_Mgr->ClosePanelAsUIID(TestUI::Cached);
    Frame();
    ASSERT_EQ(m_Mgr->GetCachedPanelCount(), 1);
    ASSERT_TRUE(handle);
    Engine::Object::Destroy(handle->sceneObject());
    Frame();
    EXPECT_EQ(m_Mgr->GetCachedPanelCount(), 0) << "no dead record stays";
    int opened = 0;
    m_Mgr->OpenPanel(TestUI::Cached, [&](AbstractPanel*) { ++opened; });
    Frame();
    ASSERT_NE(Find(7), nullptr);
    EXPECT_EQ(opened, 1);
    // Two loads, against one when a cached panel is reused: the dead instance was not handed out,
    // and the open went through a complete load.
    EXPECT_EQ(m_Templates.loads("Test/c"), 2);
}

TEST_F(UIMgrTest, TemplateWithoutAPanelLeavesNoInstanceBehind) {
    // The template's component is a page and not a panel, so there is nothing for the manager to
    // open. Searching for the page component shows that the created object was destroyed too, not
    // merely forgotten.
    m_Templates.Put("Test/bare", MakeTemplate("bare", "TestPage", "{\"tag\": \"bare\"}"));
    UIDataTable::AddPanelData(1, "FixtureTestPanel", "Test/bare", true, 0);
    m_Mgr->OpenPanel(1);
    Frame(2);
    EXPECT_EQ(m_Log.Count("UI Template Has No Panel Class, UIID:1"), 1);
    EXPECT_EQ(Engine::Object::FindFirst<TestPage>(), nullptr) << "the instance is gone from the panel root";
    EXPECT_EQ(m_Mgr->FindPanel(1), nullptr);
}

// A panel with its own fixed sort index still took an Auto slot: it gives
// that slot back, or each open raises the counter for good.
class FixedIndexTestPanel : public TestPanel {
public:
    // Takes the place of the slot number in the record, which is why the slot has to be given back
    // separately from this value.
    int sortIndex() const override { return 3000; }
};

TEST_F(UIMgrTest, FixedSortIndexPanelGivesBackTheSlotItTook) {
    m_Templates.Put("Test/fixed", MakeTemplate("fixed", "FixedIndexTestPanel", "{\"tag\": \"fixed\"}"));
    UIDataTable::AddPanelData(1, "FixedIndexTestPanel", "Test/fixed", false, 0);
    const int before = m_Root->autoPanelOrder();
    // Three rounds, because a slot lost at each open would add up to 30. With a cache count of 0
    // each round opens a new instance.
    for (int i = 0; i < 3; ++i) {
        m_Mgr->OpenPanel(1);
        Frame();
        ASSERT_NE(m_Mgr->FindPanel(1), nullptr);
        EXPECT_EQ(m_Mgr->activePanelInfoList().back()->sortIndex(), 3000);
        m_Mgr->ClosePanelAsUIID(1);
        Frame();
    }
    EXPECT_EQ(m_Root->autoPanelOrder(), before);
    m_Mgr->OpenPanel(1);
    Frame();
    m_Mgr->DestroyAllPanel({});
    // The other way out of an open panel, checked without a frame: DestroyAllPanel must return the
    // slot within the call.
    EXPECT_EQ(m_Root->autoPanelOrder(), before);
}

TEST_F(UIMgrTest, PageAttachedToAPanelNotShownYetRunsOnUIInitBeforeOnOpen) {
    RegisterPanel(2, "cover", true, 0, "\"m_HideMask\": \"Hide\"");
    RegisterPanel(3, "late");
    m_Templates.Put("Test/page", MakeTemplate("page", "TestPage", "{\"tag\": \"page\"}"));
    UIDataTable::AddPageData(50, "TestPage", "Test/page");
    m_Mgr->OpenPanel(2);
    Frame();
    m_Mgr->OpenBottomPanel(3, {});
    Frame();
    TestPanel* late = Find(3);
    ASSERT_NE(late, nullptr);
    ASSERT_FALSE(late->sceneObject()->activeOwn());
    AbstractPage* page = nullptr;
    // The late panel exists but is still hidden by the cover, so the page is attached to an
    // inactive parent. Its hooks and its listener must wait until the panel is shown.
    m_Mgr->AttachPage(late->panelID(), 50, late->transform(), [&](AbstractPage* p) { page = p; }, true);
    Frame();
    EXPECT_TRUE(JournalOf("page").empty()) << "nothing runs before the panel is shown";
    m_Mgr->ClosePanelAsUIID(2);
    Frame();
    const std::vector<std::string> hooks = JournalOf("page");
    ASSERT_GE(hooks.size(), 2u);
    // The order matters, since OnOpen may rely on what OnUIInit has set up. OnOpen must also run
    // just once, although both the attaching and the showing could set it off.
    EXPECT_EQ(hooks[0], "OnUIInit");
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "OnOpen"), 1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->hasOpen());
}

TEST_F(UIMgrTest, OpenEntryThatClosesItsOwnPanelSkipsTheStoredListeners) {
    RegisterPanel(1, "self");
    m_Templates.Put("Test/self", MakeTemplate("self", "FixtureTestPanel", "{\"tag\": \"self\"}"));
    int calls = 0;
    m_Mgr->OpenPanel(1, [&](AbstractPanel*) { ++calls; });
    // The open hook closes the panel: its record goes back to the pool.
    ASSERT_NE(m_Mgr->activePanelInfoList().size(), 0u);
    AbstractPanel* unbound = nullptr;
    // The instance is linked to its record as soon as OpenPanel returns, before its open hook has
    // run. That leaves time to set the hook before the frame. Only one panel is open, so the last
    // one found is the right one.
    for (PanelInfo* info : m_Mgr->activePanelInfoList()) unbound = info->abstractPanel();
    ASSERT_NE(unbound, nullptr);
    static_cast<TestPanel*>(unbound)->onPanelOpen = [](TestPanel& p, const Args&) { p.CloseSelfPanel(); };
    RegisterPanel(2, "next");
    m_Mgr->OpenPanel(2);  // takes a record from the pool in the same frame
    Frame(2);
    // The stored listener must neither be called for the closed panel nor pass to panel 2, which
    // may be using the same record again.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_Mgr->FindPanel(1), nullptr);
    EXPECT_NE(m_Mgr->FindPanel(2), nullptr);
}

} // namespace
} // namespace Ostrel::testing

namespace Ostrel::testing {
namespace {

// A panel class that names extra resources for its template.
class ShopTestPanel : public TestPanel {
public:
    // Static, since it is asked before an instance exists. It gets the arguments of the open call;
    // true as the first argument makes it throw.
    static std::vector<std::string> PrepareDynamicResource(const Args& args) {
        if (ArgOr<bool>(args, 0, false)) throw std::runtime_error("no shop today");
        return {"Resources/UI/Icons", "Resources/UI/Coins"};
    }
};

TEST_F(UIMgrTest, PanelClassNamesExtraResourcesLoadedWithItsTemplate) {
    m_Templates.Put("Test/shop", MakeTemplate("shop", "ShopTestPanel", "{\"tag\": \"shop\"}"));
    UIDataTable::AddPanelData(1, "ShopTestPanel", "Test/shop", false, 0);
    m_Mgr->OpenPanel(1);
    // Checked before any frame, so the hook must be called and its paths passed on to the loader
    // during OpenPanel.
    EXPECT_EQ(m_Templates.extras, (std::vector<std::string>{"Resources/UI/Icons", "Resources/UI/Coins"}));
    m_Templates.extras.clear();
    m_Mgr->OpenPanel(1, MakeArgs(true));  // the hook throws: logged, nothing extra
    EXPECT_TRUE(m_Templates.extras.empty());
    EXPECT_EQ(m_Log.Count("no shop today"), 1);
    Frame();
    // Both opens end in a panel: the exception costs only the extra resources, not the panel
    // itself.
    EXPECT_EQ(m_Mgr->GetPanelCount(), 2);
}

TEST_F(UIMgrTest, TemplateOfAnotherClassIsUsedWithAnError) {
    m_Templates.Put("Test/odd", MakeTemplate("odd", "FixtureTestPanel", "{\"tag\": \"odd\"}"));
    // The data names one panel class and the template holds another. The panel opens all the same,
    // with a single error that names the expected class.
    UIDataTable::AddPanelData(1, "ShopTestPanel", "Test/odd", true, 0);
    m_Mgr->OpenPanel(1);
    Frame();
    EXPECT_NE(m_Mgr->FindPanel(1), nullptr);
    EXPECT_EQ(m_Log.Count("ShopTestPanel"), 1);
}

TEST_F(UIMgrTest, PageAttachFailuresAreLogged) {
    RegisterPanel(1, "a");
    m_Mgr->OpenPanel(1);
    Frame();
    const int panelID = Find(1)->panelID();
    // Number 50 is not registered in any of the three calls, yet the missing data is reported only
    // once. The parent is checked first, then the panel, and the data is looked up last, and each
    // failure ends the call.
    m_Mgr->AttachPage(panelID, 50, nullptr, {}, true);
    EXPECT_EQ(m_Log.Count("Failed to Open Page, parent is Null."), 1);
    m_Mgr->AttachPage(99, 50, Find(1)->transform(), {}, true);
    EXPECT_EQ(m_Log.Count("Not Find Panel To Attach Page:99"), 1);
    m_Mgr->AttachPage(panelID, 50, Find(1)->transform(), {}, true);
    EXPECT_EQ(m_Log.Count("Failed to load UI, Not Find UIData For:50"), 1);
}

struct JumpCase {
    const char* name;
    int start, count;
    std::vector<std::string> steps;  // the label after each 0.05 s
};

class NumberJumpTest : public UIMgrTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(NumberJumpTest, CountsTowardsTheNewValue) {
    const JumpCase& c = GetParam();
    // Fixes each frame at 0.05 s, so one frame is one step of the count.
    Engine::Clock::UseSimulated(0.05);
    auto* label = Engine::SceneObject::Create("label")->AddComponent<Engine::Text>();
    label->text(std::to_string(c.start));
    m_Mgr->RefreshTextAndImage(label->transform(), label, c.count);
    // The first entry is read before any frame has run: the label takes its first step inside the
    // call, so 5 to 8 already shows 6.
    std::vector<std::string> seen{label->text()};
    for (std::size_t i = 1; i < c.steps.size(); ++i) {
        Frame();
        seen.push_back(label->text());
    }
    EXPECT_EQ(seen, c.steps);
}

// Upward counts take at most ten steps of at least 1. From 5 to 105 the difference of 100 gives
// steps of 10, and from 5 to 8 steps of 1. A smaller number is shown at once, without counting
// down. The repeated last entry checks that the label stays at its target.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberJumpTest,
    ::testing::Values(JumpCase{"Up", 5, 8, {"6", "7", "8", "8"}}, JumpCase{"Down", 5, 3, {"3", "3"}},
                      JumpCase{"Same", 5, 5, {"5", "5"}},
                      JumpCase{"TenSteps", 5, 105, {"15", "25", "35", "45", "55", "65", "75", "85", "95", "105", "105"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::testing

// These macros stand at global scope with full names and after both classes, which must be known
// by then. Registration lets templates and panel data name the classes as text, and this line
// links the resource hook to its class.
OSTREL_REGISTER_PANEL_RESOURCES(Ostrel::testing::ShopTestPanel, &Ostrel::testing::ShopTestPanel::PrepareDynamicResource)
ENGINE_REGISTER_CLASS(Ostrel::testing::ShopTestPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::testing::ShopTestPanel)
ENGINE_REGISTER_CLASS(Ostrel::testing::FixedIndexTestPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::testing::FixedIndexTestPanel)

namespace Ostrel::testing {
namespace {

TEST_F(UIMgrTest, EqualMastersChooseTheMostRecentAndCloseParentReachesIt) {
    RegisterPanel(1, "m1");
    RegisterPanel(2, "m2");
    RegisterPanel(9, "dep");
    m_Mgr->OpenBottomPanel(1, {});
    m_Mgr->OpenBottomPanel(2, {});
    Frame();
    const int first = Find(1)->panelID();
    const int second = Find(2)->panelID();
    m_Mgr->OpenDependPanel(first, 9, {});
    m_Mgr->OpenDependPanel(second, 9, {});
    Frame();
    // Both masters are in the Bottom band with sort index 0, so the order alone cannot decide. The
    // master that opened the dependant last wins, and the dependant sorts at 0 + 1.
    EXPECT_EQ(Record(Find(9))->nextMaster(), second);
    EXPECT_EQ(Record(Find(9))->sortIndex(), 1);

    m_Mgr->CloseParentPanel(Find(9), false);  // closes the master it is shown under
    Frame();
    EXPECT_EQ(m_Mgr->FindPanel(2), nullptr);
    ASSERT_NE(Find(9), nullptr);
    // Only the master it was shown under is closed. The dependant lives on under the remaining
    // one.
    EXPECT_EQ(Record(Find(9))->nextMaster(), first);
}

TEST_F(UIMgrTest, SameVisibilityTwiceDoesNothingUnlessMarkedDirty) {
    RegisterPanel(1, "a");
    m_Mgr->OpenPanel(1);
    // Two frames, so that the extra pass requested by the start hook is over before the calls are
    // counted.
    Frame(2);
    auto visibleCalls = [&] {
        std::vector<std::string> hooks = JournalOf("a");
        return std::count(hooks.begin(), hooks.end(), "OnBecomeVisible");
    };
    EXPECT_EQ(visibleCalls(), 1);
    // This alone brings about a new pass, but the panel's visibility is unchanged, so the hook
    // stays silent. Marking the panel's state dirty as well makes the next pass apply the same
    // state again, and the count goes to 2.
    m_Mgr->SetPanelSortingOrderDirty();
    Frame();
    EXPECT_EQ(visibleCalls(), 1);
    m_Mgr->SetPanelStateDirtyByPanelId(Find(1)->panelID());
    m_Mgr->SetPanelSortingOrderDirty();
    Frame();
    EXPECT_EQ(visibleCalls(), 2);
}

TEST_F(UIMgrTest, ClosingAPanelTheManagerDoesNotKnowDestroysIt) {
    auto tpl = MakeTemplate("stray", "FixtureTestPanel", "{\"tag\": \"stray\"}");
    // Created straight from the template, so the manager has no record of it. ClosePanel logs that
    // and still destroys the object, which the handle shows after the frame.
    auto* stray = tpl->Instantiate()->GetComponent<TestPanel>();
    Engine::Handle<TestPanel> handle = stray;
    m_Mgr->ClosePanel(stray);
    Frame();
    EXPECT_EQ(m_Log.Count("Not Find PanelInfo For Panel:stray"), 1);
    EXPECT_FALSE(handle);
}

} // namespace
} // namespace Ostrel::testing
