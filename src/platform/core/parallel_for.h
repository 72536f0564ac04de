#pragma once
// Runs independent pieces of loading work (content made before the first frame: clips, the
// island's heights) on a few threads at once, no more than the processors the process may run
// on (pinned to one, the calling thread does it all). `work(i)` is called once for every i below
// `count`; each call must read only what no call writes and write only what item i owns, and
// must not throw. The calling thread takes part; the call returns once every item is done.
// Not for the frame: game code runs on the main thread.

#include <cstddef>
#include <functional>

namespace dinosim {

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 unsigned maxThreads = 4);

}  // namespace dinosim
