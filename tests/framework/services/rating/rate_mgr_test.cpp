/*
 * Checks when the player is asked for a rating and where the request leads. RateMgr counts
 * occasions and passes a due one to its handler. A counting handler takes the place of the default
 * one to check the arithmetic; the Android handler is left in for the panel and the store page.
 * The fixture adds the panel's row to the static UI table first and clears it afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/sdk/core/SDKConfig.h"
#include "framework/services/rating/RateMgr.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

// Counts what the manager asks of its handler.
class CountingHandler : public RateHandler {
public:
    explicit CountingHandler(int* asks) : m_Asks(asks) {}
    void RequestReview() override { ++*m_Asks; }

private:
    // Not owned. The manager takes the handler over, so the count lives in the test, where it can
    // still be read.
    int* m_Asks;
};

class RateMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
        UIDataTable::SetABMode(false);
        // The game's row stands for the rating panel; any panel template serves here.
        UIDataTable::AddPanelData(EngineUI::RatePanel, "", "Common/LuaPanel", true, 0);
    }
    void TearDown() override {
        UIDataTable::Clear();
        PanelData::PREFIX_PATH.clear();
    }

    Engine::EngineTestScope engine;
    testing::LogCapture log;
};

TEST_F(RateMgrTest, EveryNthOccasionAsksAndAFrequencyBelowOneNever) {
    // With frequency 3 the first two occasions answer false and the third true, then the count
    // goes round again; frequency 1 answers true each time.
    struct Case {
        int frequency;
        std::vector<bool> answers;
    } cases[] = {
        {2, {false, true, false, true}},
        {1, {true, true, true}},
        {3, {false, false, true, false, false, true}},
        {0, {false, false, false}},
        {-2, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        int asks = 0;
        RateMgr* mgr = RateMgr::S();
        ASSERT_NE(mgr, nullptr);
        Engine::Object::DestroyImmediate(mgr->sceneObject()); // a new run: the counter starts at 0
        mgr = RateMgr::S();
        // The manager made by S() after the destruction has its default handler again, so the
        // counting one must be set for each row.
        mgr->SetHandler(std::make_unique<CountingHandler>(&asks));
        log.Clear();
        std::vector<bool> answers;
        for (std::size_t i = 0; i < c.answers.size(); ++i) answers.push_back(mgr->RequestReviewCount(c.frequency));
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(asks, static_cast<int>(std::count(c.answers.begin(), c.answers.end(), true)));
        // Frequencies of 0 and below log once per call: three lines for 0, two for -2.
        EXPECT_EQ(log.Count("asks nothing"), c.frequency <= 0 ? static_cast<int>(c.answers.size()) : 0);
    }
}

TEST_F(RateMgrTest, TheAndroidHandlerOpensTheRatingPanelOnTopAndTheStorePage) {
    SocialMgr::S().Init();
    RateMgr* mgr = RateMgr::S();
    ASSERT_NE(dynamic_cast<RateHandler_Android*>(mgr->handler()), nullptr);
    EXPECT_FALSE(mgr->RequestReviewCount(2));
    EXPECT_TRUE(mgr->RequestReviewCount(2));
    engine.RunFrames(2);
    EXPECT_NE(UIMgr::S()->FindPanel(EngineUI::RatePanel), nullptr);
    EXPECT_FALSE(mgr->IsInSandbox());

    // The list of opened addresses may already hold entries, so the test looks at its growth by
    // one.
    const auto before = Engine::Application::openedUrls().size();
    mgr->OpenRatingPage();
    ASSERT_EQ(Engine::Application::openedUrls().size(), before + 1);
    // Only the prefix is compared, as rfind with position 0 matches nowhere else.
    EXPECT_EQ(Engine::Application::openedUrls().back().rfind("market://details?id=", 0), 0u)
        << Engine::Application::openedUrls().back();

    RateHandler_Editor editor;
    editor.OpenRatingPage();
    EXPECT_EQ(log.Count("No rating page for editor."), 1);
    EXPECT_FALSE(editor.IsInSandbox());
    EXPECT_FALSE(RateHandler().IsInSandbox());
    EXPECT_EQ(RateMgr::Android_App_ID(), SDKConfig::S()->bundleIDAndroid);
}

} // namespace
} // namespace Ostrel
