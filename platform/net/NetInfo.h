// Network queries of the device: reachability and local IPv4 addresses.
//
// Headless answers come from the machine (a non-loopback interface that is
// up counts as a local network; addresses from the name service for the host
// name). Tests set fixed answers with the Set... calls; World::Reset()
// returns to the machine's answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class NetInfo {
public:
    static NetworkReachability internetReachability();
    static void SetReachability(std::optional<NetworkReachability> value);

    // The IPv4 addresses the name service gives for this host's own name,
    // in its order, as dotted text; empty when there are none.
    static std::vector<std::string> LocalIPv4Addresses();
    static void SetLocalIPv4Addresses(std::optional<std::vector<std::string>> value);

    static std::string HostName();
};

} // namespace Engine
