#pragma once
// A multicast event owned by a class (OnBalanceUpdated, onDamage, OnTimerComplete…): listeners
// subscribe a callable and get an id back to unsubscribe with. Invoking calls the listeners
// subscribed when the call began, in subscription order, even if one of them changes the list.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace dinosim {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Listener listener) {
        if (!listener) return 0;
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void Unsubscribe(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { listeners_.clear(); }
    bool Empty() const { return listeners_.empty(); }
    std::size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) e.listener(args...);
    }

  private:
    struct Entry {
        Id id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    Id nextId_ = 1;
};

}  // namespace dinosim
