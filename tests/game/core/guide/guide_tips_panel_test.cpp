// The guide's text panel from its shipped template, opened by a guide step
// and stepped through with taps on the simulated clock.

#include <gtest/gtest.h>

#include "framework/guide/GuideMgr.h"
#include "framework/tables/TDGuideTable.h"
#include "game/core/guide/GuideTipsPanel.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/input/InputScript.h"
#include "tests/framework/services/services_ui_support.h"
#include "tests/game/core/guide/guide_shot.h"

namespace Corbell::Game {

// Opens the text panel with the texts in its parameters; the step ends when
// the panel's end action runs.
class TipsTestCommand : public Ostrel::AbstractGuideCommand {
public:
    void SetParam(const Ostrel::Args& pv) override {
        for (std::size_t i = 0; i < pv.size(); ++i) m_Texts.push_back(Ostrel::ParamText(pv, i));
    }

protected:
    void OnStart() override {
        std::function<void()> end = [this] { FinishStep(); };
        Ostrel::UIMgr::S()->OpenPanel(kTipsPanel, Ostrel::MakeArgs(m_Texts, end));
    }

public:
    static constexpr int kTipsPanel = 9001; // a screen's own registration
private:
    std::vector<std::string> m_Texts;
};

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::TipsTestCommand, Ostrel::AbstractGuideCommand)

namespace Corbell::Game {
namespace {

class GuideTipsPanelTest : public Ostrel::testing::ShippedUITest {
protected:
    GuideTipsPanelTest() {
        Ostrel::UIDataTable::AddPanelData(TipsTestCommand::kTipsPanel, "", "Guide/MyGuideTipsPanel", true, 0);
    }
    ~GuideTipsPanelTest() override {
        Ostrel::TDGuideTable::Clear();
        Ostrel::TDGuideStepTable::Clear();
    }
    // Guide 1, one step showing `texts` (comma separated) that ends with the panel.
    MyGuideTipsPanel* Track(const std::string& texts) {
        testing::TrackOneStepGuide<TipsTestCommand>(10, "TipsTestCommand:" + texts);
        Frame(3);
        return Panel();
    }
    MyGuideTipsPanel* Panel() { return dynamic_cast<MyGuideTipsPanel*>(m_Mgr->FindPanel(TipsTestCommand::kTipsPanel)); }
    std::string Shown() { return Panel() && Panel()->tipsText() ? Panel()->tipsText()->text() : "<closed>"; }
    bool MarkerShown() {
        Engine::Transform* next = Panel() ? Panel()->transform()->Find("Root/TextBg/Next") : nullptr;
        return next && next->sceneObject()->activeInTree();
    }
    // A tap in the middle of the screen, played through the input layer.
    void Tap() {
        Engine::InputScript::TapScreen({270, 480});
        Frame(Engine::InputScript::pendingFrames() + 1);
    }
    bool Finished() { return Ostrel::GuideMgr::S()->IsGuideFinish(1); }
};

TEST_F(GuideTipsPanelTest, TwoTextsTypeOutAndTheLastContinueClosesThePanelThenEndsTheStep) {
    MyGuideTipsPanel* panel = Track("Hello there,Tap to go on");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Shown(), "");
    m_Engine.AdvanceSeconds(0.6); // the images fade in first (0.7 s)
    EXPECT_EQ(Shown(), "");
    m_Engine.AdvanceSeconds(0.25); // then 0.03 s a character
    EXPECT_FALSE(Shown().empty());
    EXPECT_NE(Shown(), "Hello there");
    Tap(); // refused while typing
    m_Engine.AdvanceSeconds(0.4);
    EXPECT_EQ(Shown(), "Hello there");
    EXPECT_FALSE(MarkerShown());
    Tap(); // refused for 0.5 s after typing
    EXPECT_EQ(panel->textIndex(), 0);
    m_Engine.AdvanceSeconds(0.5);
    EXPECT_TRUE(MarkerShown());

    {
        Engine::Surface shot;
        ASSERT_NO_FATAL_FAILURE(testing::ShootGuide("guide-tips", shot));
        const Engine::Color32 box = shot.GetPixel(480, 800); // the speech box's right, clear of the text
        EXPECT_GT(box.r + box.g + box.b, 3 * 230) << "the speech box is faded in";
        const Engine::Color32 marker = shot.GetPixel(493, 866); // the marker in the box's corner
        EXPECT_GT(marker.r, 200);
        EXPECT_LT(marker.b, 120) << "the marker invites the player on";
    }

    Tap();
    EXPECT_EQ(panel->textIndex(), 1);
    EXPECT_FALSE(MarkerShown());
    m_Engine.AdvanceSeconds(1.0);
    EXPECT_EQ(Shown(), "Tap to go on");
    EXPECT_FALSE(Finished());
    Tap();
    EXPECT_EQ(Shown(), "<closed>");
    EXPECT_TRUE(Finished()) << "the end action runs after the panel closed";
}

TEST_F(GuideTipsPanelTest, AnEmptyTextCountsAsTypedSoTheContinueStillCloses) {
    // One empty text (a row with a blank parameter): nothing is typed, yet
    // the continue is offered after the half second and closes the panel.
    ASSERT_NE(Track(" "), nullptr);
    Panel()->DoTypeWritingText("");
    EXPECT_FALSE(Panel()->isTypewriting());
    m_Engine.AdvanceSeconds(1.3);
    EXPECT_TRUE(MarkerShown());
    Tap();
    EXPECT_EQ(Shown(), "<closed>");
    EXPECT_TRUE(Finished());
}

TEST_F(GuideTipsPanelTest, OpenedWithoutAListOfTextsLogsAndShowsNothing) {
    m_Mgr->OpenPanel(TipsTestCommand::kTipsPanel, Ostrel::MakeArgs(std::string("not a list")));
    Frame(2);
    EXPECT_EQ(m_Log.Count("MyGuideTipsPanel needs a list of texts as its first argument"), 1);
    m_Engine.AdvanceSeconds(1.5);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(MarkerShown());
}

} // namespace
} // namespace Corbell::Game
