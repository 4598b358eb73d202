/*
 * Checks that answers set by a test are the ones reported, and that after World::Reset the answers
 * merely have a plausible form, since they then depend on the machine.
 */
#include "platform/net/NetInfo.h"

#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace Engine;

TEST(NetInfo, SetAnswersWinUntilReset) {
    EngineTestScope engine;
    NetInfo::SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(NetInfo::internetReachability(), NetworkReachability::NotReachable);
    // An empty list counts as an answer too.
    NetInfo::SetLocalIPv4Addresses(std::vector<std::string>{});
    EXPECT_TRUE(NetInfo::LocalIPv4Addresses().empty());
    NetInfo::SetLocalIPv4Addresses(std::vector<std::string>{"10.0.0.7", "192.168.1.2"});
    EXPECT_EQ(NetInfo::LocalIPv4Addresses().front(), "10.0.0.7");
    World::Reset();
    // The machine's own answers: whatever they are, addresses are dotted IPv4.
    const std::regex dotted(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})");
    // A machine without addresses passes as well: the loop then checks nothing.
    for (const std::string& a : NetInfo::LocalIPv4Addresses()) EXPECT_TRUE(std::regex_match(a, dotted)) << a;
    const auto r = NetInfo::internetReachability();
    EXPECT_TRUE(r == NetworkReachability::NotReachable || r == NetworkReachability::ReachableViaLocalAreaNetwork);
}

} // namespace
