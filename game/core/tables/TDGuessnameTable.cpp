/*
 * Decides at preload time which guess-name file is loaded: the language variant if its name
 * differs from the base name and its file exists, otherwise the table's ordinary metaData().
 */
#include "game/core/tables/TDGuessnameTable.h"

#include <fmt/format.h>

#include "framework/foundation/data/FileMgr.h"
#include "framework/tables/I18Mgr.h"
#include "game/core/ab/ABTestMgr_CHS.h"
#include "game/core/tables/LanguageTableName.h"

namespace Corbell::Game {

std::string TDGuessnameTable::FormatTableName(std::string_view rawName, std::string_view key) {
    return fmt::format("{0}_{1}", rawName, key);
}

Ostrel::TDTableMetaData TDGuessnameTable::GetGuessNameMetaData() {
    const std::string& prefix = Ostrel::I18Mgr::S().langugePrefix();
    const std::string name = LanguageTableName(kTraits.fileName, prefix, FormatTableName(kTraits.fileName, prefix));
    // The name test comes first, so a prefix that leaves the base name costs no file lookup.
    if (name != kTraits.fileName && Ostrel::FileMgr::S().FileExists(Ostrel::TableHelper::GetTableFilePath(name)))
        return Ostrel::TDTableMetaData(&ParseAside, name);
    return metaData();
}

// A/B values may swap the file of these tables by class name.
CORBELL_AB_RELOADABLE_TABLE(TDGuessnameTable)

} // namespace Corbell::Game
