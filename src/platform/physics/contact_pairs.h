#pragma once
// Inside the physics module only: the pairs of colliders in contact, found by their key. Every
// step looks up each manifold's pair and walks all of them for the exits; a node-based map
// would chase a pointer into its buckets and another into each node. Here a lookup probes one
// flat table of keys, and the pairs themselves lie side by side and never move while others
// come and go (events of a step point at them).

#include <bit>
#include <cstdint>
#include <deque>
#include <vector>

namespace dinosim::physics_detail {

// `Pair` needs `key` (0 while unused) and a `Reset()` that readies a recycled one.
template <class Pair>
class PairTable {
  public:
    // The pair of `key` (never 0), made when there is none (`inserted`).
    Pair& FindOrAdd(std::uint64_t key, bool& inserted) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        for (std::size_t at = Home(key);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.key == key) {
                inserted = false;
                return store_[slot.index];
            }
            if (slot.key != 0) continue;
            std::uint32_t index;
            if (!free_.empty()) {
                index = free_.back();
                free_.pop_back();
                store_[index].Reset();
            } else {
                index = std::uint32_t(store_.size());
                store_.emplace_back();
            }
            slot = Slot{key, index};
            ++count_;
            store_[index].key = key;
            inserted = true;
            return store_[index];
        }
    }

    void Erase(std::uint64_t key) {
        if (slots_.empty()) return;
        std::size_t at = Home(key);
        while (slots_[at].key != key) {
            if (slots_[at].key == 0) return;
            at = (at + 1) & mask_;
        }
        store_[slots_[at].index].key = 0;
        free_.push_back(slots_[at].index);
        --count_;
        // Close the gap: later keys of the same run move back so no probe stops short.
        for (std::size_t next = (at + 1) & mask_; slots_[next].key != 0;
             next = (next + 1) & mask_) {
            const std::size_t home = Home(slots_[next].key);
            const bool between =
                at <= next ? (home > at && home <= next) : (home > at || home <= next);
            if (between) continue;
            slots_[at] = slots_[next];
            at = next;
        }
        slots_[at] = Slot{};
    }

    // Pairs by position, live or not (key 0): walk 0..extent() and skip the unused ones.
    std::size_t extent() const { return store_.size(); }
    Pair& at(std::size_t i) { return store_[i]; }
    std::size_t size() const { return count_; }

  private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t index = 0;
    };

    std::size_t Home(std::uint64_t key) const {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void Grow() {
        const std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
        std::vector<Slot> old(size);
        old.swap(slots_);
        mask_ = size - 1;
        shift_ = 64 - std::countr_zero(size);
        for (const Slot& slot : old) {
            if (slot.key == 0) continue;
            std::size_t at = Home(slot.key);
            while (slots_[at].key != 0) at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::deque<Pair> store_;
    std::vector<std::uint32_t> free_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace dinosim::physics_detail
