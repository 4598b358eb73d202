/*
 * Reads saved members one at a time into fields that already hold their defaults. A missing member
 * leaves its field alone silently and one of the wrong type does so with a warning, so one damaged
 * member does not cost the rest of the record. Int members and dictionary entries share the same
 * range check.
 */
#include "game/core/data/SavedJson.h"

#include <climits>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/SerializeHelper.h"

namespace Corbell::Game::SavedJson {

namespace {

// True, with the value, when `j` holds a number that fits an int.
bool ToInt(const nlohmann::ordered_json& j, int& value) {
    if (!j.is_number()) return false;
    // JsonInt looks a number up by key, so the bare value is wrapped in a one-member object.
    const nlohmann::ordered_json holder = {{"v", j}};
    // JsonInt answers the fallback for a number out of range; two fallbacks
    // tell such a number from one that equals a fallback.
    const int low = Ostrel::JsonInt(holder, "v", INT_MIN);
    const int high = Ostrel::JsonInt(holder, "v", INT_MAX);
    // 3000000000 gives INT_MIN, then INT_MAX, and is refused; INT_MAX itself gives INT_MAX twice
    // and is accepted.
    if (low != high) return false;
    value = low;
    return true;
}

} // namespace

void WarnWrongType(const char* owner, const char* key) {
    Ostrel::Log::w("Saved member {0}.{1} has the wrong type, it keeps its default", owner, key);
}

void Read(const nlohmann::ordered_json& j, const char* key, int& field, const char* owner) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!ToInt(*it, field)) WarnWrongType(owner, key);
}

void Read(const nlohmann::ordered_json& j, const char* key, bool& field, const char* owner) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_boolean()) field = it->get<bool>();
    else WarnWrongType(owner, key);
}

void Read(const nlohmann::ordered_json& j, const char* key, std::string& field, const char* owner) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string()) field = it->get<std::string>();
    else WarnWrongType(owner, key);
}

void Read(const nlohmann::ordered_json& j, const char* key, IntDictionary& field, const char* owner) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_object()) {
        WarnWrongType(owner, key);
        return;
    }
    // Collected apart and moved in at the end, so the saved entries replace the field's old ones
    // instead of mixing with them: {"1": 2, "2": "x"} leaves just "1" with 2.
    IntDictionary read;
    for (const auto& [name, value] : it->items()) {
        int v = 0;
        if (ToInt(value, v)) {
            read[name] = v;
        } else {
            Ostrel::Log::w("Saved entry {0}.{1}[\"{2}\"] is no int, dropped", owner, key, name);
        }
    }
    field = std::move(read);
}

} // namespace Corbell::Game::SavedJson
