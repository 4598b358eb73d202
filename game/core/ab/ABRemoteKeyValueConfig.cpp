/*
 * Loads the A/B configuration asset into two entry lists, then files those entries in maps by key
 * name. S() reads the packaged text and hands it to FromJson, which keeps the readable entries of
 * each list. The maps stay empty until InitSDKConfig is called. One shared instance owns
 * everything, and callers get a plain pointer to it.
 */
#include "game/core/ab/ABRemoteKeyValueConfig.h"

#include <nlohmann/json.hpp>

#include "framework/foundation/core/Log.h"
#include "platform/engine/serialize/Record.h"

namespace Corbell::Game {

namespace {

// Appends the readable entries of one list to out. A missing or null member is accepted silently
// as an empty list, while any other non-array is logged.
template <class Entry>
void ReadEntries(const nlohmann::json& root, const char* member, std::string_view file, std::vector<Entry>& out) {
    auto it = root.find(member);
    if (it == root.end() || it->is_null()) return;
    if (!it->is_array()) {
        Ostrel::Log::e("ABRemoteConfig {0}: \"{1}\" is no list", file, member);
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        Entry entry;
        Engine::SerializeError error;
        // Each element is turned back into text and read as its own record, so one bad entry costs
        // only itself: if entry 1 of 3 fails, entries 0 and 2 are still kept.
        if (!Engine::ReadRecord((*it)[i].dump(), std::string(file), entry, &error)) {
            Ostrel::Log::e("ABRemoteConfig {0}: entry {1} of \"{2}\" skipped: {3}", file, i, member, error.message);
            continue;
        }
        out.push_back(std::move(entry));
    }
}

template <class Entry>
void FileUnderKeys(const std::vector<Entry>& entries, std::map<std::string, Entry>& map) {
    for (const Entry& entry : entries) {
        const std::string name = RemoteConfigKeyName(entry.key);
        // emplace leaves an existing key untouched, which is what makes the first entry win.
        if (!map.emplace(name, entry).second) {
            Ostrel::Log::w("ABRemoteConfig: key {0} is listed twice; the first entry is kept", name);
        }
    }
}

} // namespace

std::unique_ptr<ABRemoteKeyValueConfig>& ABRemoteKeyValueConfig::Instance() {
    static std::unique_ptr<ABRemoteKeyValueConfig> s_Instance;
    return s_Instance;
}

// Destroys the shared configuration, so pointers obtained earlier from S() dangle afterwards.
void ABRemoteKeyValueConfig::ResetInstance() { Instance().reset(); }

std::unique_ptr<ABRemoteKeyValueConfig> ABRemoteKeyValueConfig::FromJson(std::string_view text, std::string_view file) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into null.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Ostrel::Log::e("ABRemoteConfig {0}: the asset is no JSON object", file);
        return nullptr;
    }
    auto config = std::make_unique<ABRemoteKeyValueConfig>();
    ReadEntries(root, "keyValuePair", file, config->keyValuePair);
    ReadEntries(root, "tableRemotePair", file, config->tableRemotePair);
    return config;
}

ABRemoteKeyValueConfig* ABRemoteKeyValueConfig::S() {
    std::unique_ptr<ABRemoteKeyValueConfig>& instance = Instance();
    if (instance) return instance.get();
    const std::string file = std::string(kAssetPath) + ".json";
    std::string text;
    Engine::SerializeError error;
    // A failed read leaves the instance null, so the next call tries the asset again.
    if (Engine::ReadPackagedText(file, text, &error)) instance = FromJson(text, file);
    if (!instance) Ostrel::Log::e("Not Find  ABRemoteConfig, Will Use Default Config.");
    return instance.get();
}

void ABRemoteKeyValueConfig::InitSDKConfig() {
    Ostrel::Log::i("Init[ABRemoteConfig]");
    CreatDataMap();
}

void ABRemoteKeyValueConfig::CreatDataMap() {
    // Built anew, so a second call does not take every key for a repeat.
    keyValuesMap.clear();
    tableValuesMap.clear();
    FileUnderKeys(keyValuePair, keyValuesMap);
    FileUnderKeys(tableRemotePair, tableValuesMap);
}

} // namespace Corbell::Game
