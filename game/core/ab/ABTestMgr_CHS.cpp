/*
 * Serves the default value of each local A/B key and reloads tables whose default names another
 * file. Creation fetches the shared configuration, builds its maps and copies the effective
 * defaults into m_DataMap, which GetValueString then searches. ReloadTable works from the
 * configuration's table map instead and hands the load records to TableMgr as one batch.
 */
#include "game/core/ab/ABTestMgr_CHS.h"

#include <vector>

#include "framework/foundation/core/Log.h"
#include "framework/resources/ResMgr.h"
#include "framework/tables/TableMgr.h"
#include "game/core/base/Define.h"

namespace Corbell::Game {

void ABTestMgr_CHS::OnSingletonInit() {
    Ostrel::Log::i("ABTestMgr_CHS init");
    // The map is static and outlives any one instance, so old entries are dropped before
    // refilling.
    m_DataMap.clear();
    // Asked once, so a missing asset is reported once.
    m_Config = ABRemoteKeyValueConfig::S();
    if (m_Config != nullptr) m_Config->InitSDKConfig();
    AddDataWrap();
}

void ABTestMgr_CHS::AddDataWrap() {
    if (m_Config == nullptr) return;
    auto add = [](const std::string& key, const std::string& value) {
        if (!m_DataMap.emplace(key, ABDataWrap{key, value}).second) {
            Ostrel::Log::w("ABTestMgr_CHS: key {0} is both a value key and a table key; the value key is kept", key);
        }
    };
    // Value keys go in first because emplace keeps the earlier entry; swapping the two loops would
    // let table keys win.
    for (const auto& [key, pair] : m_Config->keyValuesMap) add(key, pair.EffectiveDefaultValue());
    for (const auto& [key, pair] : m_Config->tableValuesMap) add(key, pair.EffectiveDefaultValue());
}

Engine::Routine ABTestMgr_CHS::CheckABRemoteInit(Ostrel::Run<bool> onLoadFinish) {
    if (onLoadFinish) onLoadFinish(true);
    co_await Engine::NextFrame{};
}

std::string ABTestMgr_CHS::GetValueString(std::string_view key) const {
    auto it = m_DataMap.find(key);
    if (it == m_DataMap.end()) {
        Ostrel::Log::i("not contain this key: " + std::string(key));
        return {};
    }
    return it->second.GetValueString();
}

void ABTestMgr_CHS::ReloadTable(Ostrel::Run<> onLoadFinish) {
    std::vector<Ostrel::TDTableMetaData> tables;
    if (m_Config != nullptr) {
        for (const auto& [key, pair] : m_Config->tableValuesMap) {
            if (pair.values.empty()) continue;
            const std::string value = pair.EffectiveDefaultValue();
            // The first value is the file already preloaded. With values levels and levels_b, a
            // default of levels is skipped, while levels_b is read through the class named by
            // tableClassName.
            if (value == pair.values.front()) continue;
            const std::string className = std::string(Define::NAME_SPACE_PREFIX) + pair.tableClassName;
            if (!Engine::ClassRegistry::IsRegistered<ABReloadableTable>(className)) {
                Ostrel::Log::e("ABTestMgr_CHS: no table class {0} for key {1}", className, key);
                continue;
            }
            // The created object only supplies the load record and is destroyed at the end of this
            // pass.
            std::unique_ptr<ABReloadableTable> table = Engine::ClassRegistry::Create<ABReloadableTable>(className);
            if (table) tables.push_back(table->MetaData(value));
        }
    }
    // Nothing to read still calls back, so a caller waiting for the reload can go on.
    if (tables.empty()) {
        if (onLoadFinish) onLoadFinish();
        return;
    }
    Ostrel::ResMgr* resMgr = Ostrel::ResMgr::S();
    if (resMgr == nullptr) return;
    resMgr->StartRoutine(Ostrel::TableMgr::S().ReadAll(std::move(tables), std::move(onLoadFinish)));
}

} // namespace Corbell::Game
