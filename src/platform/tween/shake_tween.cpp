/*
 * Moves a Vec3 value around its start and brings it back. PunchTween computes a fading sine wave
 * at each render, whereas ShakeTween draws all its offsets in the constructor and only
 * interpolates between them later. Rendering therefore depends on progress alone, and loops or
 * backwards play repeat the same path. Both write start_ itself at either end.
 */
#include "platform/tween/shake_tween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/math/scalar.h"

namespace dinosim::detail {

namespace {

// Swings or moves over the whole tween: at least one, so a short tween still moves.
int CountOver(int perSecond, double seconds) {
    // 10 per second over 0.5 seconds gives 5; over 0.02 seconds it rounds to 0 and is raised to 1.
    const double count = std::round(std::max(0, perSecond) * seconds);
    return static_cast<int>(std::clamp(count, 1.0, 10000.0));
}

// Progress with the loop direction and the ease applied.
float Progress(Ease ease, LoopType type, std::int64_t loop, double t) {
    const bool backwards = type == LoopType::Yoyo && loop % 2 != 0;
    return Evaluate(ease, static_cast<float>(backwards ? 1 - t : t));
}

}  // namespace

// SplitMix64: the state steps by a constant and the mixed copy is returned, so equal seeds give
// equal sequences.
std::uint64_t TweenRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float TweenRandom::Range(float lo, float hi) {
    // Keeps the top 24 bits, which a float holds exactly, so unit cannot round up to 1.
    const float unit = static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);  // [0, 1)
    return lo + (hi - lo) * unit;
}

Vec3 TweenRandom::UnitVector() {
    // Uniform z with a uniform angle spreads directions evenly over the sphere.
    const float z = Range(-1, 1);
    const float angle = Range(0, 2 * kPi);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

PunchTween::PunchTween(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
                       Vec3 punch, double seconds, int vibrato, float elasticity)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      punch_(punch),
      swings_(CountOver(vibrato, seconds)),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
    duration = seconds;
    ease = Ease::Linear;
}

void PunchTween::RenderLoop(std::int64_t loop, double t) {
    const float p = Progress(ease, loopType, loop, t);
    if (p <= 0 || p >= 1) {
        setter_(start_);
        return;
    }
    // With 10 swings, p = 0.05 is the first peak: 1 * 0.95 of the punch.
    float wave = std::sin(kPi * static_cast<float>(swings_) * p);
    // Negative half-waves go past the start to the other side; elasticity 0 removes them.
    if (wave < 0) wave *= elasticity_;
    setter_(start_ + punch_ * (wave * (1 - p)));
}

ShakeTween::ShakeTween(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
                       double seconds, Vec3 strength, int vibrato, float randomness,
                       std::uint64_t seed)
    : getter_(std::move(getter)), setter_(std::move(setter)) {
    duration = seconds;
    ease = Ease::Linear;

    // At least 2, so that one offset lies between the zero offsets at both ends.
    const int moves = std::max(2, CountOver(vibrato, seconds));
    const float maxTurn = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
    const Vec3 mask(strength.x != 0, strength.y != 0, strength.z != 0);
    // A direction restricted to the axes that may move, or zero if none can.
    auto masked = [&](Vec3 d) {
        d *= mask;
        const float length = glm::length(d);
        return length > 1e-6f ? d / length : Vec3(0);
    };

    TweenRandom random(seed);
    offsets_.assign(moves + 1, Vec3(0));
    Vec3 direction(0);
    // A draw may have almost nothing along the allowed axes, hence the retries; with zero strength
    // the direction stays zero.
    for (int tries = 0; tries < 8 && direction == Vec3(0); ++tries) {
        direction = masked(random.UnitVector());
    }
    for (int i = 1; i < moves; ++i) {
        if (i > 1) {
            const Vec3 back = -direction;
            // A random axis perpendicular to the way back; near zero when the two vectors are
            // parallel, and then the move goes straight back.
            const Vec3 axis = glm::cross(back, random.UnitVector());
            const float turn = random.Range(-maxTurn, maxTurn);
            Vec3 next = back;
            if (glm::length(axis) > 1e-6f) {
                next = masked(glm::angleAxis(turn, glm::normalize(axis)) * back);
            }
            direction = next == Vec3(0) ? back : next;
        }
        // With 5 moves the offsets fade by 0.8, 0.6, 0.4 and 0.2.
        const float fade = 1 - static_cast<float>(i) / static_cast<float>(moves);
        offsets_[i] = direction * strength * fade;
    }
}

void ShakeTween::RenderLoop(std::int64_t loop, double t) {
    const float p = Progress(ease, loopType, loop, t);
    if (p <= 0 || p >= 1) {
        setter_(start_);
        return;
    }
    const float x = p * static_cast<float>(offsets_.size() - 1);
    // The cap keeps i + 1 in range if x rounds up to the last index. With 5 moves, p = 0.5 gives x
    // = 2.5, halfway between offsets 2 and 3.
    const auto i = std::min(static_cast<std::size_t>(x), offsets_.size() - 2);
    const float f = x - static_cast<float>(i);
    setter_(start_ + offsets_[i] + (offsets_[i + 1] - offsets_[i]) * f);
}

}  // namespace dinosim::detail
