/*
 * Runs table reads as routines on the module's actor and folds their progress into one finished
 * flag. The start-up load and the language reloads are tracked apart, and each finish handler
 * recomputes the flag from both. A language event leads through SwitchLanguage to ReloadTable,
 * whose callback then refreshes the texts and announces the switch.
 */
#include "framework/tables/AbstractTableModule.h"

#include <fmt/format.h>

#include "framework/foundation/runtime/AbstractActor.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/tables/AutoTranslation.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/tables/TableMgr.h"

namespace Ostrel {

void AbstractTableModule::OnComAwake() {
    // The preload list has to be filled before PreReadAll is asked to read it.
    InitPreLoadTableMetaData();
    m_IsTableLoadFinish = false;
    m_PreLoadFinished = false;
    m_Routines.push_back(actor()->StartRoutine(TableMgr::S().PreReadAll(Run<>(this, &AbstractTableModule::HandleTableLoadFinish))));
    m_Registered = EventSystem::S().Register(EngineEventID::OnLanguageChange, OnEvent(this, &AbstractTableModule::OnLanguageSwitch));
}

void AbstractTableModule::OnComDestroy() {
    if (m_Registered) EventSystem::S().UnRegister(EngineEventID::OnLanguageChange, OnEvent(this, &AbstractTableModule::OnLanguageSwitch));
    m_Registered = false;
    // The routines call back into this module: stop them with it.
    if (AbstractActor* owner = actor()) {
        for (const auto& routine : m_Routines) {
            if (routine.IsRunning()) owner->StopRoutine(routine);
        }
    }
    m_Routines.clear();
}

void AbstractTableModule::HandleTableLoadFinish() {
    m_PreLoadFinished = true;
    OnTableLoadFinish();
    UpdateFinishFlag();
}

void AbstractTableModule::ReloadTable(std::vector<TDTableMetaData> tables, Run<> callback) {
    // Drops the handles of ended routines so that the list does not grow with each reload;
    // OnComDestroy needs just the running ones.
    std::erase_if(m_Routines, [](const Engine::RoutineHandle& h) { return !h.IsRunning(); });
    m_Routines.push_back(actor()->StartRoutine(TableMgr::S().ReadAll(std::move(tables), std::move(callback))));
}

std::string AbstractTableModule::FormatTableName(std::string_view rawName, std::string_view key) {
    return fmt::format("{0}_{1}", rawName, key);
}

void AbstractTableModule::OnLanguageSwitch(int key, const Args& /*args*/) {
    (void)I18Mgr::S(); // the language of the run lives there
    SwitchLanguage(key);
}

void AbstractTableModule::SwitchLanguage(int /*key*/) {
    auto language = GetLanguageMetaData();
    // Leaves before the count and the flag are touched, since no callback would come to restore
    // them.
    if (!language) {
        Log::w("No language table to switch to");
        return;
    }
    // A count, not a bool, because switches can overlap: two in a row make it 2, and the flag
    // stays false until both callbacks have brought it back to 0.
    ++m_LanguageLoads;
    m_IsTableLoadFinish = false;
    ReloadTable({*language}, Run<>(this, &AbstractTableModule::OnLanguageSwitchLoadFinish));
}

std::optional<TDTableMetaData> AbstractTableModule::GetLanguageMetaData() { return TDLanguageTable::GetLanguageMetaData(); }

void AbstractTableModule::OnLanguageSwitchLoadFinish() {
    if (m_LanguageLoads > 0) --m_LanguageLoads;
    // Comes before the event, so its listeners already see isTableLoadFinish true, provided no
    // other load is still running.
    UpdateFinishFlag();
    Log::i("OnLanguageSwitchLoadFinish.");
    AutoTranslation::ReTranslationAll();
    EventSystem::S().Send(EngineEventID::OnLanguageTableSwitchFinish);
}

} // namespace Ostrel
