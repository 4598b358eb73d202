/*
 * Chooses the tables to load at start-up and finishes the set-up that depends on their rows. The
 * list goes to TableConfig as one array, and OnTableLoadFinish does the work that needs parsed
 * data. LoadTableNode keeps the start process waiting on this module, so later nodes can query the
 * tables directly.
 */
#include "game/core/startup/TableModule.h"

#include "framework/foundation/core/Log.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/tables/TDAppConfigTable.h"
#include "framework/tables/TDConstTable.h"
#include "framework/tables/TDGuideTable.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/tables/TDPurchaseTable.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "framework/tables/TDSocialAdapterTable.h"
#include "game/core/base/ConstType.h"
#include "game/core/tables/TDAdViewTables.h"
#include "game/core/tables/TDGuessnameTable.h"
#include "game/core/tables/TDLevelsTable.h"
#include "game/core/tables/TDWoodgameTable.h"
#include "game/core/tables/TDWoodshopTable.h"

namespace Corbell::Game {

// Builds a fresh list of sixteen entries at each call: ten framework tables, then six of the
// game's. The language file is picked during the call, so the current language must be settled
// beforehand. A new table that start-up code reads belongs in this list.
std::vector<Ostrel::TDTableMetaData> TableModule::BuildPreLoadTableList() {
    using namespace Ostrel;
    std::vector<TDTableMetaData> tables = {
        TDConstTable::metaData(),
        TDLanguageTable::GetLanguageMetaData(),  // the current language's file, else "language"
        TDGuideTable::metaData(),
        TDGuideStepTable::metaData(),
        TDSocialAdapterTable::metaData(),
        TDAdConfigTable::metaData(),
        TDAdPlacementTable::metaData(),
        TDAppConfigTable::metaData(),
        TDRemoteConfigTable::metaData(),
        TDPurchaseTable::metaData(),
    };
    // The game's own tables: language variants where a file exists, then
    // the game's copies of the ad view tables and the wood-mode tables.
    tables.push_back(TDLevelsTable::GetLevelMetaData());
    tables.push_back(TDGuessnameTable::GetGuessNameMetaData());
    tables.push_back(TDAdNativeViewTable::metaData());
    tables.push_back(TDAdSceneConfigTable::metaData());
    tables.push_back(TDWoodgameTable::metaData());
    tables.push_back(TDWoodshopTable::metaData());
    return tables;
}

void TableModule::InitPreLoadTableMetaData() { Ostrel::TableConfig::preLoadTableArray(BuildPreLoadTableList()); }

// Both calls work on tables from the preload list, so neither can move to
// InitPreLoadTableMetaData, where nothing from that list has been requested yet.
void TableModule::OnTableLoadFinish() {
    Ostrel::TDConstTable::InitArrays<ConstType>();
    TDWoodshopTable::CheckLoaded();
    Ostrel::Log::i("Load table finished");
}

} // namespace Corbell::Game
