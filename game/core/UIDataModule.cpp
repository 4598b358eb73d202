#include "game/core/UIDataModule.h"

#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "game/core/UIID.h"

namespace Corbell::Game {

using Ostrel::EngineUI;
using Ostrel::UIDataTable;

void UIDataModule::InitUIPath() {
    Ostrel::PanelData::PREFIX_PATH = kPanelPathFormat;
    Ostrel::PageData::PREFIX_PATH = kPanelPathFormat;
}

void UIDataModule::RegisterStaticPanel() {
    InitUIPath();
    UIDataTable::SetABMode(false);
    UIDataTable::AddPanelData(UIID::LogoPanel, "", "LogoPanel/LogoPanel", true, 0);
}

void UIDataModule::RegisterAllPanel() {
    // The framework's common panels, from the common UI bundle.
    UIDataTable::SetABMode(true);
    UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "", "Common/FloatMessagePanel1", true, 1);
    UIDataTable::AddPanelData(EngineUI::MsgBoxPanel, "", "Common/MsgBoxPanel", true, 1);
    UIDataTable::AddPanelData(EngineUI::MaskPanel, "", "Common/MaskPanel", true, 1);
    UIDataTable::AddPanelData(EngineUI::ColorFadeTransition, "", "Common/ColorFadeTransition", true, 1);
    // Rows still to come, each with its panel and template: the guide's
    // highlight mask and hand (bundle), the SDK layer's ad displayer and
    // mixed-ad panel (bundle), the rating panel and the UI particle panel
    // (bundle); the game's packaged panels from the chat panel to the
    // network-check panel; the wood-block panels (bundle, which stays on).
}

void UIDataModule::OnComAwake() {
    InitUIPath();
    RegisterAllPanel();
}

} // namespace Corbell::Game
