#include "game/core/TableModule.h"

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
#include "game/core/ConstType.h"

namespace Corbell::Game {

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
    // The game's own tables follow here, in this order, as their classes are
    // written: TDLevelsTable::GetLevelMetaData(), TDGuessnameTable::
    // GetGuessNameMetaData(), the game's TDAdNativeViewTable and
    // TDAdSceneConfigTable ("ad_native_view", "ad_scene_config"; not the
    // framework's classes of the same file names), TDWoodgameTable and
    // TDWoodshopTable.
    return tables;
}

void TableModule::InitPreLoadTableMetaData() { Ostrel::TableConfig::preLoadTableArray(BuildPreLoadTableList()); }

void TableModule::OnTableLoadFinish() {
    Ostrel::TDConstTable::InitArrays<ConstType>();
    Ostrel::Log::i("Load table finished");
}

} // namespace Corbell::Game
