/*
 * Looks up prop prices by scanning the rows in order and reports a table that loaded empty.
 */
#include "game/core/tables/TDWoodshopTable.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/TextCase.h"
#include "game/core/ab/ABTestMgr_CHS.h"

namespace Corbell::Game {

int TDWoodshopTable::GetPrice(std::string_view _type) {
    const std::string wanted = Ostrel::TextCase::ToLower(_type);
    for (const auto& row : dataList()) {
        // Rows without an item type are skipped, so asking for an empty type gives 0 rather than
        // the price of an unlabelled row.
        if (row->itemType().empty()) continue;
        if (Ostrel::TextCase::ToLower(row->itemType()) == wanted) return row->price();
    }
    return 0;
}

void TDWoodshopTable::CheckLoaded() {
    if (count() == 0) Ostrel::Log::e("The wood-shop table is empty: the prop shop sells nothing");
}

// A/B values may swap the file of these tables by class name.
CORBELL_AB_RELOADABLE_TABLE(TDWoodshopTable)

} // namespace Corbell::Game
