// The game's table module: names the tables read at start, in a fixed order,
// and finishes the constant table once they are all parsed.
//
//   GameMgr::S()->AddCom<TableModule>();   // the preload starts at once
//   module->isTableLoadFinish();           // polled by LoadTableNode
//
// AbstractTableModule does the loading: at the module's creation it asks for
// the preload list (InitPreLoadTableMetaData), reads and parses every listed
// table on the table worker, then calls OnTableLoadFinish on the main thread
// and sets isTableLoadFinish.
#pragma once

#include <vector>

#include "framework/tables/AbstractTableModule.h"
#include "framework/tables/TDTableMetaData.h"

namespace Corbell::Game {

class TableModule : public Ostrel::AbstractTableModule {
public:
    // The preload list in its order: the ten framework tables, then the
    // game's six (levels, guessname, ad_native_view, ad_scene_config,
    // woodgame, woodshop).
    static std::vector<Ostrel::TDTableMetaData> BuildPreLoadTableList();

protected:
    // TDConstTable::InitArrays with ConstType, the wood-shop check, then
    // "Load table finished".
    void OnTableLoadFinish() override;
    // Stores BuildPreLoadTableList() as TableConfig::preLoadTableArray.
    void InitPreLoadTableMetaData() override;
};

} // namespace Corbell::Game
