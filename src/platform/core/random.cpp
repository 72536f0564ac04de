#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace dinosim {

namespace {

// splitmix64: spreads any seed, even 0, over a full 256-bit xoshiro state.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

float UnitFloatFromBits(uint64_t bits) {
    constexpr double kMax24 = double((1u << 24) - 1);
    return static_cast<float>(static_cast<double>(bits >> 40) / kMax24);
}

void RandomSource::Seed(uint64_t seed) {
    for (uint64_t& word : state_) word = SplitMix64(seed);
}

// xoshiro256** (Blackman and Vigna).
uint64_t RandomSource::NextBits() {
    uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(int64_t(maxExclusive) - int64_t(minInclusive));
    // Reject the top sliver of draws that would make some values likelier than others.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t bits;
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(int64_t(minInclusive) + int64_t(bits % span));
}

float RandomSource::Range(float min, float max) {
    double u = UnitFloatFromBits(NextBits());
    double value = double(min) + (double(max) - double(min)) * u;
    // Rounding to float must not step outside the bounds.
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

float RandomSource::Value() {
    return UnitFloatFromBits(NextBits());
}

// Each coordinate is drawn in its own statement: the order in which function arguments are
// evaluated differs between compilers, and so would the sequence.
Vec2 RandomSource::InsideUnitCircle() {
    for (;;) {
        Vec2 p;
        p.x = Range(-1.0f, 1.0f);
        p.y = Range(-1.0f, 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 RandomSource::InsideUnitSphere() {
    for (;;) {
        Vec3 p;
        p.x = Range(-1.0f, 1.0f);
        p.y = Range(-1.0f, 1.0f);
        p.z = Range(-1.0f, 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 RandomSource::OnUnitSphere() {
    for (;;) {
        Vec3 p = InsideUnitSphere();
        float sqrLength = glm::dot(p, p);
        // Points near the centre have an ill-defined direction.
        if (sqrLength > 1e-4f) return p / std::sqrt(sqrLength);
    }
}

namespace Random {

RandomSource& Global() {
    static RandomSource source;
    return source;
}

void InitState(uint64_t seed) {
    Global().Seed(seed);
}
int Range(int minInclusive, int maxExclusive) {
    return Global().Range(minInclusive, maxExclusive);
}
float Range(float min, float max) {
    return Global().Range(min, max);
}
float Value() {
    return Global().Value();
}
Vec2 InsideUnitCircle() {
    return Global().InsideUnitCircle();
}
Vec3 InsideUnitSphere() {
    return Global().InsideUnitSphere();
}
Vec3 OnUnitSphere() {
    return Global().OnUnitSphere();
}

}  // namespace Random

}  // namespace dinosim
