#pragma once
// Name ids for animator parameters and states. Game code hashes a name once (often into a
// static constant) and passes the id instead of the string; both forms find the same thing.
// 32-bit FNV-1a: stable across runs and platforms, cheap, and constexpr.

#include <cstdint>
#include <string_view>

namespace dinosim {

constexpr int StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

}  // namespace dinosim
