/*
 * Answers questions about the machine's network, unless a fixed answer has been set. Each query
 * first looks, under s_Mutex, for a value stored by its setter and otherwise asks the system anew;
 * nothing from the system is cached. An empty optional means no fixed answer, and a world reset
 * empties both.
 */
#include "platform/net/NetInfo.h"

#include "platform/engine/World.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace Engine {

namespace {

std::mutex s_Mutex;
std::optional<NetworkReachability> s_Reachability;
std::optional<std::vector<std::string>> s_Addresses;

// The flag exists for its initializer, which registers the reset listener during static
// initialization, so no call is needed to install it.
const bool s_ResetInstalled = [] {
    World::AddResetListener([] {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Reachability.reset();
        s_Addresses.reset();
    });
    return true;
}();

// Looks at the local interfaces only and sends nothing, so a positive answer does not prove that a
// remote host can be reached. One IPv4 or IPv6 address on a suitable interface is enough. The
// carrier value comes only from SetReachability.
NetworkReachability MachineReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        // Interfaces without an address are listed with a null pointer.
        if (a->ifa_addr == nullptr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_LOOPBACK) == 0) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

std::vector<std::string> MachineAddresses() {
    std::vector<std::string> out;
    const std::string host = NetInfo::HostName();
    if (host.empty()) return out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver may list each address once per type; the search below
    // drops whatever repeats remain and keeps the order.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0) return out;
    for (addrinfo* a = result; a != nullptr; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addr == nullptr) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) == nullptr) continue;
        if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
    }
    freeaddrinfo(result);
    return out;
}

} // namespace

NetworkReachability NetInfo::internetReachability() {
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (s_Reachability) return *s_Reachability;
    }
    return MachineReachability();
}

void NetInfo::SetReachability(std::optional<NetworkReachability> value) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Reachability = value;
}

std::vector<std::string> NetInfo::LocalIPv4Addresses() {
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (s_Addresses) return *s_Addresses;
    }
    // Asked after the lock is released, since a name lookup can take long and would hold up the
    // setters.
    return MachineAddresses();
}

void NetInfo::SetLocalIPv4Addresses(std::optional<std::vector<std::string>> value) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Addresses = std::move(value);
}

std::string NetInfo::HostName() {
    char name[256] = {};
    // The last byte stays zero, so a name cut off at 255 characters still ends properly. On
    // failure the empty result makes MachineAddresses return no addresses.
    if (gethostname(name, sizeof(name) - 1) != 0) return {};
    return name;
}

} // namespace Engine
