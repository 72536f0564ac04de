/*
 * Works out the kind of network route from the text of the kernel's IPv4 and IPv6 routing tables.
 * ReachabilityFromRouteTables scans both for usable default routes and keeps the best one.
 * SystemReachability runs it once in its constructor and then at intervals on a worker, storing
 * the answer in an atomic that readers load without a lock. The mutex covers only the stop flag
 * and its wake-up.
 */
#include "platform/services/reachability.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace dinosim {

namespace {

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    std::istringstream in{std::string(line)};
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

// Reachability for a default route through `device`.
NetworkReachability ThroughDevice(const std::string& device) {
    if (device == "lo") return NetworkReachability::NotReachable;
    // A prefix test: "wwan0" matches, "wlan0" does not.
    if (device.rfind("ww", 0) == 0) return NetworkReachability::ReachableViaCarrierDataNetwork;
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

NetworkReachability Better(NetworkReachability a, NetworkReachability b) {
    // Relies on the enum's numeric order, so a local network (2) beats a carrier route (1) when
    // both exist.
    return static_cast<int>(b) > static_cast<int>(a) ? b : a;
}

void ForEachLine(std::string_view text, auto&& fn) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        fn(text.substr(0, end));
        // A last line without a newline has been handed over whole by now. Text that ends in a
        // newline gives no extra empty line.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::string ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    // An unreadable table counts as empty and so adds no routes, as on a system without IPv6.
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

NetworkReachability ReachabilityFromRouteTables(std::string_view ipv4Table,
                                                std::string_view ipv6Table) {
    constexpr unsigned kRouteUp = 0x1;
    NetworkReachability best = NetworkReachability::NotReachable;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ... (first line is the header)
    ForEachLine(ipv4Table, [&](std::string_view line) {
        const auto f = Fields(line);
        if (f.size() < 8 || f[0] == "Iface") return;
        unsigned flags = 0;
        try {
            flags = static_cast<unsigned>(std::stoul(f[3], nullptr, 16));
        } catch (...) {
            return;
        }
        // A zero destination alone also fits narrower routes, so the mask must be zero too. For
        // eth0 with both zero and flags 0003, 0x3 & 0x1 is 1, and the route counts as a local
        // network.
        if (f[1] == "00000000" && f[7] == "00000000" && (flags & kRouteUp)) {
            best = Better(best, ThroughDevice(f[0]));
        }
    });
    // dest dest_len src src_len next_hop metric refcnt use flags device
    ForEachLine(ipv6Table, [&](std::string_view line) {
        const auto f = Fields(line);
        if (f.size() < 10) return;
        unsigned flags = 0;
        try {
            flags = static_cast<unsigned>(std::stoul(f[8], nullptr, 16));
        } catch (...) {
            return;
        }
        // The address is 32 hex digits (128 bits), and a prefix length of 00 means that it matches
        // every destination.
        const bool defaultRoute = f[0] == std::string(32, '0') && f[1] == "00";
        const bool reject = (flags & 0x0200) != 0;  // RTF_REJECT: "unreachable" placeholder
        if (defaultRoute && !reject && (flags & kRouteUp)) best = Better(best, ThroughDevice(f[9]));
    });
    return best;
}

SystemReachability::SystemReachability(RouteTablePaths paths, double refreshSeconds)
    : paths_(std::move(paths)), refreshSeconds_(refreshSeconds) {
    Refresh();  // the first answer is there before the first frame asks
    worker_ = std::thread([this] { Run(); });
}

SystemReachability::~SystemReachability() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SystemReachability::Refresh() {
    value_ = ReachabilityFromRouteTables(ReadSmallFile(paths_.ipv4), ReadSmallFile(paths_.ipv6));
}

void SystemReachability::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // The predicate ignores spurious wake-ups, so a refresh follows only a full interval, and
        // a stop request ends the wait early.
        wake_.wait_for(lock, std::chrono::duration<double>(refreshSeconds_),
                       [this] { return stop_; });
        if (stop_) break;
        // The files are read without the mutex, so the destructor can set the stop flag during a
        // refresh.
        lock.unlock();
        Refresh();
        lock.lock();
    }
}

}  // namespace dinosim
