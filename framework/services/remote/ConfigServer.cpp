/*
 * Loads the configuration server's scheme and host from a settings asset into one shared object.
 * S() and Reload() both work on that object, which is created on first use.
 */
#include "framework/services/remote/ConfigServer.h"

#include <nlohmann/json.hpp>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"

namespace Ostrel {

namespace {

ConfigServer Load() {
    ConfigServer server;
    nlohmann::json root;
    std::string why;
    std::string file;
    switch (SettingsAsset::Read(ConfigServer::kPath, root, &why, &file)) {
    // A missing or bad asset returns the untouched defaults, whose empty host makes hasHost()
    // false.
    case SettingsAsset::ReadResult::Missing:
        Log::w("ConfigServer: no settings at {0}; nothing is downloaded", ConfigServer::kPath);
        return server;
    case SettingsAsset::ReadResult::Bad: Log::e("ConfigServer: {0}: {1}", file, why); return server;
    case SettingsAsset::ReadResult::Read: break;
    }
    // Read into a copy first, so an unknown scheme never reaches the server object. The comparison
    // is exact: "HTTP" is logged and https stays.
    std::string scheme = server.scheme;
    SettingsAsset::Member(root, "scheme", scheme, "ConfigServer");
    if (scheme == "http" || scheme == "https") {
        server.scheme = scheme;
    } else {
        Log::e("ConfigServer: unknown scheme \"{0}\"; https is used", scheme);
    }
    SettingsAsset::Member(root, "host", server.host, "ConfigServer");
    return server;
}

ConfigServer& Instance() {
    static ConfigServer s_Server = Load();
    return s_Server;
}

} // namespace

ConfigServer& ConfigServer::S() { return Instance(); }

ConfigServer& ConfigServer::Reload() {
    // Assigns into the existing object, so references handed out by S() stay valid and see the new
    // values.
    Instance() = Load();
    return Instance();
}

} // namespace Ostrel
