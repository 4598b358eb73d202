// One value key of the A/B configuration asset.
//
//   { "key": "special_event", "defaultValue": "off", "values": ["off", "on"] }
//
// The key's default counts only when `values` is not empty (otherwise the
// default is the empty text).
#pragma once

#include <string>
#include <vector>

#include "game/core/ab/TableRemotePair.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

// The member name an entry is filed under ("special_event"); the number
// for a value without a name.
inline std::string RemoteConfigKeyName(RemoteConfigKey key) {
    for (const auto& entry : EngineEnumNames(key)) {
        if (entry.value == key) return entry.name;
    }
    return std::to_string(static_cast<int>(key));
}

struct RemotePair {
    RemoteConfigKey key = RemoteConfigKey::special_event;
    std::string defaultValue;
    std::vector<std::string> values;

    std::string EffectiveDefaultValue() const { return values.empty() ? std::string() : defaultValue; }

    static void DeclareFields(Engine::FieldList<RemotePair>& f) {
        f.Add("key", &RemotePair::key)
            .Add("defaultValue", &RemotePair::defaultValue)
            .Add("values", &RemotePair::values);
    }
};

} // namespace Corbell::Game
