// The application's table module: added to the root actor, it fills the
// preload list and starts the start-up load at its creation.
//
//   class TableModule : public AbstractTableModule {
//       void InitPreLoadTableMetaData() override { TableConfig::preLoadTableArray({TDConstTable::metaData(), ...}); }
//       void OnTableLoadFinish() override { TDConstTable::InitArrays<ConstType>(); Log::i("Load table finished"); }
//   };
//   root->AddCom<TableModule>();   // a start node then waits for isTableLoadFinish()
//
// isTableLoadFinish is false from creation until the preload's finish hook
// has run, and false again while a language reload runs. A language switch
// that arrives during the start-up load reads in a job of its own; the flag
// is set only once both are done.
//
// The routines run on the module's actor (its object must be active); the
// module stops them when it goes, and nothing of a stopped load is swapped in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/runtime/AbstractModule.h"
#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Run.h"
#include "framework/tables/TDTableMetaData.h"
#include "platform/engine/Routine.h"

namespace Ostrel {

class AbstractTableModule : public AbstractModule {
public:
    bool isTableLoadFinish() const { return m_IsTableLoadFinish; }

    // Re-reads `tables` through TableMgr::ReadAll on the actor.
    void ReloadTable(std::vector<TDTableMetaData> tables, Run<> callback);
    // "{rawName}_{key}": a per-language file name.
    static std::string FormatTableName(std::string_view rawName, std::string_view key);

    // The language switch (EngineEventID::OnLanguageChange): re-reads the
    // language table of the current language; when it is in, logs
    // "OnLanguageSwitchLoadFinish.", re-translates every text and sends
    // EngineEventID::OnLanguageTableSwitchFinish.
    void OnLanguageSwitch(int key, const Args& args);
    void SwitchLanguage(int key);

protected:
    void OnComAwake() override;
    void OnComDestroy() override;

    virtual void OnTableLoadFinish() {}
    virtual void InitPreLoadTableMetaData() {}
    // The description of the current language's table
    // (TDLanguageTable::GetLanguageMetaData); none: a switch reads nothing.
    virtual std::optional<TDTableMetaData> GetLanguageMetaData();

    void HandleTableLoadFinish();
    void OnLanguageSwitchLoadFinish();

private:
    void UpdateFinishFlag() { m_IsTableLoadFinish = m_PreLoadFinished && m_LanguageLoads == 0; }

    bool m_IsTableLoadFinish = false;
    bool m_PreLoadFinished = false;
    int m_LanguageLoads = 0;
    bool m_Registered = false;
    std::vector<Engine::RoutineHandle> m_Routines;
};

} // namespace Ostrel
