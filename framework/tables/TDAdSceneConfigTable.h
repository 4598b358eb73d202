// The framework's ad-scene table ("ad_scene_config"): ad tag -> scene id,
// filed by Id. Filled only when an application lists it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

class TDAdSceneConfig {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDAdSceneConfig>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    void Reset() {}

    const std::string& id() const { return m_Id; }
    const std::string& sceneId() const { return m_SceneId; }

private:
    static std::span<const TableField<TDAdSceneConfig>> Fields() {
        static const TableField<TDAdSceneConfig> fields[] = {{"Id", &TDAdSceneConfig::m_Id}, {"SceneId", &TDAdSceneConfig::m_SceneId}};
        return fields;
    }

    std::string m_Id;
    std::string m_SceneId;
};

class TDAdSceneConfigTable : public TDTable<TDAdSceneConfigTable, TDAdSceneConfig, std::string> {
public:
    static constexpr TableTraits kTraits{"ad_scene_config", "TDAdSceneConfig", "TDAdSceneConfigTable", MissingKeyLog::Warning, RowReset::None};
    static const std::string& KeyOf(const TDAdSceneConfig& row) { return row.id(); }

    // The scene id of an ad tag: the row's sceneId, else (after the
    // missing-key warning) the tag itself.
    static std::string SceneIdOf(std::string_view tag) {
        const auto row = GetData(tag);
        return row ? row->sceneId() : std::string(tag);
    }
};

} // namespace Ostrel
