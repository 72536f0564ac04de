#include "platform/core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace dinosim {

namespace {

// The processors this process may run on: a run pinned to one core (taskset, a container's CPU
// limit) gains nothing from helpers, which would only take turns with the caller on that core.
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 unsigned maxThreads) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    const unsigned cores = UsableCores();
    const std::size_t threads =
        std::min<std::size_t>(count, std::clamp(cores, 1u, std::max(maxThreads, 1u)));
    std::vector<std::jthread> helpers;  // joined as they go out of scope
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
}

}  // namespace dinosim
