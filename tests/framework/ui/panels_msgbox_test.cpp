// The message box: styles, texts, listeners, modality and the builders.
#include <gtest/gtest.h>

#include "framework/ui/panels/MsgBox.h"
#include "platform/engine/SceneObject.h"
#include "tests/framework/ui/panels_test_support.h"
#include "tests/framework/ui/ui_test_support.h"

namespace Ostrel::testing {
namespace {

// Runs the shipped message box template through the fake loader, with the box registered under the
// id that MsgBox opens.
class MsgBoxTest : public UITest {
protected:
    MsgBoxTest() {
        m_Templates.Put("Common/MsgBoxPanel", CommonTemplate("MsgBoxPanel"));
        UIDataTable::AddPanelData(EngineUI::MsgBoxPanel, "MsgBoxPanel", "Common/MsgBoxPanel", true, 1);
        // The singleton's builder keeps its style from one Show to the next, so without the reset
        // a test could start with the style of an earlier one.
        MsgBox::ResetInstance();
    }
    MsgBoxPanel* Box() { return dynamic_cast<MsgBoxPanel*>(m_Mgr->FindPanel(EngineUI::MsgBoxPanel)); }
    // Reads the object's own active flag, not that of its parents, and treats a missing component
    // as not shown.
    static bool Shown(Engine::Component* c) { return c != nullptr && c->sceneObject()->activeOwn(); }
};

TEST_F(MsgBoxTest, DefaultStyleShowsEverythingWithDefaultButtonTitles) {
    MsgBox::S().Show("Title", "Body", false, MsgBoxUIStyle::Default);
    Frame();
    MsgBoxPanel* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleText()->text(), "Title");
    EXPECT_EQ(box->contextText()->text(), "Body");
    EXPECT_EQ(box->okButtonText()->text(), "OK");
    // The center button gets its title although this style hides it: Default shows the pair of ok
    // and cancel instead.
    EXPECT_EQ(box->centerButtonText()->text(), "OK");
    EXPECT_EQ(box->cancelButtonText()->text(), "Cancel");
    EXPECT_TRUE(Shown(box->titleText()));
    EXPECT_TRUE(Shown(box->contextText()));
    EXPECT_TRUE(Shown(box->okButton()));
    EXPECT_TRUE(Shown(box->cancelButton()));
    EXPECT_FALSE(Shown(box->centerButton()));
}

// One row of the style table: the style to show and, for each of the five parts, whether it should
// be active.
struct StyleCase {
    const char* name;
    MsgBoxUIStyle style;
    bool title, context, ok, cancel, center;
};

// Adds the parameter to the message box fixture, so each row runs in a fresh fixture.
class MsgBoxStyleTest : public MsgBoxTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(MsgBoxStyleTest, StyleBitsChooseTheParts) {
    const StyleCase& c = GetParam();
    MsgBox::S().Show("t", "c", false, c.style);
    Frame();
    MsgBoxPanel* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Shown(box->titleText()), c.title);
    EXPECT_EQ(Shown(box->contextText()), c.context);
    EXPECT_EQ(Shown(box->okButton()), c.ok);
    EXPECT_EQ(Shown(box->cancelButton()), c.cancel);
    EXPECT_EQ(Shown(box->centerButton()), c.center);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MsgBoxStyleTest,
    ::testing::Values(StyleCase{"TitleOk", MsgBoxUIStyle::S_Title_Ok, true, false, false, false, true},
                      StyleCase{"ContextYesNo", MsgBoxUIStyle::S_Context_YesNo, false, true, true, true, false},
                      StyleCase{"TitleContextOk", MsgBoxUIStyle::S_Title_Context_OK, true, true, false, false, true},
                      StyleCase{"Default", MsgBoxUIStyle::Default, true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MsgBoxTest, ButtonsRunTheirListenerOnceAndClose) {
    int ok = 0, cancel = 0;
    // In a one-button style the center button runs the ok listener and takes the given ok title.
    MsgBox::S().Show("t", "c", false, MsgBoxUIStyle::S_Title_Ok, Ostrel::Run<>([&] { ++ok; }), Ostrel::Run<>([&] { ++cancel; }),
                     "Fine");
    Frame();
    MsgBoxPanel* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->centerButtonText()->text(), "Fine");
    box->centerButton()->Press();
    box->centerButton()->Press();  // a second click before the close pass runs nothing more
    Frame();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(Box(), nullptr);

    MsgBox::S().Show("t", "c", false, MsgBoxUIStyle::Default, Ostrel::Run<>([&] { ++ok; }), Ostrel::Run<>([&] { ++cancel; }));
    Frame();
    ASSERT_NE(Box(), nullptr);
    Box()->cancelButton()->Press();
    Frame();
    // The count is still 1 from the first box: cancel runs its own listener and leaves the ok
    // listener alone.
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(Box(), nullptr);
}

TEST_F(MsgBoxTest, ModalBoxLeavesPanelsBelowVisibleButNotInteractive) {
    RegisterPanel(1, "below");
    m_Mgr->OpenPanel(1);
    Frame();
    // Panel 1 stays open through the whole test, so this entry can be read again after each box.
    PanelInfo* below = m_Mgr->FindPanelInfoByPanelID(Find(1)->panelID());
    EXPECT_EQ(below->panelState(), PanelInfo::ePanelState::Interactive);

    // The third argument makes the box modal. Its mask turns the panel below from Interactive to
    // OnlyVisible.
    MsgBox::S().Show("t", "c", true, MsgBoxUIStyle::Default);
    Frame();
    EXPECT_EQ(Box()->hideMask(), PanelHideMask::UnInteractive);
    EXPECT_EQ(below->panelState(), PanelInfo::ePanelState::OnlyVisible);

    Box()->okButton()->Press();
    Frame();
    // The mask is set again by each Show, so a box without modality does not keep the
    // UnInteractive value of the one before.
    MsgBox::S().Show("t", "c", false, MsgBoxUIStyle::Default);
    Frame();
    EXPECT_EQ(Box()->hideMask(), PanelHideMask::None);
    EXPECT_EQ(below->panelState(), PanelInfo::ePanelState::Interactive);
}

TEST_F(MsgBoxTest, EachShowKeepsItsOwnSettingsUntilTheBoxOpens) {
    int first = 0, second = 0;
    MsgBox::S().Show("First", "one", false, MsgBoxUIStyle::Default, Ostrel::Run<>([&] { ++first; }));
    // Both calls come before the pass that opens the box. Each carries its own settings, so the
    // second neither mixes with the first nor runs its listener.
    MsgBox::S().Show("Second", "two", false, MsgBoxUIStyle::Default, Ostrel::Run<>([&] { ++second; }));
    Frame();
    MsgBoxPanel* box = Box();
    ASSERT_NE(box, nullptr);
    // The later call is the one on screen, with its own texts and listener.
    EXPECT_EQ(box->titleText()->text(), "Second");
    EXPECT_EQ(box->contextText()->text(), "two");
    box->okButton()->Press();
    // The listener runs inside Press, which is why no frame comes before the counts.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(MsgBoxTest, ShowOnAnOpenBoxAppliesAtOnce) {
    MsgBox::S().Show("One", "c", false, MsgBoxUIStyle::Default);
    Frame();
    MsgBox::S().Show("Two", "c", true, MsgBoxUIStyle::S_Title_Ok);
    // No frame has run since the second Show, so title, style and mask must have been applied to
    // the open box within the call.
    MsgBoxPanel* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleText()->text(), "Two");
    EXPECT_EQ(box->uiStyle(), MsgBoxUIStyle::S_Title_Ok);
    EXPECT_EQ(box->hideMask(), PanelHideMask::UnInteractive);
}

TEST_F(MsgBoxTest, AutoResetKeepsTheStyleAndOwnBuildersKeepEverything) {
    MsgBox::S().Show("t", "c", false, MsgBoxUIStyle::S_Title_Ok);
    // A reference to the singleton's own builder, so it can be read after Show and used again
    // below. Show has already emptied the title but left the style.
    MsgBoxBuilder& temp = MsgBox::S().tempBuilder();
    EXPECT_EQ(temp.title(), "");
    EXPECT_EQ(temp.uiStyle(), MsgBoxUIStyle::S_Title_Ok);
    Frame();
    Box()->centerButton()->Press();
    Frame();
    // Sets the title alone; the single center button that appears comes from the style left by the
    // first Show.
    temp.SetTitle("again").Show();
    Frame();
    EXPECT_EQ(Box()->uiStyle(), MsgBoxUIStyle::S_Title_Ok);
    EXPECT_TRUE(Shown(Box()->centerButton()));
    EXPECT_EQ(Box()->titleText()->text(), "again");
    Box()->centerButton()->Press();
    Frame();

    int ok = 0;
    // A builder held by value is not reset by Show. Title, style and listener serve both rounds of
    // the loop, which brings the ok count to 2.
    MsgBoxBuilder own = MsgBox::S().CreateBuilder();
    own.SetTitle("kept").SetUIStyle(MsgBoxUIStyle::Default).SetOkListener(Ostrel::Run<>([&] { ++ok; }));
    for (int round = 0; round < 2; ++round) {
        own.Show();
        Frame();
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Box()->titleText()->text(), "kept");
        Box()->okButton()->Press();
        Frame();
    }
    EXPECT_EQ(ok, 2);
}

TEST_F(MsgBoxTest, CheckBitNeedsEveryBitOfTheMask) {
    EXPECT_TRUE(MsgBoxPanel::CheckBit(MsgBoxUIStyle::Default, MsgBoxUIStyle::S_Title_YesNo));
    EXPECT_FALSE(MsgBoxPanel::CheckBit(MsgBoxUIStyle::S_Title_Ok, MsgBoxUIStyle::S_Title_Context_OK));
    EXPECT_TRUE(MsgBoxPanel::CheckBit(6, 2));
    EXPECT_FALSE(MsgBoxPanel::CheckBit(4, 6));
}

} // namespace
} // namespace Ostrel::testing
