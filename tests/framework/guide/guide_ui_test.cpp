// Triggers and commands that work on panels, over a UI manager with test panels.
#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/data/DataRecord.h"
#include "framework/guide/GuideCommands.h"
#include "framework/guide/GuideHand.h"
#include "framework/guide/GuideHighlight.h"
#include "framework/guide/GuideMgr.h"
#include "framework/guide/GuideTriggers.h"
#include "framework/guide/MonoFuncCall.h"
#include "framework/guide/UINodeFinder.h"
#include "framework/ui/UIDefine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// Shared base for the guide tests. It registers two plain panels, Home as 1 and Shop as 2, and
// loads the hand and mask panels from their prefab files, so triggers and commands run against
// real open panels.
class GuideUITest : public UITest {
protected:
    GuideUITest() {
        // The black list is reached through the class, not an instance, so it is reset here before
        // a test builds its own triggers.
        TopPanelTrigger::ResetBlackList();
        RegisterPanel(1, "Home");
        RegisterPanel(2, "Shop");
        for (const char* name : {"GuideHandPanel", "HighlightMaskPanel"}) {
            const std::string file = std::string(CORBELL_SOURCE_DIR) + "/Resources/UI/Panels/Guide/" + name + ".prefab.json";
            Engine::SerializeError error;
            auto tree = Engine::ObjectTree::ParseFile(file, name, &error);
            EXPECT_TRUE(tree) << file;
            // The key must equal the path given to AddPanelData below, for example
            // "Guide/GuideHandPanel"; opening the panel by id depends on that match.
            m_Templates.Put(std::string("Guide/") + name, std::make_shared<Engine::TemplateAsset>(tree));
        }
        UIDataTable::AddPanelData(EngineUI::HighlightMaskPanel, "", "Guide/HighlightMaskPanel", true, 0);
        UIDataTable::AddPanelData(EngineUI::GuideHandPanel, "", "Guide/GuideHandPanel", true, 0);
    }
    static constexpr int kHand = static_cast<int>(EngineUI::GuideHandPanel);
    static constexpr int kMask = static_cast<int>(EngineUI::HighlightMaskPanel);
    // Puts the three header rows in front of the given data rows. Callers supply tab-separated
    // rows, each ending in a newline: five columns for a guide, seven for a step. An empty column
    // still needs its tab, or later values shift to the wrong field.
    static void Tables(const std::string& guides, const std::string& steps) {
        TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                                "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n" + guides);
        TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                    "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n" + steps);
    }
    // The tables are static and would keep their rows after the fixture is gone, so a later test
    // could start guides it never declared.
    ~GuideUITest() override {
        TDGuideTable::Clear();
        TDGuideStepTable::Clear();
    }
    // Opens a panel and lets two frames pass before touching it. The RectTransform is added before
    // OnPanelUpdate is sent, because FindNode answers a RectTransform and triggers woken by that
    // event may look the root up at once.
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
        // The panel must already be open and have a Content child, since the button is parented
        // there. No OnPanelUpdate is sent here; a test that needs triggers to notice the new
        // button sends it itself.
        AbstractPanel* panel = m_Mgr->FindPanel(panelID);
        EXPECT_NE(panel, nullptr);
        Engine::Transform* content = panel->transform()->Find("Content");
        auto* go = Engine::SceneObject::Create(name, content);
        go->AddComponent<Engine::RectTransform>();
        return go->AddComponent<Engine::Button>();
    }
    // An empty path passes the panel name alone, which makes the finder answer the panel's root;
    // otherwise the path is looked up below that root.
    static std::shared_ptr<UINodeFinder> Finder(const std::string& panel, const std::string& path = "") {
        auto f = std::make_shared<UINodeFinder>();
        f->SetParam(path.empty() ? MakeArgs(panel) : MakeArgs(panel, path));
        return f;
    }
    // Records each report in the order it arrives. The listener captures this object's address, so
    // a Reports must not be copied or moved: the copy's listener would still write into the first
    // one.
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
    // The node still exists at the same path, but once inactive it counts as not found.
    m_Mgr->FindPanel(1)->transform()->Find("Content/Go")->sceneObject()->SetActive(false);
    EXPECT_EQ(Finder("Home", "Content/Go")->FindNode(true), nullptr);
    UINodeFinder empty;
    empty.SetParam({});
    EXPECT_EQ(m_Log.Count("UINodeFinder Init With Invalid Param."), 1);
}

// Follows readiness as panels stack up: Home gives true, the hand and mask above it leave that
// unchanged, and Shop on top turns it false.
TEST_F(GuideUITest, TheTopPanelTriggerLooksPastTheGuidesOwnPanels) {
    TopPanelTrigger trigger;
    trigger.SetParam(MakeArgs(std::string("Home")));
    Reports r;
    trigger.Start(r.listener);
    Open(1);
    EXPECT_TRUE(trigger.isReady());
    Open(kHand);
    Open(kMask);
    EXPECT_TRUE(trigger.isReady()); // hand and mask on top still count as Home
    Open(2);
    EXPECT_FALSE(trigger.isReady());
    ASSERT_FALSE(r.seen.empty());
    EXPECT_FALSE(r.seen.back());
    trigger.Stop();
    // Closing Shop puts Home back on top, which a running trigger would report. An unchanged count
    // shows that Stop has cut the listener off.
    const auto reports = r.seen.size();
    m_Mgr->ClosePanelAsUIID(2);
    Frame(2);
    EXPECT_EQ(r.seen.size(), reports);

    // A name that matches no panel gives id -1, and the trigger is then not ready rather than
    // matching some panel by accident.
    TopPanelTrigger unknown;
    unknown.SetParam(MakeArgs(std::string("NoSuchPanel")));
    EXPECT_EQ(unknown.uiID(), -1);
    EXPECT_FALSE(unknown.isReady());
}

// The two triggers differ at their start. The visible one calls its listener before Start returns,
// so a caller must have its own state in place beforehand.
TEST_F(GuideUITest, TheVisibleTriggerReportsInsideItsStartWhenTheNodeIsShown) {
    Open(1);
    UINodeVisibleTrigger visible;
    visible.SetParam(Args{RuntimeParamPtr(Finder("Home"))});
    Reports r;
    visible.Start(r.listener);
    EXPECT_EQ(r.seen, std::vector<bool>{true});
    // Shop is closed, so this trigger is ready from the outset yet stays silent. A caller has to
    // ask isReady after Start instead of waiting for a report.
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
    // "#0" stands for item 0 of the row's CommonParam list, here the UINodeFinder, so the trigger
    // and the button command name the same node. Semicolons separate the entries of a list, commas
    // the parameters of one entry.
    TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\n"
                                "Id\tGuideID\tTrigger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n"
                                "10\t1\tUINodeVisibleTrigger:#0\tEventPauseCommand;ButtonCommand:#0\t"
                                "UINodeFinder:Home,Content/Go\t0\t1\n");
    GuideMgr* mgr = GuideMgr::S();
    // Home is not open yet, so tracking begins but guide 1 must not start.
    mgr->StartGuideTrack();
    EXPECT_EQ(m_Log.Count("#Guide Start:1"), 0);
    Open(1);
    Engine::Button* button = AddButton(1);
    std::vector<std::string> order;
    // Added before the step starts, and so ahead of the command's own listener on the same button.
    button->onClick().AddListener([&] { order.push_back("own"); });
    // Open sent its update before the button existed, so a second one is needed for the step's
    // visible trigger to find Content/Go.
    EventSystem::S().Send(EngineEventID::OnPanelUpdate);
    Frame(2);
    EXPECT_EQ(m_Log.Count("#Guide Start:1"), 1);
    EXPECT_EQ(m_Log.Count("#GuideStep Start:10"), 1);
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::UnInteractive);
    // This listener joins while the step is already waiting; "own" must still come first when the
    // button is pressed.
    button->onClick().AddListener([&] { order.push_back("later"); });
    // The step and its guide end inside Press itself: no frame is run before the finish and the
    // lifted hide mask are checked.
    button->Press();
    EXPECT_TRUE(mgr->IsGuideFinish(1));
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::None);
    EXPECT_EQ(order.front(), "own");
    // A second press must not end the guide again, so the finish line stays at one.
    button->Press();
    EXPECT_EQ(m_Log.Count("#Guide Finish:1"), 1);
}

// ---- hand and highlight -----------------------------------------------------------
class GuideHandHighlightTest : public GuideUITest {
protected:
    // Runs after the fixture's constructor, so the panels are already registered. Each test here
    // starts with Home open and its button at a known local position.
    void SetUp() override {
        Open(1);
        button = AddButton(1);
        node = button->transform();
        node->localPosition(Engine::Vector3(100, -200, 0));
    }
    // Looks the panel up afresh on each call and gives null once it is closed, so tests can check
    // closing without holding a stale pointer.
    GuideHandPanel* Hand() { return dynamic_cast<GuideHandPanel*>(m_Mgr->FindPanel(kHand)); }
    AbstractPanel* Mask() { return m_Mgr->FindPanel(kMask); }
    Engine::Button* button = nullptr;
    Engine::Transform* node = nullptr;
};

// Checks the hand's place over time. The offset text "0|50|0" becomes the vector (0, 50, 0), added
// to the node's world position.
TEST_F(GuideHandHighlightTest, TheHandSitsAtItsOffsetBobsAndFollowsAMovedNode) {
    GuideHandCommand command;
    command.SetParam(Args{RuntimeParamPtr(Finder("Home", "Content/Go")), std::string("1"), std::string("0|50|0")});
    command.Start();
    Frame(1);
    GuideHandPanel* hand = Hand();
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->button()->sceneObject()->activeOwn()); // opened with a node: no button
    Engine::Transform* h = hand->handImage()->transform();
    const Engine::Vector3 start = node->position() + Engine::Vector3(0, 50, 0);
    EXPECT_NEAR(h->position().x, start.x, 0.01);
    EXPECT_NEAR(h->position().y, start.y, 2.0); // the bob has begun
    // The hand climbs about 15 units a second: 0.5 s gives 7.5. The tolerance of 1 leaves room for
    // the frame already run.
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_NEAR(h->position().y - start.y, 7.5, 1.0);
    // 1.1 s have passed in all. The climb starts over after about one second, so the hand is 0.1 s
    // into a new one, at 0.1 * 15 = 1.5.
    m_Engine.AdvanceSeconds(0.6); // restarted from the start
    EXPECT_NEAR(h->position().y - start.y, 1.5, 1.0);
    // One frame is enough for the hand to follow. Its height is measured from the node's new
    // position, not from the start taken earlier.
    node->localPosition(Engine::Vector3(-50, 0, 0));
    Frame(1);
    EXPECT_NEAR(h->position().x, node->position().x, 0.01);
    EXPECT_NEAR(h->position().y, node->position().y + 50, 1.0);
    command.Finish(false);
    Frame(2);
    EXPECT_EQ(Hand(), nullptr);
}

TEST_F(GuideHandHighlightTest, TheHandPanelWithoutArgumentsShowsItsButtonWhichSendsTheClick) {
    int clicks = 0;
    // The listener holds the local counter by reference, so it has to be unregistered before the
    // test returns. The same OnEvent object is passed to both calls.
    OnEvent count([&](int, const Args&) { ++clicks; });
    EventSystem::S().Register(EngineEventID::OnWorldHandBeClick, count);
    m_Mgr->OpenPanel(kHand);
    Frame(2);
    ASSERT_NE(Hand(), nullptr);
    EXPECT_TRUE(Hand()->button()->sceneObject()->activeOwn());
    Hand()->button()->Press();
    EXPECT_EQ(clicks, 1);
    EventSystem::S().UnRegister(EngineEventID::OnWorldHandBeClick, count);
}

// Both cases use the same node, so each must leave it as it found it. The first needs a canvas
// added and later removed; the second has one that must survive with its own order.
TEST_F(GuideHandHighlightTest, TheHighlightLiftsTheNodeOverTheMaskAndGivesItBack) {
    struct Case {
        const char* name;
        int ownOrder; // -1: the node has no canvas
    } cases[] = {{"no canvas", -1}, {"canvas at 3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ownOrder >= 0) node->sceneObject()->AddComponent<Engine::Canvas>()->sortingOrder(c.ownOrder);
        HighlightUICommand command;
        command.SetParam(Args{RuntimeParamPtr(Finder("Home", "Content/Go"))});
        command.Start();
        Frame(2);
        ASSERT_NE(Mask(), nullptr);
        auto* canvas = node->sceneObject()->GetComponent<Engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_TRUE(canvas->overrideSorting());
        EXPECT_EQ(canvas->sortingOrder(), Mask()->sortingOrder() + 1);
        EXPECT_NE(node->sceneObject()->GetComponent<Engine::GraphicRaycaster>(), nullptr);
        // Knocks the order down to 0 as other code might. The command restores it within 0.15 s,
        // so a change to this canvas does not last while the highlight runs.
        canvas->sortingOrder(0);
        m_Engine.AdvanceSeconds(0.15); // re-asserted on the timer
        EXPECT_EQ(canvas->sortingOrder(), Mask()->sortingOrder() + 1);
        command.Finish(false);
        Frame(2);
        EXPECT_EQ(Mask(), nullptr);
        EXPECT_FALSE(command.reasserting());
        // The raycaster goes in both cases, while the canvas goes only if the node had none before
        // the command started.
        EXPECT_EQ(node->sceneObject()->GetComponent<Engine::GraphicRaycaster>(), nullptr);
        auto* after = node->sceneObject()->GetComponent<Engine::Canvas>();
        if (c.ownOrder < 0) {
            EXPECT_EQ(after, nullptr);
        } else {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->sortingOrder(), 3);
            // Waits twice as long as the 0.15 s in which the running command restored its order.
            // If the timer were still alive, 7 would be overwritten.
            after->sortingOrder(7);
            m_Engine.AdvanceSeconds(0.3); // the chain has stopped
            EXPECT_EQ(after->sortingOrder(), 7);
            // Destroy takes effect later, so a frame is run to leave the node without a canvas.
            Engine::Object::Destroy(after);
            Frame(1);
        }
    }
}

// The second parameter "false" asks for the mask to stay. Finish(false) honours it, while
// Finish(true) closes the mask regardless.
TEST_F(GuideHandHighlightTest, TheCloseFlagKeepsTheMaskAfterANormalEndButAWithdrawalClosesIt) {
    struct Case {
        bool force;
        bool maskOpen;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        HighlightUICommand command;
        command.SetParam(Args{RuntimeParamPtr(Finder("Home", "Content/Go")), std::string("false")});
        command.Start();
        Frame(2);
        command.Finish(c.force);
        Frame(2);
        EXPECT_EQ(Mask() != nullptr, c.maskOpen);
        // The first case leaves the mask open by design; it is closed here so the second case sees
        // only what its own command does.
        m_Mgr->ClosePanelAsUIID(kMask);
        Frame(2);
    }
}

TEST_F(GuideHandHighlightTest, AGuidePlaysTheHandAndHighlightUntilTheHandIsClicked) {
    // The step waits for its switch; the command list points at the button.
    GuideMgr::RegisterGuideTrigger<EmptyTrigger>(); // already there: refused, first kept
    Tables("1\tTopPanelTrigger:Home\t\t\t0\n",
           "10\t1\tUINodeVisibleTrigger:#0\tHighlightUICommand:#0;GuideHandCommand:#0\tUINodeFinder:Home,Content/Go\t0\t1\n");
    // Home and its button are already there from SetUp, so the update event is what lets the
    // guide's top panel trigger and the step's visible trigger look at them.
    GuideMgr::S()->StartGuideTrack();
    EventSystem::S().Send(EngineEventID::OnPanelUpdate);
    Frame(2);
    ASSERT_NE(Hand(), nullptr);
    ASSERT_NE(Mask(), nullptr);
    EXPECT_EQ(node->sceneObject()->GetComponent<Engine::Canvas>()->sortingOrder(), Mask()->sortingOrder() + 1);
    m_Engine.AdvanceSeconds(1.0);
    // The event is sent directly because a hand opened with a node hides its button, leaving
    // nothing to press.
    EventSystem::S().Send(EngineEventID::OnWorldHandBeClick);
    Frame(2);
    // Ending the step ends both commands: the two panels close and the canvas added to the node is
    // taken off again.
    EXPECT_TRUE(GuideMgr::S()->IsGuideFinish(1));
    EXPECT_EQ(Hand(), nullptr);
    EXPECT_EQ(Mask(), nullptr);
    EXPECT_EQ(node->sceneObject()->GetComponent<Engine::Canvas>(), nullptr);
}

// ---- names of enum members ---------------------------------------------------------
TEST_F(GuideUITest, AnEventTriggerCatchesItsEventWhileStartedAndStaysReady) {
    // The enum type and member arrive as text and are turned into the event's number. Once caught,
    // the event leaves the trigger ready even through Stop and a new Start.
    EventTrigger trigger;
    trigger.SetParam(MakeArgs(std::string("Ostrel.EngineEventID"), std::string("OnWorldHandBeClick")));
    EXPECT_EQ(trigger.eventID(), static_cast<int>(EngineEventID::OnWorldHandBeClick));
    EventSystem::S().Send(EngineEventID::OnWorldHandBeClick); // before the start: missed
    EXPECT_FALSE(trigger.isReady());
    Reports r;
    trigger.Start(r.listener);
    EventSystem::S().Send(EngineEventID::OnWorldHandBeClick);
    EXPECT_TRUE(trigger.isReady());
    EXPECT_EQ(r.seen, std::vector<bool>{true});
    trigger.Stop();
    trigger.Start(r.listener);
    EXPECT_TRUE(trigger.isReady()); // kept across a restart
    trigger.Stop();

    // An unresolved name gives id -1 and one log line, which tells an unknown type from an unknown
    // member. The log is not cleared between cases; the counts hold because the three texts
    // differ.
    struct Case {
        std::string type, member, log;
    } cases[] = {
        {"Ostrel.NoSuchEnum", "X", "Unknown enum type: Ostrel.NoSuchEnum"},
        {"Ostrel.EngineEventID", "NoSuchEvent", "No member NoSuchEvent in Ostrel.EngineEventID"},
        {"Ostrel.PanelType", "Top", "Unknown enum type: Ostrel.PanelType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        EventTrigger bad;
        bad.SetParam(MakeArgs(c.type, c.member));
        EXPECT_EQ(bad.eventID(), -1);
        EXPECT_EQ(m_Log.Count(c.log), 1);
    }
}

TEST_F(GuideUITest, OpenPanelCommandOpensARegisteredPanelAndEndsItsStepEitherWay) {
    RegisterPanel(static_cast<int>(EngineUI::MaskPanel), "MaskPanel");
    struct Case {
        std::string type, member;
        bool opens;
    } cases[] = {
        {"Ostrel.EngineUI", "MaskPanel", true},
        {"Ostrel.EngineUI", "NoSuchPanel", false},
        {"Ostrel.Nowhere", "MaskPanel", false},
    };
    // A name that cannot be resolved opens nothing, yet the step must still end, or the guide
    // would wait on it for good.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + "." + c.member);
        Tables("1\tEmptyTrigger\t\t\t0\n",
               "10\t1\tEmptyTrigger\tOpenPanelCommand:" + c.type + "," + c.member + "\t\t0\t0\n");
        // A fresh run of the guides: a new manager over a fresh record.
        Engine::Object::DestroyImmediate(GuideMgr::S());
        // The case before ended with guide 1 finished. Without this reset its result could satisfy
        // the finish check of the next case.
        DataRecord::S().Reset();
        // Removes the panel the first case opened, so the last check speaks for the current case.
        m_Mgr->ClosePanelAsUIID(EngineUI::MaskPanel);
        Frame(2);
        GuideMgr::S()->StartGuideTrack();
        Frame(2);
        EXPECT_TRUE(GuideMgr::S()->IsGuideFinish(1));
        EXPECT_EQ(m_Mgr->FindPanel(EngineUI::MaskPanel) != nullptr, c.opens);
    }
}

TEST_F(GuideUITest, ThePressThroughUnfreezesWhileItsTargetIsGoneAndFreezesWhenItReturns) {
    Open(1);
    Engine::Button* button = AddButton(1);
    ButtonHackCommand command;
    command.SetParam(Args{RuntimeParamPtr(Finder("Home", "Content/Go"))});
    command.Start();
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::UnInteractive);
    // The old button pointer must not be used after this. No update event is sent here: the
    // command notices the loss by itself as frames pass, and lifts the freeze so the player is not
    // locked out.
    Engine::Object::Destroy(button->sceneObject());
    Frame(2);
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::None);
    // A different object under the same name. The command picks it up because it looks the path up
    // again and does not rely on the first button.
    AddButton(1);
    Frame(2);
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::UnInteractive);
    command.Finish(false);
    EXPECT_EQ(m_Mgr->topPanelHideMask(), PanelHideMask::None);
}

TEST_F(GuideUITest, PlayAudioCommandWithoutAParameterWarns) {
    PlayAudioCommand command;
    command.SetParam({});
    EXPECT_EQ(m_Log.Count("PlayAudioCommand Init With Invalid Param."), 1);
    EXPECT_EQ(command.audioID(), -1);
}

} // namespace
} // namespace Ostrel::testing

namespace Ostrel::testing {
namespace {

// Two commands are used: one given all six parameters and one given just its finder, which shows
// the default of the close flag.
TEST_F(GuideUITest, TheSkeletalHandReadsItsParametersAndOnlyLooksItsNodeUp) {
    Open(1);
    AddButton(1);
    SkeletalHandCommand hand;
    // The message names GuideHandCommand although this is a SkeletalHandCommand, so search the log
    // for that text.
    hand.SetParam({});
    EXPECT_EQ(m_Log.Count("GuideHandCommand Init With Invalid Param."), 1);
    // The order is finder, close flag, offset, target position, animation name, show button. "0"
    // reads as false for the flag, "true" as true for the button, and "1|2|3" as the vector (1, 2,
    // 3).
    hand.SetParam(Args{RuntimeParamPtr(Finder("Home", "Content/Go")), std::string("0"), std::string("1|2|3"),
                       std::string("0|15|0"), std::string("tap"), std::string("true")});
    EXPECT_FALSE(hand.needClose());
    EXPECT_EQ(hand.offset(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(hand.moveToPos(), Engine::Vector3(0, 15, 0));
    EXPECT_EQ(hand.skeletalAnimName(), "tap");
    EXPECT_TRUE(hand.showGuideBtn());
    hand.Start();
    EXPECT_EQ(m_Log.Count("======transform is null======="), 0);
    EXPECT_EQ(m_Mgr->FindPanel(kHand), nullptr); // shows nothing
    // Start finds no node and logs it once. The count was 0 after the first command's start, so
    // this line comes from here.
    SkeletalHandCommand lost;
    lost.SetParam(Args{RuntimeParamPtr(Finder("Home", "Content/Gone"))});
    EXPECT_TRUE(lost.needClose());
    lost.Start();
    EXPECT_EQ(m_Log.Count("======transform is null======="), 1);
}

} // namespace
} // namespace Ostrel::testing

// ---- method calls ------------------------------------------------------------------
namespace Ostrel::testing {
namespace {

// A list that knows which of its rows a guide should point at.
class RowList : public Engine::Component {
public:
    // Takes the row index as text: "1" gives the second child. A missing argument makes at() throw
    // and "x" makes stoi throw; MonoFuncCall is expected to turn such an exception into one logged
    // error and no node.
    Engine::Transform* Row(const std::vector<std::string>& args) {
        return transform()->GetChild(std::stoi(args.at(0))); // throws on a bad index text
    }
};

class MonoFuncCallTest : public GuideUITest {
protected:
    MonoFuncCallTest() {
        // The operation is stored under the two names that a table row would use; the lambda
        // passes the texts on to the component found on the node.
        MonoFuncCall::Register<RowList>("RowList", "Row",
                                        [](RowList& list, const MonoFuncCall::Texts& args) { return list.Row(args); });
        Open(1);
        auto* rows = Engine::SceneObject::Create("Rows", m_Mgr->FindPanel(1)->transform()->Find("Content"));
        rows->AddComponent<Engine::RectTransform>();
        rows->AddComponent<RowList>();
        // Creation order sets the child index, so First is row 0 and Second is row 1.
        for (const char* name : {"First", "Second"}) {
            auto* row = Engine::SceneObject::Create(name, rows->transform());
            row->AddComponent<Engine::RectTransform>();
            row->AddComponent<Engine::Button>();
        }
    }
    // The registry is static. Removing the entry keeps the operation from staying known to later
    // tests.
    ~MonoFuncCallTest() override { MonoFuncCall::UnRegister("RowList", "Row"); }
    // Builds the parameter list in the order MonoFuncCall reads it: finder, type name, method
    // name, then the texts handed to the operation.
    static std::shared_ptr<MonoFuncCall> Call(const std::string& path, Args rest) {
        auto call = std::make_shared<MonoFuncCall>();
        Args pv{RuntimeParamPtr(Finder("Home", path))};
        pv.insert(pv.end(), rest.begin(), rest.end());
        call->SetParam(pv);
        return call;
    }
};

TEST_F(MonoFuncCallTest, AFinderAnswersTheNodeARegisteredOperationReturns) {
    using S = std::string;
    // Besides two good calls, each case fails at a different point: node missing, type unknown,
    // component not on the node (the panel root has no RowList), method unknown, and the operation
    // throwing. All of these answer null.
    struct Case {
        std::string path;
        Args rest;
        std::string found; // name of the node answered, "" for none
        std::string error;
    } cases[] = {
        {"Content/Rows", {S("RowList"), S("Row"), S("1")}, "Second", ""},
        {"Content/Rows", {S("RowList"), S("Row"), S("0")}, "First", ""},
        {"Content/Rows/Missing", {S("RowList"), S("Row"), S("0")}, "", ""}, // no node: nothing logged
        {"Content/Rows", {S("Grid"), S("Row"), S("0")}, "", "Not Find Type Class:Grid"},
        {"", {S("RowList"), S("Row"), S("0")}, "", "Not Find Componment:RowList"},
        {"Content/Rows", {S("RowList"), S("Column")}, "", "Not Find Method Info:Column"},
        {"Content/Rows", {S("RowList"), S("Row"), S("x")}, "", "MonoFuncCall RowList.Row failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + ParamText(c.rest, 0) + "." + ParamText(c.rest, 1));
        // Errors are counted by type below, so the lines of the case before must go first.
        m_Log.Clear();
        Engine::RectTransform* node = Call(c.path, c.rest)->FindNode(true);
        EXPECT_EQ(node ? node->sceneObject()->name() : "", c.found);
        EXPECT_EQ(m_Log.CountOfType(Engine::LogKind::Error), c.error.empty() ? 0 : 1);
        if (!c.error.empty()) {
            EXPECT_EQ(m_Log.Count(c.error), 1);
        }
    }
    // Fewer than three items set nothing; an item 0 that is no UINodeFinder leaves no finder.
    MonoFuncCall shortList;
    shortList.SetParam(MakeArgs(std::string("a"), std::string("b")));
    EXPECT_TRUE(shortList.typeName().empty());
    MonoFuncCall noFinder;
    // Three items are enough to set the type and method names, which ToString shows. Item 0 is
    // plain text, so there is no finder and FindNode answers null.
    noFinder.SetParam(MakeArgs(std::string("Home"), std::string("RowList"), std::string("Row")));
    EXPECT_FALSE(noFinder.hasFinder());
    EXPECT_EQ(noFinder.FindNode(true), nullptr);
    EXPECT_EQ(noFinder.ToString(), "Panel:RowList,UI:Row");
}

TEST_F(MonoFuncCallTest, ATableStepWaitsForTheButtonTheOperationPointsAt) {
    // The common list's MonoFuncCall takes its finder from the item before it.
    Tables("1\tTopPanelTrigger:Home\t\t\t0\n",
           "10\t1\tUINodeVisibleTrigger:#1\tButtonCommand:#1;MonoFuncCall:#0,RowList,Row,1\t"
           "UINodeFinder:Home,Content/Rows;MonoFuncCall:#0,RowList,Row,1\t0\t1\n");
    // The operation answers row 1, so both the visible trigger and the button command are bound to
    // Second through "#1".
    GuideMgr::S()->StartGuideTrack();
    EventSystem::S().Send(EngineEventID::OnPanelUpdate);
    Frame(2);
    EXPECT_EQ(m_Log.Count("#GuideStep Start:10"), 1);
    // MonoFuncCall also stands in the command list itself. It must be creatable there, and it must
    // not hold up the end of the step.
    EXPECT_EQ(m_Log.Count("Create Command Failed:"), 0);
    Engine::Transform* content = m_Mgr->FindPanel(1)->transform()->Find("Content/Rows");
    // First is a sibling in the same list but not the row answered, so its press leaves the guide
    // waiting.
    content->Find("First")->sceneObject()->GetComponent<Engine::Button>()->Press();
    EXPECT_FALSE(GuideMgr::S()->IsGuideFinish(1));
    content->Find("Second")->sceneObject()->GetComponent<Engine::Button>()->Press();
    EXPECT_TRUE(GuideMgr::S()->IsGuideFinish(1));
}

} // namespace
} // namespace Ostrel::testing
