/*
 * Fills the UI manager's static panel registry in two stages. The static stage writes the path
 * prefixes and the logo's row and needs no module instance; the second runs when the module wakes
 * and adds the other rows. AddPanelData takes no mode argument: a row falls under the bundle mode
 * set last, so the SetABMode calls split the list into groups and moving a row across one changes
 * where its template is looked up.
 */
#include "game/core/startup/UIDataModule.h"

#include "framework/sdk/core/SDKUI.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "game/core/base/UIID.h"

namespace Corbell::Game {

using Ostrel::EngineUI;
using Ostrel::SDKUI;
using Ostrel::UIDataTable;

// Both stages call this; a second call only writes the same text again. A row's path takes the
// place of {0}, so "GamePanels/TopPanel/TopPanel" becomes
// "Resources/UI/Panels/GamePanels/TopPanel/TopPanel".
void UIDataModule::InitUIPath() {
    Ostrel::PanelData::PREFIX_PATH = kPanelPathFormat;
    Ostrel::PageData::PREFIX_PATH = kPanelPathFormat;
}

void UIDataModule::RegisterStaticPanel() {
    InitUIPath();
    // The mode is shared static state, so it is set here rather than assumed; with it off, the
    // logo's template comes from the packaged resources and not from a bundle.
    UIDataTable::SetABMode(false);
    UIDataTable::AddPanelData(UIID::LogoPanel, "", "LogoPanel/LogoPanel", true, 0);
}

void UIDataModule::RegisterAllPanel() {
    // The framework's and the SDK layer's common panels, from the common UI
    // bundle (addressed by the template's file name).
    UIDataTable::SetABMode(true);
    UIDataTable::AddPanelData(EngineUI::FloatMessagePanel, "", "Common/FloatMessagePanel1", true, 1);
    UIDataTable::AddPanelData(EngineUI::MsgBoxPanel, "", "Common/MsgBoxPanel", true, 1);
    UIDataTable::AddPanelData(EngineUI::HighlightMaskPanel, "", "Guide/HighlightMaskPanel", true, 0);
    UIDataTable::AddPanelData(EngineUI::GuideHandPanel, "", "Guide/GuideHandPanel", true, 0);
    UIDataTable::AddPanelData(EngineUI::MaskPanel, "", "Common/MaskPanel", true, 1);
    UIDataTable::AddPanelData(EngineUI::ColorFadeTransition, "", "Common/ColorFadeTransition", true, 1);
    // This row and the next are the only ones here with the single-instance flag off.
    UIDataTable::AddPanelData(SDKUI::AdDisplayer, "", "Common/AdDisplayer", false, 1);
    UIDataTable::AddPanelData(UIID::CreditMixAdDisplayPanel, "", "Common/CreditMixAdDisplayPanel", false, 1);
    UIDataTable::AddPanelData(EngineUI::RatePanel, "", "Common/RatePanel", true, 0);
    UIDataTable::AddPanelData(UIID::UIParticalPanel, "", "Common/UIParticalPanel", true, 0);

    // The game's own panels, packaged under the panel folder.
    UIDataTable::SetABMode(false);
    UIDataTable::AddPanelData(UIID::MainGamePanel, "", "GamePanels/MainGamePanel/MainGamePanel", true, 0);
    UIDataTable::AddPanelData(UIID::TopPanel, "", "GamePanels/TopPanel/TopPanel", true, 1);
    UIDataTable::AddPanelData(UIID::SettingPanel, "", "GamePanels/SettingPanel/SettingPanel", true, 0);
    UIDataTable::AddPanelData(UIID::MyFloatMessagePanel, "", "GamePanels/MyFloatMessagePanel/MyFloatMessagePanel", true,
                              0);
    UIDataTable::AddPanelData(UIID::FaildPanel, "", "GamePanels/FaildPanel/FaildPanel", true, 0);
    UIDataTable::AddPanelData(UIID::SuccessPanel, "", "GamePanels/SuccessPanel/SuccessPanel", true, 0);
    // Two ids share one folder but name different templates, LevelPanelA and LevelPanelB, so the
    // caller picks the layout by choosing the id.
    UIDataTable::AddPanelData(UIID::LevelPanelNormal, "", "GamePanels/LevelPanel/LevelPanelA", true, 0);
    UIDataTable::AddPanelData(UIID::LevelPanelABTest, "", "GamePanels/LevelPanel/LevelPanelB", true, 0);
    UIDataTable::AddPanelData(UIID::SmallGamePanel, "", "GamePanels/SmallGamePanel/SmallGamePanel", true, 0);
    // The folder is spelled LogOutPanel and the template LogoutPanel; resource paths can be
    // case-sensitive, so the two spellings are not interchangeable.
    UIDataTable::AddPanelData(UIID::LogoutPanel, "", "GamePanels/LogOutPanel/LogoutPanel", true, 0);
    UIDataTable::AddPanelData(UIID::LogoutConfirmPanel, "", "GamePanels/LogOutConfirmPanel/LogoutConfirmPanel", true,
                              0);
    UIDataTable::AddPanelData(UIID::GetBackgroundPanel, "", "GamePanels/GetBackgroundPanel/GetBackgroundPanel", true,
                              0);
    UIDataTable::AddPanelData(UIID::PrivacyAgreementPanel, "", "GamePanels/PrivacyAgreementPanel/PrivacyAgreementPanel",
                              true, 0);
    UIDataTable::AddPanelData(UIID::HealthGameTipPanel, "", "GamePanels/HealthGameTipPanel/HealthGameTipPanel", true,
                              0);
    UIDataTable::AddPanelData(UIID::ReviewPanel, "", "GamePanels/ReviewPanel/ReviewPanel", true, 0);
    UIDataTable::AddPanelData(UIID::CheatPlayVideoPanel, "", "GamePanels/CheatPlayVideoPanel/CheatPlayVideoPanel", true,
                              0);
    UIDataTable::AddPanelData(UIID::CheckNetWorkPanel, "", "GamePanels/CheckNetWorkPanel/CheckNetWorkPanel", true, 0);

    // The wood-block mode's panels, from its bundle; the mode stays on.
    UIDataTable::SetABMode(true);
    // In bundle mode "Panels/LosePanel" is found by its asset name, LosePanel; with the mode off
    // the prefix would turn it into "Resources/UI/Panels/Panels/LosePanel". A row added after this
    // group is a bundle row too unless the mode is switched first.
    UIDataTable::AddPanelData(UIID::LosePanel, "", "Panels/LosePanel", true, 0);
    UIDataTable::AddPanelData(UIID::SandglassPanel, "", "Panels/SandglassPanel", true, 0);
    UIDataTable::AddPanelData(UIID::TreasureChestPanel, "", "Panels/TreasureChestPanel", true, 0);
    UIDataTable::AddPanelData(UIID::GameEndPanel, "", "Panels/GameEndPanel", true, 0);
    UIDataTable::AddPanelData(UIID::PopStorePanel, "", "Panels/PopStorePanel", true, 0);
    UIDataTable::AddPanelData(UIID::CheatingPanel, "", "Panels/CheatingPanel", true, 0);
}

// The logo's row is not added here, so RegisterStaticPanel has to be called separately for that id
// to be known.
void UIDataModule::OnComAwake() {
    InitUIPath();
    RegisterAllPanel();
}

} // namespace Corbell::Game
