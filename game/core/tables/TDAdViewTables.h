// The game's own copies of the two ad view tables, "ad_native_view" and
// "ad_scene_config", loaded by the table module. Their rows have the
// columns of the framework's tables of the same file names
// (framework/tables/TDAdNativeViewTable.h, TDAdSceneConfigTable.h), which
// the ad layer reads and the game's list does not load; no game code reads
// these copies yet. Ids are text and compare exactly, case included.
#pragma once

#include <string>

#include "framework/tables/TDAdNativeViewTable.h"
#include "framework/tables/TDAdSceneConfigTable.h"
#include "framework/tables/TDTable.h"

namespace Corbell::Game {

class TDAdNativeView : public Ostrel::TDAdNativeView {};

class TDAdNativeViewTable : public Ostrel::TDTable<TDAdNativeViewTable, TDAdNativeView, std::string> {
public:
    static constexpr Ostrel::TableTraits kTraits{"ad_native_view", "TDAdNativeView", "TDAdNativeViewTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static const std::string& KeyOf(const TDAdNativeView& row) { return row.id(); }
};

class TDAdSceneConfig : public Ostrel::TDAdSceneConfig {};

class TDAdSceneConfigTable : public Ostrel::TDTable<TDAdSceneConfigTable, TDAdSceneConfig, std::string> {
public:
    static constexpr Ostrel::TableTraits kTraits{"ad_scene_config", "TDAdSceneConfig", "TDAdSceneConfigTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static const std::string& KeyOf(const TDAdSceneConfig& row) { return row.id(); }
};

} // namespace Corbell::Game
