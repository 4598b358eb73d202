/*
 * Checks the table that maps panel ids to their templates, as filled in two steps: a static call
 * that sets the path prefixes and adds the logo, then a module added to a root object that brings
 * the other rows. The tests look rows up by id and compare the resolved path, the bundle flag, the
 * singleton flag and the cache count. The second test runs both steps in that order, because the
 * module relies on the logo being there already and must not add it again.
 */
#include "game/core/startup/UIDataModule.h"

#include <gtest/gtest.h>

#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "game/core/base/UIID.h"
#include "platform/engine/SceneObject.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using Ostrel::EngineUI;
using Ostrel::UIDataTable;
using testing::GameLogCapture;
using testing::GameStartScope;

// An empty concrete manager is enough here: it can be put on a scene object and offers AddCom,
// through which the module is added.
class TestRoot : public Ostrel::AbstractModuleMgr {};

TEST(UIDataModule, StaticRegistrationSetsThePathsAndRegistersThePackagedLogo) {
    GameStartScope scope;
    // Bundle mode is switched on beforehand so that the later check for false proves the
    // registration turned it off.
    UIDataTable::SetABMode(true);
    UIDataModule::RegisterStaticPanel();
    EXPECT_EQ(Ostrel::PanelData::PREFIX_PATH, "Resources/UI/Panels/{0}");
    EXPECT_EQ(Ostrel::PageData::PREFIX_PATH, "Resources/UI/Panels/{0}");
    EXPECT_FALSE(UIDataTable::abMode());
    const Ostrel::UIData* logo = UIDataTable::Get(UIID::LogoPanel);
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->isABMode());
    EXPECT_TRUE(logo->isSingleton());
    EXPECT_EQ(logo->cacheCount(), 0);
    // The {0} of the prefix is replaced by the row's own part, here "LogoPanel/LogoPanel": a
    // folder and the template inside it.
    EXPECT_EQ(logo->fullPath(), "Resources/UI/Panels/LogoPanel/LogoPanel");
    // The lookup takes the short name, which is the last part of the path, without the folder.
    EXPECT_EQ(UIDataTable::PanelName2UIID("LogoPanel"), 1);
}

TEST(UIDataModule, ModuleRegistersEveryPanelRowAndTheLogoOnlyOnce) {
    GameStartScope scope;
    // The capture starts before both registration steps, so a duplicate reported by either one is
    // counted.
    GameLogCapture log;
    UIDataModule::RegisterStaticPanel();
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    // Adding the module is all it takes: the rows are read straight afterwards, with no further
    // call and no frame run.
    root->AddCom<UIDataModule>();

    // Packaged rows resolve to the full template path, bundle rows to the
    // asset's name in the package list.
    struct Row {
        int id;
        const char* resolved;
        bool bundle;
        bool single;
        int cache;
    };
    // For a packaged row the prefix stays in the result, so id 22 gives "Resources/UI/Panels/"
    // followed by "GamePanels/LevelPanel/LevelPanelA"; ids 22 and 21 share that folder but name
    // different templates. A bundle row resolves to the bare name, as id 35 does with "LosePanel".
    // Only 200004 and 24 may be open more than once.
    const Row rows[] = {
        {1, "Resources/UI/Panels/LogoPanel/LogoPanel", false, true, 0},
        {100001, "FloatMessagePanel1", true, true, 1},
        {100003, "MsgBoxPanel", true, true, 1},
        {100005, "HighlightMaskPanel", true, true, 0},
        {100006, "GuideHandPanel", true, true, 0},
        {100008, "MaskPanel", true, true, 1},
        {100009, "ColorFadeTransition", true, true, 1},
        {200004, "AdDisplayer", true, false, 1},
        {24, "CreditMixAdDisplayPanel", true, false, 1},
        {100011, "RatePanel", true, true, 0},
        {4, "UIParticalPanel", true, true, 0},
        {3, "Resources/UI/Panels/GamePanels/MainGamePanel/MainGamePanel", false, true, 0},
        {2, "Resources/UI/Panels/GamePanels/TopPanel/TopPanel", false, true, 1},
        {5, "Resources/UI/Panels/GamePanels/SettingPanel/SettingPanel", false, true, 0},
        {14, "Resources/UI/Panels/GamePanels/MyFloatMessagePanel/MyFloatMessagePanel", false, true, 0},
        {18, "Resources/UI/Panels/GamePanels/FaildPanel/FaildPanel", false, true, 0},
        {20, "Resources/UI/Panels/GamePanels/SuccessPanel/SuccessPanel", false, true, 0},
        {22, "Resources/UI/Panels/GamePanels/LevelPanel/LevelPanelA", false, true, 0},
        {21, "Resources/UI/Panels/GamePanels/LevelPanel/LevelPanelB", false, true, 0},
        {23, "Resources/UI/Panels/GamePanels/SmallGamePanel/SmallGamePanel", false, true, 0},
        {25, "Resources/UI/Panels/GamePanels/LogOutPanel/LogoutPanel", false, true, 0},
        {26, "Resources/UI/Panels/GamePanels/LogOutConfirmPanel/LogoutConfirmPanel", false, true, 0},
        {27, "Resources/UI/Panels/GamePanels/GetBackgroundPanel/GetBackgroundPanel", false, true, 0},
        {28, "Resources/UI/Panels/GamePanels/PrivacyAgreementPanel/PrivacyAgreementPanel", false, true, 0},
        {29, "Resources/UI/Panels/GamePanels/HealthGameTipPanel/HealthGameTipPanel", false, true, 0},
        {30, "Resources/UI/Panels/GamePanels/ReviewPanel/ReviewPanel", false, true, 0},
        {32, "Resources/UI/Panels/GamePanels/CheatPlayVideoPanel/CheatPlayVideoPanel", false, true, 0},
        {33, "Resources/UI/Panels/GamePanels/CheckNetWorkPanel/CheckNetWorkPanel", false, true, 0},
        {35, "LosePanel", true, true, 0},
        {36, "SandglassPanel", true, true, 0},
        {37, "TreasureChestPanel", true, true, 0},
        {38, "GameEndPanel", true, true, 0},
        {39, "PopStorePanel", true, true, 0},
        {40, "CheatingPanel", true, true, 0},
    };
    for (const Row& row : rows) {
        // Every row runs through the same checks, so the trace names the one that failed.
        SCOPED_TRACE(row.resolved);
        const Ostrel::UIData* data = UIDataTable::Get(row.id);
        // A missing row ends the test here, since the lines below read through the pointer.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->fullPath(), row.resolved);
        EXPECT_EQ(data->isABMode(), row.bundle);
        EXPECT_EQ(data->isSingleton(), row.single);
        EXPECT_EQ(data->cacheCount(), row.cache);
    }
    // The table's mode and a row's mode are separate: the logo was added with bundle mode off and
    // still reports false, although the table's mode is now on.
    EXPECT_TRUE(UIDataTable::abMode()); // stays on after the wood-block rows
    // The logo comes from the static step, and a second add by the module would show up here as a
    // warning.
    EXPECT_EQ(log.Count("Already Add UIData"), 0);

    // The short-name index the guide triggers use.
    EXPECT_EQ(UIDataTable::PanelName2UIID("CheckNetWorkPanel"), 33);
    // Bundle rows are found by short name as well, just like the packaged row above.
    EXPECT_EQ(UIDataTable::PanelName2UIID("LosePanel"), 35);

    // Ids without a row cannot be opened.
    for (UIID id :
         {UIID::LogPanel, UIID::GuideWordsPanel, UIID::UIClipPanel, UIID::SkipGuidePanel, UIID::ToastPanel,
          UIID::GetTipPanel, UIID::GetRewardPanel, UIID::GetMoreStarPanel, UIID::TimeUpPanel, UIID::LevelSuccessPanel,
          UIID::PlayingPanel, UIID::MainMenuPanel, UIID::PausePanel, UIID::InterAdFakeLoadPanel, UIID::ClaimPanel}) {
        EXPECT_EQ(UIDataTable::Get(id), nullptr) << static_cast<int>(id);
    }
}

} // namespace
} // namespace Corbell::Game
