// Reachability comes from the routing tables alone: a default route, and through what.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/services/reachability.h"

namespace dinosim {
namespace {

// Feeds hand-written routing tables, in the text layout Linux gives under /proc/net, to the
// reachability code and compares the verdicts. Route and Ipv6Default build single rows, so each
// case varies only the fields that matter. The first test passes the text straight to the parsing
// function; the second writes it to a file and goes through SystemReachability.
constexpr const char* kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string Route(const char* device, const char* destination, const char* flags,
                  const char* mask) {
    return std::string(device) + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" +
           mask + "\t0\t0\t0\n";
}

// An all-zero destination with prefix length 00 is the IPv6 default route; the source and next hop
// are zero as well.
std::string Ipv6Default(const char* device, const char* flags) {
    return std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 " + std::string(32, '0') +
           " 00000400 00000002 00000000 " + flags + " " + device + "\n";
}

TEST(Reachability, FollowsTheDefaultRouteAndItsDevice) {
    struct Case {
        const char* name;
        std::string ipv4;
        std::string ipv6;
        NetworkReachability expected;
    };
    // The device name decides the kind of network: eth0 and wlan0 count as local, wwan0 as
    // carrier, and lo never as a connection. Flags 0002 lack the lowest bit that 0003 has, the one
    // that marks a route as up.
    const Case cases[] = {
        {"ethernet default", kIpv4Header + Route("eth0", "00000000", "0003", "00000000"), "",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"wifi default", kIpv4Header + Route("wlan0", "00000000", "0003", "00000000"), "",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"carrier default", kIpv4Header + Route("wwan0", "00000000", "0003", "00000000"), "",
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"local subnet only", kIpv4Header + Route("eth0", "000200C0", "0001", "00FFFFFF"), "",
         NetworkReachability::NotReachable},
        {"default route down", kIpv4Header + Route("eth0", "00000000", "0002", "00000000"), "",
         NetworkReachability::NotReachable},
        {"loopback default", kIpv4Header + Route("lo", "00000000", "0003", "00000000"), "",
         NetworkReachability::NotReachable},
        {"ipv6 default only", kIpv4Header, Ipv6Default("eth0", "00000003"),
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"ipv6 unreachable placeholder", kIpv4Header, Ipv6Default("lo", "00200200"),
         NetworkReachability::NotReachable},
        {"no tables", "", "", NetworkReachability::NotReachable},
        {"garbage", "not a routing table\n\t\t\n", "x y z\n", NetworkReachability::NotReachable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReachabilityFromRouteTables(c.ipv4, c.ipv6), c.expected) << c.name;
    }
}

TEST(Reachability, SystemReachabilityReadsTheGivenTablesWithoutBlockingItsReaders) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("dinosim-routes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The stream is a temporary, closed at the end of this statement, so the row is on disk
        // before it is read.
        std::ofstream(dir / "route")
            << kIpv4Header << Route("wwan0", "00000000", "0003", "00000000");
    }
    // The second table does not exist, and that must not spoil the answer from the first.
    // Current() is asked straight after construction, so the first reading has to be available by
    // then.
    SystemReachability reachability({dir / "route", dir / "missing"}, 0.05);
    EXPECT_EQ(reachability.Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dinosim
