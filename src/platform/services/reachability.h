#pragma once
// Whether the device has a network route, as a phone reports it: none, through the carrier's
// data network, or through a local network (Wi-Fi, Ethernet). The answer is the route only: no
// traffic is sent to find it out.
//
// The desktop implementation reads the kernel's routing tables (/proc/net/route and
// /proc/net/ipv6_route) on a worker thread every few seconds and keeps the last answer, so a
// look-up from the frame never touches the file system. `--offline` replaces it with a fixed
// "not reachable".

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace dinosim {

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
  public:
    virtual ~Reachability() = default;
    // Cheap; callable every frame from the main thread.
    virtual NetworkReachability Current() const = 0;
};

// A fixed answer: `--offline`, and tests.
class FixedReachability final : public Reachability {
  public:
    explicit FixedReachability(NetworkReachability value) : value_(value) {}
    NetworkReachability Current() const override { return value_.load(); }
    void Set(NetworkReachability value) { value_ = value; }

  private:
    std::atomic<NetworkReachability> value_;
};

// The reachability that a pair of routing tables in the kernel's text format describe: a
// default route on a wireless-WAN interface ("ww…") is the carrier's network, one on any other
// interface but loopback a local network, and no default route at all is no route.
NetworkReachability ReachabilityFromRouteTables(std::string_view ipv4Table,
                                                std::string_view ipv6Table);

struct RouteTablePaths {
    std::filesystem::path ipv4 = "/proc/net/route";
    std::filesystem::path ipv6 = "/proc/net/ipv6_route";
};

class SystemReachability final : public Reachability {
  public:
    explicit SystemReachability(RouteTablePaths paths = RouteTablePaths(),
                                double refreshSeconds = 2.0);
    ~SystemReachability() override;
    SystemReachability(const SystemReachability&) = delete;
    SystemReachability& operator=(const SystemReachability&) = delete;

    NetworkReachability Current() const override { return value_.load(); }

  private:
    void Refresh();
    void Run();

    RouteTablePaths paths_;
    double refreshSeconds_;
    std::atomic<NetworkReachability> value_{NetworkReachability::NotReachable};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace dinosim
