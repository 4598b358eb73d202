// The words, spotlight and skip panels from their shipped templates, opened by
// guide steps (or, for the spotlight, by hand) and played on the simulated clock.
#include <gtest/gtest.h>

#include "framework/guide/GuideMgr.h"
#include "framework/tables/TDGuideTable.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIRoot.h"
#include "game/core/base/UIID.h"
#include "game/core/guide/GuideGameCommands.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/framework/services/services_ui_support.h"
#include "tests/game/core/guide/guide_shot.h"

namespace Corbell::Game {
namespace {

// Everything the panels need is registered in the constructor, so a test only has to call Track
// and then drive frames, taps or the clock.
class CommandPanelsTest : public Ostrel::testing::ShippedUITest {
protected:
    CommandPanelsTest() {
        Ostrel::UIDataTable::AddPanelData(UIID::GuideWordsPanel, "", "Guide/GuideWordsPanel", true, 0);
        Ostrel::UIDataTable::AddPanelData(UIID::UIClipPanel, "", "Guide/UIClipPanel", true, 0);
        Ostrel::UIDataTable::AddPanelData(UIID::SkipGuidePanel, "", "Guide/SkipGuidePanel", true, 0);
        // Three header lines (the second gives the column types) come before the data, so the
        // single real row maps Guide_Words_1 to the sentence the tests read back from the panel.
        const std::string language = "k\tv\nstring\tstring\nid\tvalue\nGuide_Words_1\tMeet your first chat!\n";
        Ostrel::TDLanguageTable::Parse(Ostrel::Bytes(language.begin(), language.end()));
    }
    // The tables are filled through static calls and outlive the fixture, so rows left here would
    // show up in the next test's guides.
    ~CommandPanelsTest() override {
        Ostrel::TDGuideTable::Clear();
        Ostrel::TDGuideStepTable::Clear();
        Ostrel::TDLanguageTable::Parse(std::nullopt);
    }
    // Guide 1 with the one key step 10 running `commands`.
    void Track(const std::string& commands) {
        // The manager has to be up before anything is registered: its start resets the command
        // factories and would drop commands added earlier.
        Ostrel::GuideMgr::S();
        Ostrel::GuideMgr::RegisterGuideCommand<ScreenTouchCommand>();
        Ostrel::GuideMgr::RegisterGuideCommand<SkipGuideCommand>();
        // The helper registers CharaWordsCommand itself and starts the tracking in the same call,
        // so the other two commands must already be known by now.
        testing::TrackOneStepGuide<CharaWordsCommand>(10, commands);
        Frame(3);
    }
    // Null means either that no such panel is open or that the open one has another type; the
    // tests use it as the sign that the words are closed.
    GuideWordsPanel* Words() { return dynamic_cast<GuideWordsPanel*>(m_Mgr->FindPanel(UIID::GuideWordsPanel)); }
    bool MaskOpen() { return m_Mgr->FindPanel(Ostrel::EngineUI::MaskPanel) != nullptr; }
    bool Finished() { return Ostrel::GuideMgr::S()->IsGuideFinish(1); }
    // Input is queued and played one frame at a time. The queue length is read before the frames
    // run, and two more frames let the guide react to the release.
    void Play() { Frame(Engine::InputScript::pendingFrames() + 2); }
};

TEST_F(CommandPanelsTest, TheWordsStepShowsItsLineOverTheMaskUntilATapEndsIt) {
    // A semicolon separates commands that run side by side in one step, a colon starts a command's
    // parameters and commas split them: here the flag "true" and the key "Guide_Words_1".
    Track("CharaWordsCommand:true,Guide_Words_1;ScreenTouchCommand");
    ASSERT_NE(Words(), nullptr);
    ASSERT_NE(Words()->disText(), nullptr);
    EXPECT_EQ(Words()->disText()->text(), "Meet your first chat!");
    EXPECT_TRUE(MaskOpen());
    // A full second without input would expose a words command that finished on its own or on a
    // timer.
    m_Engine.AdvanceSeconds(1.0);
    EXPECT_FALSE(Finished()) << "the words alone never end their step";
    {
        Engine::Surface shot;
        // An ASSERT inside a helper returns only from that helper; this wrapper also stops the
        // test, so no pixel is read from an empty surface.
        ASSERT_NO_FATAL_FAILURE(testing::ShootGuide("guide-words", shot));
        const Engine::Color32 box = shot.GetPixel(500, 860); // the speech box's right, clear of the text
        // The three channels are summed, so the limit is an average brightness: 3 * 230 = 690 of
        // at most 765 is close to white, while the 3 * 120 = 360 below is dark.
        EXPECT_GT(box.r + box.g + box.b, 3 * 230);
        const Engine::Color32 top = shot.GetPixel(270, 200); // above the box: only the mask
        EXPECT_LT(top.r + top.g + top.b, 3 * 120) << "the mask darkens the screen behind the words";
    }

    // The tap is only queued here; nothing reaches the step until Play runs the frames.
    Engine::InputScript::TapScreen({270, 300});
    Play();
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Words(), nullptr) << "the step's end closes the words";
    EXPECT_FALSE(MaskOpen()) << "and the mask below them";
}

// One spelling of the mask flag with the outcome it should give: whether the mask panel opens, and
// how often the flag is logged as invalid.
struct FlagCase {
    std::string flag;
    bool mask;
    int errors; // the refused flag
};
class WordsFlagTest : public CommandPanelsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(WordsFlagTest, TheFlagDecidesTheMaskBelowTheWords) {
    // The flag goes in unquoted and untrimmed, so " TRUE " gives "CharaWordsCommand: TRUE
    // ,Guide_Words_1;ScreenTouchCommand", spaces included.
    Track("CharaWordsCommand:" + GetParam().flag + ",Guide_Words_1;ScreenTouchCommand");
    ASSERT_NE(Words(), nullptr);
    EXPECT_EQ(Words()->disText()->text(), "Meet your first chat!");
    EXPECT_EQ(MaskOpen(), GetParam().mask);
    EXPECT_EQ(m_Log.Count("GuideWordsPanel mask flag is neither true nor false"), GetParam().errors);
}

// Letter case and surrounding spaces do not matter. An unknown word such as "maybe" is logged once
// and leaves the mask closed, but the words still appear.
INSTANTIATE_TEST_SUITE_P(Flags, WordsFlagTest,
                         ::testing::Values(FlagCase{" TRUE ", true, 0}, FlagCase{"False", false, 0},
                                           FlagCase{"maybe", false, 1}));

TEST_F(CommandPanelsTest, AWordsStepWithAMissingKeyStillShowsThePanel) {
    // Only the flag is given, without a language key. ScreenTouchCommand runs beside the words
    // command in the same step, so a tap can still end it.
    Track("CharaWordsCommand:false;ScreenTouchCommand");
    EXPECT_EQ(m_Log.Count("GuideWordsPanel needs a mask flag and a language key"), 1);
    EXPECT_FALSE(MaskOpen());
    Engine::InputScript::TapScreen({270, 300});
    Play();
    EXPECT_TRUE(Finished()) << "the player is not stuck behind a broken row";
    EXPECT_EQ(Words(), nullptr);
}

TEST_F(CommandPanelsTest, TheSkipButtonPulsesAndItsTapEndsTheWholeGuide) {
    Track("SkipGuideCommand");
    Ostrel::AbstractPanel* skip = m_Mgr->FindPanel(UIID::SkipGuidePanel);
    ASSERT_NE(skip, nullptr);
    auto* label = skip->transform()->Find("SkipButton/Text")->sceneObject()->GetComponent<Engine::Text>();
    ASSERT_NE(label, nullptr);
    m_Engine.AdvanceSeconds(1.0); // down to 0.1 over a second
    // The alpha is copied at the low point, since the label keeps changing as the clock moves on.
    const float dim = label->color().a;
    // This second covers two thirds of the 1.5 s rise, enough to clear the 0.2 margin without
    // depending on the exact curve.
    m_Engine.AdvanceSeconds(1.0); // then back up over one and a half
    EXPECT_GT(label->color().a, dim + 0.2f) << "the label fades back in";
    {
        Engine::Surface shot;
        ASSERT_NO_FATAL_FAILURE(testing::ShootGuide("guide-skip", shot));
        const Engine::Color32 button = shot.GetPixel(515, 25); // the button's corner, clear of the word
        EXPECT_GT(button.r + button.g + button.b, 3 * 200) << "the skip button shows in the top right corner";
    }

    ASSERT_TRUE(Engine::InputScript::TapObject(skip->transform()->Find("SkipButton")->sceneObject()));
    Play();
    EXPECT_TRUE(Finished());
    // The panel is looked up again by its id, because the pointer in skip may no longer be valid
    // once the guide has closed it.
    EXPECT_EQ(m_Mgr->FindPanel(UIID::SkipGuidePanel), nullptr);
}

TEST_F(CommandPanelsTest, TheSpotlightClosesOntoItsTarget) {
    Engine::Canvas* canvas = m_Mgr->uiRoot()->rootCanvas();
    // The background is created before the target under the same canvas, so the target is the
    // later sibling and is drawn over it.
    auto* back = Engine::SceneObject::Create("Back", canvas->transform());
    back->layer(5);
    auto* full = back->AddComponent<Engine::RectTransform>();
    // Anchors on opposite corners with a zero sizeDelta stretch the rect over the whole canvas,
    // whatever its size.
    full->anchorMin({0, 0});
    full->anchorMax({1, 1});
    full->sizeDelta({0, 0});
    back->AddComponent<Engine::Image>()->color(Engine::Color(0.9f, 0.9f, 0.85f, 1));
    auto* go = Engine::SceneObject::Create("Target", canvas->transform());
    go->layer(5);
    auto* target = go->AddComponent<Engine::RectTransform>();
    target->sizeDelta({200, 100});
    go->AddComponent<Engine::Image>()->color(Engine::Color(0.2f, 0.5f, 1.0f, 1));
    // A frame runs before the panel opens, so the new rects are laid out by the time the spotlight
    // measures its target.
    Frame();

    // The arguments are the target, the radius and the offset, in the order UIClipImage::ShowClip
    // takes them. The target's half diagonal is about 112, so the 150 expected at rest comes from
    // the radius passed here.
    m_Mgr->OpenPanel(UIID::UIClipPanel, Ostrel::MakeArgs(target, 150.0f, Engine::Vector3(0, 0, 0)));
    Frame(2);
    Ostrel::AbstractPanel* panel = m_Mgr->FindPanel(UIID::UIClipPanel);
    ASSERT_NE(panel, nullptr);
    UIClipImage* clip = panel->GetComponentInChildren<UIClipImage>(true);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->material()) << "the template's image carries the opening";
    // From the middle of the screen at (270, 480) a corner is about 551 pixels away. Two frames of
    // closing have already passed, so the bound is a looser 400.
    EXPECT_GT(clip->current(), 400.0f) << "it opens from the far corner";
    m_Engine.AdvanceSeconds(2.0);
    EXPECT_NEAR(clip->current(), 150.0f, 1.0f);

    Engine::Surface shot;
    ASSERT_NO_FATAL_FAILURE(testing::ShootGuide("guide-clip", shot));
    EXPECT_GT(shot.GetPixel(270, 480).b, 200) << "the target shows through the opening";
    // This pixel lies about 523 pixels from the middle, far outside an opening of 150.
    const Engine::Color32 corner = shot.GetPixel(20, 20);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 120) << "the rest is darkened";
}

} // namespace
} // namespace Corbell::Game
