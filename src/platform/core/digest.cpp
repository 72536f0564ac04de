/*
 * Hashes bytes as 64-bit words in four lanes, then folds lanes and length into one state. Each Add
 * starts from the state the last one left, so call order matters. Reading the value leaves the
 * state unchanged.
 */
#include "platform/core/digest.h"

#include <bit>
#include <cstring>

namespace dinosim {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kPrime2 = 0xBF58476D1CE4E5B9ull;
constexpr std::uint64_t kPrime3 = 0x94D049BB133111EBull;

// Every step is reversible, so distinct inputs stay distinct. Zero maps to zero, which the
// constructor's added kPrime1 avoids for seed 0.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= kPrime2;
    x ^= x >> 27;
    x *= kPrime3;
    return x ^ (x >> 31);
}

std::uint64_t Word(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::uint64_t Lane(std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

}  // namespace

Digest::Digest(std::uint64_t seed) : state_(Mix(seed + kPrime1)) {}

Digest& Digest::Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Four independent lanes, so the multiplications of one block overlap.
    std::uint64_t lanes[4] = {state_ + kPrime1, state_ + kPrime2, state_, state_ - kPrime1};
    std::size_t at = 0;
    // 45 bytes make one 32-byte block, one 8-byte word and a 5-byte tail.
    for (; at + 32 <= size; at += 32) {
        for (int i = 0; i < 4; ++i) lanes[i] = Lane(lanes[i], Word(p + at + 8 * i));
    }
    for (; at + 8 <= size; at += 8) lanes[0] = Lane(lanes[0], Word(p + at));
    std::uint64_t tail = 0;
    if (size > at) std::memcpy(&tail, p + at, size - at);
    lanes[1] = Lane(lanes[1], tail);
    // The tail is zero-padded, so only the length tells trailing zero bytes from padding.
    std::uint64_t h = size * kPrime3;
    for (std::uint64_t lane : lanes) h = Mix(h ^ lane) * kPrime1;
    state_ = h;
    return *this;
}

std::uint64_t Digest::value() const {
    return Mix(state_);
}

}  // namespace dinosim
