// Loading work spread over threads: every item runs exactly once, whatever the count and the
// number of threads, and the call returns only when all have run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/core/parallel_for.h"

namespace dinosim {
namespace {

TEST(ParallelFor, EveryItemRunsOnceBeforeTheCallReturns) {
    struct Case {
        std::size_t count;
        unsigned threads;
    };
    for (const Case c :
         {Case{0, 4}, Case{1, 4}, Case{3, 8}, Case{1000, 4}, Case{50, 1}, Case{7, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.threads << " threads");
        std::vector<std::atomic<int>> runs(c.count);
        ParallelFor(
            c.count, [&](std::size_t i) { runs[i]++; }, c.threads);
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << "item " << i;
    }
}

#if defined(__linux__)
// A run allowed one processor does its loading on the calling thread: helpers could only take
// turns with it.
TEST(ParallelFor, PinnedToOneProcessorTheCallerDoesEveryItem) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::vector<std::thread::id> ranOn(16);
    ParallelFor(
        ranOn.size(),
        [&](std::size_t i) {
            ranOn[i] = std::this_thread::get_id();
            // Long enough that helpers, were there any, would take items of their own.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        4);
    sched_setaffinity(0, sizeof allowed, &allowed);
    for (const std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}
#endif

}  // namespace
}  // namespace dinosim
