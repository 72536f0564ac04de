#pragma once
// A class-wide event (OnBalanceUpdated, OnCreatureChanged) whose listeners may be added and
// removed from any thread; it is raised on the main thread, to the listeners registered when
// the raise began, in registration order.

#include <mutex>

#include "platform/core/event.h"

namespace dinosim {

template <class... Args>
class StaticEvent {
  public:
    using Id = typename Event<Args...>::Id;

    Id Subscribe(typename Event<Args...>::Listener listener) {
        std::lock_guard lock(mutex_);
        return event_.Subscribe(std::move(listener));
    }
    void Unsubscribe(Id id) {
        std::lock_guard lock(mutex_);
        event_.Unsubscribe(id);
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return event_.Count();
    }
    void Invoke(Args... args) const {
        Event<Args...> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = event_;
        }
        snapshot.Invoke(args...);
    }

  private:
    mutable std::mutex mutex_;
    Event<Args...> event_;
};

}  // namespace dinosim
