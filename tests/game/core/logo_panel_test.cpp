/*
 * Follows the logo panel from its template to its callback: parsing the prefab, cloning it,
 * opening it through the UI manager and feeding it load progress. Open passes the callback in as
 * the panel's argument and returns the live panel; the tests then advance the engine's clock and
 * read what the callback and the panel recorded. Two inputs act on the panel independently: the
 * show time, which ends in the callback, and the load progress events, which add up in the bar.
 */
#include "game/core/startup/LogoPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Run.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using Ostrel::MakeArgs;
using testing::GameLogCapture;
using testing::GameStartScope;

class LogoPanelTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are built, so the registration happens inside a started
    // GameStartScope and before a test can open the panel.
    void SetUp() override { UIDataModule::RegisterStaticPanel(); }

    // Opens the logo on top with `args`, then runs the frame that calls its open hook.
    LogoPanel* Open(const Ostrel::Args& args) {
        Ostrel::UIMgr::S()->OpenTopPanel(UIID::LogoPanel, Ostrel::PanelListener(), args);
        scope.RunFrames(1);
        // The cast gives null both when no panel is found and when it is of another type, so
        // callers assert the result before using it.
        return dynamic_cast<LogoPanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel));
    }
    // The callback holds a reference to the count, which must therefore outlive the wait and not
    // just the panel.
    Ostrel::Run<> Counter(int& count) {
        return Ostrel::Run<>([&count] { ++count; });
    }

    // Declared before the log, so it is destroyed after it.
    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(LogoPanelTest, TemplateCarriesTheLogoWithAFillableBar) {
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::ParseFile(std::string(CORBELL_SOURCE_DIR) +
                                                  "/Resources/UI/Panels/LogoPanel/LogoPanel.prefab.json",
                                              "LogoPanel", &error);
    ASSERT_NE(tree, nullptr);
    Engine::SceneObject* go = tree->Instantiate();
    ASSERT_NE(go, nullptr);
    // Just one panel component in the whole tree; the lookup that follows finds it as a LogoPanel
    // on the root object itself.
    ASSERT_EQ(go->GetComponentsInChildren<Ostrel::AbstractPanel>(true).size(), 1u);
    auto* logo = go->GetComponent<LogoPanel>();
    ASSERT_NE(logo, nullptr);
    EXPECT_FLOAT_EQ(logo->showTime(), 1.0f);
    ASSERT_NE(logo->progressBar(), nullptr);
    EXPECT_EQ(logo->progressBar()->type(), Engine::Image::Type::Filled);
}

TEST_F(LogoPanelTest, AClonedTemplateKeepsItsShowTimeAndPointsAtItsOwnBar) {
    // The show time of 2.5 differs from the shipped template's 1.0, so a copy that fell back to
    // that value would be noticed.
    const char* text = R"({"objects": [{"name": "Logo", "components": [
        {"class": "LogoPanel", "fields": {"m_ShowTime": 2.5, "m_ProgressBar": {"object": "Logo/Bar", "component": "Image"}}}],
        "children": [{"name": "Bar", "components": [{"class": "RectTransform"}, {"class": "Image"}]}]}]})";
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::Parse(text, "logo.json", &error);
    ASSERT_NE(tree, nullptr) << error.message;
    Engine::SceneObject* original = tree->Instantiate();
    ASSERT_NE(original, nullptr);
    auto* source = original->GetComponent<LogoPanel>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->showTime(), 2.5f);

    Engine::SceneObject* clone = Engine::Object::Instantiate(original);
    auto* copy = clone->GetComponent<LogoPanel>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->showTime(), 2.5f);
    ASSERT_NE(copy->progressBar(), nullptr);
    // The reference must be moved over to the clone's own "Bar" child. If it still pointed at the
    // source's image, progress in one panel would fill the bar of the other.
    EXPECT_NE(copy->progressBar(), source->progressBar());
    EXPECT_EQ(copy->progressBar()->sceneObject()->transform()->parent(), clone->transform());
    // The clone carries no run-time state. The time id is 0 before the first opening, positive
    // while a wait runs and -1 once it has ended.
    EXPECT_FALSE(copy->hasListener());
    EXPECT_EQ(copy->timeID(), 0);
}

TEST_F(LogoPanelTest, CallsBackOnceAfterItsShowTimeInRealTime) {
    int finished = 0;
    LogoPanel* logo = Open(MakeArgs(Counter(finished)));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->hasListener());
    EXPECT_GT(logo->timeID(), 0);

    // 0.9 s is short of the show time of 1 s; the next 0.2 s bring the total to 1.1 s.
    scope.engine().AdvanceSeconds(0.9);
    EXPECT_EQ(finished, 0);
    scope.engine().AdvanceSeconds(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logo->timeID(), -1);
    EXPECT_FALSE(logo->hasListener());
    scope.engine().AdvanceSeconds(2);
    EXPECT_EQ(finished, 1);
    // Reporting does not close the panel.
    EXPECT_EQ(Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel), logo);
}

TEST_F(LogoPanelTest, ReopeningWhileWaitingRestartsTheWaitWithTheNewCallback) {
    int first = 0;
    int second = 0;
    LogoPanel* logo = Open(MakeArgs(Counter(first)));
    ASSERT_NE(logo, nullptr);
    scope.engine().AdvanceSeconds(0.5);
    // Opening the panel while it is open gives the same instance, with its wait started anew.
    ASSERT_EQ(Open(MakeArgs(Counter(second))), logo);

    scope.engine().AdvanceSeconds(0.7);  // past the first wait's end
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    // The second wait has now run 0.7 + 0.4 = 1.1 s. The first callback was replaced, so its count
    // stays at 0 for good.
    scope.engine().AdvanceSeconds(0.4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(LogoPanelTest, AnArgumentThatIsNoCallbackLeavesNoListener) {
    LogoPanel* logo = Open(MakeArgs(5));
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->hasListener());
    // The wait runs to its end without a listener too, which the time id of -1 shows.
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_EQ(logo->timeID(), -1);
}

TEST_F(LogoPanelTest, TheWaitStillCallsBackAfterThePanelIsGone) {
    int finished = 0;
    ASSERT_NE(Open(MakeArgs(Counter(finished))), nullptr);
    Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::LogoPanel);  // cache count 0: destroyed
    scope.RunFrames(2);
    EXPECT_EQ(Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel), nullptr);
    // Its progress listener left with it.
    Ostrel::EventSystem::S().Send(EventID::OnUpdateLoadProgress, MakeArgs(0.5f));

    // The wait is not tied to the panel's life: it ends 1 s after the opening and calls back with
    // no panel left.
    scope.engine().AdvanceSeconds(1.2);
    EXPECT_EQ(finished, 1);
}

TEST_F(LogoPanelTest, LoadProgressFillsTheBarWithinZeroToOne) {
    LogoPanel* logo = Open(MakeArgs(Ostrel::Run<>()));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->progressBar(), nullptr);
    EXPECT_FLOAT_EQ(logo->progressBar()->fillAmount(), 0.0f);

    Ostrel::EventSystem::S().Send(EventID::OnUpdateLoadProgress, MakeArgs(0.25f));
    EXPECT_FLOAT_EQ(logo->percent(), 0.25f);
    EXPECT_FLOAT_EQ(logo->progressBar()->fillAmount(), 0.25f);

    // Each event adds to the progress and does not replace it: 0.25 + 0.7 + 0.7 = 1.65, which is
    // held at 1.
    logo->HandleEvent(static_cast<int>(EventID::OnUpdateLoadProgress), MakeArgs(0.7f));
    logo->HandleEvent(static_cast<int>(EventID::OnUpdateLoadProgress), MakeArgs(0.7f));
    EXPECT_FLOAT_EQ(logo->percent(), 1.0f);
    EXPECT_FLOAT_EQ(logo->progressBar()->fillAmount(), 1.0f);

    // Had the key been ignored, -1 would have pulled the sum down from 1.
    logo->HandleEvent(static_cast<int>(EventID::OnShowPopAdUI), MakeArgs(-1.0f));  // another key
    EXPECT_FLOAT_EQ(logo->percent(), 1.0f);
}

} // namespace
} // namespace Corbell::Game
