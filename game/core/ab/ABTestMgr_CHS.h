// The local provider of A/B values: each key of the A/B configuration asset
// (ABRemoteKeyValueConfig) with its default value.
//
//   std::string v = ABTestMgr_CHS::S()->GetValueString("special_event");   // "" (logged) when unknown
//   actor->StartRoutine(ABTestMgr_CHS::S()->CheckABRemoteInit(Run<bool>(...)));   // answers true at once
//
// At creation it logs "ABTestMgr_CHS init", has the asset build its maps and
// fills m_DataMap from the value keys, then the table keys. A key in both
// lists keeps its value entry (warning); a missing asset leaves the map
// empty (the asset logs its error) and the provider still reports ready.
//
// ReloadTable loads, for each table key whose default differs from its first
// value, the table registered as "Corbell.Game." + tableClassName (see
// ABReloadableTable) from the file named by the default, and calls back once
// when they are read (at once when there is nothing to read). An unknown
// table class is logged and skipped. Main thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"
#include "framework/tables/TDTableMetaData.h"
#include "game/core/ab/ABRemoteKeyValueConfig.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Routine.h"

namespace Corbell::Game {

// A game table that an A/B table key can swap, registered under its full
// class name for this base, next to the table inside namespace Corbell::Game:
//   CORBELL_AB_RELOADABLE_TABLE(TDLevelsTable)   // "Corbell.Game.TDLevelsTable"
class ABReloadableTable {
public:
    virtual ~ABReloadableTable() = default;
    // The load record that reads the table from `fileName`.
    virtual Ostrel::TDTableMetaData MetaData(const std::string& fileName) const = 0;
};

template <class Table>
class ABReloadableTableOf final : public ABReloadableTable {
public:
    Ostrel::TDTableMetaData MetaData(const std::string& fileName) const override {
        return Ostrel::TDTableMetaData(&Table::ParseAside, fileName);
    }
};

#define CORBELL_AB_RELOADABLE_TABLE(Table)                                                                             \
    ENGINE_REGISTER_CLASS_AS(::Corbell::Game::ABReloadableTableOf<Table>, ::Corbell::Game::ABReloadableTable,          \
                             "Corbell.Game." #Table)

class ABTestMgr_CHS : public Ostrel::TMonoSingleton<ABTestMgr_CHS> {
public:
    struct ABDataWrap {
        std::string key;
        std::string defaultValue;
        const std::string& GetValueString() const { return defaultValue; }
    };

    void OnSingletonInit() override;

    // Calls onLoadFinish(true) on its first step, then waits one frame.
    Engine::Routine CheckABRemoteInit(Ostrel::Run<bool> onLoadFinish);
    std::string GetValueString(std::string_view key) const;
    // Reads the tables whose A/B default differs from the packaged file (above).
    void ReloadTable(Ostrel::Run<> onLoadFinish);

    static const std::map<std::string, ABDataWrap, std::less<>>& dataMap() { return m_DataMap; }
    ABRemoteKeyValueConfig* config() const { return m_Config; }

private:
    void AddDataWrap();

    static inline std::map<std::string, ABDataWrap, std::less<>> m_DataMap;
    ABRemoteKeyValueConfig* m_Config = nullptr;
};

} // namespace Corbell::Game
