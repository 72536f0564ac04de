/*
 * Hands posted functions to the draining thread in posting order.
 */
#include "platform/core/main_thread.h"

namespace dinosim {

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex_);
        // Functions run after the lock is released, so they may call Post themselves.
        running_.swap(queue_);
    }
    for (auto& fn : running_) fn();
    running_.clear();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace dinosim
