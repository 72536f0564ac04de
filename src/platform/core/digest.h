#pragma once
// A 64-bit digest of bytes, for telling whether content changed: cache keys and the checksums
// of files the game wrote itself. Fast (32 bytes a step) and well mixed, but not a defence
// against someone forging content.
//
//   Digest d;
//   d.Add(text.data(), text.size()).AddValue(version);
//   std::uint64_t key = d.value();

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace dinosim {

class Digest {
  public:
    explicit Digest(std::uint64_t seed = 0);

    // Each call is taken whole: Add(a) then Add(b) differs from Add(a + b).
    Digest& Add(const void* data, std::size_t size);
    template <class T>
    requires std::is_trivially_copyable_v<T> Digest& AddValue(const T& value) {
        return Add(&value, sizeof value);
    }

    std::uint64_t value() const;

  private:
    std::uint64_t state_;
};

}  // namespace dinosim
