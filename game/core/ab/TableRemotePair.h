// One table entry of the A/B configuration asset: a remote A/B value that
// swaps the file of one game table.
//
//   { "key": "special_event", "tableClassName": "TDLevelsTable",
//     "defaultValue": "levels", "values": ["levels", "levels_b"] }
//
// `values` are the candidate file names; the first is the file the preload
// list already reads, so only another value needs a reload, parsed by the
// class "Corbell.Game." + tableClassName. `defaultValue` counts only when
// `values` is not empty (otherwise the default is the empty text).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

// The game's A/B keys; the member's name is the key text an entry is filed under.
enum class RemoteConfigKey : int {
    special_event = 20,
};
ENGINE_ENUM_NAMES(RemoteConfigKey, {RemoteConfigKey::special_event, "special_event"})

struct TableRemotePair {
    RemoteConfigKey key = RemoteConfigKey::special_event;
    std::string tableClassName;
    std::string defaultValue;
    std::vector<std::string> values;

    // The key's default: defaultValue when there are values, else "".
    std::string EffectiveDefaultValue() const { return values.empty() ? std::string() : defaultValue; }

    static void DeclareFields(Engine::FieldList<TableRemotePair>& f) {
        f.Add("key", &TableRemotePair::key)
            .Add("tableClassName", &TableRemotePair::tableClassName)
            .Add("defaultValue", &TableRemotePair::defaultValue)
            .Add("values", &TableRemotePair::values);
    }
};

} // namespace Corbell::Game
