// The game's configuration server: where the downloaded configuration
// tables come from.
//
//   const ConfigServer& server = ConfigServer::S();   // read on first use
//   if (server.hasHost()) url = server.BaseUrl() + "/" + ...;
//
// The settings asset is "Resources/Config/ConfigServer.json":
//
//   { "scheme": "https", "host": "config.example.org" }
//
// The scheme is "https" unless the asset says "http" (any other text is
// logged and https is kept), so a plain connection is a choice made in the
// settings, never the default. Without a host (the sample asset) nothing is
// downloaded. A missing or malformed asset is logged and the defaults hold.
#pragma once

#include <string>

namespace Ostrel {

class ConfigServer {
public:
    static constexpr const char* kPath = "Resources/Config/ConfigServer";

    // The settings, read from the asset on first use.
    static ConfigServer& S();
    // Reads the asset again (tests, a changed file).
    static ConfigServer& Reload();

    bool hasHost() const { return !host.empty(); }
    // scheme + "://" + host.
    std::string BaseUrl() const { return scheme + "://" + host; }

    std::string scheme = "https";
    std::string host;
};

} // namespace Ostrel
