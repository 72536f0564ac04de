#pragma once
// Internal: punches and shakes of a Vec3 (a position, a scale, Euler angles). Both wobble around
// the value the target has when they start and end exactly on it.
//
// Punch: a damped oscillation towards `punch` and back. `vibrato` is the number of swings per
// second (a swing is one way, out or back); `elasticity` (0..1) is how far the swings go past the
// start value on the other side (0: never past it, 1: as far as on the punch side).
// Shake: straight moves between random offsets, `vibrato` of them per second, shrinking to zero.
// Each next direction is roughly opposite to the last, turned by up to `randomness` degrees; an
// axis whose strength is 0 never moves. The random stream is seeded per tween, so a seed gives
// the same shake every time.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/types.h"
#include "platform/tween/tween_core.h"

namespace dinosim::detail {

// A small deterministic generator (SplitMix64): the same seed gives the same numbers on every
// platform, unlike the standard distributions.
class TweenRandom {
  public:
    explicit TweenRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Uniform in [lo, hi).
    float Range(float lo, float hi);
    Vec3 UnitVector();

  private:
    std::uint64_t state_;
};

class PunchTween final : public TweenCore {
  public:
    PunchTween(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, Vec3 punch,
               double seconds, int vibrato, float elasticity);

  protected:
    void Startup() override { start_ = getter_(); }
    void RenderLoop(std::int64_t loop, double t) override;

  private:
    std::function<Vec3()> getter_;
    std::function<void(const Vec3&)> setter_;
    Vec3 punch_;
    Vec3 start_{0};
    int swings_;
    float elasticity_;
};

class ShakeTween final : public TweenCore {
  public:
    ShakeTween(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
               double seconds, Vec3 strength, int vibrato, float randomness, std::uint64_t seed);

  protected:
    void Startup() override { start_ = getter_(); }
    void RenderLoop(std::int64_t loop, double t) override;

  private:
    std::function<Vec3()> getter_;
    std::function<void(const Vec3&)> setter_;
    std::vector<Vec3> offsets_;  // first and last are zero
    Vec3 start_{0};
};

}  // namespace dinosim::detail
