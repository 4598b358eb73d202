#include "game/core/UIDataModule.h"

#include <gtest/gtest.h>

#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "game/core/UIID.h"
#include "platform/engine/SceneObject.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using Ostrel::EngineUI;
using Ostrel::UIDataTable;
using testing::GameLogCapture;
using testing::GameStartScope;

class TestRoot : public Ostrel::AbstractModuleMgr {};

TEST(UIDataModule, StaticRegistrationSetsThePathsAndRegistersThePackagedLogo) {
    GameStartScope scope;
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
    EXPECT_EQ(logo->fullPath(), "Resources/UI/Panels/LogoPanel/LogoPanel");
    EXPECT_EQ(UIDataTable::PanelName2UIID("LogoPanel"), 1);
}

TEST(UIDataModule, ModuleRegistersTheFrameworkPanelsInBundleModeAndTheLogoOnlyOnce) {
    GameStartScope scope;
    GameLogCapture log;
    UIDataModule::RegisterStaticPanel();
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    root->AddCom<UIDataModule>();

    struct Row {
        EngineUI id;
        const char* asset;
    };
    for (Row row : {Row{EngineUI::FloatMessagePanel, "FloatMessagePanel1"}, Row{EngineUI::MsgBoxPanel, "MsgBoxPanel"},
                    Row{EngineUI::MaskPanel, "MaskPanel"}, Row{EngineUI::ColorFadeTransition, "ColorFadeTransition"}}) {
        SCOPED_TRACE(row.asset);
        const Ostrel::UIData* data = UIDataTable::Get(row.id);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->isABMode());
        EXPECT_TRUE(data->isSingleton());
        EXPECT_EQ(data->cacheCount(), 1);
        EXPECT_EQ(data->fullPath(), row.asset);  // addressed by the asset name in the package list
        EXPECT_EQ(UIDataTable::PanelName2UIID(row.asset), static_cast<int>(row.id));
    }
    EXPECT_TRUE(UIDataTable::abMode());
    EXPECT_EQ(log.Count("Already Add UIData"), 0);
    EXPECT_EQ(UIDataTable::Get(UIID::LogoPanel)->fullPath(), "Resources/UI/Panels/LogoPanel/LogoPanel");
    // Panels without their pieces yet have no row.
    EXPECT_EQ(UIDataTable::Get(UIID::MainGamePanel), nullptr);
    EXPECT_EQ(UIDataTable::Get(UIID::ToastPanel), nullptr);
}

} // namespace
} // namespace Corbell::Game
