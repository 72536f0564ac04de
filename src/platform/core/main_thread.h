#pragma once
// The queue other threads use to hand work to the main thread (ad network, remote
// configuration and services callbacks). Posting is thread-safe; the frame loop drains the
// queue once per frame, so every posted call runs on the main thread between two frames.

#include <functional>
#include <mutex>
#include <vector>

namespace dinosim {

class MainThreadQueue {
  public:
    void Post(std::function<void()> fn);
    // Runs everything posted before the call; work posted while draining waits for the next.
    void Drain();
    std::size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace dinosim
