#pragma once
// The tween engine: makes tweens, sequences and delayed calls, and moves them once a frame.
// Independent of nodes: a tween reads and writes its value through a getter and a setter, and
// may be linked to a liveness test so that it dies with its target (SetLink).
//
//   TweenManager tweens;
//   tweens.To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.f, 0.3f).SetId("fade");
//   ...each frame: tweens.Advance(gameDelta, realDelta);
//
// Time: each tween follows game time (the default; the loop passes 0 while the time scale is 0,
// which freezes it) or real time (SetUpdate(true)). Tweens made during Advance, by callbacks,
// start moving on the next Advance. Defaults: ease OutQuad for tweens (the usual default of
// tweening libraries; see SetDefaultEase), Linear for sequences, punches and shakes.
//
// The manager owns every tween; handles only refer to them. Destroying the manager drops every
// tween without calling callbacks. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/math/types.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace dinosim {

namespace detail {
class TweenCore;
}

// The value types a tween can animate.
template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vec2> ||
    std::is_same_v<T, Vec3> || std::is_same_v<T, Quat> || std::is_same_v<T, Color>;

class TweenManager {
  public:
    template <class T>
    using Getter = std::type_identity_t<std::function<T()>>;
    template <class T>
    using Setter = std::type_identity_t<std::function<void(const T&)>>;

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Moves every tween by its own clock. Negative or NaN deltas count as 0.
    void Advance(double gameDeltaSeconds, double realDeltaSeconds);

    // Tweens the value from what the getter returns when the tween starts to `endValue`.
    // The type follows `endValue`: float, Vec2, Vec3, Quat (spherical) or Color.
    // An empty getter or setter gives an inactive handle and a warning.
    template <TweenValue T>
    Tween To(Getter<T> getter, Setter<T> setter, T endValue, float duration);

    // Swings from the start value towards start + punch and back, ending on the start value.
    Tween Punch(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 punch, float duration,
                int vibrato = 10, float elasticity = 1);
    // Random moves around the start value, fading out, ending on it. Without a seed, each shake
    // takes the next seed of the manager's stream (see SetRandomSeed): runs are repeatable.
    Tween Shake(Getter<Vec3> getter, Setter<Vec3> setter, float duration, Vec3 strength,
                int vibrato = 10, float randomness = 90,
                std::optional<std::uint64_t> seed = std::nullopt);
    Tween Shake(Getter<Vec3> getter, Setter<Vec3> setter, float duration, float strength,
                int vibrato = 10, float randomness = 90,
                std::optional<std::uint64_t> seed = std::nullopt);

    // Calls `fn` once after `seconds`. Killing the handle first cancels it.
    Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);

    Sequence CreateSequence();

    // Kills the tweens with this id, inside sequences too. Returns how many.
    int Kill(const TweenId& id, bool complete = false);
    void KillAll(bool complete = false);
    // Tweens playing on their own (not counting the children of sequences).
    int ActiveCount() const;

    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease DefaultEase() const { return defaultEase_; }
    void SetRandomSeed(std::uint64_t seed) { seedState_ = seed; }

  private:
    template <class Core>
    std::shared_ptr<Core> Adopt(std::shared_ptr<Core> core);
    std::uint64_t NextSeed();
    void DropFinished();

    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    std::vector<std::shared_ptr<detail::TweenCore>> finished_;  // reused while dropping
    Ease defaultEase_ = Ease::OutQuad;
    std::uint64_t seedState_ = 0x5EED5EED5EEDull;
    bool advancing_ = false;
};

extern template Tween TweenManager::To<float>(Getter<float>, Setter<float>, float, float);
extern template Tween TweenManager::To<Vec2>(Getter<Vec2>, Setter<Vec2>, Vec2, float);
extern template Tween TweenManager::To<Vec3>(Getter<Vec3>, Setter<Vec3>, Vec3, float);
extern template Tween TweenManager::To<Quat>(Getter<Quat>, Setter<Quat>, Quat, float);
extern template Tween TweenManager::To<Color>(Getter<Color>, Setter<Color>, Color, float);

}  // namespace dinosim
