// Transitions between panels. The game registers no template for
// EngineUI::TransitionPanel; these tests register one.
#include <gtest/gtest.h>

#include <functional>

#include "framework/resources/ResLoader.h"
#include "framework/ui/panels/Transition.h"
#include "tests/framework/ui/panels_test_support.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// Holds each asynchronous load until the test finishes it.
struct FakeTransitionLoads {
    std::vector<std::string> names;
    std::vector<std::function<void()>> pending;
    void FinishAll() {
        // The list is moved out before the calls run, because a callback may start another load.
        // That one lands in the emptied list and waits for the next FinishAll, rather than
        // changing the vector being walked.
        auto calls = std::move(pending);
        pending.clear();
        for (auto& call : calls) call();
    }
};

// Writes the requested names and finish callbacks into a record owned by the test, since the
// loader itself belongs to the transition panel and can go away with it.
class FakeTransitionLoader final : public ITransitionResLoader {
public:
    explicit FakeTransitionLoader(FakeTransitionLoads& loads) : m_Loads(loads) {}
    void Add2Load(const std::string& name) override { m_Loads.names.push_back(name); }
    Engine::AssetPtr LoadSync(const std::string&) override { return nullptr; }
    void ReleaseRes(const std::string&) override {}
    bool Holds(const std::string&) const override { return false; }
    void LoadAsync(std::function<void()> done) override { m_Loads.pending.push_back(std::move(done)); }
    void ReleaseAllRes() override {}

private:
    FakeTransitionLoads& m_Loads;
};

class TransitionTest : public UITest {
protected:
    TransitionTest() {
        // The factory is static and captures this fixture, so the destructor has to take it out
        // again. Panel 1 is opened here as the previous panel of every test.
        TransitionPanel::SetLoaderFactory([this] { return std::make_unique<FakeTransitionLoader>(m_Loads); });
        RegisterPanel(1, "pre");
        RegisterPanel(2, "next");
        m_Mgr->OpenPanel(1);
        Frame();
    }
    ~TransitionTest() override { TransitionPanel::SetLoaderFactory(nullptr); }

    // The template decides which class stands behind the one transition id: the plain panel or the
    // color fade. Transition() finds both, because it casts to the base class.
    void RegisterTransition(const std::string& templateName) {
        m_Templates.Put("Common/" + templateName, CommonTemplate(templateName));
        UIDataTable::AddPanelData(EngineUI::TransitionPanel, templateName, "Common/" + templateName, true, 1);
    }
    TransitionPanel* Transition() {
        return dynamic_cast<TransitionPanel*>(m_Mgr->FindPanel(EngineUI::TransitionPanel));
    }
    // Panel 1 must still be open, as it is handed over by pointer. The 5 is the open argument that
    // the next panel should receive.
    void Start(int nextID, bool closePre, std::shared_ptr<ITransitionAction> action = nullptr) {
        TransitionHelper::CreateBuilder()
            ->SetPrePanel(Find(1))
            .SetNextPanelUIID(nextID)
            .SetNeedClosePrePanel(closePre)
            .SetOpenParam(MakeArgs(5))
            .SetTransitionAction(std::move(action))
            .Open();
    }

    FakeTransitionLoads m_Loads;
};

TEST_F(TransitionTest, UnregisteredTransitionPanelOpensNothing) {
    Start(2, true);
    Frame();
    EXPECT_EQ(Transition(), nullptr);
    // The previous panel was to be closed, but that step belongs to the transition, which did not
    // open.
    EXPECT_NE(Find(1), nullptr);
    EXPECT_EQ(m_Log.Count("Not Find UIData for UIID:100004"), 1);
}

TEST_F(TransitionTest, OwnStepsCloseThePreviousPanelOpenTheNextAndEnd) {
    RegisterTransition("TransitionPanel");
    Start(2, true);
    Frame();
    ASSERT_NE(Transition(), nullptr);
    EXPECT_EQ(Find(1), nullptr);  // covered at once, the previous panel closed
    // The load is requested by template path, and the next panel does not open until that load
    // finishes.
    EXPECT_EQ(m_Loads.names, std::vector<std::string>{"Test/next"});
    EXPECT_TRUE(Transition()->holdsLoader());
    EXPECT_EQ(Find(2), nullptr);

    m_Loads.FinishAll();
    Frame();
    ASSERT_NE(Find(2), nullptr);
    ASSERT_EQ(Find(2)->openArgs.size(), 1u);
    EXPECT_EQ(*ArgAs<int>(Find(2)->openArgs[0], 0), 5);
    // The next panel opens in one frame and the transition is gone after another.
    Frame();
    EXPECT_EQ(Transition(), nullptr);
}

TEST_F(TransitionTest, NoNextPanelStillEnds) {
    RegisterTransition("TransitionPanel");
    // The id -1 stands for no next panel. Nothing is loaded, panel 1 is left open as asked, and
    // the transition still closes itself.
    Start(-1, false);
    Frame(2);
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_NE(Find(1), nullptr);
    EXPECT_TRUE(m_Loads.names.empty());
}

TEST_F(TransitionTest, UnregisteredNextPanelUncoversAndEndsWithAnError) {
    RegisterTransition("ColorFadeTransition");
    Start(77, true);
    Frame();
    auto* fade = dynamic_cast<ColorFadeTransition*>(Transition());
    ASSERT_NE(fade, nullptr);
    // Covering takes half a second, and the missing registration is found once the screen is
    // covered. The transition then uncovers rather than staying opaque, which takes the one second
    // advanced below.
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_GT(fade->fadeImage()->color().a, 0.9f);  // covered, and uncovering begins
    EXPECT_EQ(m_Log.Count("Transition Not Find UIData for UIID:77"), 1);
    m_Engine.AdvanceSeconds(1.0);
    Frame(2);
    EXPECT_EQ(Transition(), nullptr);
}

TEST_F(TransitionTest, ColorFadeCoversInHalfASecondAndUncoversInOne) {
    RegisterTransition("ColorFadeTransition");
    Start(2, true);
    Frame();
    auto* fade = dynamic_cast<ColorFadeTransition*>(Transition());
    ASSERT_NE(fade, nullptr);
    m_Engine.AdvanceSeconds(0.25);
    // Halfway through the half second of covering, alpha is about 0.25 / 0.5 = 0.5. The tolerance
    // leaves room for the frame steps.
    EXPECT_NEAR(fade->fadeImage()->color().a, 0.5f, 0.05f);
    EXPECT_NE(Find(1), nullptr);
    m_Engine.AdvanceSeconds(0.25);
    EXPECT_FLOAT_EQ(fade->fadeImage()->color().a, 1.0f);
    // The previous panel is still open halfway and closes when alpha reaches 1, so its
    // disappearance is hidden. The load is now pending and the screen stays covered until it
    // finishes.
    EXPECT_EQ(Find(1), nullptr);
    ASSERT_EQ(m_Loads.pending.size(), 1u);

    m_Loads.FinishAll();
    Frame();
    ASSERT_NE(Find(2), nullptr);
    m_Engine.AdvanceSeconds(0.5);
    // Uncovering takes a full second, so after half of it alpha is back at about 0.5.
    EXPECT_NEAR(fade->fadeImage()->color().a, 0.5f, 0.05f);
    m_Engine.AdvanceSeconds(0.5);
    Frame();
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_NE(Find(2), nullptr);
}

TEST_F(TransitionTest, FadeOutDelayWaitsBeforeUncovering) {
    RegisterTransition("ColorFadeTransition");
    Start(2, false);
    Frame();
    auto* fade = dynamic_cast<ColorFadeTransition*>(Transition());
    ASSERT_NE(fade, nullptr);
    // Has to be set before the next panel is ready, as the wait starts then.
    fade->fadeOutDelayTime(0.2f);
    m_Engine.AdvanceSeconds(0.5);
    m_Loads.FinishAll();
    Frame();
    ASSERT_NE(Find(2), nullptr);
    m_Engine.AdvanceSeconds(0.2);
    // Without the delay, alpha would already be near 0.8 after 0.2 seconds of uncovering. Here it
    // is still about 1, and another half second brings it to 0.5.
    EXPECT_NEAR(fade->fadeImage()->color().a, 1.0f, 0.02f);
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_NEAR(fade->fadeImage()->color().a, 0.5f, 0.05f);
}

TEST_F(TransitionTest, ResourceLoaderPathToAnOpenPanelEndsAndGivesTheLoaderBack) {
    TransitionPanel::SetLoaderFactory(nullptr);  // the resource layer's loader
    RegisterTransition("TransitionPanel");
    m_Mgr->OpenPanel(2);  // already open: its listener runs inside the loader's finish call
    Frame();
    // Taken after both panels are open, so that a difference at the end can come just from a
    // loader the transition did not give back.
    const int loaders = ResLoader::activeResLoaderCount();
    Start(2, true);
    Frame(4);
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_NE(Find(2), nullptr);
    EXPECT_EQ(Find(1), nullptr);
    EXPECT_EQ(ResLoader::activeResLoaderCount(), loaders);
}

// Records the order of the steps; each finishes when the test says so.
class RecordingAction : public ITransitionAction {
public:
    explicit RecordingAction(bool sameTime) : m_SameTime(sameTime) {}
    ITransitionHandler* transitionHandler() const override { return m_Handler; }
    void transitionHandler(ITransitionHandler* handler) override { m_Handler = handler; }
    bool transitionSameTime() const override { return m_SameTime; }
    // Finishes by itself at once, unlike the in and out steps, which wait for the test. The
    // handler must have been set before this is called.
    void PrepareTransition() override { Note("prepare"), m_Handler->OnTransitionPrepareFinish(); }
    void TransitionIn(AbstractPanel*) override { Note("in"); }
    // The step name shows whether a panel was passed, so a test can tell uncovering onto the next
    // panel from uncovering without one.
    void TransitionOut(AbstractPanel* panel) override { Note(panel ? "out(next)" : "out"); }
    void OnTransitionDestroy() override { Note("destroy"); }
    void OnNextPanelReady() override { Note("ready"); }
    void Note(const std::string& step) { steps.push_back(step); }

    std::vector<std::string> steps;
    ITransitionHandler* m_Handler = nullptr;
    bool m_SameTime;
};

TEST_F(TransitionTest, SameTimeActionLoadsFirstThenCoversAndUncoversTogether) {
    RegisterTransition("TransitionPanel");
    // The test keeps its own share of the action, so the steps can still be read after the
    // transition panel has gone.
    auto action = std::make_shared<RecordingAction>(true);
    Start(2, true, action);
    Frame();
    EXPECT_EQ(action->steps, std::vector<std::string>{"prepare"});
    m_Loads.FinishAll();
    Frame();
    // The load comes before any covering here, and both in and out have started although neither
    // has reported its end.
    EXPECT_EQ(action->steps, (std::vector<std::string>{"prepare", "ready", "in", "out(next)"}));
    EXPECT_NE(Find(1), nullptr);
    // The end of the in step closes the previous panel; the end of the out step then closes the
    // transition, and destroy is the last step noted.
    action->m_Handler->OnTransitionInFinish();
    Frame();
    EXPECT_EQ(Find(1), nullptr);
    action->m_Handler->OnTransitionOutFinish();
    Frame();
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_EQ(action->steps.back(), "destroy");
}

} // namespace
} // namespace Ostrel::testing
