// Loading work spread over threads: every item runs exactly once, whatever the count and the
// number of threads, and the call returns only when all have run.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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

}  // namespace
}  // namespace dinosim
