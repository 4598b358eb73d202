// Where each panel's template is: the game's registration of panel ids with
// the UI manager's registry (UIDataTable).
//
//   UIDataModule::RegisterStaticPanel();   // before the logo opens: path prefixes + the logo's row
//   GameMgr::S()->AddCom<UIDataModule>();  // at its creation: path prefixes + every other row
//
// Each row is UIDataTable::AddPanelData(id, "", template path, single
// instance, cache count). The class argument stays empty: a panel's class is
// the panel component on its template. Rows in bundle mode are addressed by
// their asset name in the package list; the others are packaged templates at
// "Resources/UI/Panels/" + path.
#pragma once

#include "framework/foundation/runtime/AbstractModule.h"

namespace Corbell::Game {

class UIDataModule : public Ostrel::AbstractModule {
public:
    static constexpr const char* kPanelPathFormat = "Resources/UI/Panels/{0}";

    // Both the panel and the page path prefixes become kPanelPathFormat.
    static void InitUIPath();
    // InitUIPath, bundle mode off, then the logo panel's row.
    static void RegisterStaticPanel();
    // Every row but the logo's, in order, switching bundle mode as it goes.
    void RegisterAllPanel();

protected:
    void OnComAwake() override;
};

} // namespace Corbell::Game
