// The game's local A/B configuration: value keys and table keys with their
// defaults, from the packaged asset "Resources/ABRemoteConfig.json".
//
//   { "keyValuePair":    [ { "key": "special_event", "defaultValue": "off", "values": ["off", "on"] } ],
//     "tableRemotePair": [ { "key": "special_event", "tableClassName": "TDLevelsTable",
//                            "defaultValue": "levels", "values": ["levels", "levels_b"] } ] }
//
//   if (ABRemoteKeyValueConfig* config = ABRemoteKeyValueConfig::S()) config->InitSDKConfig();
//
// S() loads the asset on first use; while it is missing (or is no JSON
// object) it logs "Not Find  ABRemoteConfig, Will Use Default Config.",
// answers null and tries again at the next call. Entries are read one by
// one: an entry whose key names no RemoteConfigKey member (or that is
// otherwise malformed) is logged as an error and skipped. InitSDKConfig
// files each entry under its key's member name; a key listed twice keeps
// its first entry (warning). Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/ab/TableRemotePair.h"
#include "game/core/ab/RemotePair.h"

namespace Corbell::Game {

class ABRemoteKeyValueConfig {
public:
    static constexpr const char* kAssetPath = "Resources/ABRemoteConfig";

    static ABRemoteKeyValueConfig* S();
    // Forgets the loaded copy (tests; a changed asset).
    static void ResetInstance();
    // A configuration from the asset's JSON text; null (logged) when the text is no JSON object.
    static std::unique_ptr<ABRemoteKeyValueConfig> FromJson(std::string_view text, std::string_view file);

    // Logs "Init[ABRemoteConfig]" and builds both maps.
    void InitSDKConfig();

    std::vector<RemotePair> keyValuePair;
    std::vector<TableRemotePair> tableRemotePair;
    std::map<std::string, RemotePair> keyValuesMap;
    std::map<std::string, TableRemotePair> tableValuesMap;

private:
    void CreatDataMap();
    static std::unique_ptr<ABRemoteKeyValueConfig>& Instance();
};

} // namespace Corbell::Game
