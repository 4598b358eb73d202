/*
 * Checks when the guide module brings up the guide manager, how the observer list treats repeated
 * and unknown entries, and which enums can be resolved by name. The module tests set the config
 * switch before calling StartGuide, then look for a live manager. The switch and the guide table
 * are shared by the whole process, so the fixture restores one and clears the other.
 */
#include <gtest/gtest.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/guide/GuideEnumNames.h"
#include "framework/guide/GuideMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/guide/GuideModule.h"
#include "platform/engine/Object.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

using namespace Corbell::Game;

struct GuideModuleTest : ::testing::Test {
    Engine::EngineTestScope engine;
    // Read while the fixture is being built, before a test body can change the switch, so the
    // destructor can put the old value back.
    bool saved = Ostrel::AppConfig::S()->m_IsGuideActive;
    ~GuideModuleTest() override {
        Ostrel::AppConfig::S()->m_IsGuideActive = saved;
        Ostrel::TDGuideTable::Clear();
    }
    // Searches the live objects instead of calling GuideMgr::S(), which brings the manager up and
    // would defeat the check that none was made.
    static Ostrel::GuideMgr* LiveManager() { return Engine::Object::FindFirst<Ostrel::GuideMgr>(true); }
};

TEST_F(GuideModuleTest, TheSwitchOffMakesNoManager) {
    Ostrel::AppConfig::S()->m_IsGuideActive = false;
    GuideModule module;
    module.StartGuide();
    EXPECT_EQ(LiveManager(), nullptr);
}

TEST_F(GuideModuleTest, TheSwitchOnTracksTheGuidesOnce) {
    Ostrel::AppConfig::S()->m_IsGuideActive = true;
    // The trigger names a panel that does not exist here, so guide 7 stays in the tracked list
    // waiting, where it can be counted.
    Ostrel::TDGuideTable::ParseText("d\td\td\td\td\nint\tstring\tstring\tstring\tint\n"
                                    "Id\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n"
                                    "7\tTopPanelTrigger:Nowhere\t\t\t0\n");
    GuideModule module;
    module.StartGuide();
    // A repeated start must not track the guide a second time, hence the count of one below.
    module.StartGuide();
    ASSERT_NE(LiveManager(), nullptr);
    EXPECT_EQ(LiveManager()->trackingGuides().size(), 1u);
}

TEST(GuideObjectMgrTest, ObserversAreKeptOnceInOrder) {
    struct Ob : IGuideObserver {
        void InitObjectByGuideStep() override {}
        void OnGuideStepChanged() override {}
    } a, b;
    GuideObjectMgr& mgr = GuideObjectMgr::ResetInstance();
    mgr.AddObserver(&a);
    mgr.AddObserver(&b);
    // Adding a again neither duplicates it nor moves it to the end: the order stays a, b.
    mgr.AddObserver(&a);
    EXPECT_EQ(mgr.observers(), (std::vector<IGuideObserver*>{&a, &b}));
    Ob other;
    mgr.RemoveObserver(&other);
    mgr.RemoveObserver(&a);
    EXPECT_EQ(mgr.observers(), std::vector<IGuideObserver*>{&b});
    // The list holds bare pointers to locals of this test, so it is emptied before they go out of
    // scope.
    mgr.Clear();
    EXPECT_TRUE(mgr.observers().empty());
}

} // namespace

namespace {

TEST(GuideGameEnums, TheGameEventsResolveAndTheEightBitPanelIdsAreRefused) {
    EXPECT_EQ(Ostrel::GuideEnumNames::Resolve32("Corbell.Game.EventID", "OnGuideClickAnswerItemHiddle"),
              static_cast<int>(Corbell::Game::EventID::OnGuideClickAnswerItemHiddle));
    // The exception is caught by hand because the message is compared too; an exception of another
    // type would escape and fail the test.
    try {
        Ostrel::GuideEnumNames::Resolve32("Corbell.Game.UIID", "SettingPanel");
        ADD_FAILURE() << "an 8-bit enum answered";
    } catch (const std::invalid_argument& ex) {
        EXPECT_EQ(std::string(ex.what()), "Corbell.Game.UIID.SettingPanel: only 32-bit enums are accepted");
    }
}

} // namespace
