#include "platform/core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace dinosim {

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 unsigned maxThreads) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    const std::size_t threads =
        std::min<std::size_t>(count, std::clamp(cores, 1u, std::max(maxThreads, 1u)));
    std::vector<std::jthread> helpers;  // joined as they go out of scope
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
}

}  // namespace dinosim
