#pragma once
// A list of callbacks fired together (window focus, platform events). Connect returns an id for
// Disconnect; callbacks may connect or disconnect others (or themselves) while it fires:
// removed ones are skipped, added ones first fire on the next Emit.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace dinosim {

template <class... Args>
class Signal {
  public:
    using Slot = std::function<void(Args...)>;

    int Connect(Slot slot) {
        const int id = ++lastId_;
        slots_.push_back({id, std::move(slot)});
        return id;
    }

    void Disconnect(int id) {
        for (auto& entry : slots_) {
            if (entry.id == id) entry.slot = nullptr;
        }
        if (emitting_ == 0) Compact();
    }

    void Emit(Args... args) {
        ++emitting_;
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (slots_[i].slot) slots_[i].slot(args...);
        }
        if (--emitting_ == 0) Compact();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& entry : slots_) n += entry.slot ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        int id;
        Slot slot;
    };

    void Compact() {
        std::erase_if(slots_, [](const Entry& e) { return !e.slot; });
    }

    std::vector<Entry> slots_;
    int lastId_ = 0;
    int emitting_ = 0;
};

}  // namespace dinosim
